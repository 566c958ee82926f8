#pragma once
// ActionFunction: a named function of automation, a condition or a measurement, created by its
// type id from the condition factory (RealtimeFactory::GetActionConditionFactory). Its traits say
// what it needs: 1 analysis objects of a probed image, 2 DAQ inputs, 4 the pan-tilt device,
// 8 Python.
//
// The name helpers below decide what a function name may be and how it is shown: names are
// compared without case; names beginning with "#" are the program's own hidden functions (the
// constant conditions).
//
// Reference counted (thread-safe counts); changed and evaluated by one thread at a time.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <vector>

class QWidget;

namespace tessaro {

struct ActionIO;
class ProbedThermoImage;

class ActionFunction : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    enum Trait : int
    {
        TraitAnalysis = 1,
        TraitDAQ = 2,
        TraitPanTilt = 4,
        TraitPython = 8,
    };

    virtual CString GetTypeId() const = 0;
    virtual int GetTraits() const { return 0; }
    // The longest time, in seconds, the function looks back (its time shift); 0 for none.
    virtual double GetMaxPastMeasurementTime() const { return 0.0; }

    // Opens the function's edit dialog (modal, over `parent`): objects are picked from `image`
    // (may be null), inputs and presets from the devices of `io` (each may be missing). With
    // `edit` false the dialog only shows the options. True when the user accepted changes.
    virtual bool EditUI(QWidget* parent, ProbedThermoImage* image, const ActionIO& io, bool edit);

    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CString& GetDescription() const { return m_description; }
    void SetDescription(const CString& description) { m_description = description; }

private:
    CString m_name;
    CString m_description;
};

// The longest name a function may have.
inline constexpr int MaxFunctionNameLength = 64;

// Whether two names name the same function (compared without case).
bool IsSameActionFunction(const CString& a, const CString& b);
// Whether the name is one of the program's own functions, not shown to the user.
bool IsHiddenActionFunction(const CString& name);
// Whether the name is a constant condition (ActionCondition::ConstTrueConditionName, ...).
bool IsConstCondition(const CString& name);
// Whether a user may give a function this name: 1 .. MaxFunctionNameLength characters of letters,
// digits, blanks, "_", "-" and ".", neither beginning nor ending with a blank. False with the
// reason in `message`.
bool CheckFunctionNameSyntax(const CString& name, CString& message);
// How a function is shown by name in lists: the constant conditions as "(always)" and "(never)",
// every other name as it is.
CString ActionFunctionDisplayName(const CString& name);
// The display name of the trigger a condition gives: "Condition <name>".
CString ConditionTriggerName(const CString& name);
// The condition a trigger display name stands for (the inverse of ConditionTriggerName); a text
// without the prefix is taken as the name itself.
CString TriggerToConditionName(const CString& triggerName);
// The name put into a namespace: "<namespace>::<name>".
CString AddActionFunctionNamespace(const CString& nameSpace, const CString& name);

} // namespace tessaro
