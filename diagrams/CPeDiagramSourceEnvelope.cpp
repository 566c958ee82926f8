/*
 * Reduces the pixels under an object's bounding rectangle to one pair of lowest and highest value
 * per row or column, and hands the pairs to a diagram point by point. ComputeDiagramEnvelope does
 * the scan; the class keeps the result in m_envelope, and GetEnvelope fills it on first use.
 * HandleAppMessage clears m_computed when values or appearance change, so the next reader scans
 * again. A walk over the points starts with BeginPoints and goes on with NextValue until the
 * handle becomes 0; both use m_index, so one source supports one walk at a time.
 */
#include "diagrams/CPeDiagramSourceEnvelope.h"

#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaRectObj.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagramSourceProf.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

// Entry 0 belongs to the first row or column of the clipped rectangle, not of the one passed in.
// If the image starts at column 0, a horizontal scan over columns -2 to 3 gives four entries, the
// first for column 0. A rectangle outside the image gives an empty envelope.
DiagramEnvelope ComputeDiagramEnvelope(const CThermo& thermo, const QRect& rect, bool vertical)
{
    DiagramEnvelope envelope;
    // Clipping comes first because valueAt indexes the result array without a range check of its
    // own.
    const QRect clipped = rect.normalized().intersected(thermo.GetImageRect());
    if (clipped.isEmpty())
        return envelope;
    const PixelValue* values = thermo.GetResultArray();
    const int width = thermo.GetWidth();
    // Reads the array row by row: with a width of 320, pixel (5, 2) is element 2 * 320 + 5 = 645.
    // Without an array the thermo object is asked for each pixel.
    const auto valueAt = [&](int x, int y) {
        return values ? FromPixel(values[std::size_t(y) * std::size_t(width) + std::size_t(x)])
                      : thermo.D(x, y);
    };
    // The outer index makes the entries and the inner one runs over the pixels reduced to a pair;
    // rows tells whether the outer index is y or x.
    const auto scan = [&](int outerFirst, int outerLast, int innerFirst, int innerLast, bool rows) {
        for (int outer = outerFirst; outer <= outerLast; ++outer) {
            double minimum = NoValue;
            double maximum = NoValue;
            for (int inner = innerFirst; inner <= innerLast; ++inner) {
                const double v = rows ? valueAt(inner, outer) : valueAt(outer, inner);
                // NaN needs its own test: comparisons with NaN are false, so std::min and std::max
                // would give results that depend on the order of the pixels.
                if (IsNoValue(v) || std::isnan(v))
                    continue;
                // The marker means that nothing was found yet, so the first valued pixel sets both
                // ends instead of being compared with the marker.
                minimum = IsNoValue(minimum) ? v : std::min(minimum, v);
                maximum = IsNoValue(maximum) ? v : std::max(maximum, v);
            }
            // Added even when no pixel had a value, so that the index of an entry stays equal to
            // its distance from the first scanned row or column.
            envelope.emplace_back(minimum, maximum);
        }
    };
    if (vertical)
        scan(clipped.top(), clipped.bottom(), clipped.left(), clipped.right(), true);
    else
        scan(clipped.left(), clipped.right(), clipped.top(), clipped.bottom(), false);
    return envelope;
}

CPeDiagramSourceEnvelope::CPeDiagramSourceEnvelope(AnaObject* object)
    : CPeDiagramSourceImpl(object), m_plotter(1.0, 0x40C040, 0xC04040, 0x4040C1)
{
    SetSmoothedPlotter(m_plotter);
}

AnaRectObj* CPeDiagramSourceEnvelope::GetRectangle() const
{
    return dynamic_cast<AnaRectObj*>(m_object);
}

// An object that is not an AnaRectObj counts as a horizontal scan.
bool CPeDiagramSourceEnvelope::IsVerticalScan() const
{
    const AnaRectObj* rectangle = GetRectangle();
    return rectangle && rectangle->GetVerticalScan();
}

void CPeDiagramSourceEnvelope::Compute()
{
    if (m_computed)
        return;
    m_envelope.clear();
    const CThermo* thermo = m_object ? m_object->GetThermo() : nullptr;
    if (thermo)
        m_envelope = ComputeDiagramEnvelope(*thermo, GetAnaObjectBoundingRect(*m_object), IsVerticalScan());
    // Also set when there was no object or no thermo, so an empty envelope is kept as well until
    // HandleAppMessage clears the flag.
    m_computed = true;
}

// The reference points into the cache, which a later scan overwrites.
const DiagramEnvelope& CPeDiagramSourceEnvelope::GetEnvelope()
{
    Compute();
    return m_envelope;
}

int CPeDiagramSourceEnvelope::GetSpan() const
{
    if (!m_object)
        return 0;
    const QRect rect = GetAnaObjectBoundingRect(*m_object);
    return IsVerticalScan() ? rect.height() : rect.width();
}

