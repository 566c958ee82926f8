// Fuzz target of the report template reader (.docx: zip archive, XML parts, relationships): any
// bytes must read as a template or be refused; a crash, a hang or another exception is a finding.
// Run: build-fuzz/fuzz/docx_template_fuzz -max_total_time=300 tests/platform/quillet/docx_corpus
#include "tests/platform/quillet/DocxCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tessaro::test::ReadTemplateOrRefuse(input);
    return 0;
}
