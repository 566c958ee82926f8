#pragma once
// ActionRoutineSetPlainPersist: a routine set stored as one persistent object (a project's
// "Actions" value "ActionsList", through ReadProfileObject_Throw / WriteProfileObject_Throw), its
// routines created again by type id through the given routine factory.
//
// Layout (the keys of the object's block, version 1):
//   version i 1
//   <type id> { ... }              one per routine, in set order: the routine's record
//                                  (ActionRoutine::Save: its trigger condition and its options)
// The stored set is outside input: reading refuses a missing or newer version, more than
// MaxRoutines routines, a type id the factory does not create (the error names it), a routine's
// record that is not a block or that the routine refuses, with a CFormatException naming the
// object and the routine. The routines are read into a new set that replaces the set's routines
// only when all of them were read: on failure the set is unchanged.
#include "platform/dravune/IPersistent.h"
#include "platform/zentaro/ActionRoutineFactory.h"
#include "platform/zentaro/ActionRoutineSet.h"

namespace tessaro {

class ActionRoutineSetPlainPersist final : public IPersistent
{
public:
    static constexpr int Version = 1;
    static constexpr int MaxRoutines = 1000;
    static constexpr const char* PersistId = "ActionRoutineSet";

    // The set and the factory must outlive the object.
    ActionRoutineSetPlainPersist(ActionRoutineSet& set, const ActionRoutineFactory& factory)
        : m_set(set), m_factory(factory)
    {}

    CString GetPersistID() const override { return PersistId; }
    // Reads the object's block into the set (see above).
    void Load(IIStream& in) override;

protected:
    void SaveImpl(IOStream& out) const override;
    bool LoadImpl(IIStream&, const CString&) override { return false; }

private:
    ActionRoutineSet& m_set;
    const ActionRoutineFactory& m_factory;
};

} // namespace tessaro
