#pragma once
// CalvetroActionRoutine: the base of the program's action routines (image subtraction, snapshot,
// e-mail, pan-tilt, Python). A routine holds its parameters and its trigger condition; when that
// condition triggers on a processing frame, the action-routine controller asks it for an
// execution (CreateExecution), which does the routine's work on that frame (see
// CalvetroActionRoutineExe).
//
// A concrete routine gives its type id and display name, its description for the actions list,
// its options page and its check, and makes its execution objects; Activate and Deactivate do
// nothing unless it needs to prepare (a script to compile). Persistence is the engine's
// (ActionRoutine): a concrete routine's SaveImpl calls the base first, then writes its own keys;
// its LoadImpl offers each key to the base first and answers false for keys neither knows.
//
// Reference counted. Edited, activated and deactivated on the user-interface thread; executions
// are made on the frame worker thread while the routine set is active, and nothing they read
// changes then.
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionRoutine.h"
#include "platform/zentaro/ActionRoutineExe.h"

namespace tessaro {

class ProcessControlSession;

class CalvetroActionRoutine : public ActionRoutine
{
public:
    QWidget* CreateOptionsDialog(QWidget* parent, const ActionConstIO& io) override = 0;
    bool ValidateOptions(QWidget* page) override = 0;

    void Activate(const ActionIO&) override {}
    void Deactivate() override {}

    // A new execution for the session into `execution` and true; false (and `execution` untouched)
    // when the routine makes none this time.
    bool CreateExecution(ProcessControlSession* session, CRefcountPtr<ActionRoutineExe>& execution) const;

protected:
    // Makes the routine's execution object for the session; false means no execution this time.
    virtual bool CreateExecutionObject(ProcessControlSession* session,
                                       CRefcountPtr<ActionRoutineExe>& execution) const = 0;
};

} // namespace tessaro
