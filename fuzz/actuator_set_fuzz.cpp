// Fuzz target of the output-rule set reader ("ActuatorsList"): the bytes are read as the value a
// project stores a set under. Besides a crash or a hang, a broken rule of the reader (see
// tests/devices/ActuatorSetReader.h) is a finding. Run:
// build-fuzz/fuzz/actuator_set_fuzz -max_total_time=300 tests/devices/actuator_set_corpus
// (copy findings into that folder; they run as a regular test).
#include "tests/devices/ActuatorSetReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString error = tessaro::test::ReadActuatorSet(input);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
