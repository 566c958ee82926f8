/*
 * Turns packets back into pictures for the tests. AddPacket copies each payload to its offset in a
 * buffer kept per frame number and hands the buffer to Decode once the byte count reaches the
 * announced total. Decode walks the buffer front to back through a Reader, whose ok flag remembers
 * a failed read, so one check at the end covers the whole walk. Decoded frames are listed in the
 * order they were completed; refused packets and refused frames share one counter. Nothing here
 * locks, so calls must not overlap.
 */
#pragma once
// A receiver's side of the RTP image stream, written from platform/vossik/ImageStream.md: it
// collects the packets of a track (whole RTP packets, any order), puts each frame together once
// all of its bytes arrived, and reads the frame layout. Anything that does not follow the layout
// is counted as broken instead of read.
#include "platform/vossik/StreamedImage.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace tessaro::test {

struct ReceivedFrame
{
    int payloadType = 0;
    std::uint32_t ssrc = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t frameNumber = 0;
    StreamedImage image;
};

class ImageStreamReassembler
{
public:
    void AddPacket(const std::uint8_t* data, std::size_t size)
    {
        // The size test comes first because the reads below go up to byte 23: 12 bytes of RTP
        // header, then frame number, offset and total with 4 bytes each. The first byte must be
        // exactly 0x80, version 2 without padding, extension or contributing sources; otherwise
        // the payload would not start at byte 24.
        if (size < 24 || (data[0] & 0xC0) != 0x80 || (data[0] & 0x3F) != 0) {
            ++broken;
            return;
        }
        const bool marker = (data[1] & 0x80) != 0;
        Partial& partial = m_partial[U32(data + 12)];
        partial.payloadType = data[1] & 0x7F;
        partial.timestamp = U32(data + 4);
        partial.ssrc = U32(data + 8);
        const std::uint32_t offset = U32(data + 16);
        const std::uint32_t total = U32(data + 20);
        const std::size_t length = size - 24;
        if (partial.bytes.empty())
            partial.bytes.resize(total);
        // The packet that arrived first fixed the total, and a later one must announce the same.
        // With a total of 1000 and an offset of 900, a payload of 100 bytes fits and one of 101 is
        // refused before the copy.
        if (total != partial.bytes.size() || std::size_t(offset) + length > total) {
            ++broken;
            return;
        }
        std::memcpy(partial.bytes.data() + offset, data + 24, length);
        partial.received += length;
        partial.markers += marker ? 1 : 0;
        if (partial.received != total)
            return;
        const std::uint32_t number = U32(data + 12);
        ReceivedFrame frame{partial.payloadType, partial.ssrc, partial.timestamp, number, {}};
        const bool good = partial.markers == 1 && Decode(partial.bytes, frame.image);
        // The reference partial dangles after this line, so the frame's fields are copied and its
        // bytes decoded before it. The entry goes even when decoding failed.
        m_partial.erase(number);
        if (good)
            frames.push_back(std::move(frame));
        else
            ++broken;
    }

    std::vector<ReceivedFrame> frames;
    int broken = 0;

    // Reads one whole frame in the stream's layout; false when it does not follow the layout.
    static bool Decode(const std::vector<std::uint8_t>& bytes, StreamedImage& image)
    {
        Reader r(bytes);
        if (r.Bytes(4) != 0x43565349 /* CVSI */ || r.Bytes(1) != 1)
            return false;
        image.pixelType = int(r.Bytes(1));
        image.alarm = std::uint8_t(r.Bytes(1));
        r.Bytes(1);
        image.width = std::uint32_t(r.Bytes(4));
        image.height = std::uint32_t(r.Bytes(4));
        image.timeMs = std::int64_t(r.Bytes(8));
        const std::uint64_t groups = r.Bytes(4);
        // The ok test in each loop ends it at the first failed read; a count far beyond the real
        // data therefore does not keep it running.
        for (std::uint64_t g = 0; r.ok && g < groups; ++g) {
            SIGroup group{r.Text(), {}};
            const std::uint64_t subs = r.Bytes(4);
            for (std::uint64_t s = 0; r.ok && s < subs; ++s) {
                SISubGroup sub{r.Text(), {}};
                const std::uint64_t values = r.Bytes(4);
                for (std::uint64_t v = 0; r.ok && v < values; ++v) {
                    SIValue value;
                    value.name = r.Text();
                    value.kind = int(r.Bytes(4));
                    value.text = r.Text();
                    value.number = std::bit_cast<double>(r.Bytes(8));
                    sub.values.push_back(value);
                }
                group.subGroups.push_back(sub);
            }
            image.groups.push_back(group);
        }
        const std::uint64_t pixelBytes = r.Bytes(4);
        const std::uint64_t count = std::uint64_t(image.width) * image.height;
        // The byte count must match the picture size: 4 x 2 word pixels need 16 bytes, float
        // pixels 32. A mismatch falls through to the last branch and is refused there.
        if (image.pixelType == StreamedImagePixelsFloat && pixelBytes == count * 4)
            for (std::uint64_t i = 0; r.ok && i < count; ++i)
                image.floatPixels.push_back(std::bit_cast<float>(std::uint32_t(r.Bytes(4))));
        else if (image.pixelType == StreamedImagePixelsWord && pixelBytes == count * 2)
            for (std::uint64_t i = 0; r.ok && i < count; ++i)
                image.wordPixels.push_back(std::uint16_t(r.Bytes(2)));
        else if (image.pixelType != StreamedImagePixelsNone || pixelBytes != 0)
            return false;
        return r.ok && r.AtEnd();
    }

private:
    struct Partial
    {
        int payloadType = 0;
        std::uint32_t timestamp = 0;
        std::uint32_t ssrc = 0;
        std::vector<std::uint8_t> bytes;
        std::size_t received = 0;
        int markers = 0;
    };

    static std::uint32_t U32(const std::uint8_t* p)
    {
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    }

    class Reader
    {
    public:
        explicit Reader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
        bool ok = true;
        std::uint64_t Bytes(int count)
        {
            std::uint64_t value = 0;
            // A read past the end returns 0, leaves the position alone and clears ok, which is not
            // set again.
            if (m_position + count > m_bytes.size()) {
                ok = false;
                return 0;
            }
            for (int i = 0; i < count; ++i)
                value = value << 8 | m_bytes[m_position++];
            return value;
        }
        CString Text()
        {
            const std::size_t length = Bytes(4);
            if (!ok || m_position + length > m_bytes.size()) {
                ok = false;
                return {};
            }
            CString text(std::string(reinterpret_cast<const char*>(m_bytes.data() + m_position), length));
            m_position += length;
            return text;
        }
        bool AtEnd() const { return m_position == m_bytes.size(); }

    private:
        const std::vector<std::uint8_t>& m_bytes;
        std::size_t m_position = 0;
    };

    std::map<std::uint32_t, Partial> m_partial;
};

} // namespace tessaro::test
