// Fuzz target of the RTP stream's configuration text (the server's keys and the content options):
// any text is read as valid, with every value in its range, or refused with its reason; a crash, a
// hang or another exception is a finding.
// Run: build-fuzz/fuzz/rtp_config_fuzz -max_total_time=300 tests/automation/rtp_config_corpus
#include "tests/automation/StreamConfigurationCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tessaro::test::CheckStreamConfiguration(
        tessaro::CString(std::string(reinterpret_cast<const char*>(data), size)));
    return 0;
}
