// Fuzz target of the selected-notations list reader: any list file must read to pairs with unique
// keys that are written and read back the same; a crash, a hang or another exception is a finding.
// Run: build-fuzz/fuzz/notations_list_fuzz -max_total_time=300 tests/app/notations_list_corpus
#include "tests/app/NotationsListCheck.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTemporaryDir scratch;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadNotationsListAndRoundTrip(input, scratch.path());
    return 0;
}
