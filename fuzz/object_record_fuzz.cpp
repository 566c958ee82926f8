// Fuzz target of the analysis-object records (collection files, the clipboard): any input must
// either read or fail with CFormatException; a crash, a hang, another exception or an unbounded
// allocation is a finding. Run: build-fuzz/fuzz/object_record_fuzz -max_total_time=300
// tests/analysis/object_record_corpus (copy findings into that folder; they run as a regular test).
#include "tests/analysis/ObjectRecordReaders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadObjectRecords(input);
    return 0;
}
