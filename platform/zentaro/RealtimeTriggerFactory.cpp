#include "platform/zentaro/RealtimeTriggerFactory.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ActionTriggerImpl.h"

#include <QInputDialog>

#include <atomic>

namespace tessaro {

namespace {

// How often RaiseExternalTrigger was called; an "External" trigger fires when it grew.
std::atomic<unsigned long long> g_externalSignals{0};

const char* const kTriggerIds[RealtimeTriggerFactory::KindCount] = {"Instant", "Counter", "ImageHeader",
                                                                    "External"};
const char* const kDisplayNames[RealtimeTriggerFactory::KindCount] = {
    "Immediately", "After a number of frames", "Marked frame", "External signal"};

class KindTrigger : public ActionTriggerImpl
{
public:
    explicit KindTrigger(int kind) : m_kind(kind) {}

    CString GetId() const override { return kTriggerIds[m_kind]; }
    CString GetDisplayName() const override { return kDisplayNames[m_kind]; }

private:
    int m_kind;
};

// Fires once per arming: at the first frame (Instant) or at the N-th (Counter).
class CountingTrigger final : public KindTrigger
{
public:
    explicit CountingTrigger(int kind) : KindTrigger(kind)
    {
        if (kind == RealtimeTriggerFactory::KindInstant)
            m_frames = 1;
    }

    CString GetDisplayName() const override
    {
        if (!HasOptions())
            return KindTrigger::GetDisplayName();
        return FormatString("After %d frames", m_frames);
    }
    bool HasOptions() const override { return GetId() == kTriggerIds[RealtimeTriggerFactory::KindCounter]; }

    bool ShowOptions(QWidget* parent) override
    {
        if (!HasOptions())
            return false;
        bool ok = false;
        const int frames = QInputDialog::getInt(parent, QStringLiteral("Counter trigger"),
                                                QStringLiteral("Fire after this many frames:"), m_frames, 1,
                                                RealtimeTriggerFactory::MaxCounterFrames, 1, &ok);
        if (!ok || frames == m_frames)
            return false;
        m_frames = frames;
        return true;
    }

    void SerializeSettings(IStream& stream) override
    {
        if (!HasOptions())
            return;
        if (auto* out = dynamic_cast<IOStream*>(&stream)) {
            out->WriteInt("frames", m_frames);
            return;
        }
        auto* in = dynamic_cast<IIStream*>(&stream);
        if (!in)
            return;
        int frames = m_frames;
        CString key;
        while (in->ReadKey(key)) {
            if (key != "frames") {
                in->SkipValue();
                continue;
            }
            frames = in->ReadInt();
            in->Check(frames >= 1 && frames <= RealtimeTriggerFactory::MaxCounterFrames,
                      "the counter's number of frames");
        }
        m_frames = frames;
    }

    void ProcessFrame(int pass, CThermo*) override
    {
        if (pass != 0 || !IsActive() || m_seen >= m_frames)
            return;
        if (++m_seen == m_frames)
            OnTrigger(GetValue());
    }

protected:
    void OnArmed() override { m_seen = 0; }

private:
    int m_frames = RealtimeTriggerFactory::DefaultCounterFrames;
    // Counted on the frame worker thread, reset when armed again on the user-interface thread.
    std::atomic<int> m_seen{0};
};

class ImageHeaderTrigger final : public KindTrigger
{
public:
    ImageHeaderTrigger() : KindTrigger(RealtimeTriggerFactory::KindImageHeader) {}

    void ProcessFrame(int pass, CThermo* frame) override
    {
        if (pass == 0 && IsActive() && frame && (frame->GetFlags() & CThermo::FlagMarker))
            OnTrigger(GetValue());
    }
};

class ExternalTrigger final : public KindTrigger
{
public:
    ExternalTrigger() : KindTrigger(RealtimeTriggerFactory::KindExternal) {}

    void ProcessFrame(int pass, CThermo*) override
    {
        if (pass != 0 || !IsActive())
            return;
        const unsigned long long signals = g_externalSignals;
        if (signals == m_signals)
            return;
        m_signals = signals;
        OnTrigger(GetValue());
    }

protected:
    void OnArmed() override { m_signals = g_externalSignals.load(); }

private:
    // The signals seen, read on the frame worker thread and set when armed on the user-interface
    // thread.
    std::atomic<unsigned long long> m_signals{0};
};

bool IsKind(int index)
{
    return index >= 0 && index < RealtimeTriggerFactory::KindCount;
}

} // namespace

CRefcountPtr<ActionTrigger> RealtimeTriggerFactory::Create(int index, bool) const
{
    switch (index) {
    case KindInstant:
    case KindCounter:
        return CRefcountPtr<ActionTrigger>(new CountingTrigger(index));
    case KindImageHeader:
        return CRefcountPtr<ActionTrigger>(new ImageHeaderTrigger());
    case KindExternal:
        return CRefcountPtr<ActionTrigger>(new ExternalTrigger());
    default:
        return CRefcountPtr<ActionTrigger>();
    }
}

CString RealtimeTriggerFactory::GetDisplayName(int index, bool) const
{
    return IsKind(index) ? CString(kDisplayNames[index]) : CString();
}

CString RealtimeTriggerFactory::GetTriggerId(int index) const
{
    return IsKind(index) ? CString(kTriggerIds[index]) : CString();
}

void RealtimeTriggerFactory::RaiseExternalTrigger()
{
    ++g_externalSignals;
}

} // namespace tessaro
