/*
 * Draws one statistic of a box row by row, either aggregated over the frames or for the document's
 * current frame. Unlike its base it runs along the points of the box line and not along frames,
 * with m_point as the iteration position. GetCurveValue is the one place that picks the statistic,
 * and BeginPoints, NextValue and the cursor line go through it. Messages pass first through the
 * base, then through the cases here, and last through the collector, which returns the final
 * change code.
 */
#include "diagrams/CPeTrendSourceBoxLines.h"

#include "app/AppMessage.h"
#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagramSourceProf.h"
#include "diagrams/TrendDataCollectorBoxEnvelope.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// The colours are indexed by value kind, so the array needs one for each kind from 0 to 3.
struct CurveStyle
{
    double width;
    ColorRef colours[4];
};

// By value kind 0..3: the envelope curves and the current frame's curves.
constexpr CurveStyle EnvelopeStyle{1.0, {0x00C04040, 0x004040C1, 0x0040C040, 0x000080FF}};
constexpr CurveStyle FrameStyle{1.6, {0x00C05050, 0x005050C0, 0x0038A038, 0x000080FF}};

} // namespace

// The clamp matters because m_valueKind indexes the colours and the cursor's name tables without
// further checks. m_boxCollector is the same object as the base's m_collector, kept under its own
// type for the box calls.
CPeTrendSourceBoxLines::CPeTrendSourceBoxLines(TrendDataCollectorBoxEnvelope& collector, int valueKind,
                                               int currentFrameCurve)
    : CPeTrendSource(collector.GetSourceObject(), collector), m_boxCollector(collector),
      m_valueKind(std::clamp(valueKind, 0, 3)), m_currentFrameCurve(currentFrameCurve ? 1 : 0)
{
    const CurveStyle& style = m_currentFrameCurve ? FrameStyle : EnvelopeStyle;
    m_plotter.SetWidth(style.width);
    m_plotter.SetColor(style.colours[m_valueKind]);
    SetSmoothedPlotter(m_plotter);
}

bool CPeTrendSourceBoxLines::GetCurveValue(int point, double& value)
{
    BoxRowStatistics row;
    bool found = false;
    // The current frame is looked up on each call, so this curve follows the document without
    // being told the frame number.
    if (m_currentFrameCurve) {
        const BoxSetFrameData* record =
            m_boxCollector.GetFrameBoxData(m_boxCollector.GetDocument().GetCurrentFrame());
        found = m_boxCollector.GetFrameRow(record, point, row);
    } else {
        found = m_boxCollector.GetAggregateRow(point, row);
    }
    // The caller's value stays untouched on failure, which is why callers start it at 0.0.
    if (!found)
        return false;
    // Kinds 2 and 3 both read row.third; they differ in colour and in the cursor's name.
    value = m_valueKind == KindMinimum ? row.minimum : m_valueKind == KindMaximum ? row.maximum : row.third;
    return true;
}

double CPeTrendSourceBoxLines::GetBoxLineX(int point)
{
    const int count = m_boxCollector.GetPointCount();
    if (count <= 0)
        return 0.0;
    double length = 0.0;
    bool pixels = true;
    CString unit;
    m_boxCollector.GetExtent(length, pixels, unit);
    return GetDiagramPosition(point, count, length, pixels);
}

int CPeTrendSourceBoxLines::GetBoxLinePoint(double x)
{
    const int count = m_boxCollector.GetPointCount();
    double length = 0.0;
    bool pixels = true;
    CString unit;
    m_boxCollector.GetExtent(length, pixels, unit);
    // Without points the clamps below would have an upper limit under their lower one, a length
    // near 0 would spoil the division, and a non-finite x cannot be converted to int.
    if (count <= 0 || length <= 0.00001 || !std::isfinite(x))
        return 0;
    // Pixel positions count from 1, so x = 5.7 is cut to 5 and gives point 4.
    if (pixels)
        return std::clamp(int(std::trunc(x)) - 1, 0, count - 1);
    // Cuts down to the point at or before x: with length 10 and 11 points, x = 3.7 gives 3.7 / 10
    // * 10 and so point 3. An x outside the line goes to its nearer end.
    return std::clamp(int(std::trunc(std::clamp(x, 0.0, length) / length * (count - 1))), 0, count - 1);
}

void CPeTrendSourceBoxLines::GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name)
{
    if (valueAxis) {
        CPeTrendSource::GetAxisText(true, axisFlags, unit, name);
        return;
    }
    double length = 0.0;
    bool pixels = true;
    // The unit is the part wanted here; length and pixels are needed just to make the call.
    m_boxCollector.GetExtent(length, pixels, unit);
    axisFlags = DiagramAxisPosition;
    name = CString();
}

bool CPeTrendSourceBoxLines::GetAxisRange(double& minimum, double& maximum, bool valueAxis)
{
    if (!valueAxis) {
        minimum = GetBoxLineX(0);
        // Without points this asks for point 0, for which GetBoxLineX returns 0.0, so the range is
        // 0 to 0.
        maximum = GetBoxLineX(std::max(m_boxCollector.GetPointCount() - 1, 0));
        return true;
    }
    if (GetBoundType() != 1) {
        GetImageRange(minimum, maximum);
        return true;
    }
    double average = 0.0;
    m_boxCollector.GetOverall(minimum, maximum, average);
    // Worked out before either limit moves, so both sides get the same 5 percent: 20 to 40 has a
    // margin of 1 and becomes 19 to 41.
    const double margin = (maximum - minimum) * 0.05;
    minimum -= margin;
    maximum += margin;
    return true;
}

