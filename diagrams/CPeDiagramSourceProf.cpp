/*
 * Supplies the values along a line as a curve over their position, and a second source that draws
 * the line's threshold across the same positions. The curve reads the values from the bound object
 * on each call and keeps only m_index, which BeginPoints sets and NextValue advances past entries
 * without a value. The threshold source holds a reference to the curve's source and asks it for
 * the axis range, so it must not be used after that source is gone. The free functions for
 * positions, length units and statistics rows also serve the envelope and histogram sources.
 */
#include "diagrams/CPeDiagramSourceProf.h"

#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaProfObj.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ValueText.h"

#include <QApplication>
#include <QPalette>

namespace tessaro {

namespace {

// GetValues returns a reference, so it needs a vector that outlives the call when there is no
// profile.
const std::vector<double> kNoValues;

// The index of the first valued entry from `from`, or the count when none is left.
int NextValued(const std::vector<double>& values, int from)
{
    const int n = int(values.size());
    while (from < n && IsNoValue(values[std::size_t(from)]))
        ++from;
    // A start at or behind the end comes back unchanged, so callers test the result against the
    // count before they use it as an index.
    return from;
}

} // namespace

double GetDiagramPosition(int index, int count, double worldLength, bool pixelUnit)
{
    if (pixelUnit)
        return index + 1;
    return count > 1 ? index * worldLength / (count - 1) : 0.0;
}

// An object without an owner or a coordinate system is treated as measured in pixels. The flag is
// optional and may be passed as null.
CString GetDiagramLengthUnit(const AnaObject* object, bool* pixelUnit)
{
    const CCoordinateSystem* system =
        object && object->GetOwner() ? object->GetOwner()->GetCoordinateSystem() : nullptr;
    const bool pixels = !system || system->GetUnit(-1).IsPixel();
    if (pixelUnit)
        *pixelUnit = pixels;
    return system ? system->GetUnit(-1).GetName(true) : CString("pixel");
}

bool GetDiagramStatisticsRow(const AnaObject* object, int row, CString& name, CString& value,
                             ColorRef& colour)
{
    // The row is checked first because it indexes the three tables below.
    if (!object || row < 0 || row > 2)
        return false;
    double values[3] = {0.0, 0.0, 0.0};
    // The minimum goes to slot 1 and the maximum to slot 0, so that the slots have the same order
    // as the keys, texts and colours.
    object->GetMinMaxAvg(values[1], values[0], values[2]);
    static const char* const keys[3] = {"S0055", "S0053", "S0054"};
    static const char* const texts[3] = {"Max", "Min", "Avg"};
    static const ColorRef colours[3] = {DiagramColorMax, DiagramColorMin, DiagramColorAvg};
    // Row 0 is the maximum, row 1 the minimum.
    const double shown = row == 0 ? values[0] : row == 1 ? values[1] : values[2];
    name = TranslateText(keys[row], texts[row]);
    value = T2SU(object->GetThermo(), shown, -1, true);
    colour = colours[row];
    return true;
}

CPeDiagramSourceProf::CPeDiagramSourceProf(AnaObject* object, bool thick, long colour)
    : CPeDiagramSourceImpl(object), m_plotter(false, thick ? 2.0 : 1.0, 0)
{
    // Replaces the colour 0 given to the plotter above and decides whether the curve gets a
    // gradient.
    SetCurveColor(colour);
    SetSmoothedPlotter(m_plotter);
}

// May be called again later: both branches set the plain colour and the gradient, so nothing is
// left over from the previous choice.
void CPeDiagramSourceProf::SetCurveColor(long colour)
{
    if (colour == ColorByTemperature) {
        const QColor text = QApplication::palette().color(QPalette::ButtonText);
        m_plotter.SetColor(QColorToColorRef(text));
        m_plotter.SetGradientColor(this, 1);
    } else {
        m_plotter.SetColor(ColorRef(colour));
        // Passing null takes away the gradient source that an earlier colouring by temperature may
        // have set.
        m_plotter.SetGradientColor(nullptr, 1);
    }
}

AnaProfObj* CPeDiagramSourceProf::GetProfile() const
{
    return dynamic_cast<AnaProfObj*>(m_object);
}

const std::vector<double>& CPeDiagramSourceProf::GetValues() const
{
    const AnaProfObj* profile = GetProfile();
    return profile ? profile->GetValues() : kNoValues;
}

double CPeDiagramSourceProf::GetWorldLength() const
{
    const AnaProfObj* profile = GetProfile();
    return profile ? GetLineWorldLength(*profile) : 0.0;
}

double CPeDiagramSourceProf::GetPosition(int index) const
{
    return GetDiagramPosition(index, GetValueCount(), GetWorldLength(), IsPixelUnit());
}

void CPeDiagramSourceProf::GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name)
{
    GetValueOverPositionAxisText(valueAxis, axisFlags, unit, name);
}

bool CPeDiagramSourceProf::GetAxisRange(double& minimum, double& maximum, bool valueAxis)
{
    if (valueAxis)
        return GetObjectValueRange(minimum, maximum);
    // The range covers the whole line, even where values are missing at its ends. Without values
    // the pixel range is 1 to 1, because the maximum is kept at 1 or more.
    const int n = GetValueCount();
    if (IsPixelUnit()) {
        minimum = 1.0;
        maximum = std::max(n, 1);
    } else {
        minimum = 0.0;
        maximum = GetWorldLength();
    }
    return true;
}

