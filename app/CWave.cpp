/*
 * Converts a wave's format record to and from its 16 stored bytes, checks it, and saves and loads
 * the wave as that record followed by its block list. Playing is handed to a CWaveOutDevice, which
 * as a friend sets the wave's play count and device pointer; the code here only reads them. They
 * decide whether the format may change, whether a load must stop the sound first and whether the
 * destructor has to detach from the device.
 */
#include "app/CWave.h"

#include "app/CWaveOutDevice.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"

namespace tessaro {

static IPersistentImpl<CWave>::Factory s_waveFactory("CWave");

namespace {

void Put(QByteArray& bytes, std::uint32_t value, int size)
{
    // Lowest byte first, whatever the machine's own order: 11025 (0x2B11) in 4 bytes becomes 11 2B
    // 00 00.
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// The cast to an unsigned byte keeps values from 0x80 up from sign-extending into the higher
// bytes. The caller must keep pos + size within the array.
std::uint32_t Get(const QByteArray& bytes, int pos, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= std::uint32_t(std::uint8_t(bytes[pos + i])) << (8 * i);
    return value;
}

} // namespace

QByteArray WaveFormat::ToBytes() const
{
    QByteArray bytes;
    Put(bytes, wFormatTag, 2);
    Put(bytes, nChannels, 2);
    Put(bytes, nSamplesPerSec, 4);
    Put(bytes, nAvgBytesPerSec, 4);
    Put(bytes, nBlockAlign, 2);
    Put(bytes, wBitsPerSample, 2);
    return bytes;
}

bool WaveFormat::FromBytes(const QByteArray& bytes)
{
    if (bytes.size() != kRecordSize)
        return false;
    wFormatTag = std::uint16_t(Get(bytes, 0, 2));
    nChannels = std::uint16_t(Get(bytes, 2, 2));
    nSamplesPerSec = Get(bytes, 4, 4);
    nAvgBytesPerSec = Get(bytes, 8, 4);
    nBlockAlign = std::uint16_t(Get(bytes, 12, 2));
    wBitsPerSample = std::uint16_t(Get(bytes, 14, 2));
    return true;
}

bool WaveFormat::IsValid() const
{
    // Two channels of 16 bits at 44100 samples per second need a block alignment of 4 and 176400
    // bytes per second.
    return wFormatTag == 1 && nChannels >= 1 && nChannels <= 8 &&
           (wBitsPerSample == 8 || wBitsPerSample == 16) && nSamplesPerSec >= 1 && nSamplesPerSec <= 192000 &&
           nBlockAlign == nChannels * wBitsPerSample / 8 &&
           std::uint64_t(nAvgBytesPerSec) == std::uint64_t(nSamplesPerSec) * nBlockAlign;
}

CWaveNotifyObj::~CWaveNotifyObj() = default;

CWave::CWave() = default;

CWave::~CWave()
{
    // Queued headers point at this wave and into its blocks, so they must be dropped before the
    // members go.
    if (m_outDevice)
        m_outDevice->Stop(*this);
}

bool CWave::SetFormat(const WaveFormat& format)
{
    if (!format.IsValid() || IsPlaying())
        return false;
    m_format = format;
    return true;
}

bool CWave::Play(CWaveOutDevice* device, CString* error)
{
    return (device ? *device : CWaveOutDevice::GetDefault()).Play(*this, error);
}

bool CWave::PlayAndRelease(std::unique_ptr<CWave> wave, CWaveOutDevice* device, CString* error)
{
    return (device ? *device : CWaveOutDevice::GetDefault()).PlayAndRelease(std::move(wave), error);
}

void CWave::Stop()
{
    if (m_outDevice)
        m_outDevice->Stop(*this);
}

void CWave::SaveImpl(IOStream& out) const
{
    out.WriteBin("format", m_format.ToBytes());
    m_blocks.Save(out);
}

void CWave::BeforeLoadImpl(IIStream&)
{
    // The device holds the blocks' bytes while they play.
    if (IsPlaying()) {
        // Stop would release a self-releasing wave, destroying it in the middle of its own load.
        if (m_selfRelease)
            throw CCustomException(TranslateText("CV0866", "A wave cannot be read while it plays."));
        Stop();
    }
    m_format = WaveFormat();
    m_blocks.RemoveAll();
}

bool CWave::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "format") {
        // Decoded into a local, so a refused record leaves m_format untouched.
        WaveFormat format;
        if (!format.FromBytes(in.ReadBin()) || !format.IsValid())
            throw CFormatException(
                TranslateText("CV0867", "The wave's format record is not a valid PCM format."));
        m_format = format;
        return true;
    }
    if (key == "CWaveBlockList") {
        m_blocks.Load(in);
        return true;
    }
    return false;
}

} // namespace tessaro
