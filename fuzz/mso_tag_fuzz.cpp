// Fuzz target of the office tag replacer (texts other programs send to ReplaceTag over D-Bus): any
// text must give an answer, and a text that is no %...% piece must come back unchanged; a crash, a
// hang or an abort is a finding. Run: build-fuzz/fuzz/mso_tag_fuzz -max_total_time=300
// tests/reports/mso_tag_corpus (copy findings into that folder; they run as a regular test).
#include "tests/reports/MsoTagFixture.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static tessaro::test::MsoTagFixture fixture;
    fixture.ReplaceOrKeep(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
