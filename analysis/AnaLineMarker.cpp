#include "analysis/AnaLineMarker.h"

#include <QPainter>
#include <QPen>

namespace tessaro {

void AnaLineMarker::Draw(QPainter& painter, const QPoint& from, const QPoint& to) const
{
    painter.save();
    QPen pen(Qt::white, 1, Qt::DashLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLine(from, to);
    painter.restore();
}

} // namespace tessaro
