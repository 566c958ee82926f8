// libFuzzer target for the image library's readers: the bytes are tried as a single-image file,
// an image record, a TIFF, a sequence file (one without a valid trailer is opened by scanning its
// frame records) and an analysed-image container. Every input must either load or throw one of
// the program's exceptions; anything else (crash, hang, runaway allocation) is a finding. Broken
// inputs worth keeping go to tests/platform/norvaly/corpus/, which the regular tests replay
// through the same readers.
// Run: build-fuzz/fuzz/norvaly_fuzz -max_total_time=120 -rss_limit_mb=4096 <corpus folder>
#include "tests/platform/norvaly/NorvalyReaders.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tessaro::test::ReadThroughImageReaders(bytes, dir.filePath(QStringLiteral("input.irs")));
    return 0;
}
