/*
 * Turns the results of an analysis object into numbers addressed by measurement code. Bind has the
 * object evaluated on the given picture and then calls the subclass's Update, which copies the
 * results into fields; GetValue reads those fields without going back to the object. Names do go
 * back to it, so a bound object must outlive the probe and its clones. Codes that differ between
 * the temperature and signal sets are compared through Code, while counts and the relative area
 * are compared as they are.
 */
#include "probes/ThermoProbeObject.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "app/SharedHelpers.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ThermoProbeTypes.h"

namespace tessaro {

namespace {

bool Answer(double result, double& value)
{
    value = result;
    return true;
}

// A refused code also sets the value to 0, so callers must use the return value to tell this from
// a measured 0.
bool NoAnswer(double& value)
{
    value = 0.0;
    return false;
}

} // namespace

ThermoProbeObject::ThermoProbeObject(CThermo* image)
    : m_image(image), m_temperatureSet(!image || image->IsTemperatureSelected())
{}

bool ThermoProbeObject::Bind(AnaObject* object, AnaFilterList& filters, bool evaluationFlag,
                             FilterOutsideAccess& access, CThermo& picture, QRect* written)
{
    // Cleared before the early return, so that a refused bind reports an empty rectangle and not
    // the caller's old one.
    if (written)
        *written = QRect();
    // A refused bind keeps the previous object and results.
    if (!m_image || !object)
        return false;
    m_object = object;
    bool changed = false;
    // An object without its own filter list is calculated directly on the picture: the image's
    // filters are not run for it, and the answer is false with an empty rectangle.
    if (AnaFilterList* own = object->GetFilters())
        changed = EvaluateObjectThroughFiltersInPlace(*own, *object, filters, evaluationFlag, picture, access,
                                                      written);
    else
        object->Calculate(picture);
    // This must come after the evaluation and after m_object is set, because Update copies the
    // results from that object.
    Update();
    return changed;
}

CString ThermoProbeObject::GetName() const
{
    return JoinProbeName(GetObjectName(), GetDisplayTypeName());
}

CString ThermoProbeObject::GetObjectName() const
{
    return m_object ? m_object->GetLabelText(false) : CString();
}

int ThermoProbeObject::Code(int temperatureCode) const
{
    return MeasurementCodeForUnit(temperatureCode, m_temperatureSet);
}

// ---- Spot ---------------------------------------------------------------------------------------

std::unique_ptr<ThermoProbeObject> ThermoProbeObjectSpot::Clone() const
{
    // The copy takes the results by value but shares the object pointer, so a later Bind of either
    // probe does not change the other's numbers.
    return std::make_unique<ThermoProbeObjectSpot>(*this);
}

int ThermoProbeObjectSpot::GetType() const
{
    return ThermoProbeTypePoint;
}

int ThermoProbeObjectSpot::GetDefaultMeasurement() const
{
    return Code(ThermoProbeMeasurementValue);
}

bool ThermoProbeObjectSpot::IsMeasurementSupported(int code) const
{
    // Only the plain value is listed as supported, although GetValue also answers the minimum,
    // maximum and average codes for groups.
    return code == Code(ThermoProbeMeasurementValue);
}

bool ThermoProbeObjectSpot::GetValue(int code, double& value) const
{
    // A spot's minimum, maximum and average are its value (groups of spots ask for them).
    for (int each = ThermoProbeMeasurementValue; each <= ThermoProbeMeasurementAvg; ++each)
        if (code == Code(each))
            return Answer(m_value, value);
    return NoAnswer(value);
}

CString ThermoProbeObjectSpot::GetInternalTypeName() const
{
    return InternalName(ThermoProbeTypePoint);
}

CString ThermoProbeObjectSpot::GetDisplayTypeName() const
{
    return TranslateText("WD0299", "Spot");
}

void ThermoProbeObjectSpot::Update()
{
    // The cast gives null for an unbound probe or another kind of object. The value then stays as
    // it was, 0 at first, and GetValue still answers it with true.
    if (const auto* spot = dynamic_cast<const AnaPointObj*>(m_object))
        m_value = spot->GetSpotValue();
}

// ---- Line ---------------------------------------------------------------------------------------

std::unique_ptr<ThermoProbeObject> ThermoProbeObjectLine::Clone() const
{
    return std::make_unique<ThermoProbeObjectLine>(*this);
}

int ThermoProbeObjectLine::GetType() const
{
    return ThermoProbeTypeLine;
}

int ThermoProbeObjectLine::GetDefaultMeasurement() const
{
    return Code(ThermoProbeMeasurementMax);
}

bool ThermoProbeObjectLine::IsMeasurementSupported(int code) const
{
    // The loop relies on the codes from minimum to maximum deviation being consecutive and on
    // GetValue answering each one; a code inserted between them needs a branch there too.
    for (int each = ThermoProbeMeasurementMin; each <= ThermoProbeMeasurementMaxDeviation; ++each)
        if (code == Code(each))
            return true;
    return code == ThermoProbeMeasurementPeakCount || code == ThermoProbeMeasurementValleyCount;
}

bool ThermoProbeObjectLine::GetValue(int code, double& value) const
{
    if (code == Code(ThermoProbeMeasurementMin))
        return Answer(m_minimum, value);
    if (code == Code(ThermoProbeMeasurementMax))
        return Answer(m_maximum, value);
    if (code == Code(ThermoProbeMeasurementAvg))
        return Answer(m_average, value);
    // The deviation is not stored but worked out on request from the three kept results, so it
    // always matches them.
    if (code == Code(ThermoProbeMeasurementMaxDeviation))
        return Answer(GetMaxDeviation(m_minimum, m_maximum, m_average), value);
    // Peak and valley counts are the same in both sets, so their codes are not passed through
    // Code.
    if (code == ThermoProbeMeasurementPeakCount)
        return Answer(m_peaks, value);
    if (code == ThermoProbeMeasurementValleyCount)
        return Answer(m_valleys, value);
    return NoAnswer(value);
}

CString ThermoProbeObjectLine::GetInternalTypeName() const
{
    return InternalName(ThermoProbeTypeLine);
}

CString ThermoProbeObjectLine::GetDisplayTypeName() const
{
    return TranslateText("S0040", "Line");
}

void ThermoProbeObjectLine::Update()
{
    const auto* line = dynamic_cast<const AnaProfObj*>(m_object);
    if (!line)
        return;
    // The order is minimum, maximum, average, while the fields are declared with the average in
    // the middle; all three are doubles, so a swap would compile unnoticed.
    line->GetMinMaxAvg(m_minimum, m_maximum, m_average);
    line->GetPeakValleyCounts(&m_peaks, &m_valleys);
}

// ---- Area ---------------------------------------------------------------------------------------

std::unique_ptr<ThermoProbeObject> ThermoProbeObjectArea::Clone() const
{
    return std::make_unique<ThermoProbeObjectArea>(*this);
}

int ThermoProbeObjectArea::GetType() const
{
    return ThermoProbeTypeArea;
}

int ThermoProbeObjectArea::GetDefaultMeasurement() const
{
    return Code(ThermoProbeMeasurementMax);
}

bool ThermoProbeObjectArea::IsMeasurementSupported(int code) const
{
    // The range runs on to the standard deviation, which a line does not offer; GetValue needs a
    // branch for each code in it.
    for (int each = ThermoProbeMeasurementMin; each <= ThermoProbeMeasurementStdDeviation; ++each)
        if (code == Code(each))
            return true;
    return code == ThermoProbeMeasurementPixelCount || code == ThermoProbeMeasurementRelativeArea;
}

bool ThermoProbeObjectArea::GetValue(int code, double& value) const
{
    if (code == Code(ThermoProbeMeasurementMin))
        return Answer(m_minimum, value);
    if (code == Code(ThermoProbeMeasurementMax))
        return Answer(m_maximum, value);
    if (code == Code(ThermoProbeMeasurementAvg))
        return Answer(m_average, value);
    if (code == Code(ThermoProbeMeasurementMaxDeviation))
        return Answer(GetMaxDeviation(m_minimum, m_maximum, m_average), value);
    if (code == Code(ThermoProbeMeasurementStdDeviation))
        return Answer(m_stdDeviation, value);
    if (code == ThermoProbeMeasurementPixelCount)
        return Answer(m_pixelCount, value);
    // The area is kept as a fraction and answered in percent: 0.25 becomes 25. A group of areas
    // averages these percentages.
    if (code == ThermoProbeMeasurementRelativeArea)
        return Answer(m_relativeArea * 100.0, value);
    return NoAnswer(value);
}

CString ThermoProbeObjectArea::GetInternalTypeName() const
{
    return InternalName(ThermoProbeTypeArea);
}

CString ThermoProbeObjectArea::GetDisplayTypeName() const
{
    return TranslateText("S0058", "Area");
}

void ThermoProbeObjectArea::Update()
{
    const auto* area = dynamic_cast<const AnaHistObj*>(m_object);
    // For an unbound probe or an object of another kind, all six results keep their former values
    // together.
    if (!area)
        return;
    area->GetMinMaxAvg(m_minimum, m_maximum, m_average);
    m_stdDeviation = area->GetHistogram().GetStdDev();
    // The count is kept as a double, like the other results, so a group can sum it through the
    // same GetValue path.
    m_pixelCount = double(area->GetHistogram().GetPixelCount());
    m_relativeArea = area->GetRelativeArea();
}

} // namespace tessaro
