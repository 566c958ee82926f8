/*
 * Keeps the one registered document service in an unowned global pointer and supplies the texts of
 * the open messages.
 */
#include "app/ImageDocumentService.h"

#include "app/SharedHelpers.h"

namespace tessaro {

namespace {
ImageDocumentService* g_service = nullptr;
} // namespace

ImageDocumentService::~ImageDocumentService()
{
    Unregister(this);
}

void ImageDocumentService::Register(ImageDocumentService* service)
{
    g_service = service;
}

void ImageDocumentService::Unregister(const ImageDocumentService* service)
{
    // Another service may have been registered since; destroying the older one must not remove it.
    if (g_service == service)
        g_service = nullptr;
}

ImageDocumentService* ImageDocumentService::Get()
{
    return g_service;
}

CString ImageDocumentService::OpenMessageText(int code)
{
    if (code == 1)
        return TranslateText("S0074", "Selected images cannot be opened in one sequence. They differ in the "
                                      "format or size.");
    // Reached for each code other than 1, not just 0.
    return TranslateText("S0073", "The image type is not recognized.");
}

} // namespace tessaro
