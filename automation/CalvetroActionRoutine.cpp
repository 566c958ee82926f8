/*
 * Asks the derived routine for an execution through a local pointer, so the caller's pointer
 * changes only when an object was really made.
 */
#include "automation/CalvetroActionRoutine.h"

namespace tessaro {

bool CalvetroActionRoutine::CreateExecution(ProcessControlSession* session,
                                            CRefcountPtr<ActionRoutineExe>& execution) const
{
    CRefcountPtr<ActionRoutineExe> made;
    if (!CreateExecutionObject(session, made) || !made)
        return false;
    execution = made;
    return true;
}

} // namespace tessaro
