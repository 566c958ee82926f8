/*
 * Links a widget to its document and frame: painting goes to OnDraw, gaining focus makes the view
 * the frame's active one, and commands it does not handle pass to the document.
 */
#include "platform/framework/View.h"

#include "platform/framework/Document.h"
#include "platform/framework/FrameBase.h"

#include <QPainter>

namespace tessaro {

View::View(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

View::~View()
{
    // The QPointer is null when the document was destroyed first, so only a living document is
    // told to drop the view.
    if (m_document)
        m_document->RemoveView(this);
}

Document* View::GetDocument() const
{
    return m_document;
}

FrameBase* View::GetParentFrame() const
{
    return FrameBase::FromWidget(parentWidget());
}

void View::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View*, long, void*)
{
    update();
}

void View::OnDraw(QPainter&) {}

void View::OnActivateView(bool, View*, View*) {}

bool View::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    if (DispatchCmdMsg(id, code, ui))
        return true;
    return m_document && m_document->OnCmdMsg(id, code, ui);
}

void View::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnDraw(painter);
}

void View::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (FrameBase* frame = GetParentFrame())
        frame->SetActiveView(this);
}

} // namespace tessaro