DiagramPointHandle CPeTrendSourceBoxLines::BeginPoints()
{
    m_point = 0;
    double value = 0.0;
    // The chart takes every point it is given: a curve without a first value has none.
    return m_boxCollector.GetPointCount() > 0 && GetCurveValue(0, value)
               ? reinterpret_cast<DiagramPointHandle>(&m_point)
               : 0;
}

void CPeTrendSourceBoxLines::NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2)
{
    double value = 0.0;
    // The result needs no test: BeginPoints checked point 0, and the previous call checked each
    // later point before leaving the handle set.
    GetCurveValue(m_point, value);
    if (x)
        *x = GetBoxLineX(m_point);
    if (y)
        *y = value;
    if (y2)
        *y2 = value;
    // The curve ends after the last point, or before a point without a value (frames the
    // pass has not reached, or left out by a cancel).
    double next = 0.0;
    // A gap ends the curve for good: if point 4 of 10 has no value, points 0 to 3 are drawn and 5
    // to 9 are not, even if they have values.
    if (++m_point < m_boxCollector.GetPointCount() && GetCurveValue(m_point, next))
        return;
    m_point = 0;
    if (handle)
        *handle = 0;
}

int CPeTrendSourceBoxLines::HandleAppMessage(const AppMessage& message)
{
    // Called first because it passes the message on to the collector and gives the code that the
    // cases below keep or replace.
    int code = CPeTrendSource::HandleAppMessage(message);
    switch (message.type) {
    case AppMsg::FramesInserted:
    case AppMsg::FramesRemoved:
        if (message.sender == static_cast<const AppMessageSender*>(&GetSequence()))
            m_boxCollector.OnFramesChanged(m_valueKind, m_currentFrameCurve != 0,
                                           message.type == AppMsg::FramesInserted);
        break;
    case AppMsg::NewCurrentPicture:
        // Another current frame means other values for this curve, while the base asks at most for
        // a repaint. The aggregate curve keeps the base's answer.
        if (m_currentFrameCurve)
            code = DiagramChangeValues;
        break;
    case AppMsg::CoordinateSystemChanged:
        code = DiagramChangeValues;
        break;
    case AppMsg::ApplicationModeChanged:
        // The code stays as the base set it, a change of appearance, so the curve is repainted
        // with the new smoothing.
        ApplySmoothing(m_plotter, message.param);
        break;
    case AppMsg::DiagramDisplaySwitched:
        if (message.DataOf<AppMsg::DiagramDisplaySwitched>() == m_boxCollector.GetSourceObject())
            code = DiagramChangeValues;
        break;
    default:
        break;
    }
    // The code so far is a proposal; the collector is told which sort of curve asks and decides
    // what is returned.
    return m_boxCollector.OnSourceChange(m_currentFrameCurve != 0, code);
}

bool CPeTrendSourceBoxLines::GetCursorLine(int point, CString& value, CString& name, ColorRef& colour)
{
    static const char* const keys[4] = {"S0053", "S0055", "S0054", "S0193"};
    static const char* const texts[4] = {"Min", "Max", "Avg", "Val"};
    colour = m_plotter.GetColor();
    name = TranslateText(keys[m_valueKind], texts[m_valueKind]);
    // The star tells the current frame's curve from the aggregate curve of the same kind, which
    // has the same name.
    if (m_currentFrameCurve)
        name += "*";
    const CDecimalByLocale decimal(false);
    double v = 0.0;
    // A point without a value keeps its cursor line, with an empty text, because the method still
    // returns true.
    value = GetCurveValue(point, v) ? T2SU(m_boxCollector.GetDocument().GetThermo(false), v, -1, true)
                                    : CString();
    return true;
}

bool CPeTrendSourceBoxLines::GetTableRow(int row, CString& name, CString& value, ColorRef& colour,
                                         bool header)
{
    if (header)
        return m_boxCollector.GetDetailsLine(row, name, value);
    if (row < 0 || row > 2)
        return false;
    double values[3] = {0.0, 0.0, 0.0}; // minimum, maximum, average
    // Neither the value kind nor the sort of curve goes into this call, so the rows do not depend
    // on which curve of the collector is asked.
    m_boxCollector.GetOverall(values[0], values[1], values[2]);
    const CThermo* thermo = m_boxCollector.GetDocument().GetThermo(false);
    switch (row) {
    case 0:
        // The table shows the maximum first while the array starts with the minimum, so row 0
        // reads values[1] and row 1 reads values[0].
        name = TranslateText("S0055", "Max");
        value = T2SU(thermo, values[1], -1, true);
        colour = DiagramColorMax;
        break;
    case 1:
        name = TranslateText("S0053", "Min");
        value = T2SU(thermo, values[0], -1, true);
        colour = DiagramColorMin;
        break;
    default:
        name = TranslateText("S0054", "Avg");
        value = T2SU(thermo, values[2], -1, true);
        colour = DiagramColorAvg;
        break;
    }
    return true;
}

} // namespace tessaro
