// Fuzz target of the notation set-file reader: any file must read to notations that survive their
// round trip, or be refused; a crash, a hang or another exception is a finding.
// Run: build-fuzz/fuzz/notations_set_fuzz -max_total_time=300 tests/platform/pellisk/set_file_corpus
#include "tests/platform/pellisk/NotationsCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadSetFileAndRoundTrip(input);
    return 0;
}
