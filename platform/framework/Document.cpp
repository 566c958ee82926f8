/*
 * Keeps a document's title, path, modified flag and attached views, and drives saving and closing.
 * Views are held as QPointers and each points back through m_document; AddView and RemoveView
 * change both sides together. Frames are not stored but found from the views when titles change or
 * the document closes. Saving runs from SaveModified through DoFileSave to DoSave, where the flag
 * is cleared once OnSaveDocument has succeeded.
 */
#include "platform/framework/Document.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameBase.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QFileInfo>

namespace tessaro {

namespace {
Document::SavePrompt& SavePromptSlot()
{
    static Document::SavePrompt prompt;
    return prompt;
}
} // namespace

Document::Document() = default;

Document::~Document()
{
    // The list is emptied before the views are touched; surviving views then lose their pointer to
    // this document and cannot reach it after its end.
    const auto views = m_views;
    m_views.clear();
    for (const auto& view : views)
        if (view)
            view->m_document = nullptr;
}

void Document::SetTitle(const CString& title)
{
    m_title = title;
    UpdateFrameTitles();
}

void Document::SetPathName(const CString& path, bool addToRecent)
{
    m_pathName = path;
    // A path such as "/data/plan.txt" gives the title "plan.txt"; an empty path gives an empty
    // title.
    SetTitle(CString(QFileInfo(path.toQString()).fileName()));
    if (addToRecent && !path.IsEmpty())
        if (WinApp* app = WinApp::Current())
            app->AddToRecentFileList(path);
}

void Document::SetModifiedFlag(bool modified)
{
    m_modified = modified;
}

void Document::AddView(View* view)
{
    if (!view || HasView(view))
        return;
    // A view belongs to one document at a time, so it leaves the old list before its pointer
    // changes.
    if (Document* previous = view->GetDocument())
        previous->RemoveView(view);
    m_views.append(view);
    view->m_document = this;
}

void Document::RemoveView(View* view)
{
    if (!view)
        return;
    m_views.removeIf([view](const QPointer<View>& p) { return p.isNull() || p == view; });
    if (view->m_document == this)
        view->m_document = nullptr;
}

QList<View*> Document::GetViews() const
{
    QList<View*> views;
    for (const auto& view : m_views)
        if (view)
            views.append(view);
    return views;
}

bool Document::HasView(const View* view) const
{
    if (!view)
        return false;
    for (const auto& p : m_views)
        if (p == view)
            return true;
    return false;
}

bool Document::HasViewsOutside(const FrameBase* frame) const
{
    for (const auto& view : m_views)
        if (view && FrameBase::FromWidget(view) != frame)
            return true;
    return false;
}

void Document::UpdateAllViews(View* sender, long hint, void* hintObject)
{
    const auto views = m_views;
    for (const auto& view : views) {
        // OnUpdate may delete or detach views, so each copied entry is checked again against the
        // live list.
        if (!view || view == sender || !HasView(view))
            continue;
        view->OnUpdate(sender, hint, hintObject);
    }
}

bool Document::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const CString&)
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

// Without an override every save fails, so the modified flag stays set and a Yes in SaveModified
// returns false.
bool Document::OnSaveDocument(const CString&)
{
    return false;
}

void Document::DeleteContents() {}

void Document::OnCloseDocument()
{
    // Keep the document alive while its frames go (a frame may be the caller).
    const QPointer<Document> guard(this);
    QList<FrameBase*> frames;
    for (View* view : GetViews())
        if (FrameBase* frame = FrameBase::FromWidget(view); frame && !frames.contains(frame))
            frames.append(frame);
    for (FrameBase* frame : frames)
        frame->DestroyFrame();
    // Destroying the frames may have deleted this document, after which no member may be touched.
    if (!guard)
        return;
    DeleteContents();
    if (m_template)
        m_template->RemoveDocument(this);
}

bool Document::SaveModified()
{
    if (!IsModified())
        return true;
    const auto& prompt = SavePromptSlot();
    // With no prompt installed the answer is No: the caller proceeds and the changes are not
    // saved.
    const SaveAnswer answer = prompt ? prompt(*this) : SaveAnswer::No;
    switch (answer) {
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::No:
        return true;
    case SaveAnswer::Yes:
        break;
    }
    return DoFileSave();
}

bool Document::CanCloseFrame(FrameBase* frame)
{
    // While another frame still shows the document, closing this one loses nothing, so no question
    // is asked.
    if (HasViewsOutside(frame))
        return true;
    return SaveModified();
}

void Document::PreCloseFrame(FrameBase*) {}

bool Document::DoFileSave()
{
    return DoSave(m_pathName);
}

bool Document::DoSave(CString path, bool replace)
{
    if (path.IsEmpty()) {
        WinApp* app = WinApp::Current();
        CString chosen = m_title;
        if (!app || !app->DoPromptFileName(chosen, CString("Save As"), false) || chosen.IsEmpty())
            return false;
        path = chosen;
    }
    // A failed save returns before the path, title and modified flag change.
    if (!OnSaveDocument(path))
        return false;
    if (replace)
        SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

bool Document::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    if (DispatchCmdMsg(id, code, ui))
        return true;
    return m_template && m_template->OnCmdMsg(id, code, ui);
}

void Document::SetSavePrompt(SavePrompt prompt)
{
    SavePromptSlot() = std::move(prompt);
}

void Document::UpdateFrameTitles()
{
    // A frame holding several views of the document is listed once, so its title is updated once.
    QList<FrameBase*> frames;
    for (View* view : GetViews())
        if (FrameBase* frame = FrameBase::FromWidget(view); frame && !frames.contains(frame))
            frames.append(frame);
    for (FrameBase* frame : frames)
        frame->OnUpdateFrameTitle();
}

} // namespace tessaro
