/*
 * Saves and loads a routine set as one profile object, with both directions going through
 * ActionRoutineSetPlainPersist and the same key, so what one writes the other finds.
 */
#include "automation/RoutineSetStorage.h"

#include "automation/CalvetroActionRoutineFactory.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionRoutineSetPlainPersist.h"

namespace tessaro {

bool WriteRoutineSet(ActionRoutineSet& set, SettingsProfile& section)
{
    try {
        // Writing asks the routines only; the factory serves reading.
        const CalvetroActionRoutineFactory factory;
        const ActionRoutineSetPlainPersist persist(set, factory);
        WriteProfileObject_Throw(section, ActionsListKey, persist);
        return true;
    } catch (const CException& e) {
        PEMessageBox(e.GetErrorMessage(), PE_MB_OK | PE_MB_ICONERROR);
        return false;
    }
}

void ReadRoutineSet(const ActionRoutineFactory& factory, const SettingsProfile& section,
                    ActionRoutineSet& set)
{
    // Clearing comes first, so when the read throws, the caller's earlier routines are already
    // gone and are not put back.
    set.Clear();
    ActionRoutineSetPlainPersist persist(set, factory);
    ReadProfileObject_Throw(section, ActionsListKey, persist);
}

} // namespace tessaro
