/*
 * Combines several routine factories into one by passing each request along the member list. Type
 * ids are gathered from all members, while a display name or a new routine comes from the first
 * member that can give it. Member order therefore decides both the order of the ids and which
 * member wins if two know the same id.
 */
#include "automation/CalvetroActionRoutineFactory.h"

#include "automation/ActionRoutineEmail.h"
#include "automation/ActionRoutineImageSubtraction.h"
#include "automation/ActionRoutinePTZ.h"
#include "automation/ActionRoutinePython.h"
#include "automation/ActionRoutineSnapshot.h"

#include <utility>

namespace tessaro {

// The program's routine types: one member factory per type, in the order the header names.
CalvetroActionRoutineFactory::CalvetroActionRoutineFactory()
    : m_members{CRefcountPtr<ActionRoutineFactory>(new ActionRoutineImageSubtractionFactory()),
                CRefcountPtr<ActionRoutineFactory>(new ActionRoutineSnapshotFactory()),
                CRefcountPtr<ActionRoutineFactory>(new ActionRoutineEmailFactory()),
                CRefcountPtr<ActionRoutineFactory>(new ActionRoutinePTZFactory()),
                CRefcountPtr<ActionRoutineFactory>(new ActionRoutinePythonFactory())}
{}

// No pointer in the list may be null, since the methods call members without testing them.
CalvetroActionRoutineFactory::CalvetroActionRoutineFactory(
    std::vector<CRefcountPtr<ActionRoutineFactory>> members)
    : m_members(std::move(members))
{}

// Ids are appended: nothing already in the vector is cleared and duplicates are not removed.
void CalvetroActionRoutineFactory::GetTypeIds(std::vector<CString>& ids) const
{
    for (const CRefcountPtr<ActionRoutineFactory>& member : m_members)
        member->GetTypeIds(ids);
}

CString CalvetroActionRoutineFactory::GetTypeDisplayName(const CString& typeId) const
{
    for (const CRefcountPtr<ActionRoutineFactory>& member : m_members) {
        // An empty name means that the member does not know the type, so the search goes on.
        CString name = member->GetTypeDisplayName(typeId);
        if (!name.IsEmpty())
            return name;
    }
    return {};
}

bool CalvetroActionRoutineFactory::CreateRoutine(const CString& typeId,
                                                 CRefcountPtr<ActionRoutine>& routine) const
{
    for (const CRefcountPtr<ActionRoutineFactory>& member : m_members)
        if (member->CreateRoutine(typeId, routine))
            return true;
    return false;
}

} // namespace tessaro
