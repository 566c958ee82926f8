#pragma once
// ActionRoutinePTZ: the pan-tilt action ("P&T Control", type id "ptz"). When its trigger condition
// fires it steers the pan-tilt head at once, on the frame worker thread that evaluates the
// conditions, and never makes an execution for a later frame:
// - command 0 moves to the named preset: through the session's patrol when pan-tilt automation
//   runs one, else directly on the shared device kept at activation while it reports ready;
// - command 1 sets the hold time of the patrol's current preset (seconds);
// - command 2 holds the patrol's current preset without time limit;
// - command 3 ends the patrol's current hold at once.
// Commands 1 to 3 need a patrol and do nothing without one.
//
// Nothing here waits for the head: the patrol and the shared device queue their moves on the
// head's command thread. An exception of a command is caught here and written to the event log
// once; the command thread logs the failures of the moves it runs itself, so they are not logged
// again here.
//
// Persistence: the base data, then the record "params" with "command" (int), "preset" (string) and
// "dwell_time" (double), in this order. A stored command outside 0..3 is clamped into it.
//
// ActionRoutinePTZFactory offers the type only while the real-time library has pan-tilt device
// factories (IsPTZControlAvailable).
//
// Reference counted; edited and activated on the user-interface thread, executed on the frame
// worker thread while active (nothing it reads there changes meanwhile).
#include "automation/CalvetroActionRoutine.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/ActionRoutineFactory.h"

#include <functional>

namespace tessaro {

class PTZDevice;
class PTZPatrol;

enum class PTZCommand : int
{
    MoveToPreset = 0,
    SetHoldTime = 1,
    HoldCurrentPreset = 2,
    ContinueToNextPreset = 3,
};

struct PTZActionRoutineParams
{
    int command = static_cast<int>(PTZCommand::MoveToPreset); // 0..3
    CString preset;                                           // for command 0
    double dwellTime = 10.0;                                  // seconds, for command 1
};

class ActionRoutinePTZ final : public CalvetroActionRoutine
{
public:
    static constexpr const char* TypeId = "ptz";

    CString GetTypeId() const override { return TypeId; }
    CString GetTypeDisplayName() const override;
    int GetTraits() const override { return TraitPanTilt; }
    CString GetDescription() const override;

    QWidget* CreateOptionsDialog(QWidget* parent, const ActionConstIO& io) override;
    bool ValidateOptions(QWidget*) override { return true; }

    void Activate(const ActionIO& io) override;
    void Deactivate() override;

    const PTZActionRoutineParams& GetParams() const { return m_params; }
    void SetParams(const PTZActionRoutineParams& params) { m_params = params; }

    // Performs the command on the session's patrol (null session or patrol: none).
    void ExecuteCommand(ProcessControlSession* session) const;
    // Command 0: through the patrol, else on the device kept at activation while it is ready.
    void MoveToPreset(PTZPatrol* patrol, const CString& name) const;

    // The whole seconds of a hold time, as the description and the options page show them.
    static int DwellSeconds(double seconds);

protected:
    // Performs the command at once; never makes an execution.
    bool CreateExecutionObject(ProcessControlSession* session,
                               CRefcountPtr<ActionRoutineExe>& execution) const override;

    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    PTZActionRoutineParams m_params;
    CRefcountPtr<PTZDevice> m_device; // kept while active
};

class ActionRoutinePTZFactory final : public ActionRoutineFactory
{
public:
    // `available` tells whether pan-tilt control is offered (empty: IsPTZControlAvailable).
    explicit ActionRoutinePTZFactory(std::function<bool()> available = {});

    void GetTypeIds(std::vector<CString>& ids) const override;
    CString GetTypeDisplayName(const CString& typeId) const override;
    bool CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const override;

private:
    std::function<bool()> m_available;
};

} // namespace tessaro
