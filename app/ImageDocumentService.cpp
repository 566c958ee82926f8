#include "app/ImageDocumentService.h"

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
    if (g_service == service)
        g_service = nullptr;
}

ImageDocumentService* ImageDocumentService::Get()
{
    return g_service;
}

} // namespace tessaro
