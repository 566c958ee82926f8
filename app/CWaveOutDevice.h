#pragma once
// CWaveOutDevice: plays waves on the system's wave output and keeps the books of what is queued.
// Each block of a wave is queued as one buffer; the output reports every played buffer back
// through OnWaveOutDone, which is where the bookkeeping happens:
//  - the device's count of queued buffers drops by one; at zero the output is reset, the
//    buffers still held are freed and the output is closed;
//  - the wave's play count drops by one; at zero its notification object is told, and a wave that
//    releases itself is released.
//
// The output itself is an IWaveOutput. This system has no wave-output service the program uses,
// so the program's one device (GetDefault, made at start-up) starts without an output and
// refuses to play; an output can be installed with SetOutput. User-interface thread only: an
// output reports played buffers with a queued call onto that thread.
#include "app/CWave.h"

#include <memory>
#include <vector>

namespace tessaro {

// One queued buffer: a block's bytes and the wave they belong to.
struct WaveOutHeader
{
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    CWave* wave = nullptr;
};

// The system's wave output.
class IWaveOutput
{
public:
    virtual ~IWaveOutput();
    // Opens the output for the format; false when it cannot play it.
    virtual bool Open(const WaveFormat& format) = 0;
    // Queues a buffer; false when refused. A queued buffer is reported played by calling the
    // device's OnWaveOutDone (queued onto the user-interface thread), unless Reset dropped it.
    virtual bool Write(WaveOutHeader& header) = 0;
    // Stops and drops every queued buffer without reporting it.
    virtual void Reset() = 0;
    virtual void Close() = 0;
};

class CWaveOutDevice
{
public:
    CWaveOutDevice();
    ~CWaveOutDevice();
    CWaveOutDevice(const CWaveOutDevice&) = delete;
    CWaveOutDevice& operator=(const CWaveOutDevice&) = delete;

    // The program's one device.
    static CWaveOutDevice& GetDefault();
    // The text of a device without an output.
    static CString GetNoOutputText();

    // Installs the output (null: none); stops what plays first.
    void SetOutput(std::unique_ptr<IWaveOutput> output);
    bool HasOutput() const { return m_output != nullptr; }

    bool IsOpen() const { return m_open; }
    const WaveFormat& GetOpenFormat() const { return m_format; }
    // Buffers queued and not yet reported played.
    int GetQueuedCount() const { return m_queued; }
    // Waves kept until they finish playing.
    int GetReleasingCount() const { return int(m_released.size()); }

    // Queues the blocks of the wave. The output is opened with the wave's format when closed; an
    // open output plays only waves of its format. False, with the reason in error, when nothing
    // was queued.
    bool Play(CWave& wave, CString* error = nullptr);
    // Plays a self-releasing wave; the device keeps it until it has finished.
    bool PlayAndRelease(std::unique_ptr<CWave> wave, CString* error = nullptr);
    // A buffer was played. A header the device does not hold (already dropped) is ignored.
    void OnWaveOutDone(WaveOutHeader* header);
    // Drops every buffer queued for the wave: the output is reset, which drops the others' too,
    // and those waves end as if played. The wave itself is not told.
    void Stop(CWave& wave);

private:
    void CloseOutput();
    void EndWaveBlock(CWave* wave);
    void StopAll(CWave* silent);
    // Destroys a self-releasing wave the device keeps.
    void Release(CWave* wave);

    std::unique_ptr<IWaveOutput> m_output;
    bool m_open = false;
    WaveFormat m_format;
    int m_queued = 0;
    std::vector<std::unique_ptr<WaveOutHeader>> m_headers;
    std::vector<std::unique_ptr<CWave>> m_released;
};

} // namespace tessaro
