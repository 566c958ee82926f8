// Fuzz target of the e-mail recipient list: an accepted list holds only addresses that can go into
// a header and an SMTP command as they are, and the subject of the same bytes stays one header
// line; a crash, a hang or another exception is a finding.
// Run: build-fuzz/fuzz/mail_address_list_fuzz -max_total_time=300 tests/platform/vossik/mail_address_corpus
#include "tests/platform/vossik/MailInputCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tessaro::test::CheckAddressListText(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
