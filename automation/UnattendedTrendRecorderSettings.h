#pragma once
// UnattendedTrendRecorderSettings: the project section "UnattendedTrendRecorder" that says whether
// automation mode records probe trends, where, in which file format, whether it continues the last
// file, which measurements, how they are aggregated and between which triggers; and the making of
// the recorder parameters from it.
#include "acquisition/ThermoProbeTrendRecorderParameters.h"
#include "platform/dravune/RefCount.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ActionTrigger.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"

#include <vector>

namespace tessaro {

struct UnattendedTrendRecorderSettings
{
    static constexpr const char* SectionName = "UnattendedTrendRecorder";

    UnattendedTrendRecorderSettings();

    bool RecordingEnabled = false;
    CString Location; // full path of the location; empty is the default location
    int FileFormat = 0;
    bool Append = true; // read: 1 when "Location" is empty, else 0, unless stored
    CString Measurements;
    double AggregateTimeS;
    CString StartTriggerId;
    CString StopTriggerId;

    // Missing keys take their defaults; an "AggregateTimeS" that is no number reads as the default.
    void Load(const SettingsProfile& section);
    // Writes every key in the table's order.
    void Save(SettingsProfile& section) const;
};

// The recorder's parameters: the trend recorder's own, the measurement set and the triggers.
struct UnattendedTrendRecorderParameters : ThermoProbeTrendRecorderParameters
{
    CRefcountPtr<ActionMeasurementSet> measurementSet;
    CRefcountPtr<ActionTrigger> startTrigger;
    CRefcountPtr<ActionTrigger> stopTrigger;
};

// The current project's section "UnattendedTrendRecorder" (null without a project file).
CRefcountPtr<SettingsProfile> GetUnattendedTrendRecorderSection();

// The parameters of the settings: the default location "<project> trend" when "Location" is
// empty, else the folder and pattern split at the last separator; format, append and aggregation
// time as set. With `measure` the measurement set of the stored measurements (none when the list
// is empty or does not parse). The triggers are left to the caller.
void MakeTrendRecorderParameters(const UnattendedTrendRecorderSettings& settings, bool measure,
                                 UnattendedTrendRecorderParameters& parameters);

// Adds to `into` measurements of its own for the ids (sets measured on different threads never
// share measurement objects); ids that make no set add nothing.
void AddMeasurementCopies(ActionMeasurementSet& into, const std::vector<ThermoProbeMeasurementId>& ids);

} // namespace tessaro
