// Fuzz target of the Python automation's configuration reader: the bytes are the "Config" value
// of a project's "PythonAutomation" section. Besides a crash or a hang, a broken rule of
// ReadPythonConfig (an error other than a format error, scripts left behind by a failed read, a
// script beyond its bound, one that does not read back as written) is a finding. Run:
// build-fuzz/fuzz/python_config_fuzz -max_total_time=300 tests/devices/python_config_corpus
// (copy findings into that folder; they run as a regular test).
#include "tests/devices/PythonConfigReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString error = tessaro::test::ReadPythonConfig(input);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
