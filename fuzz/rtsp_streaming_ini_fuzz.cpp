// Fuzz target of the video server's codec parameter file ("rtsp_streaming.ini"): any text must
// read as section names and key = value pairs that stand in it; a crash, a hang or another
// exception is a finding.
// Run: build-fuzz/fuzz/rtsp_streaming_ini_fuzz -max_total_time=300 tests/platform/vossik/rtsp_ini_corpus
#include "tests/platform/vossik/CodecParametersCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadCodecParameterFile(input);
    return 0;
}
