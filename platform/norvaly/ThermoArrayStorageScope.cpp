#include "platform/norvaly/ThermoArrayStorageScope.h"

namespace tessaro {

namespace {

// The entries of the innermost active scope of the thread; none without a scope.
thread_local std::optional<ThermoArrayStorageScope::Entries> t_storageOnly;

} // namespace

ThermoArrayStorageScope::ThermoArrayStorageScope(bool active, Entries entries) : m_previous(t_storageOnly)
{
    if (active)
        t_storageOnly = entries;
}

ThermoArrayStorageScope::~ThermoArrayStorageScope()
{
    t_storageOnly = m_previous;
}

bool ThermoArrayStorageScope::IsActive()
{
    return t_storageOnly.has_value();
}

bool ThermoArrayStorageScope::LeavesEntriesUnset()
{
    return t_storageOnly == Entries::Unset;
}

} // namespace tessaro
