// Fuzz target of the "Annotations" record reader of analysis collections (note text and notation
// tree): any stream must read to notations that survive their round trip, or fail with a format
// error; a crash, a hang or another exception is a finding.
// Run: build-fuzz/fuzz/annotations_record_fuzz -max_total_time=300 tests/platform/pellisk/annotations_corpus
#include "tests/platform/pellisk/NotationsCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadAnnotationsRecordAndRoundTrip(input);
    return 0;
}
