#pragma once
// CPeTrendCursor: the vertical frame cursor of a sequence trend. Its position is a frame index,
// snapped to the frames the trend's collector samples (the last frame while live frames come in,
// when it cannot be moved either). Dragging it selects the frame in the document 200 ms after the
// last move, through a single-shot timer of the cursor (stopped with the cursor). Its details
// lines are the value of every curve at the frame, then the frame number or time.
// User-interface thread only.
#include "platform/dravune/CDiagramCursor.h"

#include <memory>

class QTimer;

namespace tessaro {

class CDiagram;
class CPeTrendSource;

class CPeTrendCursor : public CDiagramCursor
{
public:
    // The delay between the last move and the selection of the frame.
    static constexpr int SelectDelayMs = 200;

    // The diagram is kept, not owned (it holds this cursor).
    explicit CPeTrendCursor(CDiagram& diagram);
    ~CPeTrendCursor() override;

    bool IsMovable() override;
    // Moves to the frame at the point and restarts the timer.
    void Move(const QPoint& point) override;
    bool GetInfoString(int row, CString& name, CString& value, ColorRef& colour) override;
    // The stored position truncated to a frame and snapped.
    double GetPosition() const override;
    int Position2I(double position, const IAxis& axis) override;
    double I2Position(int pixel, const IAxis& axis) override;

    // A sampled frame near the frame (see the class comment); unchanged without a trend source.
    int SnapFrame(int frame) const;
    bool IsTimerActive() const;
    // The timer's handler: stops the timer and selects the cursor's frame in the document.
    void OnSelectTimer();

private:
    CPeTrendSource* GetMainSource() const;

    CDiagram& m_diagram;
    std::unique_ptr<QTimer> m_timer;
};

// Replaces the diagram's cursors by one trend cursor, which it returns.
CPeTrendCursor* AddTrendCursor(CDiagram& diagram);

} // namespace tessaro
