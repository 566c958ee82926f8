/*
 * Queues a wave's blocks on the output, one header each, and counts them down as they are reported
 * played. Play raises the device's count and the wave's own for each accepted buffer;
 * OnWaveOutDone lowers the device's, closes the output at zero, and then has EndWaveBlock lower
 * the wave's, notify and release. Stop and SetOutput go through StopAll, which ends everything
 * queued at once. The closing comes before the notifications because a notified object may call
 * Play again.
 */
#include "app/CWaveOutDevice.h"

#include "app/SharedHelpers.h"

#include <algorithm>

namespace tessaro {

IWaveOutput::~IWaveOutput() = default;

namespace {

void SetError(CString* error, const CString& text)
{
    if (error)
        *error = text;
}

} // namespace

CWaveOutDevice::CWaveOutDevice() = default;

CWaveOutDevice::~CWaveOutDevice()
{
    // At exit nobody is told: the waves still queued are only detached.
    for (const auto& header : m_headers)
        if (header->wave) {
            // Cleared so that destroying the kept waves below does not call Stop on this device.
            header->wave->m_playCount = 0;
            header->wave->m_outDevice = nullptr;
        }
    if (m_open && m_output) {
        m_output->Reset();
        m_output->Close();
    }
    m_headers.clear();
    m_released.clear();
}

CWaveOutDevice& CWaveOutDevice::GetDefault()
{
    static CWaveOutDevice device;
    return device;
}

// The program's device exists from start-up, as the other process-wide objects do.
static CWaveOutDevice& s_defaultDevice = CWaveOutDevice::GetDefault();

CString CWaveOutDevice::GetNoOutputText()
{
    return TranslateText("CV0868", "There is no wave output on this system.");
}

void CWaveOutDevice::SetOutput(std::unique_ptr<IWaveOutput> output)
{
    // The old output must still be installed here, since CloseOutput resets and closes it.
    StopAll(nullptr);
    m_output = std::move(output);
}

bool CWaveOutDevice::Play(CWave& wave, CString* error)
{
    if (!m_output) {
        SetError(error, GetNoOutputText());
        return false;
    }
    if (wave.m_outDevice && wave.m_outDevice != this) {
        SetError(error, TranslateText("CV0869", "The wave is playing on another output."));
        return false;
    }
    if (wave.GetBlockList().IsEmpty()) {
        SetError(error, TranslateText("CV0870", "The wave holds no sound."));
        return false;
    }
    if (m_open && !(m_format == wave.GetFormat())) {
        SetError(error, TranslateText("CV0871", "The wave output is playing a wave of another format."));
        return false;
    }
    if (!m_open) {
        if (!m_output->Open(wave.GetFormat())) {
            SetError(error, TranslateText("CV0872", "The wave output cannot play the wave's format."));
            return false;
        }
        m_open = true;
        m_format = wave.GetFormat();
    }
    int queued = 0;
    const CWaveBlockList& blocks = wave.GetBlockList();
    for (int i = 0; i < blocks.GetCount(); ++i) {
        const CWaveBlock* block = blocks.GetAt(i);
        // The output is given the header's address, which stays the same when m_headers grows
        // because each header has its own allocation. The block's bytes are not copied into it, so
        // the blocks must not change until played.
        auto header = std::make_unique<WaveOutHeader>();
        header->data = block->GetData();
        header->length = block->GetSize();
        header->wave = &wave;
        // A refusal after the first block still counts as playing: if 2 of 3 blocks are accepted,
        // the play count rises by 2.
        if (!m_output->Write(*header))
            break;
        m_headers.push_back(std::move(header));
        ++m_queued;
        ++wave.m_playCount;
        ++queued;
    }
    if (queued == 0) {
        // Zero means that this call opened the output; with other buffers queued it stays open.
        if (m_queued == 0)
            CloseOutput();
        SetError(error, TranslateText("CV0873", "The wave output refused the wave's sound."));
        return false;
    }
    wave.m_outDevice = this;
    return true;
}

bool CWaveOutDevice::PlayAndRelease(std::unique_ptr<CWave> wave, CString* error)
{
    if (!wave)
        return false;
    CWave* playing = wave.get();
    playing->m_selfRelease = true;
    m_released.push_back(std::move(wave));
    if (Play(*playing, error))
        return true;
    if (playing->m_playCount == 0) // not queued by an earlier call either
        m_released.pop_back();
    return false;
}

void CWaveOutDevice::OnWaveOutDone(WaveOutHeader* header)
{
    // Only addresses are compared, so a late report for a header already freed does not
    // dereference it.
    const auto it =
        std::find_if(m_headers.begin(), m_headers.end(),
                     [header](const std::unique_ptr<WaveOutHeader>& held) { return held.get() == header; });
    if (it == m_headers.end())
        return;
    // Read before the erase frees the header.
    CWave* wave = header->wave;
    m_headers.erase(it); // the buffer is freed
    if (--m_queued <= 0)
        CloseOutput();
    EndWaveBlock(wave);
}

void CWaveOutDevice::CloseOutput()
{
    // Reset comes first, because the output may still refer to the headers freed next. The waves'
    // play counts are left to the callers.
    if (m_open && m_output)
        m_output->Reset();
    m_headers.clear();
    if (m_open && m_output)
        m_output->Close();
    m_open = false;
    m_queued = 0;
}

void CWaveOutDevice::EndWaveBlock(CWave* wave)
{
    if (!wave || wave->m_playCount <= 0)
        return;
    if (--wave->m_playCount > 0)
        return;
    wave->m_outDevice = nullptr;
    // Read beforehand, so that a wave that does not release itself is not touched after its
    // notification.
    const bool release = wave->m_selfRelease;
    // The notification may play the wave again; only a wave that stays ended is released.
    if (CWaveNotifyObj* notify = wave->m_notify)
        notify->EndPlayback(wave);
    if (release && wave->m_playCount == 0)
        Release(wave);
}

void CWaveOutDevice::Release(CWave* wave)
{
    const auto it = std::find_if(m_released.begin(), m_released.end(),
                                 [wave](const std::unique_ptr<CWave>& held) { return held.get() == wave; });
    if (it == m_released.end())
        return;
    // Moved out first, so the wave is destroyed on return, when the list no longer holds its
    // entry.
    std::unique_ptr<CWave> released = std::move(*it);
    m_released.erase(it);
}

void CWaveOutDevice::Stop(CWave& wave)
{
    if (wave.m_outDevice == this)
        StopAll(&wave);
}

void CWaveOutDevice::StopAll(CWave* silent)
{
    if (!m_open)
        return;
    // One entry per header, gathered before CloseOutput frees them: a wave with 3 buffers left is
    // listed 3 times, and the 3 EndWaveBlock calls take its play count to 0.
    std::vector<CWave*> ended;
    ended.reserve(m_headers.size());
    for (const auto& header : m_headers)
        if (header->wave != silent)
            ended.push_back(header->wave);
    CloseOutput();
    if (silent) {
        // The stopped wave is not told; one that releases itself is released.
        silent->m_playCount = 0;
        silent->m_outDevice = nullptr;
        if (silent->m_selfRelease)
            Release(silent);
    }
    for (CWave* wave : ended)
        EndWaveBlock(wave);
}

} // namespace tessaro
