// Fuzz target of the e-mail frequency rule: any text of the settings either is refused (and leaves
// no limit) or gives a bounded rule that reads back the same and admits exactly its count; a
// crash, a hang or another exception is a finding.
// Run: build-fuzz/fuzz/mail_frequency_rule_fuzz -max_total_time=300 tests/platform/vossik/mail_rule_corpus
#include "tests/platform/vossik/MailInputCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tessaro::test::CheckFrequencyRuleText(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
