#pragma once
// ActionRoutine: a thing automation does when a condition fires (send an e-mail, save a snapshot,
// move the pan-tilt head, run Python, ...). A routine names its trigger condition; the action
// controller makes one execution (ActionRoutineExe) of it per firing, through the program's own
// routine classes, which know the session the execution is for.
//
// Persistent (IPersistent, stored under its type id in the routine set's record): SaveImpl writes
// the trigger condition and the engine's own keys; LoadImpl takes those keys and answers false
// for others. A concrete routine's SaveImpl first calls its base's, then writes its own keys; its
// LoadImpl offers each key to the base first and reads its own only when the base did not take
// it, answering false for keys neither knows.
//
// Reference counted. Edited, activated and deactivated on the user-interface thread while no
// frame runs through it; read (trigger condition, traits) on the frame worker thread while
// active, so nothing it answers there changes between Activate and Deactivate.
#include "platform/dravune/IPersistent.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/ActionIO.h"

namespace tessaro {

class ActionRoutine : public IRefCounterT<CRefCountMultiThreadModel>, public IPersistent
{
public:
    enum Trait : int
    {
        TraitPanTilt = 1, // needs the pan-tilt device while active
        TraitPython = 2,  // needs the Python interpreter while active
    };

    // The type id the routine factory (ActionRoutineFactory) creates it by.
    virtual CString GetTypeId() const = 0;
    virtual CString GetTypeDisplayName() const = 0;
    virtual int GetTraits() const = 0;
    // The text shown for the routine in the list of actions.
    virtual CString GetDescription() const = 0;

    // The name of the condition that fires the routine (compared without case).
    virtual void SetTriggerCondition(const CString& name) = 0;
    virtual CString TriggerCondition() const = 0;

    // Called for every routine when its set is activated, with the devices its traits asked for
    // (ActionRoutineSet::Activate checks they are there); throws CException when the routine
    // cannot run (a script that does not compile), and is then not active.
    virtual void Activate(const ActionIO& io) = 0;
    // Called when the set is deactivated: forgets what Activate kept (the devices included).
    virtual void Deactivate() = 0;
};

} // namespace tessaro
