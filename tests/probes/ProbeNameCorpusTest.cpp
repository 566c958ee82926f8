// The inputs kept under probe_name_corpus/ (found by fuzzing and made by hand: names of every
// probe kind, broken names, measurement lists with escapes, binary bytes) replayed through the
// probe vocabulary of the fixture document, as the fuzz target drives it.
#include "corrections/ThermoDocProbedDataRef.h"
#include "probes/ProbedThermoDoc.h"
#include "tests/common/TestData.h"
#include "tests/probes/ProbeFixtureDocument.h"
#include "tests/probes/ProbeNameReaders.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(ProbeNameCorpus, EveryInputKeepsTheVocabularysRules)
{
    test::ProbeFixtureDocument fixture;
    fixture.AddObjects();
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, true));
    QDirIterator it(test::SourcePath("tests/probes/probe_name_corpus"), QDir::Files);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++count;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const int flags : {0, int(ProbedThermoDoc::FlagNoCache)}) {
            const CRefcountPtr<ProbedThermoImage> image =
                CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, flags);
            ASSERT_TRUE(image);
            EXPECT_EQ(test::ReadProbeNames(*image, file.readAll()), QString()) << path.toStdString();
            file.seek(0);
        }
    }
    EXPECT_GE(count, 5);
}

} // namespace
} // namespace tessaro
