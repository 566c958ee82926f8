/*
 * Makes the triggers that start or stop a recording and decides when they fire. The factory picks
 * a class by kind index, and the same index finds the id and default name in two tables. The
 * triggers lean on their base class for the activation state and value, call OnTrigger to fire,
 * and clear what they remember of earlier frames in OnArmed. Options are edited in a dialog and
 * saved or loaded by one SerializeSettings, whose direction follows from the stream's type.
 */
#include "platform/zentaro/RealtimeTriggerFactory.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ActionTriggerImpl.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/ExternalTriggerOptionsDialog.h"

#include <QInputDialog>

#include <atomic>

namespace tessaro {

namespace {

// Indexed by RealtimeTriggerFactory::Kind, like kDisplayNames, so both must keep the enum's order.
// A kind added without an entry would leave a null pointer here, not a build error.
const char* const kTriggerIds[RealtimeTriggerFactory::KindCount] = {"Instant", "Counter", "ImageHeader",
                                                                    "External"};
const char* const kDisplayNames[RealtimeTriggerFactory::KindCount] = {
    "Immediately", "After a number of frames", "Marked frame", "External signal"};

class KindTrigger : public ActionTriggerImpl
{
public:
    // The kind is used as a table index unchecked, so a subclass must pass a valid Kind.
    explicit KindTrigger(int kind) : m_kind(kind) {}

    CString GetId() const override { return kTriggerIds[m_kind]; }
    CString GetDisplayName() const override { return kDisplayNames[m_kind]; }

private:
    int m_kind;
};

// Start: fires inside Activate. Stop: never fires.
class InstantTrigger final : public KindTrigger
{
public:
    explicit InstantTrigger(bool start) : KindTrigger(RealtimeTriggerFactory::KindInstant), m_start(start) {}

    void Activate(long value) override
    {
        // The base is activated first, so that the trigger has been activated by the time it
        // fires.
        KindTrigger::Activate(value);
        if (m_start)
            OnTrigger(value);
    }
    void ProcessFrame(int, CThermo*) override {}

private:
    bool m_start;
};

// Fires once per arming, at the N-th recorded frame.
class CounterTrigger final : public KindTrigger
{
public:
    CounterTrigger() : KindTrigger(RealtimeTriggerFactory::KindCounter) {}

    CString GetDisplayName() const override { return FormatString("After %d frames", m_frames); }
    bool HasOptions() const override { return true; }

    bool ShowOptions(QWidget* parent) override
    {
        bool ok = false;
        const int frames =
            QInputDialog::getInt(parent, QStringLiteral("Counter trigger"),
                                 QStringLiteral("Fire after this many recorded frames:"), m_frames, 1,
                                 RealtimeTriggerFactory::MaxCounterFrames, 1, &ok);
        // False means that nothing changed: a cancel and an unchanged number are treated alike.
        if (!ok || frames == m_frames)
            return false;
        m_frames = frames;
        return true;
    }

