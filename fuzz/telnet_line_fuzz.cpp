// Fuzz target of the telnet daemon's line reader: any bytes a client sends must cut into the same
// lines whether they arrive whole or in pieces, no line over the cap or holding a line end, and the
// reader never keeps more than one line's cap; a crash, a hang or another exception is a finding.
// Run: build-fuzz/fuzz/telnet_line_fuzz -max_total_time=300 tests/platform/vossik/telnet_corpus
#include "tests/platform/vossik/TelnetLineCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::CheckTelnetBytes(input);
    return 0;
}
