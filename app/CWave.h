#pragma once
// CWave: a wave sound: its PCM format record, the blocks recorded or loaded, and what playing
// needs: the output device it is queued on, the count of its blocks still playing, an object told
// when playing ends, and whether the wave releases itself then (see CWaveOutDevice).
//
// Stored and created under its class name, "CWave": the 16-byte format record, then the block
// list. A stored format record that is not a valid PCM format is refused.
#include "app/CWaveBlockList.h"
#include "platform/dravune/IPersistentImpl.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace tessaro {

class CWave;
class CWaveOutDevice;

// The PCM format record, in the 16-byte little-endian layout of the wave format.
struct WaveFormat
{
    static constexpr int kRecordSize = 16;

    std::uint16_t wFormatTag = 1; // PCM
    std::uint16_t nChannels = 1;
    std::uint32_t nSamplesPerSec = 11025;
    std::uint32_t nAvgBytesPerSec = 11025;
    std::uint16_t nBlockAlign = 1;
    std::uint16_t wBitsPerSample = 8;

    QByteArray ToBytes() const;
    // False when the bytes are not one record.
    bool FromBytes(const QByteArray& bytes);
    // PCM with 1 to 8 channels of 8 or 16 bits at 1 to 192000 samples per second, whose block
    // alignment and byte rate agree with that.
    bool IsValid() const;
    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

// Told when a wave has finished playing.
class CWaveNotifyObj
{
public:
    virtual ~CWaveNotifyObj();
    virtual void EndPlayback(CWave* wave) = 0;
};

class CWave : public IPersistentImpl<CWave>
{
public:
    CWave();
    ~CWave() override;
    CWave(const CWave&) = delete;
    CWave& operator=(const CWave&) = delete;

    const WaveFormat& GetFormat() const { return m_format; }
    // False (and nothing changed) for an invalid format or while the wave plays.
    bool SetFormat(const WaveFormat& format);
    // The blocks; change them only while the wave is not playing.
    CWaveBlockList& GetBlockList() { return m_blocks; }
    const CWaveBlockList& GetBlockList() const { return m_blocks; }

    // The object told when playing ends (not owned; null: none).
    void SetNotifyObject(CWaveNotifyObj* notify) { m_notify = notify; }
    CWaveNotifyObj* GetNotifyObject() const { return m_notify; }

    // Queues every block on the device (the program's one device when null). False, with the
    // reason in error when given, when nothing could be queued.
    bool Play(CWaveOutDevice* device = nullptr, CString* error = nullptr);
    // Plays a wave that releases itself when playing ends: the device keeps it until then. When it
    // cannot be played, the wave is released at once.
    static bool PlayAndRelease(std::unique_ptr<CWave> wave, CWaveOutDevice* device = nullptr,
                               CString* error = nullptr);
    // Stops playing: the device drops what it has queued.
    void Stop();

    // Blocks still queued for output.
    int GetPlayCount() const { return m_playCount; }
    bool IsPlaying() const { return m_playCount > 0; }
    bool IsSelfReleasing() const { return m_selfRelease; }
    CWaveOutDevice* GetOutDevice() const { return m_outDevice; }

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    friend class CWaveOutDevice;

    WaveFormat m_format;
    CWaveBlockList m_blocks;
    CWaveOutDevice* m_outDevice = nullptr; // while playing
    int m_playCount = 0;
    CWaveNotifyObj* m_notify = nullptr;
    bool m_selfRelease = false;
};

} // namespace tessaro
