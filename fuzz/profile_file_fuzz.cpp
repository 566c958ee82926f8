// Fuzz target of the settings-profile file reader (project files): any input must read and save
// to a text that reads back the same, or fail with CFormatException; a crash, a hang, another
// exception or an unbounded allocation is a finding.
// Run: build-fuzz/fuzz/profile_file_fuzz -max_total_time=300 tests/platform/dravune/profile_corpus
#include "tests/platform/dravune/ProfileFileCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadProfileAndRoundTrip(input);
    return 0;
}
