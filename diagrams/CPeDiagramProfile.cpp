/*
 * Draws the values along a line as curves and puts cursors on them that follow the line's markers.
 * A cursor's position is an index into the main profile's values, not a pixel or a length.
 * Position2I and I2Position translate between that index and the screen by way of the axis, and
 * the details rows read every profile at the same index. Without a main profile the cursors fall
 * back to neutral results.
 */
#include "diagrams/CPeDiagramProfile.h"

#include "analysis/AnaProfObj.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeChartData.h"
#include "diagrams/CPeDiagramSourceProf.h"
#include "platform/dravune/CDiagramAxis.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tessaro {

void CPeDiagramProfile::BindObject(AnaObject* object, const std::vector<AnaObject*>& objects)
{
    if (!AcceptsObject(object))
        return;
    CPeDiagram::BindObject(object, objects);
    // Cursors come after the base class has bound the object, since they look up the main source
    // through the diagram.
    ReplaceLineCursors(*this, object, GetCursorFactory());
}

CString CPeDiagramProfile::GetTypeName() const
{
    return TranslateText("S0165", "Profile");
}

bool CPeDiagramProfile::AcceptsObject(const AnaObject* object) const
{
    return object && GetAnaObjectFamily(object) == AnaFamilyLine;
}

// A single curve is coloured by temperature unless its chart data exists and switches that off;
// otherwise the given colour is used. The list takes ownership of what is added.
void CPeDiagramProfile::AddSource(AnaObject* object, bool single, bool main, ColorRef colour,
                                  CPeDiagramSourceList& list)
{
    long curveColour = long(colour);
    if (single) {
        const CPeChart::ChartData* data = GetChartData(object, false);
        if (!data || data->temperature_colors)
            curveColour = CPeDiagramSourceProf::ColorByTemperature;
    }
    auto* source = new CPeDiagramSourceProf(object, main, curveColour);
    list.AddSource(source, main);
    // The threshold is built from the curve's source and added as not main, so the main source
    // remains the curve.
    if (main)
        list.AddSource(new DiagramSourceProfThreshold(*source), false);
}

std::vector<CPeDiagramSourceProf*> CPeDiagramProfile::GetProfileSources() const
{
    std::vector<CPeDiagramSourceProf*> out;
    for (CPeDiagramSource* source : m_sources.GetSources())
        if (auto* profile = dynamic_cast<CPeDiagramSourceProf*>(source))
            out.push_back(profile);
    return out;
}

CPeDiagramSourceProf* CPeDiagramProfile::GetMainProfileSource() const
{
    return dynamic_cast<CPeDiagramSourceProf*>(m_sources.GetMainPeSource());
}

PeDiagramLineCursorFactory CPeDiagramProfile::GetCursorFactory()
{
    // The factory captures this, and each cursor keeps a reference to the diagram, so neither may
    // outlive it.
    return [this](AnaLineMarkerPtr marker) {
        return CRefcountPtr<PeDiagramLineCursor>(new DiagramProfileCursor(*this, std::move(marker)));
    };
}

DiagramProfileCursor::DiagramProfileCursor(CPeDiagramProfile& diagram, AnaLineMarkerPtr marker)
    : PeDiagramLineCursor(*diagram.GetColorer(), std::move(marker)), m_diagram(diagram)
{}

int DiagramProfileCursor::GetIndex() const
{
    const CPeDiagramSourceProf* main = m_diagram.GetMainProfileSource();
    const int n = main ? main->GetValueCount() : 0;
    if (n <= 0)
        return -1;
    return std::clamp(int(GetPosition()), 0, n - 1);
}

int DiagramProfileCursor::Position2I(double position, const IAxis& axis)
{
    const CPeDiagramSourceProf* main = m_diagram.GetMainProfileSource();
    if (!main)
        return INT_MIN;
    return CDiagramCursor::Position2I(main->GetPosition(int(position)), axis);
}

double DiagramProfileCursor::I2Position(int pixel, const IAxis& axis)
{
    const CPeDiagramSourceProf* main = m_diagram.GetMainProfileSource();
    const int n = main ? main->GetValueCount() : 0;
    if (n <= 0)
        return 0.0;
    const double value = axis.PixelToValue(pixel);
    double index = 0.0;
    if (main->IsPixelUnit()) {
        index = std::round(value - 1.0);
    } else {
        const double length = main->GetWorldLength();
        index = length > 0.0 ? std::round(value / length * (n - 1)) : 0.0;
    }
    // std::clamp would let a NaN through, and the later cast to int would be undefined.
    if (!std::isfinite(index))
        index = 0.0;
    return std::clamp(index, 0.0, double(n - 1));
}

ColorRef DiagramProfileCursor::GetColor()
{
    const CPeDiagramSourceProf* main = m_diagram.GetMainProfileSource();
    const int index = GetIndex();
    const AnaObject* object = m_diagram.GetBoundObject();
    if (main && object && index >= 0) {
        const double value = main->GetValues()[std::size_t(index)];
        double minimum = 0.0, maximum = 0.0, average = 0.0;
        object->GetMinMaxAvg(minimum, maximum, average);
        if (!IsNoValue(value)) {
            // The minimum is tested first, so on a flat line, where both tests match, its colour
            // wins.
            if (!IsNoValue(minimum) && std::abs(value - minimum) <= 1e-5)
                return 0xFF0000;
            if (!IsNoValue(maximum) && std::abs(value - maximum) <= 1e-5)
                return 0x0000FF;
        }
    }
    return CDiagramCursor::GetColor();
}

// Row counts only the profiles that have a value at the cursor's index, last added first. At index
// 40, profiles of 30, 50 and 60 values added in that order give row 0 to the third, row 1 to the
// second, and false for row 2.
bool DiagramProfileCursor::GetInfoString(int row, CString& name, CString& value, ColorRef& colour)
{
    const int index = int(GetPosition());
    const std::vector<CPeDiagramSource*> sources = m_diagram.GetSourceList().GetSources();
    const bool several = sources.size() > 1;
    int found = 0;
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
        auto* profile = dynamic_cast<CPeDiagramSourceProf*>(*it);
        if (!profile || index < 0 || index >= profile->GetValueCount())
            continue;
        if (found++ != row)
            continue;
        name = GetLabel();
        if (several && profile->GetBoundObject())
            name += profile->GetBoundObject()->GetLabelText(false);
        value =
            T2SU(profile->GetBoundObject()->GetThermo(), profile->GetValues()[std::size_t(index)], -1, true);
        colour = profile->GetPlotter()->GetColor();
        return true;
    }
    return false;
}

} // namespace tessaro
