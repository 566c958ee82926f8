// Fuzz target of the typed GPS coordinates: any text must read as a coordinate in its range that
// survives its degrees-minutes-seconds round trip, or fail; a crash, a hang or another exception
// is a finding.
// Run: build-fuzz/fuzz/coordinates_fuzz -max_total_time=300 tests/platform/dravune/coordinates_corpus
#include "tests/platform/dravune/CoordinatesCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadCoordinateAndRoundTrip(input);
    return 0;
}
