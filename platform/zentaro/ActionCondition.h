#pragma once
// ActionCondition: a condition of automation, evaluated on every processing frame by its
// condition set to a state: 1 true, 0 false, -1 undefined (an input is missing). A lasting
// condition holds a state from frame to frame; a trigger-only condition is true at single frames
// (a timer pulse) and raises no state changes.
//
// The constant conditions ConstTrueConditionName and ConstFalseConditionName are always true and
// always false; every set answers them without holding them.
#include "platform/zentaro/ActionFunction.h"

#include <functional>

namespace tessaro {

class CThermo;
struct ActionIO;
class ThermoProbeValueSource;
class ActionMeasurementSet;
class IIStream;
class ThermoProbeNameConverter;
class IOStream;

struct ActionConditionContext
{
    const CThermo* frame = nullptr;                 // the frame, null when there is none
    double time = 0.0;                              // its frame time in seconds
    const ThermoProbeValueSource* values = nullptr; // never null during an evaluation
    // The state of another condition of the set at this frame (-1 for an unknown name).
    std::function<int(const CString&)> stateOf;
    // The devices the set was activated with (each may be missing); null when it has none.
    const ActionIO* io = nullptr;
};

class ActionCondition : public ActionFunction
{
public:
    static constexpr const char* ConstTrueConditionName = "#true";
    static constexpr const char* ConstFalseConditionName = "#false";

    virtual bool IsTriggerOnly() const { return false; }
    // The state at the frame; may throw CException for an error of the condition.
    virtual int Evaluate(const ActionConditionContext& context) = 0;
    // Forgets what earlier frames left (hysteresis, timers, delays).
    virtual void Reset() {}
    // The names of the conditions this one reads (a combination's operands).
    virtual std::vector<CString> GetReferencedConditions() const { return {}; }
    // Reads the condition `newName` wherever it read `oldName` (compared without case).
    virtual void RenameReferencedCondition(const CString& /*oldName*/, const CString& /*newName*/) {}
    // Adds the measurements it reads to the set.
    virtual void CreateMeasurements(ActionMeasurementSet&) const {}
    // Writes the type's options into the current block of the stream.
    virtual void SaveOptions(IOStream&) const {}
    // Reads the type's options from the current block until its end (unknown keys skipped).
    // Throws CException for a malformed or out-of-range option; the condition is then unusable.
    virtual void LoadOptions(IIStream& in);
    // The description the condition lists show: the condition's own description when it has one,
    // else DescribeOptions.
    CString GetDisplayDescription(const ThermoProbeNameConverter& converter) const;
    // What the type says of its options, with probe names in the display form of `converter`;
    // empty by default.
    virtual CString DescribeOptions(const ThermoProbeNameConverter& converter) const;
};

} // namespace tessaro
