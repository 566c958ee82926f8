/*
 * Decides from the routine's kind and the number passed in whether an execution is ready, without
 * changing any state.
 */
#include "acquisition/CalvetroActionRoutineExe.h"

namespace tessaro {

bool CalvetroActionRoutineExe::IsReady(int pass) const
{
    switch (m_kind) {
    case RoutineEMail:
    case RoutineSnapshot:
        return pass == 1 || pass == 2;
    // True for 1 but not for 2, unlike e-mail and snapshot.
    case RoutineImageSubtraction:
        return pass == 1;
    default:
        return false;
    }
}

} // namespace tessaro
