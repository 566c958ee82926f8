/*
 * Places a vertical cursor line on a diagram, paints it with an optional label and lets the user
 * grab and drag it. The stored state is a position in axis units; GetPixel converts it through the
 * current axis each time, so the line follows a new axis without being moved. Dragging runs the
 * other way: Move turns the mouse x into a position through I2Position. SetInfo has to supply the
 * axis first, as INT_MIN serves as the "no pixel" result until then.
 */
#include "platform/dravune/CDiagramCursor.h"

#include "platform/dravune/CDiagramAxis.h"
#include "platform/dravune/CDiagramColorer.h"

#include <QFontMetrics>
#include <QPainter>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace tessaro {

CDiagramCursor::CDiagramCursor(const IDiagramColorer& colorer) : m_colorer(colorer) {}

void CDiagramCursor::SetInfo(const QRect& infoRect, const IAxis* axis)
{
    m_infoRect = infoRect;
    m_axis = axis;
}

int CDiagramCursor::GetPixel()
{
    if (!m_axis)
        return INT_MIN;
    return Position2I(GetPosition(), *m_axis);
}

bool CDiagramCursor::HitTest(const QPoint& point, QCursor* shape)
{
    // The grab area reaches Scale(16) above the field, so the line can also be taken in the label
    // strip.
    if (!m_axis || !m_infoRect.adjusted(0, -m_colorer.Scale(16), 0, 0).contains(point))
        return false;
    // Integer division gives 2 pixels at 96 dpi and 4 at 192; the lower bound keeps 1 pixel below
    // 48 dpi.
    const int tolerance = std::max(1, m_colorer.GetDpi() / 48);
    if (std::abs(point.x() - GetPixel()) > tolerance)
        return false;
    if (shape)
        *shape = QCursor(Qt::SizeHorCursor);
    return true;
}

void CDiagramCursor::Move(const QPoint& point)
{
    if (m_axis)
        SetPosition(I2Position(point.x(), *m_axis));
}

QRect CDiagramCursor::GetPaintRect()
{
    const int x = GetPixel();
    if (x == INT_MIN)
        return QRect();
    const int half = m_colorer.Scale(24);
    return QRect(x - half, m_infoRect.top() - m_colorer.Scale(16), 2 * half + 1,
                 m_infoRect.height() + m_colorer.Scale(16) + 1);
}

void CDiagramCursor::PostPaint(QPainter& painter)
{
    const int x = GetPixel();
    // QRect::right() is the last column inside the rectangle, so a line exactly on either edge is
    // still drawn.
    if (x == INT_MIN || x < m_infoRect.left() || x > m_infoRect.right())
        return;
    const QColor colour = ColorRefToQColor(GetColor());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, std::max(1, m_colorer.Scale(1))));
    painter.drawLine(QPoint(x, m_infoRect.top()), QPoint(x, m_infoRect.bottom()));
    const CString label = GetLabel();
    if (!label.IsEmpty()) {
        painter.setFont(m_colorer.GetFont());
        const QFontMetrics metrics(painter.font());
        const QString text = label.toQString();
        const int width = metrics.horizontalAdvance(text);
        // Centres the label on the line with 2 pixels of padding at each side: at x 100 a text 40
        // wide gets a box 44 wide starting at 78.
        const QRect box(x - width / 2 - 2, m_infoRect.top() - metrics.height() - 1, width + 4,
                        metrics.height());
        painter.fillRect(box, colour);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.restore();
}

ColorRef CDiagramCursor::GetColor()
{
    return m_colorer.GetDefaultCursorColor();
}

int CDiagramCursor::Position2I(double position, const IAxis& axis)
{
    const double pixel = axis.ValueToPixel(position);
    if (!std::isfinite(pixel))
        return INT_MIN;
    // Limiting to half the int range keeps the rounded value within int, leaves room for adding
    // offsets, and keeps it distinct from the INT_MIN marker.
    return int(std::lround(std::clamp(pixel, double(INT_MIN / 2), double(INT_MAX / 2))));
}

double CDiagramCursor::I2Position(int pixel, const IAxis& axis)
{
    const double value = axis.PixelToValue(pixel);
    // Snapping happens only on this path from a pixel, so SetPosition here stores its value
    // unsnapped.
    return m_snap ? axis.SnapToData(value) : value;
}

} // namespace tessaro
