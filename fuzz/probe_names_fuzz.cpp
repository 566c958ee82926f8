// Fuzz target of the probe vocabulary: the bytes are taken, line by line, as probe names and
// measurement sources and, whole, as a measurement-id list, over one fixed probed document (the
// probe fixture: spots, lines and areas with and without filters, hot and cold spots). Besides a
// crash or a hang, a broken rule of ReadProbeNames is a finding. Run:
// build-fuzz/fuzz/probe_names_fuzz -max_total_time=300 tests/probes/probe_name_corpus
// (copy findings into that folder; they run as a regular test).
#include "corrections/ThermoDocProbedDataRef.h"
#include "probes/ProbedThermoDoc.h"
#include "tests/probes/ProbeFixtureDocument.h"
#include "tests/probes/ProbeNameReaders.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct FixedDocument
{
    FixedDocument()
    {
        fixture.AddObjects();
        data = tessaro::CRefcountPtr<tessaro::ThermoDocProbedData>(
            new tessaro::ThermoDocProbedDataRef(fixture.document, true));
    }
    tessaro::test::ProbeFixtureDocument fixture;
    tessaro::CRefcountPtr<tessaro::ThermoDocProbedData> data;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "probe_names_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    static FixedDocument document;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A fresh probed document per input, as its users make one per frame.
    const tessaro::CRefcountPtr<tessaro::ProbedThermoImage> image = tessaro::CreateProbedThermoDoc(
        document.data.Get(), document.fixture.document.GetThermo(), nullptr, 0);
    const QString error = tessaro::test::ReadProbeNames(*image, input);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
