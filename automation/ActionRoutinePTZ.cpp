/*
 * Gives a pan-tilt command the moment its condition fires, inside the call that would otherwise
 * make an execution. CreateExecutionObject passes the session to ExecuteCommand, which picks the
 * call on the session's patrol; only a preset move can fall back to the device that Activate kept.
 * Each command runs through Logged, so its exceptions end in the event log. The command is stored
 * as a plain int and cast to PTZCommand where it is used.
 */
#include "automation/ActionRoutinePTZ.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/CatchingCall.h"
#include "automation/PTZActionDialog.h"
#include "automation/PTZDeviceLink.h"
#include "automation/ProcessControlSession.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/PTZPatrol.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace tessaro {

namespace {

// Saving and loading share these names. Renaming one of the inner keys would make LoadImpl skip
// that value in existing data and keep its default.
constexpr const char* ParamsKey = "params";
constexpr const char* CommandKey = "command";
constexpr const char* PresetKey = "preset";
constexpr const char* DwellTimeKey = "dwell_time";

CString DisplayName()
{
    return TranslateText("TA002389", "P&T Control");
}

// Runs one command; what it throws goes to the event log once, so that neither the frame worker
// nor the other routines see it.
template <class Command>
void Logged(Command&& command)
{
    CString text;
    if (!CatchingCall(command, "Unknown error of the pan-tilt head.", text))
        SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
}

} // namespace

CString ActionRoutinePTZ::GetTypeDisplayName() const
{
    return DisplayName();
}

int ActionRoutinePTZ::DwellSeconds(double seconds)
{
    if (!(seconds > 0.0)) // NaN too
        return 0;
    // Limited before the cast, since converting a double outside the int range is undefined. 10.7
    // gives 10, 0.4 gives 0, and 5e12 or infinity gives 1000000000.
    return static_cast<int>(std::min(std::floor(seconds), 1e9));
}

CString ActionRoutinePTZ::GetDescription() const
{
    CString text;
    switch (static_cast<PTZCommand>(m_params.command)) {
    case PTZCommand::MoveToPreset:
        // Filled by replacing, so that a translation's or a name's '%' is never a format.
        text = TranslateText("TA002390", "Move to preset %s");
        text.Replace("%s", m_params.preset.GetString());
        return text;
    case PTZCommand::SetHoldTime:
        text = TranslateText("TA002391", "Set current preset hold time to %d s");
        // Only the text is rounded down: a hold time of 10.7 reads "10 s" here, while
        // ExecuteCommand passes 10.7 to the patrol.
        text.Replace("%d", std::to_string(DwellSeconds(m_params.dwellTime)).c_str());
        return text;
    case PTZCommand::HoldCurrentPreset:
        return TranslateText("TA002392", "Hold current preset");
    case PTZCommand::ContinueToNextPreset:
        return TranslateText("TA002393", "Continue to next preset");
    }
    // Reached only with a command outside 0..3, which SetParams does not prevent; ExecuteCommand
    // does nothing for such a value.
    return "-";
}

QWidget* ActionRoutinePTZ::CreateOptionsDialog(QWidget* parent, const ActionConstIO& io)
{
    // The device comes from io because m_device is null while the routine is inactive.
    return new PTZActionDialog(*this, io.panTilt, parent);
}

void ActionRoutinePTZ::Activate(const ActionIO& io)
{
    m_device = io.panTilt;
}

void ActionRoutinePTZ::Deactivate()
{
    m_device = nullptr;
}

bool ActionRoutinePTZ::CreateExecutionObject(ProcessControlSession* session,
                                             CRefcountPtr<ActionRoutineExe>&) const
{
    // The command is given as a side effect of being asked for an execution. The false below, with
    // the pointer left untouched, says that nothing remains to run.
    ExecuteCommand(session);
    return false;
}

