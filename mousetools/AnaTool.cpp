/*
 * Turns the view's Qt events into one common form and routes each to a typed handler, which a tool
 * overrides. OnWndMsg clears the consumed flag, converts the event through MakeEvent and calls the
 * handler; pointer moves and entering the view also refresh the cursor. Everything depends on the
 * view set by SetView: without it events and commands are dropped and the coordinate helpers
 * return neutral values.
 */
#include "mousetools/AnaTool.h"

#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "platform/framework/CmdUI.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace tessaro {

AnaTool::AnaTool() = default;

AnaTool::~AnaTool() = default;

void AnaTool::SetView(ThermoView* view)
{
    m_view = view;
    // Read from the view only here, so the two pointers change together and detaching clears both.
    m_document = view ? view->GetThermoDoc() : nullptr;
}

void AnaTool::OnActivate(bool activated)
{
    // The view asks for the cursor again at the pointer's position.
    if (activated && m_view)
        UpdateCursor(CursorClientPos());
}

void AnaTool::UpdateCommandUI(CmdUI* ui, bool current)
{
    if (!ui)
        return;
    ui->Enable(true);
    ui->SetCheck(current ? 1 : 0);
}

unsigned AnaTool::KeyFlagsOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // Flags combine as bits: the left button with Ctrl gives 0x1 | 0x8 = 0x9. Other modifiers and
    // buttons, such as Alt, are left out.
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= kToolKeyLeft;
    if (buttons & Qt::RightButton)
        flags |= kToolKeyRight;
    if (buttons & Qt::MiddleButton)
        flags |= kToolKeyMiddle;
    if (modifiers & Qt::ShiftModifier)
        flags |= kToolKeyShift;
    if (modifiers & Qt::ControlModifier)
        flags |= kToolKeyControl;
    return flags;
}

QPoint AnaTool::CursorClientPos() const
{
    // Detached, this gives (0, 0), whereas the two conversions below return their input unchanged.
    return m_view ? m_view->mapFromGlobal(QCursor::pos()) : QPoint();
}

QPoint AnaTool::ClientToView(const QPoint& client) const
{
    return m_view ? m_view->Client2View(client) : client;
}

QPoint AnaTool::ViewToClient(const QPoint& view) const
{
    return m_view ? m_view->View2Client(view) : view;
}

void AnaTool::UpdateCursor(const QPoint& client)
{
    if (!m_view)
        return;
    // When the tool sets no cursor, one left from an earlier position has to be removed for the
    // view's own to return.
    if (!OnSetCursor(client))
        m_view->unsetCursor();
}

AnaToolEvent AnaTool::MakeEvent(QEvent* event) const
{
    AnaToolEvent converted;
    converted.type = event->type();
    QPointF clientF;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        converted.button = mouse->button();
        // Qt's buttons() no longer contains the button being released, so on a release the flags
        // lack it and only `button` names it.
        converted.keyFlags = KeyFlagsOf(mouse->modifiers(), mouse->buttons());
        clientF = mouse->position();
        converted.global = mouse->globalPosition().toPoint();
        break;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        converted.keyFlags = KeyFlagsOf(wheel->modifiers(), wheel->buttons());
        converted.wheelDelta = wheel->angleDelta().y();
        clientF = wheel->position();
        converted.global = wheel->globalPosition().toPoint();
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        converted.key = key->key();
        converted.autoRepeat = key->isAutoRepeat();
        // Key events carry no mouse buttons, so the button flags stay clear even while one is
        // held.
        converted.keyFlags = KeyFlagsOf(key->modifiers(), Qt::NoButton);
        // A key event has no position either; the pointer's place at the time of handling stands
        // in.
        clientF = QPointF(CursorClientPos());
        converted.global = QCursor::pos();
        break;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        converted.fromKeyboard = menu->reason() == QContextMenuEvent::Keyboard;
        converted.keyFlags = KeyFlagsOf(menu->modifiers(), Qt::NoButton);
        clientF = QPointF(menu->pos());
        converted.global = menu->globalPos();
        break;
    }
    default:
        clientF = QPointF(CursorClientPos());
        break;
    }
    // Rounded to whole pixels, and the view and image positions are derived from the rounded
    // point, so all three describe the same place.
    converted.client = clientF.toPoint();
    if (m_view) {
        converted.view = m_view->Client2View(converted.client);
        converted.image = QPointF(m_view->ViewToImage(converted.view));
    }
    return converted;
}

void AnaTool::OnWndMsg(QEvent* event)
{
    // Cleared before the early return, so a flag from the previous event cannot make this one look
    // consumed.
    ClearHandled();
    if (!m_view || !event)
        return;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        OnMousePress(MakeEvent(event));
        break;
    case QEvent::MouseButtonRelease:
        OnMouseRelease(MakeEvent(event));
        break;
    case QEvent::MouseButtonDblClick:
        OnMouseDoubleClick(MakeEvent(event));
        break;
    case QEvent::MouseMove: {
        const AnaToolEvent converted = MakeEvent(event);
        OnMouseMove(converted);
        // Runs after the handler, so the cursor reflects any state the move has just changed.
        UpdateCursor(converted.client);
        break;
    }
    case QEvent::Wheel:
        OnWheel(MakeEvent(event));
        break;
    case QEvent::KeyPress:
        OnKeyPress(MakeEvent(event));
        break;
    case QEvent::KeyRelease:
        OnKeyRelease(MakeEvent(event));
        break;
    case QEvent::ContextMenu:
        OnContextMenu(MakeEvent(event));
        break;
    case QEvent::Leave:
        OnMouseLeave();
        break;
    case QEvent::Enter:
        // Entering has no typed handler; it only refreshes the cursor.
        UpdateCursor(CursorClientPos());
        break;
    // Losing the grab and the window's deactivation both end in OnGrabLost, so a tool may get it
    // more than once for one gesture and must tolerate that.
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
        OnGrabLost();
        break;
    case QEvent::FocusOut:
        // Qt's setFocus() uses OtherFocusReason by default, so focus moved by such a call does not
        // interrupt a gesture, while a click elsewhere, Tab or a popup does.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason)
            OnGrabLost();
        break;
    case QEvent::WhatsThis:
    case QEvent::QueryWhatsThis:
        OnHelp();
        break;
    default:
        break;
    }
}

bool AnaTool::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // A detached tool reports the command as not handled, without asking OnCommand.
    if (!m_view)
        return false;
    return OnCommand(id, code, ui);
}

} // namespace tessaro
