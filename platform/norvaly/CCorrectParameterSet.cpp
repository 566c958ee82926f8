/*
 * Keeps correction values within limits and carries them to and from an image. Apart from the
 * mode, which is accepted or ignored as a whole, numbers are clamped and non-finite input leaves
 * the old value. SetParameter routes a key to one of these setters, so values set by key meet the
 * same limits. An image is changed only in UpdateTPO, which records the old set, installs a capped
 * copy and then has the image recalculate.
 */
#include "platform/norvaly/CCorrectParameterSet.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/Radiometry.h"
#include "platform/norvaly/ThermoRestorePoint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro {

CCorrectParameterSet::CCorrectParameterSet(const CThermo& image)
    : CCorrectParameterSet(image.GetCorrectParameterSet())
{}

void CCorrectParameterSet::Recreate(const CThermo& image, const CCorrectParameterSet& source, int mode)
{
    // The whole-set copy below also carries the dew point, so with mode 0 it stays the image's own
    // along with the extra parameters.
    const CCorrectParameterSet own = image.GetCorrectParameterSet();
    *this = mode != 0 ? source : own;
    SetEmissivity(std::min(source.GetEmissivity(), image.EmissivityMax()));
    SetAmbient(source.GetAmbient());
}

void CCorrectParameterSet::SetEmissivity(double emissivity)
{
    // std::clamp lets NaN through because both its comparisons are false, hence the test first. An
    // input of 0 becomes 0.001 and 1.2 becomes 1, while infinity leaves the old value instead of
    // turning into a limit.
    if (std::isfinite(emissivity))
        m_emissivity = std::clamp(emissivity, 0.001, 1.0);
}

void CCorrectParameterSet::SetAmbient(double ambientC)
{
    if (std::isfinite(ambientC))
        m_ambient = std::clamp(ambientC, -KelvinOffset + 1.0, 5000.0);
}

void CCorrectParameterSet::SetDewPoint(bool on, double dewPointC)
{
    // The flag is taken even when the temperature is not finite, so marking can be switched while
    // the old temperature stays.
    m_dewPointOn = on;
    if (std::isfinite(dewPointC))
        m_dewPoint = std::clamp(dewPointC, -100.0, 100.0);
}

void CCorrectParameterSet::SetCorrectionMode(int mode)
{
    if (mode >= ModeNone && mode <= ModeTransmission)
        m_mode = mode;
}

void CCorrectParameterSet::SetDistance(double metres)
{
    if (std::isfinite(metres))
        m_distance = std::clamp(metres, 0.0, 100000.0);
}

void CCorrectParameterSet::SetRelHumidity(double percent)
{
    if (std::isfinite(percent))
        m_humidity = std::clamp(percent, 0.0, 100.0);
}

void CCorrectParameterSet::SetAtmosphereTemperature(double atmosphereC)
{
    if (std::isfinite(atmosphereC))
        m_atmosphere = std::clamp(atmosphereC, -100.0, 100.0);
}

void CCorrectParameterSet::SetTransmission(double transmission)
{
    if (std::isfinite(transmission))
        m_transmission = std::clamp(transmission, 0.001, 1.0);
}

double CCorrectParameterSet::GetTransmission() const
{
    switch (m_mode) {
    case ModeAtmosphere:
        return AtmosphereTransmission(m_distance, m_humidity, m_atmosphere);
    case ModeTransmission:
        return m_transmission;
    default:
        return 1.0;
    }
}

std::vector<CCorrectParameterSet::ExtraParameter> CCorrectParameterSet::GetExtraParameters() const
{
    // The limits repeat those of the setters and the number of entries matches HasExtraParameters,
    // so all three must change together. The transmission listed is the stored one, whatever the
    // mode.
    return {
        {tag_correction_mode, "Correction mode", double(m_mode), 0, 2},
        {tag_transmission, "Transmission", m_transmission, 0.001, 1},
        {tag_distance, "Distance", m_distance, 0, 100000},
        {tag_rel_humidity, "Relative humidity", m_humidity, 0, 100},
        {tag_atmosphere_temp, "Atmosphere temperature", m_atmosphere, -100, 100},
    };
}

bool CCorrectParameterSet::IsExtraParameter(const char* tag) const
{
    if (!tag)
        return false;
    for (const ExtraParameter& parameter : GetExtraParameters())
        if (std::strcmp(parameter.tag, tag) == 0)
            return true;
    return false;
}

// True means the key is known, not that the value was taken as given: a clamped or ignored value
// answers true as well. A mode is rounded first, so 1.6 selects mode 2, while 2.6 gives 3 and is
// ignored, as is the -1 passed for a non-finite value.
bool CCorrectParameterSet::SetParameter(const char* tag, double value)
{
    if (!tag)
        return false;
    const auto is = [tag](const char* name) { return std::strcmp(tag, name) == 0; };
    if (is(tag_emissivity))
        SetEmissivity(value);
    else if (is(tag_ambient))
        SetAmbient(value);
    else if (is(tag_correction_mode))
        SetCorrectionMode(std::isfinite(value) ? int(std::lround(value)) : -1);
    else if (is(tag_transmission))
        SetTransmission(value);
    else if (is(tag_distance))
        SetDistance(value);
    else if (is(tag_rel_humidity))
        SetRelHumidity(value);
    else if (is(tag_atmosphere_temp))
        SetAtmosphereTemperature(value);
    else
        return false;
    return true;
}

void CCorrectParameterSet::UpdateTPO(CThermo& image, ThermoRestorePoint* restore) const
{
    // The image's set must be recorded before it is replaced, or the restore point would hold the
    // new values.
    if (restore)
        restore->Record(image.GetCorrectParameterSet());
    CCorrectParameterSet applied = *this;
    applied.SetEmissivity(std::min(m_emissivity, image.EmissivityMax()));
    image.SetCorrectParameterSet(applied);
    image.Recalculate();
}

std::shared_ptr<ThermoRestorePoint> CCorrectParameterSet::CreateRestorePoint() const
{
    auto point = std::make_shared<ThermoRestorePoint>();
    point->Record(*this);
    return point;
}

} // namespace tessaro
