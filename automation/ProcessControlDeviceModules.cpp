/*
 * Holds one borrowed pointer to the registered modules; a later registration replaces the earlier
 * one, and the destructor withdraws its own.
 */
#include "automation/ProcessControlDeviceModules.h"

namespace tessaro {

namespace {
ProcessControlDeviceModules* g_modules = nullptr;
} // namespace

ProcessControlDeviceModules::~ProcessControlDeviceModules()
{
    Unregister(this);
}

void ProcessControlDeviceModules::Register(ProcessControlDeviceModules* modules)
{
    g_modules = modules;
}

void ProcessControlDeviceModules::Unregister(const ProcessControlDeviceModules* modules)
{
    // An object that has been replaced must not clear its successor's registration when it is
    // destroyed.
    if (g_modules == modules)
        g_modules = nullptr;
}

ProcessControlDeviceModules* ProcessControlDeviceModules::Get()
{
    return g_modules;
}

} // namespace tessaro
