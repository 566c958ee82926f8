/*
 * Moves the recorder's settings between the project section and a plain struct, and turns that
 * struct into the parameters a recording runs with. Load and Save use the same keys, so what Save
 * writes is what Load reads. MakeTrendRecorderParameters serves both the automatic start and the
 * setup page, and each of them adds its own triggers afterwards.
 */
#include "automation/UnattendedTrendRecorderSettings.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeTrendTypes.h"

namespace tessaro {

namespace {

// The setup page uses the same expression as the lower end of its range, so the default is the
// smallest value that can be entered there; change both together.
double DefaultAggregateTimeS()
{
    return ThermoProbeTrendMinAggregateTimeS(ThermoProbeTrendPeriodTenSeconds, 0);
}

} // namespace

UnattendedTrendRecorderSettings::UnattendedTrendRecorderSettings() : AggregateTimeS(DefaultAggregateTimeS())
{}

void UnattendedTrendRecorderSettings::Load(const SettingsProfile& section)
{
    RecordingEnabled = section.GetInt("RecordingEnabled", 0) != 0;
    // Read before Append, whose default depends on it: with no stored "Append", an empty location
    // gives true and a filled one gives false.
    Location = section.GetString("Location");
    FileFormat = section.GetInt("FileFormat", 0);
    // A stored location continues nothing unless told: each start begins a new file there.
    Append = section.GetInt("Append", Location.IsEmpty() ? 1 : 0) != 0;
    Measurements = section.GetString("Measurements");
    double aggregate = DefaultAggregateTimeS();
    // Set again on a failed parse, so the result does not depend on what the parse left in the
    // variable.
    if (section.HasValue("AggregateTimeS") && !StringToDouble(section.GetString("AggregateTimeS"), aggregate))
        aggregate = DefaultAggregateTimeS();
    AggregateTimeS = aggregate;
    StartTriggerId = section.GetString("StartTriggerId");
    StopTriggerId = section.GetString("StopTriggerId");
}

void UnattendedTrendRecorderSettings::Save(SettingsProfile& section) const
{
    section.SetInt("RecordingEnabled", RecordingEnabled ? 1 : 0);
    section.SetString("Location", Location);
    section.SetInt("FileFormat", FileFormat);
    // Written in every case, so after a Save the default that depends on the location no longer
    // applies.
    section.SetInt("Append", Append ? 1 : 0);
    section.SetString("Measurements", Measurements);
    {
        // Stored files read the same under every locale.
        const CDecimalByLocale point(false);
        // Seventeen significant digits bring back the same double: 0.1 is written as
        // 0.10000000000000001 and reads as 0.1 again.
        section.SetString("AggregateTimeS", FormatString("%.17g", AggregateTimeS));
    }
    section.SetString("StartTriggerId", StartTriggerId);
    section.SetString("StopTriggerId", StopTriggerId);
}

CRefcountPtr<SettingsProfile> GetUnattendedTrendRecorderSection()
{
    return Project::Instance().GetSection(UnattendedTrendRecorderSettings::SectionName);
}

void MakeTrendRecorderParameters(const UnattendedTrendRecorderSettings& settings, bool measure,
                                 UnattendedTrendRecorderParameters& parameters)
{
    if (settings.Location.IsEmpty())
        RecordingLocation::MakeDefault(CString(kProjectTag) + " " + TranslateText("TA002255", "trend"),
                                       parameters.location);
    else
        parameters.location = RecordingLocationPtr(new RecordingLocation(settings.Location, 0));
    parameters.fileFormat = settings.FileFormat;
    parameters.append = settings.Append ? 1 : 0;
    parameters.aggregateTime = CDateTimeSpan::Seconds(settings.AggregateTimeS);
    // Cleared first, so parameters that are used again keep no earlier set. It stays null when
    // `measure` is false or the list does not parse, and the recorder then starts no recording.
    parameters.measurementSet = nullptr;
    if (measure) {
        std::vector<ThermoProbeMeasurementId> ids;
        if (FromString(settings.Measurements, ids))
            parameters.measurementSet = CreateActionMeasurementSet(ids);
    }
}

void AddMeasurementCopies(ActionMeasurementSet& into, const std::vector<ThermoProbeMeasurementId>& ids)
{
    // Makes a fresh set and moves its measurements over, so `into` shares no objects with a set
    // made elsewhere from the same ids.
    if (const CRefcountPtr<ActionMeasurementSet> copies = CreateActionMeasurementSet(ids))
        for (int i = 0; i < copies->Count(); ++i)
            into.Add(CRefcountPtr<ActionMeasurement>(copies->Get(i)));
}

} // namespace tessaro
