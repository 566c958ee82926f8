/*
 * Maps axis values to pixels and back by linear interpolation between the ends of a value range
 * and a pixel span, and builds labelled ticks from that range. The setters store ranges and spans
 * unchecked, so the conversions and MakeTicks handle degenerate ones themselves. Ticks do not
 * follow later changes: MakeTicks has to run again after SetRange or SetTitle, whose flags select
 * the label format.
 */
#include "platform/dravune/CDiagramAxis.h"

#include "platform/dravune/ChartTicks.h"
#include "platform/dravune/DiagramInterfaces.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

double CDiagramAxis::ValueToPixel(double value) const
{
    const double span = m_max - m_min;
    if (!(span > 0.0) || !std::isfinite(span))
        return m_pixelOfMin;
    // A range of 0 to 10 on pixels 200 to 100 puts 2.5 at 175; values outside the range
    // extrapolate past the ends.
    return m_pixelOfMin + (value - m_min) / span * (m_pixelOfMax - m_pixelOfMin);
}

double CDiagramAxis::PixelToValue(double pixel) const
{
    const double pixels = m_pixelOfMax - m_pixelOfMin;
    if (pixels == 0.0)
        return m_min;
    return m_min + (pixel - m_pixelOfMin) / pixels * (m_max - m_min);
}

double CDiagramAxis::SnapToData(double value) const
{
    if (m_snapValues.empty() || !std::isfinite(value))
        return value;
    const auto next = std::lower_bound(m_snapValues.begin(), m_snapValues.end(), value);
    if (next == m_snapValues.begin())
        return *next;
    if (next == m_snapValues.end())
        return m_snapValues.back();
    // Both ends returned above, so next has a predecessor here.
    const double before = *(next - 1);
    // Halfway between two positions goes to the upper one.
    return value - before < *next - value ? before : *next;
}

void CDiagramAxis::SetPixelSpan(double pixelOfMin, double pixelOfMax)
{
    m_pixelOfMin = pixelOfMin;
    m_pixelOfMax = pixelOfMax;
}

void CDiagramAxis::SetRange(double minimum, double maximum)
{
    m_min = minimum;
    m_max = maximum;
}

void CDiagramAxis::SetTitle(const CString& name, const CString& unit, int flags)
{
    m_name = name;
    m_unit = unit;
    m_flags = flags;
}

CString CDiagramAxis::GetTitle() const
{
    if (m_name.IsEmpty())
        return m_unit;
    if (m_unit.IsEmpty())
        return m_name;
    return m_name + " [" + m_unit + "]";
}

void CDiagramAxis::SetSnapValues(std::vector<double> values)
{
    // A NaN would break the ordering that std::sort and the later std::lower_bound rely on.
    std::erase_if(values, [](double v) { return !std::isfinite(v); });
    std::sort(values.begin(), values.end());
    m_snapValues = std::move(values);
}

void CDiagramAxis::MakeTicks(int maxTicks)
{
    m_ticks.clear();
    m_tickStep = 0.0;
    if (!(m_max > m_min) || !std::isfinite(m_max - m_min))
        return;
    if (IsTimeAxis()) {
        const std::vector<double> values = TimeTickValues(m_min, m_max, maxTicks, &m_tickStep);
        // Compares whole parts: a range of 1.9 to 2.1 gives 1 and 2, so withDate is true.
        const bool withDate = std::floor(m_min) != std::floor(m_max);
        for (double value : values)
            m_ticks.push_back({value, FormatTimeTick(value, m_tickStep, withDate)});
        return;
    }
    const bool exponent = (m_flags & DiagramAxisPosition) == 0;
    for (double value : NiceTickValues(m_min, m_max, maxTicks, &m_tickStep))
        m_ticks.push_back({value, FormatTickNumber(value, m_tickStep, exponent)});
}

} // namespace tessaro
