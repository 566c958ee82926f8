/*
 * Keeps the current live acquisition service in one pointer, which Register overwrites and the
 * destructor clears.
 */
#include "app/LiveAcquisitionService.h"

namespace tessaro {

namespace {
LiveAcquisitionService* g_service = nullptr; // user-interface thread only
} // namespace

LiveAcquisitionService::~LiveAcquisitionService()
{
    Unregister(this);
}

void LiveAcquisitionService::Register(LiveAcquisitionService* service)
{
    g_service = service;
}

void LiveAcquisitionService::Unregister(const LiveAcquisitionService* service)
{
    // A service already replaced by a later Register must not clear its successor.
    if (g_service == service)
        g_service = nullptr;
}

LiveAcquisitionService* LiveAcquisitionService::Get()
{
    return g_service;
}

} // namespace tessaro
