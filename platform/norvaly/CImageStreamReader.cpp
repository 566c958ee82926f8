/*
 * Walks a container held wholly in memory. The constructor checks the header and leaves the
 * position just behind it. Each Next call then takes one block and moves the position on, until
 * the bytes run out.
 */
#include "platform/norvaly/CImageStreamReader.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CImageStreamInfo.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/ThermoRecord.h"

namespace tessaro {

CImageStreamReader::CImageStreamReader(QByteArray bytes) : m_bytes(std::move(bytes))
{
    NorvalyByteReader r(m_bytes.constData(), m_bytes.size(), "Analysed image");
    r.Check(m_bytes.size() <= MaxBytes, "file too large");
    r.Check(CImageStreamInfo::HasMagic(m_bytes), "not an analysed image");
    r.Skip(8);
    const std::uint16_t version = r.U16();
    if (version == 0 || version > CImageStreamInfo::Version)
        throw CFormatException(
            FormatString("Analysed image: version %u is newer than this program reads (%u)",
                         unsigned(version), unsigned(CImageStreamInfo::Version)));
    r.U16();
    r.U32();
    m_position = r.Position();
}

bool CImageStreamReader::Next(QByteArray& key, QByteArray& data)
{
    if (m_position >= m_bytes.size())
        return false;
    NorvalyByteReader r(m_bytes.constData() + m_position, m_bytes.size() - m_position, "Analysed image");
    const std::uint32_t keyLength = r.U32();
    r.Check(keyLength >= 1 && keyLength <= 256, "block key length out of range");
    key = QByteArray(r.Bytes(qsizetype(keyLength)), qsizetype(keyLength));
    const std::uint64_t dataLength = r.U64();
    // Compared as unsigned 64-bit numbers before the casts below, so a huge length cannot turn
    // negative on its way to qsizetype.
    r.Check(dataLength <= std::uint64_t(r.Remaining()), "block runs past the end of the file");
    data = QByteArray(r.Bytes(qsizetype(dataLength)), qsizetype(dataLength));
    // The reader started at m_position, so its own position is the size of this block: key "irt"
    // with 100 data bytes gives 4 + 3 + 8 + 100 = 115.
    m_position += r.Position();
    return true;
}

CThermoPtr CImageStreamReader::ReadNorvalyImage(const QByteArray& data)
{
    return ThermoRecord::Read(data.constData(), data.size(), ThermoRecord::WithVisual);
}

} // namespace tessaro
