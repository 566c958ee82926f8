// Fuzz target of the temperature-offset script parser (scripts typed in the offset dialog and read
// from analysis files): any input must parse or be refused; a crash, a hang, an exception or a
// script that validates without parsing is a finding. Run:
// build-fuzz/fuzz/offset_script_fuzz -max_total_time=300 tests/filters/offset_script_corpus
// (copy findings into that folder; they run as a regular test).
#include "tests/filters/OffsetScriptReaders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadOffsetScript(input);
    return 0;
}
