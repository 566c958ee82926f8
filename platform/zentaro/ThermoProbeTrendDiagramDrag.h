#pragma once
// ThermoProbeTrendDiagramDrag: pans and zooms the period a trend window shows. It sees the
// window's mouse events before the window (an event filter the window's owner installs): a drag
// with the left button in the plotting field (not on the cursor) moves the shown range along
// the time axis, the wheel zooms it around the mouse. Either fixes a sliding period where it
// stands. A zoom never shows less than ten seconds nor more than the full period
// (SetFullTrendPeriod).
#include "platform/dravune/CDateTime.h"
#include "platform/zentaro/ThermoProbeTrendTypes.h"

#include <QObject>

namespace tessaro {

class ThermoProbeTrendWindow;

class ThermoProbeTrendDiagramDrag : public QObject
{
public:
    // The window must outlive the handler.
    ThermoProbeTrendDiagramDrag(ThermoProbeTrendWindow& window, e_ThermoProbeTrendPeriod fullPeriod);

    void SetFullTrendPeriod(e_ThermoProbeTrendPeriod fullPeriod);
    e_ThermoProbeTrendPeriod GetFullTrendPeriod() const { return m_fullPeriod; }

    // The moves themselves (the mouse handlers call them; tests too). Pan: the range moves so
    // that what was at pixel x `from` lies at `to`. Zoom: steps > 0 zoom in by 1.25 per step
    // around the time at pixel x, steps < 0 out.
    void Pan(int from, int to);
    void Zoom(int x, int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThermoProbeTrendWindow& m_window;
    e_ThermoProbeTrendPeriod m_fullPeriod;
    bool m_dragging = false;
    int m_lastX = 0;
};

} // namespace tessaro
