#pragma once
// UnattendedImageRecorderSettings: the project section "UnattendedImageRecorder" that says whether
// automation mode records images, where, at which rate and between which triggers; and the making
// of a recording location and recorder parameters from it.
#include "acquisition/ImageRecorderParameters.h"
#include "acquisition/RecordingLocation.h"
#include "platform/dravune/RefCount.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/FrameRateUnit.h"

namespace tessaro {

class ProcessControlSetupDialog;
class ProcessControlSetupPage;

struct UnattendedImageRecorderSettings
{
    static constexpr const char* SectionName = "UnattendedImageRecorder";

    bool RecordingEnabled = false;
    bool StoreFramesSeparately = false;
    CString Location; // full path of the location; empty is the default location
    bool ChangeSpeed = false;
    double FrameRate = 25.0;
    e_FrameRateUnit FrameRateUnit = e_FrameRateUnit(0);
    CString StartTriggerId;
    CString StopTriggerId;
    bool Cycle = true;
    bool CyclesTogether = false;
    int FramesBefore = 0;
    int FramesAfter = 0;

    // Missing keys keep their defaults; a "FrameRate" that is not a number reads as 25.
    void Load(const SettingsProfile& section);
    // Writes every key in the table's order ("FrameRate" with "%g" and a decimal point).
    void Save(SettingsProfile& section) const;
};

// The current project's section "UnattendedImageRecorder" (null without a project file).
CRefcountPtr<SettingsProfile> GetUnattendedImageRecorderSection();

// The location the settings name: the default location for "<project>" when "Location" is empty,
// else the folder and pattern split at the last separator, one sequence file unless frames are
// stored separately, cycles together as set.
void MakeImageRecorderLocation(const UnattendedImageRecorderSettings& settings,
                               RecordingLocationPtr& location);

// The recorder parameters of the settings; the triggers are left to the caller.
void MakeImageRecorderParameters(const UnattendedImageRecorderSettings& settings,
                                 ImageRecorderParameters& parameters);

// True when the location is valid; else the setup dialog (when given) shows the page, a warning
// box says "Storage location is invalid!", and the result is false.
bool CheckRecordingLocation(const RecordingLocation* location, ProcessControlSetupDialog* dialog = nullptr,
                            ProcessControlSetupPage* page = nullptr);

} // namespace tessaro
