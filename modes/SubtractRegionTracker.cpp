/*
 * Keeps a selection on one image and mirrors its changes onto the partner's. BeginDrag turns a hit
 * into a drag index and stores it in both trackers; Drag then passes each point through
 * ConstrainPoint, which limits it and measures the partner's offset, and DragTo, which moves edges
 * and places the partner with that offset. The dragged selection may have crossed edges until
 * Normalize is called, so the hit test and the drawing work on an ordered copy.
 */
#include "modes/SubtractRegionTracker.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>

namespace tessaro {

namespace {

// Each grip's place in halves of the rectangle: top-left, top, top-right, right, bottom-right,
// bottom, bottom-left, left.
constexpr std::array<QPoint, 8> kGrips{QPoint(0, 0), QPoint(1, 0), QPoint(2, 0), QPoint(2, 1),
                                       QPoint(2, 2), QPoint(1, 2), QPoint(0, 2), QPoint(0, 1)};

int Clamp(int value, int low, int high)
{
    // The low limit wins when the limits cross: Clamp(5, 10, 3) gives 10.
    return std::max(low, std::min(value, high));
}

} // namespace

SubtractRect SubtractRect::Normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

SubtractRect SubtractRect::Intersected(const SubtractRect& other) const
{
    SubtractRect result{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                        std::min(bottom, other.bottom)};
    // Rectangles that do not meet produce crossed edges, for example 0..10 and 20..30 give left 20
    // and right 10. These become the all-zero rectangle.
    if (result.IsEmpty())
        return {};
    return result;
}

SubtractRect SubtractRect::United(const SubtractRect& other) const
{
    // An empty operand is ignored; otherwise an all-zero rectangle would stretch the union to the
    // origin. A rectangle with crossed edges counts as empty too.
    if (IsEmpty())
        return other;
    if (other.IsEmpty())
        return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

bool SubtractRect::Contains(const QPoint& point) const
{
    // A span of 0..10 holds 0 and 9 but not 10. With crossed edges nothing is inside, so callers
    // order the rectangle first.
    return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
}

SubtractRect SubtractRect::FromQRect(const QRect& rect)
{
    // QRect::right() is left + width - 1, so the exclusive edge is computed from the width
    // instead.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

SubtractRegionTracker::SubtractRegionTracker(const SubtractRect& rect, const SubtractRect& bounds)
    : m_rect(rect), m_bounds(bounds)
{}

void SubtractRegionTracker::Scale(double factor)
{
    // Each edge is truncated by itself, so the width depends on the position: at factor 0.5, 1..4
    // becomes 0..2 and 2..5 becomes 1..2. The partner is not scaled here.
    m_rect = {int(m_rect.left * factor), int(m_rect.top * factor), int(m_rect.right * factor),
              int(m_rect.bottom * factor)};
}

SubtractRect SubtractRegionTracker::GetRectInBounds() const
{
    return m_rect.Moved(-m_bounds.left, -m_bounds.top);
}

SubtractRect SubtractRegionTracker::GetInvalidRect() const
{
    // Ordered before growing, because growing crossed edges would move them towards each other.
    return m_rect.Normalized().Grown(4, 4);
}

QPoint SubtractRegionTracker::GetGripPosition(int grip) const
{
    const QPoint place = kGrips[std::size_t(Clamp(grip, 0, 7))];
    // Multiplied before halving, since place / 2 would be 0 for the middle grips. Edges 10 and 21
    // put the middle at 10 + 11 / 2 = 15. Grips follow the stored edges, so they swap sides while
    // the selection is inverted.
    return QPoint(m_rect.left + (m_rect.right - m_rect.left) * place.x() / 2,
                  m_rect.top + (m_rect.bottom - m_rect.top) * place.y() / 2);
}

SubtractRect SubtractRegionTracker::GetGripRect(int dpi, int grip) const
{
    const QPoint position = GetGripPosition(grip);
    // At 96 dpi this is 2, which makes the one-pixel position a 5 by 5 square.
    const int grow = dpi / 48;
    return SubtractRect{position.x(), position.y(), position.x() + 1, position.y() + 1}.Grown(grow, grow);
}

int SubtractRegionTracker::HitTest(int dpi, const QPoint& point, bool testGrips) const
{
    if (testGrips) {
        // At 96 dpi this adds 3 pixels per side, so the 5 by 5 grip reacts over 11 by 11. Grips
        // are tested before the interior, and where they overlap on a small selection the lowest
        // index wins.
        const int grow = dpi * 3 / 96;
        for (int grip = 0; grip < 8; ++grip)
            if (GetGripRect(dpi, grip).Grown(grow, grow).Contains(point))
                return grip + 1;
    }
    return m_rect.Normalized().Contains(point) ? -1 : 0;
}

void SubtractRegionTracker::BeginDrag(int dpi, const QPoint& point)
{
    const int hit = HitTest(dpi, point, true);
    // Shifts the hit codes to drag indexes: 1..8 become grips 0..7, 0 becomes DragNone and -1
    // becomes DragMove.
    m_dragIndex = hit - 1;
    // The distance from the selection's corner to the pointer, which keeps the grabbed spot under
    // the pointer during a move. Resizing does not use it.
    if (m_dragIndex == DragMove)
        m_anchor = point - QPoint(m_rect.left, m_rect.top);
    if (m_partner) {
        m_partner->m_dragIndex = m_dragIndex;
        m_partner->m_anchor = m_anchor;
    }
}

void SubtractRegionTracker::Drag(const QPoint& point)
{
    if (m_dragIndex != DragNone)
        DragTo(m_dragIndex, point);
}

void SubtractRegionTracker::Normalize()
{
    m_rect = m_rect.Normalized();
    if (m_partner)
        m_partner->m_rect = m_partner->m_rect.Normalized();
}

QPoint SubtractRegionTracker::ConstrainPoint(int index, const QPoint& point)
{
    SubtractRect allowed = m_bounds;
    if (m_partner) {
        const SubtractRect& partnerBounds = m_partner->m_bounds;
        const SubtractRect& partnerRect = m_partner->m_rect;
        // How much further the partner sits in its image than this selection does in its own. If
        // both images start at 0, this left edge is 10 and the partner's is 30, the offset is 20.
        // The smaller edge is used because a resize may have crossed them, while DragTo leaves the
        // partner ordered.
        m_partnerOffset = QPoint(
            m_bounds.left - partnerBounds.left + partnerRect.left - std::min(m_rect.left, m_rect.right),
            m_bounds.top - partnerBounds.top + partnerRect.top - std::min(m_rect.top, m_rect.bottom));
        // With bounds 0..100 and offset 20 the shifted bounds are -20..80, leaving 0..80 allowed
        // here; the partner then covers 20..100. This relies on both images having the same size.
        const SubtractRect shifted = m_bounds.Moved(-m_partnerOffset.x(), -m_partnerOffset.y());
        allowed =
            SubtractRect{std::max(m_bounds.left, shifted.left), std::max(m_bounds.top, shifted.top),
                         std::min(m_bounds.right, shifted.right), std::min(m_bounds.bottom, shifted.bottom)}
                .Normalized();
    }
    if (index == DragMove) {
        const int width = m_rect.Width();
        const int height = m_rect.Height();
        // Clamped so that the whole rectangle stays inside its own image, and its partner inside
        // the other one (the difference never reads beyond either image).
        const int lowX = allowed.left + m_anchor.x();
        const int lowY = allowed.top + m_anchor.y();
        // With 0..80 allowed, anchor 5 and width 20, the pointer is held to 5..65, so the left
        // edge runs from 0 to 60. A selection larger than the allowed area is pinned to its
        // top-left, because the upper limit is raised to the lower one.
        return QPoint(Clamp(point.x(), lowX, std::max(lowX, allowed.right + m_anchor.x() - width)),
                      Clamp(point.y(), lowY, std::max(lowY, allowed.bottom + m_anchor.y() - height)));
    }
    // The upper limits are themselves permitted, since right and bottom edges are exclusive.
    return QPoint(Clamp(point.x(), allowed.left, allowed.right),
                  Clamp(point.y(), allowed.top, allowed.bottom));
}

void SubtractRegionTracker::DragTo(int index, const QPoint& point)
{
    // Must come before the edges change: it measures the partner's offset from the old positions,
    // and the partner is placed with it below.
    const QPoint p = ConstrainPoint(index, point);
    if (index == DragMove) {
        m_rect = m_rect.Moved(p.x() - m_anchor.x() - m_rect.left, p.y() - m_anchor.y() - m_rect.top);
    } else if (index >= 0 && index < 8) {
        const QPoint grip = kGrips[std::size_t(index)];
        // Sorts the grips by the edges they move: a sum of 3 or more is right, bottom-right or
        // bottom; 2 is one of the mixed corners, top-right or bottom-left; less is top-left, top
        // or left. A coordinate of 1 leaves that axis alone.
        const int sum = grip.x() + grip.y();
        if (sum >= 3) {
            if (grip.x() == 2)
                m_rect.right = p.x();
            if (grip.y() == 2)
                m_rect.bottom = p.y();
        } else if (sum == 2) {
            if (index == 2) {
                m_rect.top = p.y();
                m_rect.right = p.x();
            } else if (index == 6) {
                m_rect.left = p.x();
                m_rect.bottom = p.y();
            }
        } else {
            if (grip.x() == 0)
                m_rect.left = p.x();
            if (grip.y() == 0)
                m_rect.top = p.y();
        }
    }
    if (m_partner) {
        // The partner keeps the same size, at its own offset on its own image.
        m_partner->m_rect = m_rect
                                .Moved(m_partner->m_bounds.left - m_bounds.left + m_partnerOffset.x(),
                                       m_partner->m_bounds.top - m_bounds.top + m_partnerOffset.y())
                                .Normalized();
    }
}

std::optional<QCursor> SubtractRegionTracker::GetCursor(int dpi, const QPoint& point, bool testGrips,
                                                        bool dragging) const
{
    // During a drag the stored index decides, so the cursor holds even when the pointer leaves the
    // grip. Opposite grips share a cursor.
    const int index = dragging ? m_dragIndex : HitTest(dpi, point, testGrips) - 1;
    switch (index) {
    case 0:
    case 4:
        return QCursor(Qt::SizeFDiagCursor);
    case 1:
    case 5:
        return QCursor(Qt::SizeVerCursor);
    case 2:
    case 6:
        return QCursor(Qt::SizeBDiagCursor);
    case 3:
    case 7:
        return QCursor(Qt::SizeHorCursor);
    case DragMove:
        return QCursor(Qt::SizeAllCursor);
    default:
        return std::nullopt;
    }
}

QPoint SubtractRegionTracker::SetAnchor(const QPoint& anchor)
{
    // The previous value is returned so that a caller can put it back; the partner is not changed.
    const QPoint old = m_anchor;
    m_anchor = anchor;
    return old;
}

int SubtractRegionTracker::SetDragIndex(int index)
{
    const int old = m_dragIndex;
    m_dragIndex = index;
    return old;
}

void SubtractRegionTracker::Draw(int dpi, QPainter& painter, bool hollow) const
{
    painter.save();
    QPen pen(Qt::white, std::max(1, dpi / 96), Qt::DashDotLine);
    painter.setPen(pen);
    painter.setBackground(Qt::black);
    // Opaque mode paints the gaps between the dashes in the black background colour, so the frame
    // shows on light and dark images.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(hollow ? QBrush(Qt::NoBrush) : QBrush(Qt::white));
    // The painter works in the image's own bitmap, so the bounds' origin is subtracted. The sizes
    // below lose 1 because a one-pixel outline reaches one pixel past the given width: 10 columns
    // need 9.
    const SubtractRect rect = GetRectInBounds().Normalized();
    painter.drawRect(
        QRect(rect.left, rect.top, std::max(0, rect.Width() - 1), std::max(0, rect.Height() - 1)));
    painter.restore();
}

void SubtractRegionTracker::DrawGrips(int dpi, QPainter& painter) const
{
    for (int grip = 0; grip < 8; ++grip) {
        // Grip squares are in view coordinates and are moved to the bitmap's origin like the
        // selection.
        const SubtractRect rect = GetGripRect(dpi, grip).Moved(-m_bounds.left, -m_bounds.top);
        painter.fillRect(rect.ToQRect(), Qt::black);
    }
}

std::vector<SubtractRect> SubtractRegionTracker::GetRegionData() const
{
    // Ordered first, so a selection inverted in mid-drag still yields its area.
    const SubtractRect rect = m_rect.Normalized();
    if (rect.IsEmpty())
        return {};
    return {rect};
}

} // namespace tessaro
