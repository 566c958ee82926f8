// Fuzz target of the pan-tilt patrol configuration reader: the bytes are the "Config" value of a
// project's "PTZAutomation" section. Besides a crash or a hang, a broken rule of the reader (see
// tests/devices/PTZAutomationConfigReader.h) is a finding. Run:
// build-fuzz/fuzz/ptz_config_fuzz -max_total_time=300 tests/devices/ptz_config_corpus
// (copy findings into that folder; they run as a regular test).
#include "tests/devices/PTZAutomationConfigReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString error = tessaro::test::ReadPTZConfig(input);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
