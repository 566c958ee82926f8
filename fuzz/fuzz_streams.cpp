// Fuzz target of the persistence stream readers (text and binary): any input must either read
// or fail with CFormatException; a crash, a hang, another exception or an unbounded allocation
// is a finding. Run: build-fuzz/fuzz/fuzz_streams -max_total_time=300 <corpus folder>
#include "tests/platform/dravune/StreamTestSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadThroughAllReaders(input);
    return 0;
}
