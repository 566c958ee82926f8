/*
 * Holds an image point still on screen while the zoom changes. Capture converts a client point to
 * image coordinates under the old transform, and Restore converts it back under the new one and
 * scrolls by the difference. The zoom must therefore change between the two calls.
 */
#include "document/ZoomAnchor.h"

#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ZoomViewport.h"

#include <cmath>

namespace tessaro {

namespace {

QPoint RoundPoint(const QPointF& point)
{
    return QPoint(int(std::lround(point.x())), int(std::lround(point.y())));
}

} // namespace

ZoomAnchor::ZoomAnchor(ThermoDoc& document, ZoomViewport& view) : m_document(document), m_view(view) {}

// Releases the repaint lock if Restore was not reached after Capture, for instance on an early
// return.
ZoomAnchor::~ZoomAnchor()
{
    if (m_locked)
        m_view.LockWindowUpdate(false);
}

void ZoomAnchor::Capture(int x, int y)
{
    m_view.LockWindowUpdate(true);
    m_locked = true;
    QPoint client(x, y);
    if (x == -1 && y == -1) {
        const QSize size = m_view.GetClientSize();
        // The mean of the client rectangle's edges (0 and width, 0 and height).
        client = QPoint(size.width() / 2, size.height() / 2);
    }
    m_clientPoint = client;
    const QPointF view = QPointF(client + m_view.GetScrollPosition());
    m_imagePoint = GetZoom().GetImageTransform().View2ImageF(view);
}

ThermoDocZoom& ZoomAnchor::GetZoom() const
{
    return ThermoDocZoom::Of(m_document);
}

void ZoomAnchor::Restore()
{
    const QPointF view = GetZoom().GetImageTransform().Image2ViewF(m_imagePoint);
    if (m_locked) {
        m_view.LockWindowUpdate(false);
        m_locked = false;
    }
    m_view.ScrollToPosition(RoundPoint(view - QPointF(m_clientPoint)));
}

QPoint ZoomAnchor::ComputeScrollPosition(const ImageTransform& before, const ImageTransform& after,
                                         const QPoint& scrollBefore, const QPoint& clientPoint)
{
    // With a plain doubling of scale, client 100 and scroll 50 give view 150, which becomes 300,
    // so the new scroll is 200.
    const QPointF image = before.View2ImageF(QPointF(clientPoint + scrollBefore));
    return RoundPoint(after.Image2ViewF(image) - QPointF(clientPoint));
}

} // namespace tessaro
