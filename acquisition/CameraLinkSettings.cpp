/*
 * Moves the camera choice, rates, averaging and buffer length between the project's settings
 * sections, the settings struct and the parameters of a live supply. Loading treats the struct's
 * current values as defaults, so they survive wherever the project holds no usable entry. Saving
 * splits into rates and buffer length, so a running supply can store one part without the other.
 * The connection functions work beside the struct: SaveConnectParameters writes a text under the
 * factory's identifier, and ConnectWithLastParameters reads it back through ReadConnectParameters
 * before it connects.
 */
#include "acquisition/CameraLinkSettings.h"

#include "app/Project.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/zentaro/ThermoImageSource.h"

#include <cmath>

namespace tessaro {

namespace {

constexpr const char* kDriverId = "DriverId";
constexpr const char* kFrameRateUnit = "FrameRateUnit";
constexpr const char* kFrameRate = "FrameRate";
constexpr const char* kProcessingFrameRateUnit = "ProcessingFrameRateUnit";
constexpr const char* kProcessingFrameRate = "ProcessingFrameRate";
constexpr const char* kBufferLengthInFrames = "BufferLengthInFrames";
constexpr const char* kFramesToAverage = "FramesToAverage";

void ReadUnit(const SettingsProfile& section, const char* key, e_FrameRateUnit& unit)
{
    // The name is parsed into a copy, so a text that is no known unit leaves the caller's unit
    // alone, whatever the parser did with its output.
    e_FrameRateUnit read = unit;
    if (StringToFrameRateUnit(section.GetString(key, FrameRateUnitToString(unit)), read))
        unit = read;
}

// A rate stored as text; a text that is no finite number keeps the value.
void ReadRate(const SettingsProfile& section, const char* key, double& rate)
{
    if (!section.HasValue(key))
        return;
    bool ok = false;
    const double value = section.GetString(key).toQString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(value))
        rate = value;
}

CString RateText(double rate)
{
    // "%g" keeps six significant digits: 29.97 stays "29.97", but 1234.5678 becomes "1234.57", so
    // a reloaded rate can differ slightly from the saved one.
    return FormatString("%g", rate);
}

} // namespace

void CameraLinkSettings::Load(const Project& project)
{
    DriverId = project.GetSharedSection(SectionName)->GetString(kDriverId, DriverId);
    const CRefcountPtr<SettingsProfile> section = project.GetSection(SectionName);
    ReadUnit(*section, kFrameRateUnit, FrameRateUnit);
    ReadRate(*section, kFrameRate, FrameRate);
    // This copy has to stand between the two pairs of reads. A project with a FrameRate of 25 and
    // no processing keys then ends with a processing rate of 25 instead of the struct's 60.
    ProcessingFrameRateUnit = FrameRateUnit;
    ProcessingFrameRate = FrameRate;
    ReadUnit(*section, kProcessingFrameRateUnit, ProcessingFrameRateUnit);
    ReadRate(*section, kProcessingFrameRate, ProcessingFrameRate);
    BufferLengthInFrames = section->GetInt(kBufferLengthInFrames, BufferLengthInFrames);
    // Clamping on load turns a stored 0 into 1 and a stored 50 into 10.
    FramesToAverage = ClampFramesToAverage(section->GetInt(kFramesToAverage, FramesToAverage));
}

void CameraLinkSettings::Save(const Project& project) const
{
    // Load takes the driver from the shared section, so with a master project open a driver
    // written to this project's own section would not be the one read back.
    if (project.IsStandalone())
        project.GetSection(SectionName)->SetString(kDriverId, DriverId);
    SaveRates(project);
    SaveBufferLength(project);
}

void CameraLinkSettings::SaveRates(const Project& project) const
{
    const CRefcountPtr<SettingsProfile> section = project.GetSection(SectionName);
    section->SetString(kFrameRateUnit, FrameRateUnitToString(FrameRateUnit));
    section->SetString(kFrameRate, RateText(FrameRate));
    section->SetString(kProcessingFrameRateUnit, FrameRateUnitToString(ProcessingFrameRateUnit));
    section->SetString(kProcessingFrameRate, RateText(ProcessingFrameRate));
    section->SetInt(kFramesToAverage, FramesToAverage);
}

void CameraLinkSettings::SaveBufferLength(const Project& project) const
{
    project.GetSection(SectionName)->SetInt(kBufferLengthInFrames, BufferLengthInFrames);
}

// The values are loaded into this object first, so its members change even when the answer is
// false. The parameters stay untouched in that case.
bool CameraLinkSettings::GetSupplyParameters(const Project& project, RealtimeSupplyParameters& parameters)
{
    Load(project);
    if (DriverId.IsEmpty())
        return false;
    // A source left over from earlier use is dropped; the caller has to supply the one that
    // belongs to these values.
    parameters.source.reset();
    ApplyTo(parameters);
    return true;
}

void CameraLinkSettings::ApplyTo(RealtimeSupplyParameters& parameters) const
{
    parameters.FrameRate = FrameRate;
    parameters.FrameRateUnit = FrameRateUnit;
    parameters.ProcessingFrameRate = ProcessingFrameRate;
    parameters.ProcessingFrameRateUnit = ProcessingFrameRateUnit;
    parameters.BufferLengthInFrames = BufferLengthInFrames;
    parameters.FramesToAverage = FramesToAverage;
}

void CameraLinkSettings::SetFromSupplyParameters(const RealtimeSupplyParameters& parameters)
{
    FrameRate = parameters.FrameRate;
    FrameRateUnit = parameters.FrameRateUnit;
    ProcessingFrameRate = parameters.ProcessingFrameRate;
    ProcessingFrameRateUnit = parameters.ProcessingFrameRateUnit;
    BufferLengthInFrames = parameters.BufferLengthInFrames;
    FramesToAverage = parameters.FramesToAverage;
}

void SaveConnectParameters(const Project& project, const ThermoImageSource& source)
{
    if (!project.IsStandalone())
        return;
    ThermoSourceParameters parameters;
    // A source that gives no parameters leaves the entry stored earlier for its driver in place.
    if (!source.GetConnectParameters(parameters))
        return;
    project.GetSection(CameraLinkSettings::ConnectParametersSectionName)
        ->SetString(source.GetFactoryId(), WriteToString(parameters));
}

bool ReadConnectParameters(const Project& project, const CString& driverId,
                           ThermoSourceParameters& parameters)
{
    // Cleared first, so the early exits for an empty identifier or a missing text hand back no
    // parameters from a previous call.
    parameters.clear();
    if (driverId.IsEmpty())
        return false;
    const CString text =
        project.GetSharedSection(CameraLinkSettings::ConnectParametersSectionName)->GetString(driverId);
    if (text.IsEmpty())
        return false;
    return ReadFromString(text, parameters);
}

bool ConnectWithLastParameters(const Project& project, ThermoImageSource& source)
{
    ThermoSourceParameters parameters;
    if (!ReadConnectParameters(project, source.GetFactoryId(), parameters))
        return false;
    // The cursor object lives until the function returns and so covers the whole Connect call.
    const CWaitCursor waitCursor;
    return source.Connect(parameters, 0);
}

} // namespace tessaro
