// Fuzz target of the trend-file reader (both formats) and of the writer's check before it appends:
// the bytes are read as a trend file, then continued by a writer. Besides a crash or a hang, a
// broken rule of ReadTrendFileBytes (an error other than a format error, a good part outside the
// bytes, an append that fails or does not read back) is a finding. Run:
// build-fuzz/fuzz/trend_file_fuzz -max_total_time=300 tests/platform/zentaro/trend_file_corpus
// (copy findings into that folder; they run as a regular test).
#include "tests/platform/zentaro/TrendFileReaderCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString error = tessaro::test::ReadTrendFileBytes(input);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
