// The emissivity-map readers and their corpus of odd and hostile files (seeds and findings of the
// map fuzz target): each file is read or refused, never crashes; files named valid_* are read.
#include "common/TestData.h"
#include "tests/filters/EmisMapInputs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

TEST(EmisMapCorpusTest, EveryCorpusMapIsReadOrRefusedCleanly)
{
    const QDir corpus(SourcePath(QStringLiteral("tests/filters/emis_map_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // A missing or empty corpus directory would leave the loop without a file, and the test would
    // pass having read nothing.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray input = file.readAll();
        const bool read = ReadMapInput(input);
        if (name.startsWith(QStringLiteral("valid_"))) {
            EXPECT_TRUE(read) << name.toStdString();
        }
        // Names with v1_ or v2_ must be refused. A file with any other prefix may be read or
        // refused, and it only has to get through ReadMapInput.
        if (name.startsWith(QStringLiteral("v1_")) || name.startsWith(QStringLiteral("v2_"))) {
            EXPECT_FALSE(read) << name.toStdString();
        }
    }
}

TEST(EmisMapReader, Version2ClampsEmissivitiesAndConvertsBackground)
{
    EmisMapTarget target = SmallMapTarget();
    EmisMapContent content;
    MapBytes map;
    // Emissivities are stored in thousandths: 500 gives 0.5, 1200 gives 1.2 before the limit of
    // the image, and 0 is raised to 0.01.
    map.Tag("EMIS_MAP_2").Int(1).Int(4).Int(3).Int(-1).Int(3).Word(0).Word(1200).Word(500).Int(3);
    map.Word(2731).Word(2931).Word(0);
    ASSERT_TRUE(ReadEmisMapVersion2(map.Bytes(), target, content));
    EXPECT_EQ(content.count, 3);
    EXPECT_DOUBLE_EQ(content.emissivity[0], 0.01);
    EXPECT_DOUBLE_EQ(content.emissivity[1], 1.0); // the image allows no more than 1
    EXPECT_DOUBLE_EQ(content.emissivity[2], 0.5);
    // Background words are tenths of a kelvin: 2931 is 293.1 K, and 293.1 - 273.15 = 19.95 °C.
    EXPECT_NEAR(content.background[1], 20.0 - 0.05, 1e-9);

    target.emissivityMax = 3.0;
    ASSERT_TRUE(ReadEmisMapVersion2(map.Bytes(), target, content));
    EXPECT_DOUBLE_EQ(content.emissivity[1], 1.2);
}

TEST(EmisMapReader, RegionsAreReadAsRecordsAndLengthsAreChecked)
{
    MapBytes map;
    map.Tag("EMIS_MAP_2").Int(1).Int(4).Int(3).Int(24).Raw(QByteArray(24, '\0')).Int(0).Int(0);
    EmisMapContent content;
    ASSERT_TRUE(ReadEmisMapVersion2(map.Bytes(), SmallMapTarget(), content));
    EXPECT_TRUE(content.hasRegion);
    EXPECT_EQ(content.region.size(), 24);

    MapBytes truncated;
    // The region claims 25 bytes but only 24 follow, so its length runs past the end of the data.
    truncated.Tag("EMIS_MAP_2").Int(1).Int(4).Int(3).Int(25).Raw(QByteArray(24, '\0'));
    EXPECT_FALSE(ReadEmisMapVersion2(truncated.Bytes(), SmallMapTarget(), content));
    // The same content object still held the region of the successful read, so a refused read must
    // clear it too.
    EXPECT_FALSE(content.hasRegion);
}

} // namespace
} // namespace tessaro::test
