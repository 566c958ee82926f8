/*
 * Sends images as RTP packets over UDP to a fixed list of IPv4 addresses, on two tracks: the
 * frames, and measurements at intervals. StreamImage hands one image to the worker thread and
 * returns at once; Run encodes it and Send cuts it into packets. `m_busy` is true from the
 * hand-over until both tracks are done, so one image at most is held and later ones are turned
 * away meanwhile. `m_mutex` guards the pending image, the stop flag and the error text, through
 * which a failure in the worker reaches a later StreamImage call.
 */
#include "platform/vossik/ImageServer.h"

#include "platform/dravune/CIniFile.h"
#include "platform/framework/Exceptions.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace tessaro {

namespace {

// The value of an integer key in a range; the problem in `error` otherwise.
bool ReadInt(const CIniFile& ini, const char* key, int min, int max, int& value, CString& error)
{
    if (!ini.HasKey("", key))
        return true;
    // The default lies just below the range, so a read that falls back to it is refused like any
    // other value out of range. A missing key was handled above and keeps the old value.
    const int read = ini.GetInt("", key, min - 1);
    if (read < min || read > max) {
        error.Format("'%s' must be a whole number from %d to %d.", key, min, max);
        return false;
    }
    value = read;
    return true;
}

// The address of a literal dotted IPv4 text (network byte order); nothing else is read.
bool ParseIPv4(const CString& text, std::uint32_t& address)
{
    in_addr parsed{};
    // inet_pton stops at the first zero byte; comparing the lengths refuses a text that goes on
    // after one.
    if (std::strlen(text.GetString()) != std::size_t(text.GetLength()) ||
        inet_pton(AF_INET, text.GetString(), &parsed) != 1)
        return false;
    address = parsed.s_addr;
    return true;
}

void Put16(std::uint8_t* out, std::uint16_t value)
{
    // High byte first, as network order wants: 0x1234 is written as 0x12, 0x34. Writing single
    // bytes also works at odd addresses.
    out[0] = std::uint8_t(value >> 8);
    out[1] = std::uint8_t(value);
}

void Put32(std::uint8_t* out, std::uint32_t value)
{
    Put16(out, std::uint16_t(value >> 16));
    Put16(out + 2, std::uint16_t(value));
}

} // namespace

bool ImageServerConfiguration::ReadConfigurationFromString(const CString& text, CString& error)
{
    error.Empty();
    CIniFile ini;
    try {
        CIniReaderString(text).Read(ini);
    } catch (const CException& e) {
        error = e.GetErrorMessage();
        return false;
    }
    // Works on a copy that replaces the object only at the end, so after a failure the old
    // settings are still complete. Keys that are absent keep their present values.
    ImageServerConfiguration read = *this;
    read.enabled = ini.GetInt("", "Enabled", enabled ? 1 : 0) != 0;
    // The second track uses both ports plus 2, so the upper limits leave room: 65532 + 2 = 65534
    // and 65533 + 2 = 65535.
    if (!ReadInt(ini, "BasePort", 2, 65532, read.basePort, error) ||
        !ReadInt(ini, "DestPort", 1, 65533, read.destPort, error) ||
        !ReadInt(ini, "PacketSize", MinPacketSize, MaxPacketSize, read.packetSize, error))
        return false;
    // By RTP convention data goes over an even port and the odd one above it is left to RTCP,
    // hence also the step of 2 between the tracks.
    if (read.basePort % 2 != 0) {
        error = "'BasePort' must be an even number.";
        return false;
    }
    if (ini.HasKey("", "DestAddresses")) {
        // A key that is present replaces the whole list, so an empty value leaves no destinations.
        read.destAddresses.clear();
        const CString list = ini.GetString("", "DestAddresses");
        int position = 0;
        while (position >= 0 && position < list.GetLength()) {
            CString address = list.Tokenize(";", position);
            // A negative position after the call marks the end of the list; what the call returned
            // is dropped.
            if (position < 0)
                break;
            address.Trim();
            if (address.IsEmpty())
                continue;
            std::uint32_t parsed = 0;
            if (!ParseIPv4(address, parsed)) {
                error.Format("'%s' in 'DestAddresses' is no IPv4 address.", address.GetString());
                return false;
            }
            read.destAddresses.push_back(address);
        }
    }
    *this = read;
    return true;
}

// Entries that are no IPv4 address are passed over. Without destinations no socket is opened and
// no thread started. `enabled` is not looked at here.
ImageServer::ImageServer(const ImageServerConfiguration& configuration) : m_configuration(configuration)
{
    for (const CString& address : configuration.destAddresses) {
        std::uint32_t parsed = 0;
        if (ParseIPv4(address, parsed))
            m_destinations.push_back(parsed);
    }
    if (m_destinations.empty())
        return;
    std::random_device random;
    // RTP wants sequence number, source identifier and timestamp to start at random values.
    m_frames = {-1, std::uint16_t(random()), std::uint32_t(random()), FramePayloadType,
                configuration.destPort};
    m_measurements = {-1, std::uint16_t(random()), std::uint32_t(random()), MeasurementPayloadType,
                      configuration.destPort + 2};
    // Receivers tell the tracks apart by this identifier, so the two must differ.
    if (m_measurements.ssrc == m_frames.ssrc)
        ++m_measurements.ssrc;
    // One offset for both tracks: packets of the same image carry the same timestamp on each.
    m_timestampOffset = std::uint32_t(random());
    m_frames.socket = OpenSocket(configuration.basePort);
    // The destructor does not run when a constructor throws, so the first socket has to be closed
    // here.
    try {
        m_measurements.socket = OpenSocket(configuration.basePort + 2);
    } catch (...) {
        ::close(m_frames.socket);
        throw;
    }
    // Started last, because Run uses the sockets and tracks set above.
    m_thread = std::thread([this] { Run(); });
}

