#pragma once
// CalvetroActionRoutineFactory: the routine factory that knows every routine type of the program.
// It asks its member factories in order, so type ids, and the choices offered when a routine is
// added, come in member order: image subtraction, snapshot, e-mail, pan-tilt, Python. The routine
// set's reader and the routine dialog are given this factory.
//
// Reference counted; user-interface thread.
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionRoutineFactory.h"

#include <vector>

namespace tessaro {

class CalvetroActionRoutineFactory final : public ActionRoutineFactory
{
public:
    // The program's routine types.
    CalvetroActionRoutineFactory();
    // The given member factories, asked in this order.
    explicit CalvetroActionRoutineFactory(std::vector<CRefcountPtr<ActionRoutineFactory>> members);

    // Every member in order appends its ids.
    void GetTypeIds(std::vector<CString>& ids) const override;
    // The first non-empty answer in member order, else empty.
    CString GetTypeDisplayName(const CString& typeId) const override;
    // True at the first member that creates the routine.
    bool CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const override;

private:
    std::vector<CRefcountPtr<ActionRoutineFactory>> m_members;
};

} // namespace tessaro
