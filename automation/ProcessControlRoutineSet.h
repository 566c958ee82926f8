#pragma once
// ProcessControlRoutineSet: the routine set of a process-control session, the action routines in
// the order the user arranged them. It refuses a null routine and one it already holds.
#include "platform/zentaro/ActionRoutineSet.h"

#include <vector>

namespace tessaro {

class ProcessControlRoutineSet final : public ActionRoutineSet
{
public:
    int Count() const override { return int(m_routines.size()); }
    // Null for an index out of range.
    ActionRoutine* GetRoutine(int index) const override;
    bool Add(const CRefcountPtr<ActionRoutine>& routine) override;
    void Swap(int a, int b) override;
    void Clear() override { m_routines.clear(); }

private:
    std::vector<CRefcountPtr<ActionRoutine>> m_routines;
};

} // namespace tessaro
