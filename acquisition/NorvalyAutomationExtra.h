#pragma once
// NorvalyAutomationExtra: what automation attaches to a live processing frame through the frame's
// automation state (NorvalyAutomationState::extra), one object shared by the automation modules:
// the alarm outputs' states, the analog outputs' values, the action-routine executions to run when
// the frame is delivered, and the subtrahends that image subtraction wants the frame's filters to
// use. Everything is empty or zero when made.
//
// The automation listeners fill it on the frame worker thread while the frame passes through;
// afterwards the frame moves to the user-interface thread through the worker's queue (whose mutex
// orders the two), so the record is used by one thread at a time and needs no lock.
//
// GetOrCreateAutomationExtra gives automation the frame's record; HasPendingActions and
// HasPendingActionReady are what live acquisition asks of a frame.
#include "acquisition/CalvetroActionRoutineExe.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyAutomationState.h"

#include <cstdint>
#include <vector>

namespace tessaro {

// What a frame's alarm records tell of their output. The output itself (AlarmActuator) belongs to
// the devices layer; the records hold it through this counted interface, so it lives as long as a
// frame that still shows its state.
class AlarmStateActuator : public virtual IRefCounterBase
{
public:
    // Kinds of alarm output (the actuator type).
    enum Type : int
    {
        TypeAlarm = 0,     // shown as abnormal; raises the program-wide alarm flag
        TypeSignal = 1,    // shown as a plain on/off state
        TypeInvisible = 2, // drives its port only; not listed, only in e-mail texts
    };

    virtual int GetActuatorType() const = 0;
    // The name of the condition that drives the output.
    virtual const CString& GetCondition() const = 0;
    // The name shown in lists and texts.
    virtual CString GetDisplayName() const = 0;
    // The analysis object marked while the output is on: its kind (0: none) and index.
    virtual int GetAlarmObjectKind() const = 0;
    virtual int GetAlarmObjectIndex() const = 0;
};

// The state of one alarm output at the frame.
struct AlarmActuatorStateRecord
{
    CRefcountPtr<AlarmStateActuator> actuator;
    std::int32_t conditionState = 0;
    std::int32_t on = 0;    // 0 or 1
    std::int32_t alarm = 0; // 0 or 1
    std::uint8_t outputValue = 0;
};

// The value one analog output wrote at the frame.
struct AnalogOutputValueRecord
{
    CString name;
    double value = 0;
    CString unit;
};

// Subtrahends that replace the subtraction filters' own reference images at this frame: one for
// the whole image and one per panel of a composed image (index = panel); each may be null. The
// images are shared by reference and never changed once stored.
struct SubtrahendOverride
{
    CThermoPtr image;
    std::vector<CThermoPtr> panels;

    // Panel -1: a copy of the frame becomes the whole-image subtrahend. Otherwise the frame's
    // image of that panel (CompositeThermo) is stored at that index, the list growing to it; a
    // panel the frame does not have stores nothing.
    void Set(int panel, CThermo& frame);
    // -1: the whole-image subtrahend; else the panel's, null beyond the stored ones.
    CThermoPtr Get(int index) const;
    // No whole-image subtrahend and no panel subtrahend.
    bool IsEmpty() const;
};

class NorvalyAutomationExtra : public NorvalyAutomationExtraData
{
public:
    // The alarm outputs' update status (0 none evaluated, 1 all, 2 some) and their states in set
    // order, Invisible outputs included.
    int alarmState = 0;
    std::vector<AlarmActuatorStateRecord> alarmActuatorStates;
    int analogState = 0;
    std::vector<AnalogOutputValueRecord> analogOutputValues;
    // Moved in at pass 2 by the action-routine controller; run and cleared on delivery.
    std::vector<CalvetroActionRoutineExePtr> executions;
    SubtrahendOverride subtrahendOverride;

    // The frame's record, or null when the frame has no automation state or its extra data is
    // not of this kind.
    static NorvalyAutomationExtra* Of(const CThermo* frame);
};

// The frame's record: null for a null frame and for a frame whose extra data is of another kind
// (which is kept); a frame without an automation state gets one first, a state without extra data
// gets a new record.
NorvalyAutomationExtra* GetOrCreateAutomationExtra(CThermo* frame);

// True when the frame carries at least one action-routine execution.
bool HasPendingActions(const CThermo* frame);
// True when one of the frame's executions is ready in the mode (see CalvetroActionRoutineExe).
bool HasPendingActionReady(const CThermo* frame, int mode);

} // namespace tessaro