void ActionRoutinePTZ::ExecuteCommand(ProcessControlSession* session) const
{
    PTZPatrol* patrol = session ? session->GetPatrol().Get() : nullptr;
    switch (static_cast<PTZCommand>(m_params.command)) {
    case PTZCommand::MoveToPreset:
        MoveToPreset(patrol, m_params.preset);
        break;
    case PTZCommand::SetHoldTime:
        if (patrol)
            Logged([&] { patrol->SetDwellTime(m_params.dwellTime); });
        break;
    case PTZCommand::HoldCurrentPreset:
        // A negative dwell time stands for a hold without limit, so the configured dwellTime plays
        // no part here.
        if (patrol)
            Logged([&] { patrol->SetDwellTime(-1.0); });
        break;
    case PTZCommand::ContinueToNextPreset:
        if (patrol)
            Logged([&] { patrol->BreakDwelling(); });
        break;
    }
}

void ActionRoutinePTZ::MoveToPreset(PTZPatrol* patrol, const CString& name) const
{
    // The readiness test is inside the logged call too, so an exception from it is also caught. A
    // running patrol takes precedence even when a device is kept; with neither a patrol nor a
    // ready device the move is dropped silently.
    Logged([&] {
        if (patrol)
            patrol->MoveToPreset(name);
        else if (m_device && m_device->IsReady())
            m_device->MoveToPreset(name);
    });
}

void ActionRoutinePTZ::SaveImpl(IOStream& out) const
{
    CalvetroActionRoutine::SaveImpl(out);
    out.BeginBlock(ParamsKey);
    out.WriteInt(CommandKey, m_params.command);
    out.WriteStr(PresetKey, m_params.preset);
    out.WriteDbl(DwellTimeKey, m_params.dwellTime, -1);
    out.EndBlock();
}

void ActionRoutinePTZ::BeforeLoadImpl(IIStream& in)
{
    CalvetroActionRoutine::BeforeLoadImpl(in);
    // Keys absent from the stored record then keep the defaults (command 0, no preset, 10 seconds)
    // and not the values of an earlier load.
    m_params = PTZActionRoutineParams();
}

bool ActionRoutinePTZ::LoadImpl(IIStream& in, const CString& key)
{
    if (CalvetroActionRoutine::LoadImpl(in, key))
        return true;
    if (key != ParamsKey)
        return false;
    in.EnterBlock();
    CString name;
    // Keys are accepted in any order, and the value of an unknown one is skipped so that the next
    // read starts at a key.
    while (in.ReadKey(name)) {
        // Clamping keeps the later cast to PTZCommand on a named value: 7 becomes 3 and -2 becomes
        // 0.
        if (name == CommandKey)
            m_params.command = std::clamp(in.ReadInt(), 0, 3);
        else if (name == PresetKey)
            m_params.preset = in.ReadStr();
        else if (name == DwellTimeKey)
            m_params.dwellTime = in.ReadDbl();
        else
            in.SkipValue();
    }
    return true;
}

// An empty function is replaced here because calling one in GetTypeIds would throw
// std::bad_function_call.
ActionRoutinePTZFactory::ActionRoutinePTZFactory(std::function<bool()> available)
    : m_available(available ? std::move(available) : std::function<bool()>(IsPTZControlAvailable))
{}

void ActionRoutinePTZFactory::GetTypeIds(std::vector<CString>& ids) const
{
    // Asked at every listing, so the type can appear or vanish while the program runs.
    if (m_available())
        ids.push_back(ActionRoutinePTZ::TypeId);
}

CString ActionRoutinePTZFactory::GetTypeDisplayName(const CString& typeId) const
{
    return typeId == ActionRoutinePTZ::TypeId ? DisplayName() : CString();
}

bool ActionRoutinePTZFactory::CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const
{
    // Availability is not asked here, so a routine can still be created by id while the type is
    // not being offered.
    if (typeId != ActionRoutinePTZ::TypeId)
        return false;
    routine = CRefcountPtr<ActionRoutine>(new ActionRoutinePTZ());
    return true;
}

} // namespace tessaro
