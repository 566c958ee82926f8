// Fuzz target of the emissivity-map readers (map files are outside input): any input must be read
// or refused; a crash, a hang or a read whose arrays disagree with its count is a finding. Run:
// build-fuzz/fuzz/emis_map_fuzz -max_total_time=300 tests/filters/emis_map_corpus
// (copy findings into that folder; they run as a regular test).
#include "tests/filters/EmisMapInputs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadMapInput(input);
    return 0;
}
