#include "platform/norvaly/ThermoArrayStorageScope.h"

namespace tessaro {

namespace {

thread_local bool t_storageOnly = false;

} // namespace

ThermoArrayStorageScope::ThermoArrayStorageScope(bool active) : m_previous(t_storageOnly)
{
    t_storageOnly = m_previous || active;
}

ThermoArrayStorageScope::~ThermoArrayStorageScope()
{
    t_storageOnly = m_previous;
}

bool ThermoArrayStorageScope::IsActive()
{
    return t_storageOnly;
}

} // namespace tessaro
