/*
 * Opens documents as child windows of an MDI area. OpenDocumentFile gets a document first, then a
 * frame with its view, then loads or initialises the document, and runs InitialUpdateFrame last.
 * When a step fails, it takes back only what the same call created and answers null.
 */
#include "platform/framework/MultiDocTemplate.h"

#include "platform/framework/Document.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QMdiArea>

namespace tessaro {

MultiDocTemplate::MultiDocTemplate(DocumentFactory documentFactory, FrameFactory frameFactory,
                                   ViewFactory viewFactory)
    : DocTemplate(std::move(documentFactory), std::move(viewFactory)), m_frameFactory(std::move(frameFactory))
{}

void MultiDocTemplate::SetMdiFrame(MdiFrame* frame)
{
    m_mdiFrame = frame;
}

MdiFrame* MultiDocTemplate::GetMdiFrame() const
{
    // The QPointer reads null once the frame is destroyed, so the lookup then falls back to the
    // main window; the cast gives null for a window of another type.
    if (m_mdiFrame)
        return m_mdiFrame;
    if (WinApp* app = WinApp::Current())
        return qobject_cast<MdiFrame*>(app->GetMainWnd());
    return nullptr;
}

FrameBase* MultiDocTemplate::CreateNewFrame(Document* document, FrameBase*)
{
    MdiFrame* mdiFrame = GetMdiFrame();
    if (!document || !mdiFrame || !m_frameFactory)
        return nullptr;
    auto frame = m_frameFactory();
    if (!frame)
        return nullptr;
    // The raw pointer is taken before release() empties the unique_ptr. From addSubWindow on, the
    // widget tree owns the child, so a failed view has to go through DestroyFrame.
    MdiChildFrameBase* child = frame.get();
    mdiFrame->GetMdiArea()->addSubWindow(frame.release());
    if (!CreateView(*child, *document)) {
        child->DestroyFrame();
        return nullptr;
    }
    return child;
}

Document* MultiDocTemplate::OpenDocumentFile(const CString& path, bool makeVisible)
{
    // Overrides may hand out an existing document, so only one absent from this snapshot counts as
    // created here and may be removed on failure. framesBefore does the same for frames.
    const QList<Document*> before = GetDocuments();
    Document* document = CreateNewDocument();
    if (!document)
        return nullptr;
    const bool createdDocument = !before.contains(document);
    QList<FrameBase*> framesBefore;
    for (View* view : document->GetViews())
        framesBefore.append(view->GetParentFrame());
    FrameBase* frame = CreateNewFrame(document, nullptr);
    if (!frame) {
        if (createdDocument)
            RemoveDocument(document);
        return nullptr;
    }
    const bool createdFrame = !framesBefore.contains(frame);
    auto undo = [&] {
        if (createdFrame)
            frame->DestroyFrame();
        if (createdDocument)
            RemoveDocument(document);
    };
    if (path.IsEmpty()) {
        // The count goes up before OnNewDocument can refuse: if the first untitled document gets 1
        // and fails, the next one gets 2.
        SetDefaultTitle(*document, ++m_untitledCount);
        if (!document->OnNewDocument()) {
            undo();
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(path)) {
            undo();
            return nullptr;
        }
        document->SetPathName(path);
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

} // namespace tessaro
