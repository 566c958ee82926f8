/*
 * Connects one window to the remembered places: it answers place queries, applies a place and
 * passes on the end of user moves. A finished move goes through OnWindowMessage to
 * WindowPlaceMemory, whose query comes back to OnAppMessage, where the window reports the
 * rectangle from GetPlace, which subclasses may override. The window is held by a QPointer, so
 * GetPlace, SetPlace and the answer check whether it is gone.
 */
#include "app/WindowWithPlace.h"

#include "app/AppMessageTypes.h"
#include "app/MdiChildFrame.h"
#include "app/WindowPlaceMemory.h"
#include "app/WindowWithPlaceFinder.h"

#include <QGuiApplication>
#include <QScreen>

namespace tessaro {

WindowWithPlace::WindowWithPlace(QWidget* window, int windowType)
    : AppMessageSubscriber(AppMessageList::Normal), m_window(window), m_windowType(windowType)
{
    if (auto* frame = qobject_cast<MdiChildFrame*>(window)) {
        m_sizeMoveConnection = QObject::connect(frame, &MdiChildFrame::sizeMoveFinished, frame, [this] {
            OnWindowMessage(WindowPlaceMemory::kMessageExitSizeMove);
        });
    }
}

WindowWithPlace::~WindowWithPlace()
{
    // The lambda captures this object while the connection belongs to the frame, so without this
    // line a signal sent after destruction would use a dead pointer. For other kinds of window the
    // handle is empty and the call has no effect.
    QObject::disconnect(m_sizeMoveConnection);
}

void WindowWithPlace::OnAppMessage(const AppMessage& message)
{
    if (message.type != AppMsg::WindowFinderQuery || message.param != m_windowType)
        return;
    auto* finder = dynamic_cast<WindowWithPlaceFinder*>(message.sender);
    QWidget* window = m_window.data();
    // A window that was never shown has only the default geometry of a hidden widget, and a
    // minimised one no place on the workspace: neither counts nor is remembered.
    if (!finder || !window || !window->isVisible() || window->isMinimized())
        return;
    WindowPlaceInfo place;
    QRect rect;
    GetPlace(rect);
    place.position = WindowPlaceInfo::Rect::FromQRect(rect);
    finder->AddAnswer(window, place);
}

void WindowWithPlace::GetPlace(QRect& rect) const
{
    const QWidget* window = m_window.data();
    if (!window) {
        rect = QRect();
        return;
    }
    if (const auto* frame = qobject_cast<const MdiChildFrame*>(window))
        rect = frame->GetNormalGeometry();
    else if (window->isWindow())
        rect = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    else
        rect = window->geometry();
}

void WindowWithPlace::SetPlace(const QRect& place)
{
    QWidget* window = m_window.data();
    if (!window)
        return;
    QRect rect = place;
    // A top-level window may have a parent widget too, yet its position is in screen coordinates,
    // so that parent is ignored here and for the bounds.
    QWidget* parent = window->isWindow() ? nullptr : window->parentWidget();
    if (parent && !m_parentCoordinates)
        rect.moveTopLeft(parent->mapFromGlobal(rect.topLeft()));

    if (auto* frame = qobject_cast<MdiChildFrame*>(window)) {
        unsigned flags = MdiChildFrame::SWP_NOZORDER | MdiChildFrame::SWP_NOACTIVATE;
        if (!m_applySize)
            flags |= MdiChildFrame::SWP_NOSIZE;
        frame->SetSnappedWindowPos(rect.x(), rect.y(), rect.width(), rect.height(), flags);
    } else if (m_applySize) {
        window->setGeometry(rect);
    } else {
        window->move(rect.topLeft());
    }

    QRect bounds;
    if (parent) {
        bounds = parent->rect();
    } else {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen)
            bounds = screen->availableGeometry().isValid() ? screen->availableGeometry() : screen->geometry();
    }
    if (bounds.isValid())
        EnsureWindowInRect(*window, bounds);
}

bool WindowWithPlace::OnWindowMessage(int message)
{
    return WindowPlaceMemory::Instance().OnWindowMessage(m_windowType, m_window.data(), message);
}

void WindowWithPlace::EnsureWindowInRect(QWidget& window, const QRect& bounds)
{
    // Frame geometry includes the title bar and borders, so a top-level window is kept in with
    // them. Right and bottom come first so that left and top win when the window is too big: with
    // bounds 0 to 999, a window 1200 wide at 50 goes to -200, then to 0.
    QRect rect = window.isWindow() ? window.frameGeometry() : window.geometry();
    const QPoint origin = rect.topLeft();
    if (rect.right() > bounds.right())
        rect.moveRight(bounds.right());
    if (rect.bottom() > bounds.bottom())
        rect.moveBottom(bounds.bottom());
    if (rect.left() < bounds.left())
        rect.moveLeft(bounds.left());
    if (rect.top() < bounds.top())
        rect.moveTop(bounds.top());
    if (rect.topLeft() != origin)
        window.move(window.pos() + (rect.topLeft() - origin));
}

} // namespace tessaro
