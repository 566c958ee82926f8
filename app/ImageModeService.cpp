/*
 * Keeps the registered image-mode service in an unowned global pointer, which the service's
 * destructor clears if it is still the registered one.
 */
#include "app/ImageModeService.h"

namespace tessaro {

namespace {
ImageModeService* g_service = nullptr; // user-interface thread only
} // namespace

ImageModeService::~ImageModeService()
{
    Unregister(this);
}

void ImageModeService::Register(ImageModeService* service)
{
    // Replaces an earlier registration without notice.
    g_service = service;
}

void ImageModeService::Unregister(const ImageModeService* service)
{
    if (g_service == service)
        g_service = nullptr;
}

ImageModeService* ImageModeService::Get()
{
    return g_service;
}

} // namespace tessaro
