/*
 * Writes a routine set as a version and one record per routine, and rebuilds it through the
 * factory. Load works on a set of its own and touches m_set last. Errors gain context on the way
 * out: the loop adds the routine's number and type, the outer catch the object's id.
 */
#include "platform/zentaro/ActionRoutineSetPlainPersist.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/PlainPersistVersion.h"

namespace tessaro {

void ActionRoutineSetPlainPersist::SaveImpl(IOStream& out) const
{
    out.WriteInt("version", Version);
    for (int i = 0; i < m_set.Count(); ++i)
        m_set.GetRoutine(i)->Save(out);
}

void ActionRoutineSetPlainPersist::Load(IIStream& in)
{
    CRefcountPtr<ActionRoutineSet> loaded(new ActionRoutineSet());
    bool versionSeen = false;
    CString key;
    try {
        in.EnterBlock();
        while (in.ReadKey(key)) {
            if (key == "version") {
                ReadPlainPersistVersion(in, Version);
                versionSeen = true;
                continue;
            }
            // The version has to precede the first routine; the call after the loop covers a block
            // without routines.
            RequirePlainPersistVersion(versionSeen);
            // With 999 loaded the 1000th routine is still taken; the next is refused before it is
            // created.
            if (loaded->Count() >= MaxRoutines)
                throw CCustomException::Formatted("more than %d routines", MaxRoutines);
            const int number = loaded->Count() + 1;
            CRefcountPtr<ActionRoutine> routine;
            if (!m_factory.CreateRoutine(key, routine) || !routine)
                throw CCustomException::Formatted("routine %d: the routine type '%s' is not known here",
                                                  number, key.Left(64).GetString());
            if (in.GetValueType() != StreamValueType::Block)
                throw CCustomException::Formatted("routine %d: the record of '%s' is not a block", number,
                                                  key.Left(64).GetString());
            try {
                routine->Load(in);
            } catch (const CException& e) {
                throw CCustomException::Formatted("routine %d (%s): %s", number, key.Left(64).GetString(),
                                                  e.GetErrorMessage().GetString());
            }
            if (!loaded->Add(routine))
                throw CCustomException::Formatted("routine %d: the set refuses it", number);
        }
        RequirePlainPersistVersion(versionSeen);
    } catch (const CException& e) {
        throw CFormatException(GetPersistID() + CString(": ") + e.GetErrorMessage());
    }
    // Refilled in place, as m_set refers to the caller's own object. Add refuses nothing here:
    // m_set is empty and loaded holds no null or duplicate.
    m_set.Clear();
    for (int i = 0; i < loaded->Count(); ++i)
        m_set.Add(CRefcountPtr<ActionRoutine>(loaded->GetRoutine(i)));
}

} // namespace tessaro
