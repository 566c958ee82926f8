/*
 * Implements what frame windows have in common: the active view, the title, the first update of
 * the views and the closing sequence. The frame keeps a pointer to its active view only; the full
 * set is found in the widget tree on each call to GetViews. A close request enters at OnClose,
 * which collects the vetoes before anything is taken down and ends in DestroyFrame. The
 * m_destroying flag set there makes later close or destroy calls return at once.
 */
#include "platform/framework/FrameBase.h"

#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/Document.h"
#include "platform/framework/View.h"

#include <QWidget>

namespace tessaro {

FrameBase::FrameBase() = default;

FrameBase::~FrameBase() = default;

FrameBase* FrameBase::FromWidget(QWidget* widget)
{
    // FrameBase is not a QWidget, so the cast goes across the concrete frame class, which derives
    // from both. The nearest enclosing frame wins.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<FrameBase*>(w))
            return frame;
    return nullptr;
}

View* FrameBase::GetActiveView() const
{
    return m_activeView;
}

void FrameBase::SetActiveView(View* view, bool notify)
{
    View* old = m_activeView;
    if (old == view)
        return;
    // The new view is stored before either callback runs, so GetActiveView already answers it
    // while the old view is told first.
    m_activeView = view;
    if (!notify)
        return;
    if (old)
        old->OnActivateView(false, view, old);
    if (view)
        view->OnActivateView(true, view, old);
}

Document* FrameBase::GetActiveDocument() const
{
    return m_activeView ? m_activeView->GetDocument() : nullptr;
}

QList<View*> FrameBase::GetViews() const
{
    QList<View*> views;
    const QWidget* self = GetFrameWidget();
    if (!self)
        return views;
    const auto all = self->findChildren<View*>();
    // findChildren also descends into nested frames, so a view counts only if the first frame
    // above it is this one.
    for (View* view : all)
        if (FromWidget(view->parentWidget()) == this)
            views.append(view);
    return views;
}

void FrameBase::SetTitle(const CString& title)
{
    m_title = title;
    OnUpdateFrameTitle();
}

CString FrameBase::ComposeWindowTitle() const
{
    const Document* document = GetActiveDocument();
    if (!m_addToTitle || !document)
        return m_title;
    if (m_title.IsEmpty())
        return document->GetTitle();
    // A document titled "Plan" in a frame titled "Editor" gives "Plan - Editor".
    return document->GetTitle() + " - " + m_title;
}

void FrameBase::OnUpdateFrameTitle()
{
    if (QWidget* widget = GetFrameWidget()) {
        const QString text = ComposeWindowTitle().toQString();
        if (widget->windowTitle() != text)
            widget->setWindowTitle(text);
    }
}

void FrameBase::ActivateFrame(int showCommand)
{
    QWidget* widget = GetFrameWidget();
    if (!widget)
        return;
    if (showCommand == 0) {
        widget->hide();
        return;
    }
    widget->show();
    widget->raise();
    widget->activateWindow();
}

void FrameBase::InitialUpdateFrame(Document* document, bool makeVisible)
{
    const auto views = GetViews();
    if (!m_activeView && !views.isEmpty())
        SetActiveView(views.front());
    for (const QPointer<View> view : views)
        if (view)
            view->OnInitialUpdate();
    OnUpdateFrameTitle();
    if (makeVisible)
        ActivateFrame();
    (void)document;
}

bool FrameBase::CanClose()
{
    return true;
}

bool FrameBase::OnClose()
{
    if (m_destroying)
        return true;
    if (!CanClose())
        return false;
    Document* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this))
        return false;
    // With no view elsewhere the whole document closes. That may already destroy this frame, hence
    // the check before DestroyFrame; the member can still be read because destruction goes through
    // deleteLater.
    if (document && !document->HasViewsOutside(this)) {
        document->OnCloseDocument();
        if (!m_destroying)
            DestroyFrame();
        return true;
    }
    if (document)
        document->PreCloseFrame(this);
    DestroyFrame();
    return true;
}

void FrameBase::DestroyFrame()
{
    if (m_destroying)
        return;
    // Set before the views are removed, so that a call coming back into DestroyFrame or OnClose
    // from there stops early.
    m_destroying = true;
    const auto views = GetViews();
    for (View* view : views)
        if (Document* document = view->GetDocument())
            document->RemoveView(view);
    m_activeView = nullptr;
    if (QWidget* widget = GetFrameWidget()) {
        widget->hide();
        widget->deleteLater();
    }
}

void FrameBase::OnIdleUpdateCmdUI()
{
    // The dispatcher is created on the first GetCommandDispatcher call; until then the idle pass
    // has nothing to update.
    if (m_dispatcher && !m_destroying)
        m_dispatcher->UpdateAll();
}

CommandDispatcher& FrameBase::GetCommandDispatcher()
{
    if (!m_dispatcher)
        m_dispatcher = std::make_unique<CommandDispatcher>(*this);
    return *m_dispatcher;
}

} // namespace tessaro
