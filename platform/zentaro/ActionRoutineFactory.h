#pragma once
// ActionRoutineFactory: makes action routines by type id, when a routine set is read and when the
// user adds a routine. The program's factory is a composite of one factory per routine type, asked
// in order, so the type ids it lists come in that order. Used on the user-interface thread.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/ActionRoutine.h"

#include <vector>

namespace tessaro {

class ActionRoutineFactory : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Appends the type ids it creates.
    virtual void GetTypeIds(std::vector<CString>& ids) const = 0;
    // The display name of a type id it creates, else an empty text.
    virtual CString GetTypeDisplayName(const CString& typeId) const = 0;
    // A new routine with default parameters into `routine` and true when the type id is its own;
    // false (and `routine` untouched) otherwise.
    virtual bool CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const = 0;
};

} // namespace tessaro
