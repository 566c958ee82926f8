// Fuzz target of the bitmap-file reader of the legacy bitmap class (bitmap files are outside input):
// every input must be read or refused with one of the program's exceptions; a crash, a hang or a
// runaway allocation is a finding. A bitmap that was read must write and read back unchanged.
// Run: build-fuzz/fuzz/dib_fuzz -max_total_time=120 tests/app/dib_corpus
// (copy findings into that folder; they run as a regular test).
#include "app/CDIB.h"
#include "platform/framework/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::CDIB dib;
    try {
        dib.FromFileBytes(input);
    } catch (const tessaro::CException&) {
        return 0;
    }
    const QByteArray written = dib.ToFileBytes();
    tessaro::CDIB again;
    again.FromFileBytes(written);
    if (again.ToFileBytes() != written)
        std::abort();
    (void)dib.GetImage();
    return 0;
}
