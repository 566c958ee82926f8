// Fuzz target of the GPS receiver's sentence reader: any receiver output must read line by line as
// a fix on the earth, a loss or nothing, and only a fix may change the frame; a crash, a hang or
// another exception is a finding.
// Run: build-fuzz/fuzz/nmea_sentence_fuzz -max_total_time=300 tests/app/nmea_corpus
#include "tests/app/NmeaSentenceCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadNmeaLines(input);
    return 0;
}
