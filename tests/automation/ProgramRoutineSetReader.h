#pragma once
// Outside bytes through the routine-set reader with the program's routine types beside the test
// type "note" (see tests/platform/zentaro/RoutineSetReader.h for what must hold). The routine-set
// fuzz target and the replay of its corpus share it.
#include "automation/CalvetroActionRoutineFactory.h"
#include "tests/platform/zentaro/NoteRoutine.h"
#include "tests/platform/zentaro/RoutineSetReader.h"

namespace tessaro::test {

inline QString ReadProgramRoutineSet(const QByteArray& data)
{
    const CRefcountPtr<CalvetroActionRoutineFactory> factory(
        new CalvetroActionRoutineFactory({new NoteRoutineFactory(), new CalvetroActionRoutineFactory()}));
    return ReadRoutineSetWith(data, *factory);
}

} // namespace tessaro::test
