/*
 * Holds the rules for function names: how they are compared, which are reserved, what a user may
 * enter and how they are shown. IsSameActionFunction is the base comparison that the
 * constant-condition tests build on. ConditionTriggerName and TriggerToConditionName are a pair
 * that must agree on the prefix, so the second takes it from the first.
 */
#include "platform/zentaro/ActionFunction.h"

#include "platform/zentaro/ActionCondition.h"

#include <algorithm>
#include <cctype>

namespace tessaro {

bool ActionFunction::EditUI(QWidget*, ProbedThermoImage*, const ActionIO&, bool)
{
    // A function type without options has nothing to edit.
    return false;
}

bool IsSameActionFunction(const CString& a, const CString& b)
{
    return a.CompareNoCase(b.GetString()) == 0;
}

bool IsHiddenActionFunction(const CString& name)
{
    // The length test comes first, so an empty name is not hidden and its first character is never
    // read.
    return name.GetLength() > 0 && name.GetAt(0) == '#';
}

bool IsConstCondition(const CString& name)
{
    return IsSameActionFunction(name, ActionCondition::ConstTrueConditionName) ||
           IsSameActionFunction(name, ActionCondition::ConstFalseConditionName);
}

// Checks run from cheap to specific and stop at the first failure, whose reason goes into the
// message; on success the message is left as it was. Since "#" and ":" are not accepted, a name
// that passes can be neither a hidden one nor one with a namespace.
bool CheckFunctionNameSyntax(const CString& name, CString& message)
{
    const int length = name.GetLength();
    if (length == 0) {
        message = "A function needs a name.";
        return false;
    }
    if (length > MaxFunctionNameLength) {
        message.Format("A function name has at most %d characters.", MaxFunctionNameLength);
        return false;
    }
    // The empty name has been refused above, so both the first and the last character exist.
    if (name.GetAt(0) == ' ' || name.GetAt(length - 1) == ' ') {
        message = "A function name neither begins nor ends with a blank.";
        return false;
    }
    for (int i = 0; i < length; ++i) {
        // The cast is needed because isalnum and isprint are undefined for negative values, which
        // a plain char above 127 may have.
        const unsigned char c = static_cast<unsigned char>(name.GetAt(i));
        if (!(std::isalnum(c) || c == ' ' || c == '_' || c == '-' || c == '.')) {
            message.Format("A function name may hold letters, digits, blanks, '_', '-' and '.', not '%c'.",
                           std::isprint(c) ? char(c) : '?');
            return false;
        }
    }
    // Lists show "---" for no condition: a name of marks alone would read as that.
    if (std::none_of(name.str().begin(), name.str().end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
        message = "A function name holds at least one letter or digit.";
        return false;
    }
    return true;
}

CString ActionFunctionDisplayName(const CString& name)
{
    if (IsSameActionFunction(name, ActionCondition::ConstTrueConditionName))
        return "(always)";
    if (IsSameActionFunction(name, ActionCondition::ConstFalseConditionName))
        return "(never)";
    return name;
}

CString ConditionTriggerName(const CString& name)
{
    return CString("Condition ") + name;
}

CString TriggerToConditionName(const CString& triggerName)
{
    // An empty name yields the bare prefix "Condition ", 10 characters long. "Condition Hot" thus
    // gives "Hot", and "Hot" comes back unchanged.
    const CString prefix = ConditionTriggerName(CString());
    return triggerName.Left(prefix.GetLength()) == prefix ? triggerName.Mid(prefix.GetLength()) : triggerName;
}

CString AddActionFunctionNamespace(const CString& nameSpace, const CString& name)
{
    return nameSpace + CString("::") + name;
}

} // namespace tessaro
