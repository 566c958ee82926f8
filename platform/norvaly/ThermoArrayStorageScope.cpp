#include "platform/norvaly/ThermoArrayStorageScope.h"

namespace tessaro {

namespace {

// 0: no scope; otherwise 1 + the Entries of the innermost active scope.
thread_local int t_storageOnly = 0;

} // namespace

ThermoArrayStorageScope::ThermoArrayStorageScope(bool active, Entries entries) : m_previous(t_storageOnly)
{
    if (active)
        t_storageOnly = 1 + int(entries);
}

ThermoArrayStorageScope::~ThermoArrayStorageScope()
{
    t_storageOnly = m_previous;
}

bool ThermoArrayStorageScope::IsActive()
{
    return t_storageOnly != 0;
}

bool ThermoArrayStorageScope::LeavesEntriesUnset()
{
    return t_storageOnly == 1 + int(Entries::Unset);
}

} // namespace tessaro
