/*
 * Feeds an object's histogram to a diagram as density in percent over the measured value, and
 * supplies the axis texts, axis ranges and details rows that go with it. The histogram is fetched
 * from the bound object on each call and not copied, so the points follow the object's current
 * state. Only m_bin is kept between calls: BeginPoints sets it to the first bin that is not empty,
 * and NextValue moves it to the next such bin until the handle becomes 0.
 */
#include "diagrams/CPeDiagramSourceHist.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectOwner.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagramSourceProf.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/norvaly/CHistogram.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>

namespace tessaro {

bool GetTrimmedHistogramRange(const CHistogram& histogram, double& minimum, double& maximum)
{
    const int count = histogram.GetBinCount();
    if (histogram.IsEmpty() || count <= 0)
        return false;
    // The limit shrinks with the number of bins: 100 bins give 0.05 / 100 = 0.0005. The two
    // searches then run inwards, from the first bin upwards and from the last bin downwards.
    const double t = 0.05 / count;
    const int low = histogram.GetLargeBinIndex(t, 1, 0, 1);
    const int high = histogram.GetLargeBinIndex(t, 1, count - 1, -1);
    if (low < 0 || high < 0)
        return false;
    minimum = histogram.GetValue(low);
    // One past the last kept bin is its upper edge. With 100 bins and high = 99 this asks for
    // value 100, the end of the histogram; std::min keeps the index from going beyond that.
    maximum = histogram.GetValue(std::min(high + 1, count));
    return true;
}

// The width and the colour apply to the line only. The filled form ignores both and takes its
// colours from this source through the gradient.
CPeDiagramSourceHist::CPeDiagramSourceHist(AnaObject* object, bool trapezium, bool thick, ColorRef colour)
    : CPeDiagramSourceImpl(object)
{
    if (trapezium) {
        m_plotter = std::make_unique<CPlotterTrapezium>(false);
        m_plotter->SetGradientColor(this, 0);
    } else {
        m_plotter = std::make_unique<CPlotterLine>(false, thick ? 2.0 : 1.0, colour);
    }
    SetSmoothedPlotter(*m_plotter);
}

AnaHistObj* CPeDiagramSourceHist::GetArea() const
{
    return dynamic_cast<AnaHistObj*>(m_object);
}

// The pointer leads into the bound object and is not owned here; it is null when the object is no
// AnaHistObj.
const CHistogram* CPeDiagramSourceHist::GetHistogram() const
{
    const AnaHistObj* area = GetArea();
    return area ? &area->GetHistogram() : nullptr;
}

void CPeDiagramSourceHist::GetAxisText(bool valueAxis, int&, CString& unit, CString& name)
{
    // The value axis carries the density here, while the measured quantity lies on the other axis.
    if (valueAxis) {
        unit = "%";
        name = TranslateText("S0129", "Density");
        return;
    }
    unit = ValueUnit(m_object ? m_object->GetThermo() : nullptr);
    name = ValueName(m_object ? m_object->GetThermo() : nullptr, false);
}

bool CPeDiagramSourceHist::GetAxisRange(double& minimum, double& maximum, bool valueAxis)
{
    const CHistogram* histogram = GetHistogram();
    if (valueAxis) {
        double smallest = 0.0, largest = 0.0;
        if (histogram)
            histogram->GetMinMaxDensity(smallest, largest);
        minimum = 0.0;
        // Leaves 5 % of room above the highest bin: a density of 0.2 gives 0.2 * 100 * 1.05 = 21,
        // while 0.97 would give 101.85 and is held at 100.
        maximum = std::clamp(largest * 100.0 * 1.05, 0.0, 100.0);
        return true;
    }
    // Bound type 0 takes the range of the image. Other types take the trimmed range, which fails
    // without a histogram or when no bin reaches the limit.
    if (m_boundType == 0) {
        GetImageRange(minimum, maximum);
        return true;
    }
    return histogram && GetTrimmedHistogramRange(*histogram, minimum, maximum);
}

DiagramPointHandle CPeDiagramSourceHist::BeginPoints()
{
    const CHistogram* histogram = GetHistogram();
    if (!histogram || histogram->IsEmpty()) {
        m_bin = 0;
        return 0;
    }
    m_bin = histogram->GetNotEmptyBinIndex(0, 1);
    // A search without a hit resets m_bin, so that no index out of range is left for NextValue.
    if (m_bin < 0 || m_bin >= histogram->GetBinCount()) {
        m_bin = 0;
        return 0;
    }
    return 1;
}

// Gives the middle of the bin as x: a bin from 20.0 to 20.5 is drawn at 20.25. Both y values are
// the same because there is one density per bin.
void CPeDiagramSourceHist::NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2)
{
    const CHistogram* histogram = GetHistogram();
    const int count = histogram ? histogram->GetBinCount() : 0;
    if (m_bin < 0 || m_bin >= count) {
        m_bin = 0;
        *handle = 0;
        return;
    }
    *x = (histogram->GetValue(m_bin) + histogram->GetValue(m_bin + 1)) / 2.0;
    *y = *y2 = histogram->GetDensity(m_bin) * 100.0;
    // Looks ahead for the next filled bin, so that the handle can become 0 along with the last
    // point. The test against count keeps the search from starting behind the last bin.
    const int next = m_bin + 1 < count ? histogram->GetNotEmptyBinIndex(m_bin + 1, 1) : -1;
    if (next < 0 || next >= count) {
        m_bin = 0;
        *handle = 0;
    } else {
        m_bin = next;
    }
}

void CPeDiagramSourceHist::GetSourceInfo(CString* caption, bool* twoValues, bool* valueOnX)
{
    // The base class fills in the answers first; only the one for the value axis is then replaced,
    // since x holds the measured value here.
    CPeDiagramSourceImpl::GetSourceInfo(caption, twoValues, valueOnX);
    if (valueOnX)
        *valueOnX = true;
}

bool CPeDiagramSourceHist::GetTableRow(int row, CString& name, CString& value, ColorRef& colour, bool header)
{
    const AnaHistObj* area = GetArea();
    if (!area)
        return false;
    if (!header)
        return GetDiagramStatisticsRow(m_object, row, name, value, colour);
    switch (row) {
    case 0: {
        const CCoordinateSystem* system =
            area->GetOwner() ? area->GetOwner()->GetCoordinateSystem() : nullptr;
        // Without a coordinate system each pixel counts as 1.0, so the number shown is the pixel
        // count. With 0.04 per pixel, 250 pixels give 10.
        const double pixelArea = system ? system->OnePixelArea() : 1.0;
        CDecimalByLocale decimal(true);
        name = TranslateText("S0131", "S") + ":";
        value = FormatString("%.7g %s", pixelArea * double(area->GetHistogram().GetPixelCount()),
                             GetDiagramLengthUnit(m_object, nullptr).GetString());
        return true;
    }
    case 1: {
        double emissivity = 1.0, ambient = 0.0;
        area->GetEmissivityAndAmbient(emissivity, ambient);
        CDecimalByLocale decimal(true);
        name = TranslateText("S0130", "E") + ":";
        value = FormatString("%.2f", emissivity);
        return true;
    }
    case 2:
        return GetCaptionRow(name, value);
    default:
        return false;
    }
}

} // namespace tessaro
