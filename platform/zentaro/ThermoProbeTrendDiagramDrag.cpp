/*
 * Turns mouse events of a trend window into new fixed periods for it. The event filter tracks a
 * left-button drag through m_dragging and m_lastX and passes moves to Pan and wheel steps to Zoom,
 * which read the window's current period and set the changed one. Events it uses return true and
 * so do not reach the window; the others go on to it.
 */
#include "platform/zentaro/ThermoProbeTrendDiagramDrag.h"

#include "platform/zentaro/ThermoProbeTrendWindow.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tessaro {

ThermoProbeTrendDiagramDrag::ThermoProbeTrendDiagramDrag(ThermoProbeTrendWindow& window,
                                                         e_ThermoProbeTrendPeriod fullPeriod)
    : m_window(window), m_fullPeriod(fullPeriod)
{}

void ThermoProbeTrendDiagramDrag::SetFullTrendPeriod(e_ThermoProbeTrendPeriod fullPeriod)
{
    m_fullPeriod = fullPeriod;
}

void ThermoProbeTrendDiagramDrag::Pan(int from, int to)
{
    const ThermoProbeTrendPeriodPtr& period = m_window.GetPeriod();
    if (!period || from == to)
        return;
    // Both ends move by the same time, so the length of the range stays.
    const double shift = m_window.TimeAtPixel(from) - m_window.TimeAtPixel(to);
    const CDateTimeSpan span(shift);
    m_window.SetFixedTrendPeriod(period->GetStart() + span, period->GetEnd() + span, false);
}

void ThermoProbeTrendDiagramDrag::Zoom(int x, int steps)
{
    const ThermoProbeTrendPeriodPtr& period = m_window.GetPeriod();
    if (!period || steps == 0)
        return;
    const double start = period->GetStart().GetDays();
    const double end = period->GetEnd().GetDays();
    // A mouse position outside the period zooms around the nearer end.
    const double centre = std::clamp(m_window.TimeAtPixel(x), start, end);
    const double shortest = GetTrendPeriodTimeSpan(ThermoProbeTrendPeriodTenSeconds).GetInDays();
    // The full period is raised to at least the shortest length, because std::clamp needs a lower
    // bound no greater than the upper one.
    const double longest = std::max(
        IsValidTrendPeriod(m_fullPeriod) ? GetTrendPeriodTimeSpan(m_fullPeriod).GetInDays() : 0.0, shortest);
    const double factor = std::pow(1.25, -double(steps));
    const double length = std::clamp((end - start) * factor, shortest, longest);
    // The centre keeps its relative place in the range. For a range of 0 to 100 seconds with the
    // mouse at 25, one step in gives a length of 80 and a start of 25 - 0.25 * 80 = 5. An empty
    // range takes the middle, which avoids a division by zero.
    const double ratio = end > start ? (centre - start) / (end - start) : 0.5;
    const double newStart = centre - ratio * length;
    m_window.SetFixedTrendPeriod(CDateTime(newStart), CDateTime(newStart + length), false);
}

bool ThermoProbeTrendDiagramDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        if (mouse->button() != Qt::LeftButton || !m_window.GetPlotRect().contains(point) ||
            m_window.GetDiagram().GetCursorAtPoint(point, nullptr))
            return false;
        m_dragging = true;
        m_lastX = point.x();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        Pan(m_lastX, x);
        // Pan has changed which time lies at which pixel, so the next move must be measured from
        // here and not from where the drag began.
        m_lastX = x;
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Qt reports 120 for one notch of a common wheel; a smaller delta divides to 0 and is left
        // to the window.
        const int steps = wheel->angleDelta().y() / 120;
        if (steps == 0)
            return false;
        Zoom(wheel->position().toPoint().x(), steps);
        return true;
    }
    default:
        return false;
    }
}

} // namespace tessaro
