#pragma once
// ImageServer: the RTP image server. It sends streamed frames (StreamedImage) as RTP packets
// (RFC 3550 headers, the payload of ImageStream.md) over UDP to a list of IPv4 receivers, on a
// sender thread of its own, so that the caller never waits for the network: a frame handed in
// while the previous one is still being sent is skipped.
//
// Two tracks: the frames (payload type 96, from BasePort to DestPort) and, at most twice a second,
// the frame's header and groups without pixels (payload type 97, from BasePort + 2 to
// DestPort + 2), for receivers that only want the measurements.
//
// ImageServerConfiguration reads the server's keys of an INI text (see ReadConfigurationFromString).
//
// Threads: StreamImage, IsBusy and IsWithClients may be called from any one thread at a time;
// sending runs on the server's thread; the destructor stops and joins it.
#include "platform/framework/CString.h"
#include "platform/vossik/StreamedImage.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tessaro {

struct ImageServerConfiguration
{
    bool enabled = false;
    int basePort = 7102;
    // Literal IPv4 addresses in dotted form, as given; never looked up by name.
    std::vector<CString> destAddresses{CString("127.0.0.1")};
    int destPort = 7104;
    int packetSize = 1400;

    // The smallest and largest PacketSize: room for the headers and some payload, and the largest
    // UDP payload over IPv4.
    static constexpr int MinPacketSize = 64;
    static constexpr int MaxPacketSize = 65507;

    // Reads "Enabled", "BasePort" (even, 2..65532), "DestAddresses" (IPv4 addresses separated by
    // ";", blanks and empty entries ignored), "DestPort" (1..65533) and "PacketSize"
    // (MinPacketSize..MaxPacketSize) from the global section of the INI text; a missing key keeps
    // its default. Empties the error, then sets it to the first problem found (the text's syntax
    // or a wrong value), leaving the configuration unchanged; true when the error stays empty.
    bool ReadConfigurationFromString(const CString& text, CString& error);
};

class ImageServer
{
public:
    static constexpr int FramePayloadType = 96;
    static constexpr int MeasurementPayloadType = 97;
    // The shortest time between two packets of the measurement track, in frame time.
    static constexpr std::int64_t MeasurementIntervalMs = 500;
    // Bytes of the RTP header and of the fragment header in front of each packet's data.
    static constexpr int RtpHeaderSize = 12;
    static constexpr int FragmentHeaderSize = 12;

    // Opens the two UDP ports and starts the sender when there are destinations. Throws
    // CCustomException when a port cannot be opened.
    explicit ImageServer(const ImageServerConfiguration& configuration);
    ~ImageServer();
    ImageServer(const ImageServer&) = delete;
    ImageServer& operator=(const ImageServer&) = delete;

    bool IsWithClients() const { return !m_destinations.empty(); }
    // The sender still sends the previous frame.
    bool IsBusy() const { return m_busy.load(); }
    // Hands the frame to the sender; false (the frame skipped) while busy or without receivers.
    // A sending failure of an earlier frame is thrown here once as CCustomException, after this
    // frame was handed over: the destinations that work keep getting frames.
    bool StreamImage(StreamedImage image);

private:
    struct Track
    {
        int socket = -1;
        std::uint16_t sequence = 0;
        std::uint32_t ssrc = 0;
        int payloadType = 0;
        int destPort = 0;
    };

    void Run();
    void Send(Track& track, const std::vector<std::uint8_t>& data, std::uint32_t timestamp);
    static int OpenSocket(int port);

    const ImageServerConfiguration m_configuration;
    std::vector<std::uint32_t> m_destinations; // network byte order
    Track m_frames;
    Track m_measurements;
    std::uint32_t m_timestampOffset = 0;
    std::uint32_t m_frameNumber = 0;
    std::optional<std::int64_t> m_lastMeasurementMs; // sender thread only

    std::mutex m_mutex; // guards m_pending, m_stop, m_error
    std::condition_variable m_wake;
    std::optional<StreamedImage> m_pending;
    bool m_stop = false;
    CString m_error;
    std::atomic<bool> m_busy{false};
    std::thread m_thread;
};

} // namespace tessaro
