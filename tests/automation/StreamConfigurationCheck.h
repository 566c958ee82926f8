#pragma once
// The check every RTP stream configuration text must pass (the fuzz target and the corpus test
// share it): it is read as valid or refused with an "RTP stream: " reason, never by another
// exception; a valid text gives ports, sizes, addresses and a pixel type in their ranges, and a
// refused one leaves what the caller passed as it was.
#include "automation/RawImageStreamer.h"

#include <arpa/inet.h>

#include <stdexcept>

namespace tessaro::test {

// Whether the text is valid; throws std::logic_error when a rule above is broken.
inline bool CheckStreamConfiguration(const CString& text)
{
    CString error;
    ImageServerConfiguration configuration;
    configuration.basePort = 1; // a value no text gives: shows whether a refusal changed it
    StreamContentOptions options{true, true, 7};
    const bool ok = RawImageStreamer::ParseStreamConfiguration(text, error, configuration, options);
    CString validated;
    if (RawImageStreamer::ValidateStreamConfiguration(text, validated) != ok || validated != error)
        throw std::logic_error("validation and parsing disagree");
    if (!ok) {
        if (error.Find("RTP stream: ") != 0)
            throw std::logic_error("a refusal without its reason");
        if (configuration.basePort != 1 || options.pixelType != 7)
            throw std::logic_error("a refused text changed the results");
        return false;
    }
    if (!error.IsEmpty())
        throw std::logic_error("an error with a valid text");
    if (configuration.basePort % 2 != 0 || configuration.basePort < 2 || configuration.basePort > 65532 ||
        configuration.destPort < 1 || configuration.destPort > 65533 ||
        configuration.packetSize < ImageServerConfiguration::MinPacketSize ||
        configuration.packetSize > ImageServerConfiguration::MaxPacketSize)
        throw std::logic_error("a number out of its range");
    for (const CString& address : configuration.destAddresses) {
        in_addr parsed{};
        if (inet_pton(AF_INET, address.GetString(), &parsed) != 1)
            throw std::logic_error("a destination that is no IPv4 address");
    }
    if (options.pixelType < StreamedImagePixelsNone || options.pixelType > StreamedImagePixelsWord)
        throw std::logic_error("an unknown pixel type");
    return true;
}

} // namespace tessaro::test
