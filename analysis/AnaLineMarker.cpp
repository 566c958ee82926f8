/*
 * Moves a line's cursor marker and draws its crosses. A move goes through the line that holds the
 * marker, while drawing needs no line.
 */
#include "analysis/AnaLineMarker.h"

#include "analysis/AnaLineObj.h"
#include "analysis/GraphicRepository.h"

#include <QPainter>
#include <QPen>

namespace tessaro {

int GetMarkerCrossHalfSize(DpiSource dpi)
{
    // Integer division: 120 dpi gives 5.
    return dpi.dpi / 24;
}

void AnaLineMarker::SetPosition(int position)
{
    if (!m_line) {
        m_position = position;
        return;
    }
    // The line is updated under the old position and again under the new one; the message goes
    // last, when the new position is already stored.
    m_line->UpdateView();
    m_position = position;
    m_line->UpdateView();
    m_line->PostMarkerMessage(LineMarkerChange::Moved);
}

int AnaLineMarker::GetIndex() const
{
    return m_line ? m_line->FindMarker(this) : -1;
}

void AnaLineMarker::DrawCross(QPainter& painter, const QPoint& p, DpiSource dpi) const
{
    const int h = GetMarkerCrossHalfSize(dpi);
    painter.save();
    QPen pen(QColor(GraphicRepository::ObjectColorNoState), 1);
    // A cosmetic pen keeps its one-pixel width under any painter transform.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLine(QPoint(p.x() - h, p.y() - h), QPoint(p.x() + h, p.y() + h));
    painter.drawLine(QPoint(p.x() - h, p.y() + h), QPoint(p.x() + h, p.y() - h));
    painter.restore();
}

void AnaLineMarker::DrawSpan(QPainter& painter, const QPoint& first, const QPoint& second,
                             DpiSource dpi) const
{
    DrawCross(painter, first, dpi);
    DrawCross(painter, second, dpi);
    painter.save();
    QPen pen(QColor(GraphicRepository::ObjectColorNoState), 1, Qt::DashLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLine(first, second);
    painter.restore();
}

} // namespace tessaro
