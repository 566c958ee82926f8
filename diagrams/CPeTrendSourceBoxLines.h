#pragma once
// CPeTrendSourceBoxLines: one curve of a box-line trend or profile trend envelope over the points
// along its object: the minimum (value kind 0), maximum (1) or average (2) of each point over the
// whole sequence, or, as a current-frame curve, the same of the document's current frame (kind 3:
// the frame's profile). The x axis is the point number (pixel units) or the distance along the
// object. The values come from the trend's TrendDataCollectorBoxEnvelope. User-interface thread
// only.
#include "diagrams/CPeTrendSource.h"

namespace tessaro {

class TrendDataCollectorBoxEnvelope;

class CPeTrendSourceBoxLines : public CPeTrendSource
{
public:
    static constexpr int KindMinimum = 0;
    static constexpr int KindMaximum = 1;
    static constexpr int KindAverage = 2;
    static constexpr int KindValue = 3;

    // `currentFrameCurve`: 0 the sequence envelope, 1 the current frame's curve.
    CPeTrendSourceBoxLines(TrendDataCollectorBoxEnvelope& collector, int valueKind, int currentFrameCurve);

    int GetValueKind() const { return m_valueKind; }
    bool IsCurrentFrameCurve() const { return m_currentFrameCurve != 0; }
    TrendDataCollectorBoxEnvelope& GetBoxCollector() const { return m_boxCollector; }

    // The curve's value at the point; false when there is none.
    bool GetCurveValue(int point, double& value);
    // The x of a point: its number from 1 (pixel units) or its distance along the object.
    double GetBoxLineX(int point);
    // The point at an x of the axis, clamped to the points.
    int GetBoxLinePoint(double x);

    void GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name) override;
    bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) override;
    DiagramPointHandle BeginPoints() override;
    void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) override;
    int HandleAppMessage(const AppMessage& message) override;
    // A line of the cursor's information: "Min", "Max", "Avg" or "Val" ("*" for a current-frame
    // curve) with the value at the point.
    bool GetCursorLine(int point, CString& value, CString& name, ColorRef& colour);
    // Header rows: the collector's details lines; value rows: overall "Max", "Min", "Avg".
    bool GetTableRow(int row, CString& name, CString& value, ColorRef& colour, bool header) override;

private:
    TrendDataCollectorBoxEnvelope& m_boxCollector;
    const int m_valueKind;
    const int m_currentFrameCurve;
    int m_point = 0; // the iteration position
};

} // namespace tessaro