ImageServer::~ImageServer()
{
    {
        // Set under the mutex, so that Run cannot test the flag and then miss the wake-up.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // The thread may still be sending, so it is joined before the sockets are closed. An image
    // that is pending but not yet picked up is dropped.
    if (m_thread.joinable())
        m_thread.join();
    for (int socket : {m_frames.socket, m_measurements.socket})
        if (socket >= 0)
            ::close(socket);
}

int ImageServer::OpenSocket(int port)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        throw CCustomException::Formatted("Cannot open a UDP socket: %s", std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        ::close(socket);
        throw CCustomException::Formatted("Cannot use UDP port %d: %s", port, std::strerror(error));
    }
    return socket;
}

// Returns false when the image is not taken, for instance while the worker is busy. An exception
// tells of an earlier image; the present one may have been taken all the same.
bool ImageServer::StreamImage(StreamedImage image)
{
    if (!IsWithClients())
        return false;
    CString error;
    bool taken = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Takes the text out, so each failure is reported once.
        std::swap(error, m_error);
        if (!m_busy.load()) {
            m_pending = std::move(image);
            m_busy = true;
            taken = true;
        }
    }
    if (taken)
        m_wake.notify_one();
    // The frame still goes to the destinations that work; the failure is reported with it.
    if (!error.IsEmpty())
        throw CCustomException(error);
    return taken;
}

void ImageServer::Run()
{
    for (;;) {
        StreamedImage image;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_pending; });
            if (m_stop)
                return;
            // The image is moved out so that encoding and sending run without the mutex, and
            // StreamImage does not wait for the network.
            image = std::move(*m_pending);
            m_pending.reset();
        }
        // A clock of 90 ticks per millisecond: 1000 ms give 90000. The product is made in 64 bits
        // and then cut to 32; RTP timestamps wrap around, here after about 13 hours.
        const std::uint32_t timestamp = m_timestampOffset + std::uint32_t(std::uint64_t(image.timeMs) * 90);
        try {
            Send(m_frames, EncodeStreamedImage(image, true), timestamp);
            // A frame time that goes back (a new camera clock) starts the interval anew.
            if (!m_lastMeasurementMs || image.timeMs < *m_lastMeasurementMs ||
                image.timeMs - *m_lastMeasurementMs >= MeasurementIntervalMs) {
                // Noted before the send, so a failed one is not tried again until the interval has
                // passed.
                m_lastMeasurementMs = image.timeMs;
                Send(m_measurements, EncodeStreamedImage(image, false), timestamp);
            }
        } catch (const CException& e) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_error = e.GetErrorMessage();
        }
        // Counts failed images too. Both tracks have used the same number by now, and `m_busy` is
        // cleared last, once this image is finished with.
        ++m_frameNumber;
        m_busy = false;
    }
}

void ImageServer::Send(Track& track, const std::vector<std::uint8_t>& data, std::uint32_t timestamp)
{
    const std::size_t chunk = std::size_t(m_configuration.packetSize - RtpHeaderSize - FragmentHeaderSize);
    std::vector<std::uint8_t> packet(std::size_t(m_configuration.packetSize));
    std::size_t offset = 0;
    CString failure;
    // Empty data still gives one packet, with headers only. With a chunk of 1000, data of 2500
    // bytes goes out as 1000, 1000 and 500 at the offsets 0, 1000 and 2000.
    do {
        const std::size_t size = std::min(chunk, data.size() - offset);
        const bool last = offset + size == data.size();
        packet[0] = 0x80; // version 2, no padding, no extension, no contributing sources
        // The top bit is RTP's marker; it is set on the last packet of the data.
        packet[1] = std::uint8_t((last ? 0x80 : 0) | track.payloadType);
        // Advances once per packet, not per destination, so each receiver sees numbers without
        // gaps.
        Put16(&packet[2], track.sequence++);
        Put32(&packet[4], timestamp);
        Put32(&packet[8], track.ssrc);
        // Frame number, offset and total size let a receiver put the pieces in place in whatever
        // order they arrive.
        Put32(&packet[12], m_frameNumber);
        Put32(&packet[16], std::uint32_t(offset));
        Put32(&packet[20], std::uint32_t(data.size()));
        std::memcpy(&packet[24], data.data() + offset, size);
        for (std::uint32_t destination : m_destinations) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(std::uint16_t(track.destPort));
            address.sin_addr.s_addr = destination;
            const std::size_t length = RtpHeaderSize + FragmentHeaderSize + size;
            // sendto stands first in the condition, so it also runs after a failure; only the
            // first failure's text is kept.
            if (::sendto(track.socket, packet.data(), length, MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 &&
                failure.IsEmpty()) {
                char text[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
                failure.Format("Sending to %s:%d failed: %s", text, track.destPort, std::strerror(errno));
            }
        }
        offset += size;
    } while (offset < data.size());
    // Thrown after the last packet, so one unreachable destination does not keep the data from the
    // others.
    if (!failure.IsEmpty())
        throw CCustomException(failure);
}

} // namespace tessaro