// Without a coordinate system a pixel counts as 1.0, so the length equals the span. A vertical
// scan moves along y and therefore uses the y scale.
double CPeDiagramSourceEnvelope::GetWorldLength() const
{
    const CCoordinateSystem* system =
        m_object && m_object->GetOwner() ? m_object->GetOwner()->GetCoordinateSystem() : nullptr;
    const double perPixel = !system            ? 1.0
                            : IsVerticalScan() ? system->GetYUnitsPerPixel()
                                               : system->GetXUnitsPerPixel();
    return GetSpan() * perPixel;
}

// The span is 11 rows and a row is 2 units high, for example: the length is 22, and index 5 lies
// at 5 * 22 / 10 = 11, or at 6 in the pixel unit.
double CPeDiagramSourceEnvelope::GetPosition(int index)
{
    return GetDiagramPosition(index, GetSpan(), GetWorldLength(), IsPixelUnit());
}

void CPeDiagramSourceEnvelope::GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name)
{
    GetValueOverPositionAxisText(valueAxis, axisFlags, unit, name);
}

bool CPeDiagramSourceEnvelope::GetAxisRange(double& minimum, double& maximum, bool valueAxis)
{
    if (valueAxis)
        return GetObjectValueRange(minimum, maximum);
    const DiagramEnvelope& envelope = GetEnvelope();
    minimum = GetPosition(0);
    // With an empty envelope the index is held at 0, so both ends of the range are the same
    // position.
    maximum = GetPosition(std::max(int(envelope.size()) - 1, 0));
    return true;
}

// The handle is just a flag here: 1 while points are left, 0 when there are none.
DiagramPointHandle CPeDiagramSourceEnvelope::BeginPoints()
{
    m_index = 0;
    return GetEnvelope().empty() ? 0 : 1;
}

// The handle becomes 0 together with the last point, so the caller has to use the values delivered
// with that 0. Entries without a value are not skipped; they are passed on as the no-value marker.
void CPeDiagramSourceEnvelope::NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2)
{
    const DiagramEnvelope& envelope = GetEnvelope();
    const int n = int(envelope.size());
    // Reached when the envelope is empty or has shrunk since the last call; x, y and y2 then keep
    // what they held.
    if (m_index >= n) {
        m_index = 0;
        *handle = 0;
        return;
    }
    *x = GetPosition(m_index);
    *y = envelope[std::size_t(m_index)].first;
    *y2 = envelope[std::size_t(m_index)].second;
    if (++m_index >= n) {
        m_index = 0;
        *handle = 0;
    }
}

namespace {
CString ScanText(bool vertical)
{
    return vertical ? TranslateText("S0132", "vertical") : TranslateText("S0133", "horizontal");
}
} // namespace

void CPeDiagramSourceEnvelope::GetSourceInfo(CString* caption, bool* twoValues, bool* valueOnX)
{
    if (caption)
        *caption = GetAnaObjectCaption(m_object, false) + ": " + ScanText(IsVerticalScan());
    if (twoValues)
        *twoValues = true;
    if (valueOnX)
        *valueOnX = false;
}

bool CPeDiagramSourceEnvelope::GetTableRow(int row, CString& name, CString& value, ColorRef& colour,
                                           bool header)
{
    if (!m_object)
        return false;
    if (!header)
        return GetDiagramStatisticsRow(m_object, row, name, value, colour);
    switch (row) {
    case 0:
        name = TranslateText("S0134", "Scan") + ":";
        value = ScanText(IsVerticalScan());
        return true;
    case 1: {
        // The length is the position of the last entry: with 11 entries in the pixel unit, index
        // 10 gives 11.
        const int n = int(GetEnvelope().size());
        CDecimalByLocale decimal(true);
        name = TranslateText("S0128", "Len") + ":";
        value = FormatString("%.2f %s", GetPosition(std::max(n - 1, 0)),
                             GetDiagramLengthUnit(m_object, nullptr).GetString());
        return true;
    }
    case 2:
        return GetCaptionRow(name, value);
    default:
        return false;
    }
}

int CPeDiagramSourceEnvelope::HandleAppMessage(const AppMessage& message)
{
    int result = CPeDiagramSourceImpl::HandleAppMessage(message);
    if (message.type == AppMsg::DiagramDisplaySwitched &&
        message.DataOf<AppMsg::DiagramDisplaySwitched>() == m_object)
        result = DiagramChangeValues;
    // A change of appearance drops the cache just as a change of values does; other codes leave it
    // in place.
    if (result == DiagramChangeValues || result == DiagramChangeAppearance)
        m_computed = false;
    return result;
}

} // namespace tessaro
