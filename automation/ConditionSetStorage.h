#pragma once
// ConditionSetStorage: a project's conditions (the session's condition set) kept as one text value,
// "ConditionsList" in the project's section "Conditions": the set written by the persistence
// framework (ActionFunctionSetPlainPersist) into a compact keyed-value text stream (traits 3). An
// empty or missing value is an empty set; an empty set is written as the text of an empty set.
//
// The stored text is outside input: reading is all-or-nothing (ActionFunctionSetPlainPersist) and
// a malformed text throws a CFormatException naming the stream ("Conditions\ConditionsList") and
// the condition.
//
// User-interface thread (the project's sections belong to it).
#include "platform/framework/CString.h"

namespace tessaro {

class ActionConditionFactory;
class ActionConditionSet;
class SettingsProfile;

// The section, the key and the stream name (section, backslash, key) of the stored set.
inline constexpr const char* ConditionSetSection = "Conditions";
inline constexpr const char* ConditionSetKey = "ConditionsList";
inline constexpr const char* ConditionSetStreamName = "Conditions\\ConditionsList";

// Writes the set into the section; a failure is shown in an error box and answers false.
bool WriteConditionSet(const ActionConditionSet& set, SettingsProfile& section);
// Replaces the set's conditions by those stored in the section, creating them through the
// factory; clears the set when nothing is stored. Throws on a malformed text (the set unchanged).
void ReadConditionSet(const SettingsProfile& section, ActionConditionSet& set,
                      const ActionConditionFactory& factory);

} // namespace tessaro
