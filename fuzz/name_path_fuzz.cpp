// Fuzz target of the recording names: any pattern, frame tag and project name must give paths
// that stay inside their storage folder; a crash, a hang or an escaping path is a finding.
// Run: build-fuzz/fuzz/name_path_fuzz -max_total_time=300 tests/platform/dravune/name_path_corpus
#include "tests/platform/dravune/NamePathCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::BuildNamePathsAndCheck(input);
    return 0;
}
