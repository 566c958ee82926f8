/*
 * Keeps one document and one frame and reuses both for later opens. OpenDocumentFile lets the
 * existing document save its changes first, then finds or builds the frame, and loads last. On
 * failure, a document created by this call is removed again with its frame, while an existing one
 * stays.
 */
#include "platform/framework/SingleDocTemplate.h"

#include "platform/framework/Document.h"
#include "platform/framework/FrameWindow.h"
#include "platform/framework/View.h"

namespace tessaro {

SingleDocTemplate::SingleDocTemplate(DocumentFactory documentFactory, FrameFactory frameFactory,
                                     ViewFactory viewFactory)
    : DocTemplate(std::move(documentFactory), std::move(viewFactory)), m_frameFactory(std::move(frameFactory))
{}

SingleDocTemplate::~SingleDocTemplate()
{
    // The QPointer is null when the frame is already gone, which makes this delete do nothing.
    delete m_frame.data();
}

Document* SingleDocTemplate::GetOnlyDocument() const
{
    const auto documents = GetDocuments();
    return documents.isEmpty() ? nullptr : documents.front();
}

Document* SingleDocTemplate::CreateNewDocument()
{
    if (Document* existing = GetOnlyDocument())
        return existing;
    return DocTemplate::CreateNewDocument();
}

FrameBase* SingleDocTemplate::CreateNewFrame(Document* document, FrameBase*)
{
    if (!document)
        return nullptr;
    // A frame that is being destroyed is passed over, so that a document whose window is closing
    // gets a new one.
    for (View* view : document->GetViews())
        if (FrameBase* frame = view->GetParentFrame(); frame && !frame->IsBeingDestroyed())
            return frame;
    if (!m_frameFactory)
        return nullptr;
    auto frame = m_frameFactory();
    if (!frame)
        return nullptr;
    FrameWindow* window = frame.get();
    // No smart pointer owns the frame from here on: DestroyFrame handles a failed view, otherwise
    // the destructor deletes whatever m_frame still points to.
    m_frame = frame.release();
    if (!CreateView(*window, *document)) {
        window->DestroyFrame();
        return nullptr;
    }
    return window;
}

Document* SingleDocTemplate::OpenDocumentFile(const CString& path, bool makeVisible)
{
    Document* existing = GetOnlyDocument();
    // Asked before anything is touched, so a refusal leaves the document, its path and its frame
    // as they were.
    if (existing && !existing->SaveModified())
        return nullptr;
    Document* document = existing ? existing : CreateNewDocument();
    if (!document)
        return nullptr;
    FrameBase* frame = CreateNewFrame(document, nullptr);
    if (!frame) {
        if (!existing)
            RemoveDocument(document);
        return nullptr;
    }
    if (path.IsEmpty()) {
        SetDefaultTitle(*document, 0);
        if (!document->OnNewDocument()) {
            if (!existing) {
                frame->DestroyFrame();
                RemoveDocument(document);
            }
            return nullptr;
        }
    } else if (!document->OnOpenDocument(path)) {
        if (!existing) {
            frame->DestroyFrame();
            RemoveDocument(document);
        } else if (!document->IsModified()) {
            // The failed open may have emptied the document: carry on with a new one.
            document->ClearPathName();
            // The document no longer stands for its former file, so it continues as a new untitled
            // one. The result is still null because the requested file did not open. A document
            // still marked modified skips this reset.
            SetDefaultTitle(*document, 0);
            document->OnNewDocument();
        }
        return nullptr;
    } else {
        document->SetPathName(path);
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

} // namespace tessaro
