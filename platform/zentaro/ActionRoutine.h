#pragma once
// ActionRoutine: a thing automation does when a condition fires (send an e-mail, save a snapshot,
// move the pan-tilt head, run Python, ...). A routine names its trigger condition; the action
// controller makes one execution (ActionRoutineExe) of it per firing, through the program's own
// routine classes, which know the session the execution is for.
//
// Persistent (IPersistent, stored under its type id in the routine set's record): SaveImpl writes
// the trigger condition ("trigger"); LoadImpl takes that key and answers false for others. The
// stored trigger is outside input: a name longer than MaxFunctionNameLength is refused
// (CCustomException). A concrete routine's SaveImpl first calls its base's, then writes its own keys; its
// LoadImpl offers each key to the base first and reads its own only when the base did not take
// it, answering false for keys neither knows.
//
// The routine dialog (ActionRoutineDialog) edits a routine through its options page
// (CreateOptionsDialog), which writes the entries into the routine it was made for, and asks
// ValidateOptions before it accepts them.
//
// Reference counted. Edited, activated and deactivated on the user-interface thread while no
// frame runs through it; read (trigger condition, traits) on the frame worker thread while
// active, so nothing it answers there changes between Activate and Deactivate.
#include "platform/dravune/IPersistent.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/ActionConstIO.h"
#include "platform/zentaro/ActionIO.h"

class QWidget;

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
    // The Trait bits; none unless the routine says otherwise.
    virtual int GetTraits() const { return 0; }
    // The text shown for the routine in the list of actions.
    virtual CString GetDescription() const = 0;

    // The name of the condition that fires the routine (compared without case).
    virtual void SetTriggerCondition(const CString& name) { m_trigger = name; }
    virtual CString TriggerCondition() const { return m_trigger; }

    // The routine's options page, made as a child of `parent` (which owns it), over this routine;
    // `io` lends the devices the page may list. Null when the routine has no options page.
    virtual QWidget* CreateOptionsDialog(QWidget* parent, const ActionConstIO& io);
    // With its options page: checks the page's entries, focuses the offending control and answers
    // false, else writes them into the routine and answers true. Without (null): whether the
    // routine's own parameters are complete.
    virtual bool ValidateOptions(QWidget* page);

    // Called for every routine when its set is activated, with the devices its traits asked for
    // (ActionRoutineSet::Activate checks they are there); throws CException when the routine
    // cannot run (a script that does not compile), and is then not active.
    virtual void Activate(const ActionIO& io) = 0;
    // Called when the set is deactivated: forgets what Activate kept (the devices included).
    virtual void Deactivate() = 0;

    // Routines are stored under their type id.
    CString GetPersistID() const override { return GetTypeId(); }

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    CString m_trigger;
};

} // namespace tessaro
