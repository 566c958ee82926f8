/*
 * Reads one code of one thermal probe from the probed image, finding the probe by name on each
 * call instead of keeping a pointer to it.
 */
#include "platform/zentaro/ActionMeasurementThermoProbe.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"

#include <cmath>

namespace tessaro {

ActionMeasurementThermoProbe::ActionMeasurementThermoProbe(const CString& name,
                                                           const ThermoProbeMeasurementId& id)
    : m_name(name), m_id(id), m_source(MakeThermoProbeMeasurementSource(id.probeName, id.code))
{
    m_id.probeName.Trim();
    if (!m_id.IsValid() || m_source.IsEmpty())
        throw CCustomException(
            "A thermal probe measurement needs a probe name and a measurement code from 0 to 30.");
}

bool ActionMeasurementThermoProbe::Measure(int pass, ProbedThermoImage* image, double, double& value)
{
    if (pass != 0)
        return false;
    // Set first, so a missing image, probe or value still answers true with Undef: the pass was
    // handled.
    value = Undef;
    ThermoProbe* probe = image ? image->FindProbe(m_id.probeName) : nullptr;
    double measured = 0.0;
    if (probe && probe->GetValue(m_id.code, measured))
        value = measured;
    return true;
}

void ActionMeasurementThermoProbe::IncreaseMaxPastMeasurementTime(double seconds)
{
    // The shift only grows: after 5 seconds, a request for 3 leaves 5. Infinity would pass the
    // comparison, hence the finite check.
    if (std::isfinite(seconds) && seconds > m_maxPastTime)
        m_maxPastTime = seconds;
}

} // namespace tessaro
