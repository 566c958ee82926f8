#pragma once
// CameraLinkSettings: the camera a project works with and the rates of its live frames, kept in
// the project's section "CameraLinkSettings". The driver identifier comes from the shared section
// (the master project's when one is open) and is written only while the project is standalone;
// every other key lives in the project's own section. Rates are stored as "%g" text and the units
// by name. A malformed number keeps the value it replaces; FramesToAverage always ends within
// 1..10.
//
// The last connection parameters of each driver are kept in the sub-section
// "CameraLinkSettings\LastConnectParameters", one text value per driver identifier (the text form
// of ThermoSourceParameters).
//
// User-interface thread only (the project's sections belong to it).
#include "acquisition/RealtimeSupplyParameters.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/FrameRateUnit.h"
#include "platform/zentaro/ThermoSourceParameters.h"

namespace tessaro {

class Project;
class ThermoImageSource;

struct CameraLinkSettings
{
    static constexpr const char* SectionName = "CameraLinkSettings";
    static constexpr const char* ConnectParametersSectionName = "CameraLinkSettings\\LastConnectParameters";

    CString DriverId; // empty: no camera configured
    e_FrameRateUnit FrameRateUnit = FrameRateUnitFramesPerSecond;
    double FrameRate = 60.0;
    e_FrameRateUnit ProcessingFrameRateUnit = FrameRateUnitFramesPerSecond;
    double ProcessingFrameRate = 60.0;
    int BufferLengthInFrames = 100;
    int FramesToAverage = 1;

    // Reads the project's values over the current ones (see above). The processing rate and unit
    // default to the acquisition ones just read.
    void Load(const Project& project);
    // Writes every key (the driver only while the project is standalone).
    void Save(const Project& project) const;
    // Writes only the rates with their units and the averaging, or only the buffer length, into
    // the project's own section (a running supply adjusted).
    void SaveRates(const Project& project) const;
    void SaveBufferLength(const Project& project) const;
    // Loads the settings; with a driver configured fills the six values (no source) and answers
    // true, else false.
    bool GetSupplyParameters(const Project& project, RealtimeSupplyParameters& parameters);
    // The six values into a supply's parameters (the source untouched).
    void ApplyTo(RealtimeSupplyParameters& parameters) const;
    // The rates, averaging and buffer length taken from a supply's parameters (driver unchanged).
    void SetFromSupplyParameters(const RealtimeSupplyParameters& parameters);

    friend bool operator==(const CameraLinkSettings&, const CameraLinkSettings&) = default;
};

// Writes the connected source's connection parameters under its factory's identifier, only while
// the project is standalone; nothing when the source gives none.
void SaveConnectParameters(const Project& project, const ThermoImageSource& source);
// The stored connection parameters of the driver (from the shared section); false when none are
// stored or the text does not parse.
bool ReadConnectParameters(const Project& project, const CString& driverId,
                           ThermoSourceParameters& parameters);
// Connects the source with the stored parameters of its factory (with the wait cursor); false
// when none are stored or the source refuses them.
bool ConnectWithLastParameters(const Project& project, ThermoImageSource& source);

} // namespace tessaro
