/*
 * Draws one measured value of one analysis object as a curve over the frames and supplies the axis
 * range, cursor text and details rows that go with it. The numbers are read from the shared
 * multi-object collector by object position and value index; the base class drives the iteration.
 * NextValue turns a missing value either into a gap or into the end of the curve. The details rows
 * use the whole selection, so they don't depend on which curve is asked.
 */
#include "diagrams/CPeTrendSourceObjectValue.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "diagrams/TrendDataCollectorMultiObject.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>
#include <limits>

namespace tessaro {

namespace {

// The dash styles of trend values (0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot).
Qt::PenStyle ToPenStyle(int dashStyle)
{
    // Values outside the range are clamped, so 7 gives the style of 4. The sum relies on Qt
    // numbering its pen styles consecutively from SolidLine.
    return Qt::PenStyle(std::clamp(dashStyle, 0, 4) + int(Qt::SolidLine));
}

} // namespace

CPeTrendSourceObjectValue::CPeTrendSourceObjectValue(TrendDataCollectorMultiObject& collector, int position,
                                                     int valueIndex, ValueMap selection)
    : CPeTrendSource(collector.GetSet().GetSourceObject(position), collector), m_multiCollector(collector),
      m_position(position), m_valueIndex(valueIndex), m_selection(std::move(selection))
{
    SetSmoothedPlotter(m_plotter);
    const TrendPlotStyle style = collector.GetPlotStyle(position, valueIndex);
    m_plotter.SetColor(style.colour);
    m_plotter.SetWidthDpi96(style.width);
    m_plotter.SetDashStyle(ToPenStyle(style.dashStyle));
}

int CPeTrendSourceObjectValue::HandleAppMessage(const AppMessage& message)
{
    // The base sees the message first, and its change code goes through the collector before it is
    // returned. Smoothing is applied afterwards and doesn't alter that code.
    const int code = m_multiCollector.OnSourceChange(CPeTrendSource::HandleAppMessage(message));
    if (message.type == AppMsg::ApplicationModeChanged)
        ApplySmoothing(m_plotter, message.param);
    return code;
}

bool CPeTrendSourceObjectValue::GetAxisRange(double& minimum, double& maximum, bool valueAxis)
{
    if (!valueAxis)
        return CPeTrendSource::GetAxisRange(minimum, maximum, valueAxis);
    if (GetBoundType() != 1) {
        GetImageRange(minimum, maximum);
        return true;
    }
    double average = 0.0;
    if (!m_multiCollector.GetStatistics(m_position, m_valueIndex, minimum, maximum, average)) {
        minimum = maximum = 0.0;
        return true;
    }
    // A curve running from 20 to 40 gets a margin of 1 and so an axis from 19 to 41.
    const double margin = 0.05 * (maximum - minimum);
    minimum -= margin;
    maximum += margin;
    return true;
}

void CPeTrendSourceObjectValue::NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2)
{
    // Taken before the base call, so that the value looked up below belongs to the frame this step
    // started on, even if the base moves the position.
    const int frame = m_currentFrame;
    CPeTrendSource::NextValue(handle, x, y, y2);
    double value = 0.0;
    if (!m_multiCollector.GetValue(frame, m_position, m_valueIndex, value)) {
        // The cached record tells why there is no value. Only a record marked unreadable and not
        // cancelled makes a gap; a missing, cancelled or otherwise valueless record ends the
        // curve.
        const auto* record = dynamic_cast<const TrendDataCollectorMultiObject::data_object*>(
            m_collector.GetCachedFrameData(frame).Get());
        if (record && record->unreadable && !record->cancelled) {
            // A frame that cannot be read is a gap in the curve, not a value.
            value = std::numeric_limits<double>::quiet_NaN();
        } else {
            // No value yet (or no more): the curve ends here.
            value = 0.0;
            // A zero handle ends the iteration, and the position goes back to the first frame with
            // it.
            if (handle)
                *handle = 0;
            m_currentFrame = 0;
        }
    }
    if (y)
        *y = value;
    if (y2)
        *y2 = value;
}

bool CPeTrendSourceObjectValue::GetCursorValue(int frame, CString& value, CString& name, ColorRef& colour)
{
    colour = m_plotter.GetColor();
    name = m_multiCollector.GetValueName(m_position, m_valueIndex);
    double measured = 0.0;
    if (!m_multiCollector.GetValue(frame, m_position, m_valueIndex, measured)) {
        // Name and colour are already set, so the line still appears, with an empty value.
        value = CString();
        return true;
    }
    const CThermoPtr thermo = m_multiCollector.GetFrameThermo(frame);
    const CDecimalByLocale decimal(false);
    value = T2SU(thermo.Get(), measured, -1, true);
    return true;
}

bool CPeTrendSourceObjectValue::GetTableRow(int row, CString& name, CString& value, ColorRef& colour,
                                            bool header)
{
    if (header) {
        std::vector<CString> groups;
        std::vector<CString> labels;
        m_multiCollector.GetObjectGroups(groups, labels);
        if (row < 0 || row >= int(groups.size()) || row >= int(labels.size()))
            return false;
        name = groups[std::size_t(row)];
        value = labels[std::size_t(row)];
        return true;
    }
    if (row < 0 || row > 2)
        return false;
    double minimum = 0.0;
    double maximum = 0.0;
    double average = 0.0;
    const bool ready = m_multiCollector.GetSelectionStatistics(m_selection, minimum, maximum, average);
    struct Row
    {
        const char* key;
        const char* text;
        ColorRef colour;
        double value;
    };
    const Row rows[] = {
        {"S0055", "Max", DiagramColorMax, maximum},
        {"S0053", "Min", DiagramColorMin, minimum},
        {"S0054", "Avg", DiagramColorAvg, average},
    };
    const Row& chosen = rows[row];
    name = TranslateText(chosen.key, chosen.text);
    colour = chosen.colour;
    const CDecimalByLocale decimal(false);
    // Until the statistics are ready, the row keeps its name and colour but shows no number.
    value = ready ? T2SU(m_multiCollector.GetDocument().GetThermo(false), chosen.value, -1, true) : CString();
    return true;
}

} // namespace tessaro