    void SerializeSettings(IStream& stream) override
    {
        if (auto* out = dynamic_cast<IOStream*>(&stream)) {
            out->WriteInt("frames", m_frames);
            return;
        }
        auto* in = dynamic_cast<IIStream*>(&stream);
        if (!in)
            return;
        // The number is read into a local and reaches m_frames after the loop, so an exception on
        // the way keeps the old number. Without a "frames" key the present number stays.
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

    void ProcessFrame(int recorded, CThermo*) override
    {
        // Frames that are not recorded do not count. With m_frames at 3, the third recorded frame
        // raises m_seen to 3 and fires; from then on the last test holds further frames back until
        // OnArmed sets the count to 0.
        if (!recorded || !IsActive() || m_seen >= m_frames)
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

// Keeps no state between frames: two marked frames in a row fire it twice if it is still active at
// the second.
class ImageHeaderTrigger final : public KindTrigger
{
public:
    ImageHeaderTrigger() : KindTrigger(RealtimeTriggerFactory::KindImageHeader) {}

    void ProcessFrame(int, CThermo* frame) override
    {
        if (IsActive() && frame && (frame->GetFlags() & CThermo::FlagMarker))
            OnTrigger(GetValue());
    }
};

// Fires at an edge of a digital input of the DAQ pool (see the header).
class ExternalTrigger final : public KindTrigger
{
public:
    ExternalTrigger() : KindTrigger(RealtimeTriggerFactory::KindExternal) {}

    CString GetDisplayName() const override
    {
        if (m_settings.port.IsEmpty())
            return KindTrigger::GetDisplayName();
        // Indexed by the Edge enum, so the order must match it: EdgeOff (1) gives "turns off".
        static const char* const edges[] = {"turns on", "turns off", "changes"};
        return FormatString("Input \"%s\" %s", m_settings.port.GetString(), edges[m_settings.edge]);
    }
    bool HasOptions() const override { return true; }

    bool ShowOptions(QWidget* parent) override
    {
        ExternalTriggerOptionsDialog dialog(m_settings, GetIO().daqPool, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const ExternalTriggerSettings settings = dialog.GetSettings();
        if (settings.port == m_settings.port && settings.edge == m_settings.edge)
            return false;
        m_settings = settings;
        return true;
    }

    void SerializeSettings(IStream& stream) override
    {
        if (auto* out = dynamic_cast<IOStream*>(&stream)) {
            out->WriteStr("port", m_settings.port);
            out->WriteInt("edge", int(m_settings.edge));
            return;
        }
        auto* in = dynamic_cast<IIStream*>(&stream);
        if (!in)
            return;
        // Starts from the present settings, so a stream with only "edge" keeps the port. The port
        // is checked after the loop, and m_settings is replaced as a whole at the end.
        ExternalTriggerSettings settings = m_settings;
        CString key;
        while (in->ReadKey(key)) {
            if (key == "port") {
                settings.port = in->ReadStr();
            } else if (key == "edge") {
                const int edge = in->ReadInt();
                in->Check(edge >= ExternalTriggerSettings::EdgeOn &&
                              edge <= ExternalTriggerSettings::EdgeEither,
                          "the external trigger's edge");
                settings.edge = ExternalTriggerSettings::Edge(edge);
            } else {
                in->SkipValue();
            }
        }
        in->Check(settings.port.IsEmpty() || IsValidDAQPortName(settings.port),
                  "the external trigger's input");
        m_settings = settings;
    }

    ActionIONeeds GetIONeeds() const override
    {
        ActionIONeeds needs;
        needs.daqPool = true;
        return needs;
    }

    // The tests run from the trigger's own state to the device, so the input is read only when the
    // trigger is active, has a pool and a port, and the pool is ready.
    void ProcessFrame(int, CThermo*) override
    {
        if (!IsActive())
            return;
        DAQDevicePool* pool = GetIO().daqPool;
        if (!pool)
            return ReportOnce("The external trigger has no DAQ devices to read.");
        if (m_settings.port.IsEmpty())
            return ReportOnce("The external trigger has no input chosen.");
        // Leaves without a report and without touching m_last, so after such a gap the next good
        // read is compared with the value from before it.
        if (pool->GetState(true, false) != DAQDevicePool::StateReady)
            return;
        bool on = false;
        try {
            on = pool->ReadDigitalInput(m_settings.port);
        } catch (const CException& e) {
            return ReportOnce(e.GetErrorMessage());
        }
        m_reported.clear();
        // exchange stores the new value and hands back the previous one. A previous -1 means that
        // this is the first read since arming, which only sets the reference: reads of 1, 1, 0
        // give one change, at the third.
        const int last = m_last.exchange(on ? 1 : 0);
        if (last < 0 || last == int(on))
            return;
        // The input has changed at this point. For EdgeOn the right side is true, so a change to
        // on fires; for EdgeOff it is false, so a change to off fires.
        if (m_settings.edge == ExternalTriggerSettings::EdgeEither ||
            on == (m_settings.edge == ExternalTriggerSettings::EdgeOn))
            OnTrigger(GetValue());
    }

protected:
    void OnArmed() override
    {
        // Without this reset a value read before arming would serve as the reference, and the
        // first frame could fire.
        m_last = -1;
        m_reported.clear();
    }

private:
    void ReportOnce(const CString& message)
    {
        // test_and_set returns the flag's former value, so the first call reports and later ones
        // are dropped, even with another message, until a good read or a new arming clears the
        // flag.
        if (m_reported.test_and_set())
            return;
        OnTriggerError(message);
    }

    ExternalTriggerSettings m_settings;
    // The input's last value read (-1: none yet since arming) and whether an error was reported
    // since the last good read; used on the frame worker thread, reset when armed.
    std::atomic<int> m_last{-1};
    std::atomic_flag m_reported;
};

bool IsKind(int index)
{
    return index >= 0 && index < RealtimeTriggerFactory::KindCount;
}

} // namespace

// An empty port passes, since a trigger may exist before its input is chosen.
void ExternalTriggerSettings::Check(const ExternalTriggerSettings& settings)
{
    if (!settings.port.IsEmpty() && !IsValidDAQPortName(settings.port))
        throw CCustomException(FormatString(
            "An external trigger's input is named by 1 to %d characters without control characters.",
            DAQDevicePool::MaxPortNameLength));
    // An Edge converted from a number can hold a value that has no name, such as 3, so the range
    // is tested although the type is an enum.
    if (settings.edge < EdgeOn || settings.edge > EdgeEither)
        throw CCustomException(
            FormatString("An external trigger's edge is 0 to 2, not %d.", int(settings.edge)));
}

// A null pointer is a normal answer, given for a start counter and for an index outside the kinds,
// so callers must test for it. InstantTrigger is the one kind that keeps the start flag.
CRefcountPtr<ActionTrigger> RealtimeTriggerFactory::Create(int index, bool start) const
{
    switch (index) {
    case KindInstant:
        return CRefcountPtr<ActionTrigger>(new InstantTrigger(start));
    case KindCounter:
        return start ? CRefcountPtr<ActionTrigger>() : CRefcountPtr<ActionTrigger>(new CounterTrigger());
    case KindImageHeader:
        return CRefcountPtr<ActionTrigger>(new ImageHeaderTrigger());
    case KindExternal:
        return CRefcountPtr<ActionTrigger>(new ExternalTrigger());
    default:
        return CRefcountPtr<ActionTrigger>();
    }
}

// Names the kind, not a configured trigger: the counter is "After a number of frames" here but
// "After 100 frames" on a trigger with that option. An index outside the table gives an empty
// text.
CString RealtimeTriggerFactory::GetDisplayName(int index, bool) const
{
    return IsKind(index) ? CString(kDisplayNames[index]) : CString();
}

CString RealtimeTriggerFactory::GetTriggerId(int index) const
{
    return IsKind(index) ? CString(kTriggerIds[index]) : CString();
}

} // namespace tessaro
