/*
 * Answers the automation interface by looking up the current ThermoDoc anew in each call and
 * forwarding to it, its image sequence or its analysis collection. Nothing is cached, so a
 * document that opens or closes between two calls is picked up at the next one. Without a document
 * the calls return neutral values (false, 0, -1 or an empty name) or do nothing. A static object
 * in this file registers the service and takes it back at exit.
 */
#include "document/ThermoDocAutomationService.h"

#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocFileOps.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

namespace {

// The service the automation objects ask, registered while the program runs.
struct Registration
{
    // As a member, the service is built before the constructor body registers its address and
    // destroyed only after the destructor body has unregistered it.
    ThermoDocAutomationService service;
    Registration() { AutomationDocumentService::Register(&service); }
    ~Registration() { AutomationDocumentService::Unregister(&service); }
};
const Registration registration;

// Makes paths comparable as text: with the working directory /data, "a/../b.jpg" becomes
// "/data/b.jpg". Symbolic links are not resolved.
QString CleanAbsolute(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool ThermoDocAutomationService::HasDocument() const
{
    return GetThermoDocInstance() != nullptr;
}

int ThermoDocAutomationService::GetFrameCount() const
{
    const ThermoDoc* document = GetThermoDocInstance();
    return document ? document->GetImageSequence().GetCount() : 0;
}

int ThermoDocAutomationService::GetActiveFrame() const
{
    const ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return -1;
    const int index = document->GetCurrentFrame();
    // A current index outside the sequence is reported as -1; with 5 frames only 0 to 4 pass.
    return index >= 0 && index < document->GetImageSequence().GetCount() ? index : -1;
}

bool ThermoDocAutomationService::SelectFrame(int index)
{
    ThermoDoc* document = GetThermoDocInstance();
    return document && index >= 0 && index < document->GetImageSequence().GetCount() &&
           document->SelectFrame(index);
}

int ThermoDocAutomationService::FindFrameByPath(const CString& path) const
{
    const ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return -1;
    const QString wanted = CleanAbsolute(path.toQString());
    const ImageSequence& sequence = document->GetImageSequence();
    for (int index = 0; index < sequence.GetCount(); ++index) {
        const CPreloadImage* image = sequence.GetImage(index);
        // Duplicates give the lowest index, and null images are skipped. The comparison is
        // case-sensitive.
        if (image && CleanAbsolute(image->GetPath().toQString()) == wanted)
            return index;
    }
    return -1;
}

bool ThermoDocAutomationService::AddImage(const CPreloadImagePtr& image)
{
    ThermoDoc* document = GetThermoDocInstance();
    return document && image && document->LoadPreloadImage({image, false, WorkflowKindNull});
}

CString ThermoDocAutomationService::GetImageSourceName() const
{
    const ThermoDoc* document = GetThermoDocInstance();
    return document ? document->GetImageSourceName() : CString();
}

bool ThermoDocAutomationService::SaveCollection(const CString& path, CString& error)
{
    ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return false;
    CCollection& collection = document->GetCollection();
    if (collection.SaveFile(path, true))
        return true;
    // Filled only when the save itself fails; without a document the caller's text stays as it
    // was.
    error = collection.GetLastError();
    return false;
}

bool ThermoDocAutomationService::LoadCollection(const CString& path, CString& error)
{
    ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return false;
    CCollection& collection = document->GetCollection();
    if (collection.LoadFile(path))
        return true;
    error = collection.GetLastError();
    return false;
}

void ThermoDocAutomationService::ResetCollection()
{
    if (ThermoDoc* document = GetThermoDocInstance())
        document->GetCollection().Reset();
}

void ThermoDocAutomationService::CloseWithoutPrompts()
{
    ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return;
    // Cleared first, so the forced close meets a document that is not marked as modified.
    document->SetModifiedFlag(false);
    ThermoDocFileOps(*document).ForceClose();
}

} // namespace tessaro