DiagramPointHandle CPeDiagramSourceProf::BeginPoints()
{
    // Skips entries without a value at the start; if none has one, the index equals the count and
    // the walk ends before it begins.
    m_index = NextValued(GetValues(), 0);
    return m_index < GetValueCount() ? 1 : 0;
}

// Entries without a value are left out, but x comes from the index among all entries, so a gap
// keeps its width: the values 20, none and 22 give points at 1 and 3 in the pixel unit.
void CPeDiagramSourceProf::NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2)
{
    const std::vector<double>& values = GetValues();
    const int n = int(values.size());
    if (m_index >= n) {
        m_index = 0;
        *handle = 0;
        return;
    }
    *x = GetDiagramPosition(m_index, n, GetWorldLength(), IsPixelUnit());
    *y = *y2 = values[std::size_t(m_index)];
    // Searching ahead finds out whether this was the last valued entry, so the handle can become 0
    // together with its point.
    m_index = NextValued(values, m_index + 1);
    if (m_index >= n) {
        m_index = 0;
        *handle = 0;
    }
}

bool CPeDiagramSourceProf::GetTableRow(int row, CString& name, CString& value, ColorRef& colour, bool header)
{
    const AnaProfObj* profile = GetProfile();
    if (!profile)
        return false;
    // The header rows describe the line itself: its end points, its length and the caption. The
    // other rows hold the statistics and the threshold.
    if (header) {
        switch (row) {
        case 0: {
            name = CString();
            const std::vector<QPoint>& points = profile->GetPoints();
            if (!points.empty()) {
                const QPoint first = points.front();
                const QPoint last = points.back();
                // A line from (10, 20) to (110, 20) is written as "10;20 110;20".
                value = FormatString("%d;%d %d;%d", first.x(), first.y(), last.x(), last.y());
            } else {
                value = CString();
            }
            return true;
        }
        case 1: {
            CDecimalByLocale decimal(true);
            name = TranslateText("S0128", "Len") + ":";
            value =
                FormatString("%g %s", GetWorldLength(), GetDiagramLengthUnit(m_object, nullptr).GetString());
            return true;
        }
        case 2:
            return GetCaptionRow(name, value);
        default:
            return false;
        }
    }
    // The threshold has to be answered before the call below, which refuses rows above 2.
    if (row == 3) {
        if (!profile->HasThreshold())
            return false;
        name = TranslateText("TA002642", "Threshold");
        value = T2SU(profile->GetThermo(), profile->GetThreshold(), -1, true);
        colour = DiagramColorThreshold;
        return true;
    }
    return GetDiagramStatisticsRow(m_object, row, name, value, colour);
}

// Binds to the same object as the curve. The curve's source is held by reference and is not owned.
DiagramSourceProfThreshold::DiagramSourceProfThreshold(CPeDiagramSourceProf& profile)
    : CPeDiagramSourceImpl(profile.GetBoundObject()), m_profile(profile), m_plotter(true, 2.0, Color)
{
    SetSmoothedPlotter(m_plotter);
}

void DiagramSourceProfThreshold::GetAxisText(bool, int& axisFlags, CString&, CString&)
{
    axisFlags = 0;
}

// Starts from the curve's range and widens the value axis so that the threshold keeps a tenth of
// that range as distance. Values from 20 to 30 with a threshold of 35 give 20 to 36, while a
// threshold of 25 changes nothing.
bool DiagramSourceProfThreshold::GetAxisRange(double& minimum, double& maximum, bool valueAxis)
{
    if (!m_profile.GetAxisRange(minimum, maximum, valueAxis))
        return false;
    const AnaProfObj* profile = m_profile.GetProfile();
    if (valueAxis && profile && profile->HasThreshold()) {
        const double threshold = profile->GetThreshold();
        const double d = (maximum - minimum) / 10.0;
        minimum = std::min(minimum, threshold - d);
        maximum = std::max(maximum, threshold + d);
    }
    return true;
}

// The handle itself holds the progress: 1 means that the left end is next, 2 the right end, 0 that
// the line is finished.
DiagramPointHandle DiagramSourceProfThreshold::BeginPoints()
{
    const AnaProfObj* profile = m_profile.GetProfile();
    return profile && profile->HasThreshold() ? 1 : 0;
}

// Two calls draw the line, the first at the lower end of the position range and the second at the
// upper end, both at the height of the threshold. No member is needed to remember the place.
void DiagramSourceProfThreshold::NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2)
{
    double minimum = 0.0, maximum = 0.0;
    m_profile.GetAxisRange(minimum, maximum, false);
    if (*handle == 1) {
        *x = minimum;
        *handle = 2;
    } else {
        *x = maximum;
        *handle = 0;
    }
    const AnaProfObj* profile = m_profile.GetProfile();
    *y = *y2 = profile ? profile->GetThreshold() : 0.0;
}

int DiagramSourceProfThreshold::HandleAppMessage(const AppMessage& message)
{
    // The line spans the whole position range, so a change of the object's geometry moves its ends
    // and has to count as a change of values.
    if (message.type == AppMsg::ObjectChanged && message.DataOf<AppMsg::ObjectChanged>() == m_object &&
        message.param == ObjectChangeAspect::Geometry)
        return DiagramChangeValues;
    return CPeDiagramSourceImpl::HandleAppMessage(message);
}

} // namespace tessaro
