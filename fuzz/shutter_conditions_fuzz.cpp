// Fuzz target of the stored shutter settings reader (the value "Conditions" of the section
// "Shutter"): the bytes are read as the value a project stores the list under. Besides a crash or
// a hang, a broken rule of the reader (see tests/devices/ShutterConditionsReader.h) is a finding.
// Run:
// build-fuzz/fuzz/shutter_conditions_fuzz -max_total_time=300 tests/devices/shutter_conditions_corpus
// (copy findings into that folder; they run as a regular test).
#include "tests/devices/ShutterConditionsReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString error = tessaro::test::ReadShutterConditions(input);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
