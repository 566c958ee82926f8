/*
 * Moves the settings of unattended image recording between a project section and a plain struct,
 * and builds the objects a recorder needs from that struct. Load and Save are the two directions
 * of the storage. MakeImageRecorderParameters works from a filled struct and calls
 * MakeImageRecorderLocation for the place to write to. Neither of these two checks the location,
 * so a caller about to record runs CheckRecordingLocation as a step of its own.
 */
#include "automation/UnattendedImageRecorderSettings.h"

#include "app/Project.h"
#include "automation/ProcessControlSetupDialog.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/PEMessageBox.h"

namespace tessaro {

void UnattendedImageRecorderSettings::Load(const SettingsProfile& section)
{
    RecordingEnabled = section.GetInt("RecordingEnabled", 0) != 0;
    StoreFramesSeparately = section.GetInt("StoreFramesSeparately", 0) != 0;
    Location = section.GetString("Location");
    ChangeSpeed = section.GetInt("ChangeSpeed", 0) != 0;
    double rate = 25.0;
    // The fallback is assigned again after a failed parse, because the parse works on the same
    // variable and may have changed it.
    if (!StringToDouble(section.GetString("FrameRate"), rate))
        rate = 25.0;
    FrameRate = rate;
    // An unknown unit is kept as read: the rate conversion treats it as no rate.
    FrameRateUnit = e_FrameRateUnit(section.GetInt("FrameRateUnit", 0));
    StartTriggerId = section.GetString("StartTriggerId");
    StopTriggerId = section.GetString("StopTriggerId");
    // Unlike the other switches, this one is on when its key is missing, as in the member's
    // initial value.
    Cycle = section.GetInt("Cycle", 1) != 0;
    CyclesTogether = section.GetInt("CyclesTogether", 0) != 0;
    FramesBefore = section.GetInt("FramesBefore", 0);
    FramesAfter = section.GetInt("FramesAfter", 0);
}

void UnattendedImageRecorderSettings::Save(SettingsProfile& section) const
{
    section.SetInt("RecordingEnabled", RecordingEnabled ? 1 : 0);
    section.SetInt("StoreFramesSeparately", StoreFramesSeparately ? 1 : 0);
    section.SetString("Location", Location);
    section.SetInt("ChangeSpeed", ChangeSpeed ? 1 : 0);
    {
        // Stored files read the same under every locale.
        const CDecimalByLocale point(false);
        // "%g" writes up to six significant digits and no trailing zeros: 25.0 is stored as "25",
        // 12.5 as "12.5".
        section.SetString("FrameRate", FormatString("%g", FrameRate));
    }
    section.SetInt("FrameRateUnit", int(FrameRateUnit));
    section.SetString("StartTriggerId", StartTriggerId);
    section.SetString("StopTriggerId", StopTriggerId);
    section.SetInt("Cycle", Cycle ? 1 : 0);
    section.SetInt("CyclesTogether", CyclesTogether ? 1 : 0);
    section.SetInt("FramesBefore", FramesBefore);
    section.SetInt("FramesAfter", FramesAfter);
}

CRefcountPtr<SettingsProfile> GetUnattendedImageRecorderSection()
{
    return Project::Instance().GetSection(UnattendedImageRecorderSettings::SectionName);
}

void MakeImageRecorderLocation(const UnattendedImageRecorderSettings& settings,
                               RecordingLocationPtr& location)
{
    if (settings.Location.IsEmpty()) {
        RecordingLocation::MakeDefault(kProjectTag, location);
        return;
    }
    // The two flags are independent: with frames not stored separately and cycles together, both
    // are set; with the opposite choices the result is 0.
    int flags = settings.StoreFramesSeparately ? 0 : RecordingLocation::FlagOneSequenceFile;
    if (settings.CyclesTogether)
        flags |= RecordingLocation::FlagCyclesTogether;
    // Split at the last separator; trailing folder components holding tags join the pattern.
    location = RecordingLocationPtr(new RecordingLocation(settings.Location, flags));
}

void MakeImageRecorderParameters(const UnattendedImageRecorderSettings& settings,
                                 ImageRecorderParameters& parameters)
{
    RecordingLocationPtr location;
    MakeImageRecorderLocation(settings, location);
    parameters.runningLocation = RunningRecordingLocationPtr(new RunningRecordingLocation(location, false));
    // With ChangeSpeed off the stored rate is ignored and 0.0 is passed on, so a leftover
    // FrameRate has no effect.
    parameters.frameRate =
        settings.ChangeSpeed ? FrameRateWithUnitToFPS(settings.FrameRate, settings.FrameRateUnit) : 0.0;
    parameters.cycle = settings.Cycle;
    parameters.framesBefore = settings.FramesBefore;
    parameters.framesAfter = settings.FramesAfter;
}

bool CheckRecordingLocation(const RecordingLocation* location, ProcessControlSetupDialog* dialog,
                            ProcessControlSetupPage* page)
{
    CString message;
    if (IsRecordingLocationValid(location, &message))
        return true;
    // The page is brought up before the box, so the warning appears with the page it concerns
    // already showing.
    if (dialog)
        dialog->ShowPage(page);
    PEMessageBox(message, PE_MB_OK | PE_MB_ICONWARNING);
    return false;
}

} // namespace tessaro
