#pragma once
// ZoomViewport: what the zoom code needs of the window that shows a document (the image view
// implements it): its scroll position, client size and resolution, scrolling, and the
// fit-to-window switch. Client coordinates are window pixels; view coordinates are client
// coordinates plus the scroll position. User-interface thread only.
#include <QPoint>
#include <QSize>

namespace tessaro {

class ZoomViewport
{
public:
    virtual ~ZoomViewport() = default;

    virtual QPoint GetScrollPosition() const = 0;
    // Scrolls to the position, clamped to the scroll range by the implementation.
    virtual void ScrollToPosition(const QPoint& position) = 0;
    virtual QSize GetClientSize() const = 0;
    virtual int GetDpi() const = 0;
    // Switches fit to window; switching it on fits the zoom at once.
    virtual void SetFitToWindow(bool fit) = 0;
    virtual bool IsFitToWindow() const = 0;
    // Holds (true) and releases (false) repaints around a zoom change; does nothing by default.
    virtual void LockWindowUpdate(bool lock) { (void)lock; }
};

} // namespace tessaro
