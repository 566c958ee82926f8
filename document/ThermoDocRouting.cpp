/*
 * Answers the main frame's questions by looking up the one thermal document anew at each call and
 * walking from it to its first view and that view's frame. No pointer to the document is kept
 * between calls, so the queries give null, zero, false or an empty name when there is none.
 * Closing goes through one free function, which can also be called without the routing object.
 */
#include "document/ThermoDocRouting.h"

#include "app/CalvetroApp.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflowRegistry.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocTemplate.h"
#include "platform/framework/FrameBase.h"
#include "platform/framework/View.h"

namespace tessaro {

namespace {

View* FirstView(ThermoDoc* document)
{
    if (!document)
        return nullptr;
    const QList<View*> views = document->GetViews();
    return views.isEmpty() ? nullptr : views.front();
}

FrameBase* DocumentFrame(ThermoDoc* document)
{
    return document ? ThermoDocTemplate::FindDocumentFrame(*document) : nullptr;
}

// The provider the program's main frame asks, registered while the program runs.
struct Registration
{
    ThermoDocRouting routing;
    Registration() { CurrentDocumentRouting::Register(&routing); }
    // Unregistering happens in the destructor body, before the member it points to is destroyed,
    // so the registry does not keep a pointer to a dead object.
    ~Registration() { CurrentDocumentRouting::Unregister(&routing); }
};
const Registration registration;

} // namespace

bool CloseCurrentThermoDoc()
{
    ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return true;
    // With a frame, the frame's answer is the result. The steps below serve only a document
    // without a first view, or whose first view has no parent frame.
    if (FrameBase* frame = DocumentFrame(document))
        return frame->OnClose();
    // Asked before anything is closed, because a refusal must leave the document open.
    if (!document->SaveModified())
        return false;
    document->OnCloseDocument();
    return true;
}

bool ThermoDocRouting::HasCurrentDocument() const
{
    return GetThermoDocInstance() != nullptr;
}

CommandTarget* ThermoDocRouting::GetDocumentView()
{
    return FirstView(GetThermoDocInstance());
}

CommandTarget* ThermoDocRouting::GetDocumentFrame()
{
    return DocumentFrame(GetThermoDocInstance());
}

QWidget* ThermoDocRouting::GetDocumentFrameWindow()
{
    FrameBase* frame = DocumentFrame(GetThermoDocInstance());
    return frame ? frame->GetFrameWidget() : nullptr;
}

bool ThermoDocRouting::CloseDocumentFrame()
{
    return CloseCurrentThermoDoc();
}

void ThermoDocRouting::SkipNextClose()
{
    // Without a document the request is dropped; it is not kept for a document opened later.
    if (ThermoDoc* document = GetThermoDocInstance())
        document->SetSkipNextClose(true);
}

void ThermoDocRouting::CancelSkipNextClose()
{
    if (ThermoDoc* document = GetThermoDocInstance())
        document->SetSkipNextClose(false);
}

int ThermoDocRouting::GetFrameCount() const
{
    const ThermoDoc* document = GetThermoDocInstance();
    return document ? document->GetImageSequence().GetCount() : 0;
}

bool ThermoDocRouting::IsRealtimeSequenceActive() const
{
    // A live supply runs only for the current document, and sets the Realtime mode while it runs.
    CalvetroApp* app = CalvetroApp::Get();
    return GetThermoDocInstance() && app && app->GetApplicationMode().GetMode() == CApplicationMode::Realtime;
}

CString ThermoDocRouting::GetWorkflowKindName() const
{
    const ThermoDoc* document = GetThermoDocInstance();
    const ImageWorkflow* workflow = document ? document->GetWorkflow() : nullptr;
    // The qualified name is needed: inside this method the member of the same name hides the free
    // function that takes a kind.
    return workflow ? tessaro::GetWorkflowKindName(workflow->GetKind()) : CString();
}

} // namespace tessaro
