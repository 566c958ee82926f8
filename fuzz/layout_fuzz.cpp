// Fuzz target of the image composition's layout reader: the bytes are the "Layout" value of a
// project's "ImageRecomposer" section, read by a recomposer that then composes three cameras.
// Besides a crash or a hang, a broken rule of ReadLayout (an error other than a format error, a
// layout out of bounds, one that does not read back as written, a camera without a panel) is a
// finding. Run:
// build-fuzz/fuzz/layout_fuzz -max_total_time=300 tests/automation/layout_corpus
// (copy findings into that folder; they run as a regular test).
#include "tests/automation/LayoutReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString error = tessaro::test::ReadLayout(input);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
