/*
 * Sends a container to the device piece by piece, in the order of the calls: the constructor puts
 * out the header, then each block goes out as a head followed by its data. The device is held by
 * reference, so it must outlive the writer.
 */
#include "platform/norvaly/CImageStreamWriter.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CImageStreamInfo.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/ThermoRecord.h"

namespace tessaro {

CImageStreamWriter::CImageStreamWriter(QIODevice& device) : m_device(device)
{
    QByteArray header = CImageStreamInfo::Magic();
    NorvalyByteWriter w(header);
    w.U16(CImageStreamInfo::Version);
    w.U16(0);
    w.U32(0);
    Write(header);
}

void CImageStreamWriter::Write(const QByteArray& bytes)
{
    // A short write counts as a failure, just like the -1 of a device error; bytes already sent
    // stay on the device.
    if (m_device.write(bytes) != bytes.size())
        throw CFileException(CString("analysed image"), CString(m_device.errorString()));
}

void CImageStreamWriter::WriteBlock(const QByteArray& key, const QByteArray& data)
{
    if (key.isEmpty() || key.size() > 256)
        throw CCustomException("Block key must have 1 to 256 bytes");
    QByteArray head;
    NorvalyByteWriter w(head);
    w.U32(std::uint32_t(key.size()));
    w.Bytes(key.constData(), key.size());
    w.U64(std::uint64_t(data.size()));
    Write(head);
    Write(data);
}

void CImageStreamWriter::WriteNorvalyImage(const CThermo& thermo)
{
    QByteArray record;
    ThermoRecord::Write(thermo, record, ThermoRecord::WithVisual | ThermoRecord::WithPixelsInfo);
    WriteBlock(QByteArray(CImageStreamInfo::ImageKey), record);
}

} // namespace tessaro
