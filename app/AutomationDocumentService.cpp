/*
 * Keeps one process-wide pointer to the document layer's service, which callers look up through
 * Get or GetWithDocument.
 */
#include "app/AutomationDocumentService.h"

namespace tessaro {

namespace {
AutomationDocumentService* g_service = nullptr;
} // namespace

AutomationDocumentService::~AutomationDocumentService()
{
    Unregister(this);
}

void AutomationDocumentService::Register(AutomationDocumentService* service)
{
    g_service = service;
}

void AutomationDocumentService::Unregister(const AutomationDocumentService* service)
{
    // The comparison protects a successor: if B was registered after A, destroying A leaves B in
    // place.
    if (g_service == service)
        g_service = nullptr;
}

AutomationDocumentService* AutomationDocumentService::Get()
{
    return g_service;
}

AutomationDocumentService* AutomationDocumentService::GetWithDocument()
{
    return g_service && g_service->HasDocument() ? g_service : nullptr;
}

QString AutomationDocumentService::NoDocumentText()
{
    return QStringLiteral("No image is open.");
}

} // namespace tessaro
