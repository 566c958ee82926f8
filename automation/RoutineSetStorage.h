#pragma once
// Where a project keeps its action routines: the routine set as one stored object under the key
// "ActionsList" of the project section "Actions", its routines created again by type id through a
// routine factory (the program's CalvetroActionRoutineFactory). User-interface thread.
#include "platform/dravune/RefCount.h"

namespace tessaro {

class ActionRoutineFactory;
class ActionRoutineSet;
class SettingsProfile;

inline constexpr const char* ActionsSectionName = "Actions";
inline constexpr const char* ActionsListKey = "ActionsList";

// Stores the set into the section; a failure is shown in an error box and answers false.
bool WriteRoutineSet(ActionRoutineSet& set, SettingsProfile& section);
// Empties the set, then reads the stored routines into it (none stored: the set stays empty).
// Throws CException when the stored set cannot be read.
void ReadRoutineSet(const ActionRoutineFactory& factory, const SettingsProfile& section,
                    ActionRoutineSet& set);

} // namespace tessaro
