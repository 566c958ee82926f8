#pragma once
// UnattendedRecorderSetupDialog: the "Image Recorder" page of the automation setup dialog. It edits
// the project section "UnattendedImageRecorder" (UnattendedImageRecorderSettings): whether
// automation mode records images, where (a recording location shown as folder and sample name),
// at which rate, between which start and stop triggers (RecordingTriggerSelector), how many frames
// from before the start and after the stop are kept, and whether the recording cycles.
//
// Rules: "Enable recording" enables the rest of the page; the rate field and its unit only while
// "Record with a lower frame rate" is ticked, "Save cycles as one sequence" only while "Cycle" is.
// The rate field's range follows the unit: in frames per second from 0.1 up to the camera's
// processing rate, in a period unit from the camera's period up; without a known camera rate there
// is no upper bound. Beside the frames before and after, the time they cover at the recording rate.
//
// The camera rate is the processing rate of the current document's live supply, else that of the
// project's camera settings when a camera is configured; else 60 frames per second, not known.
//
// The trigger lists offer the conditions of the setup dialog's session and are filled again when
// the session's functions change (the page listens to its action surrounding while it exists).
//
// Starting hands the recorder parameters made of the controls, with the selector's triggers, to
// the image-recorder start given by the page's owner (SetRecorderStart). User-interface thread only.
#include "acquisition/ImageRecorderParameters.h"
#include "acquisition/RecordingLocation.h"
#include "automation/ActionConditionTrigger.h"
#include "automation/ProcessControlSetupPage.h"
#include "automation/RecordingTriggerSelector.h"
#include "automation/UnattendedImageRecorderSettings.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionFunctionSurrounding.h"
#include "platform/zentaro/FrameRateUnit.h"

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tessaro {

class CDoubleSpinButtonCtrl;
class ProcessControlSession;
class SettingsProfile;

class UnattendedRecorderSetupDialog final : public ProcessControlSetupPage
{
public:
    // The rate of the frames the camera delivers for processing.
    struct CameraRate
    {
        double rate = 60.0;
        e_FrameRateUnit unit = FrameRateUnitFramesPerSecond;
        bool known = false; // false: no camera is running or configured (60 frames per second)
    };
    // What the page reads: the recorder's project section and the camera rate.
    struct Environment
    {
        CRefcountPtr<SettingsProfile> section; // not null
        std::function<CameraRate()> cameraRate;
    };
    // The current project's section and the program's camera (see above).
    static Environment ProgramEnvironment();
    static CameraRate GetProgramCameraRate();

    // Starts the unattended image recorder with the parameters; throws CException when it cannot.
    using RecorderStart = std::function<void(const ImageRecorderParameters& parameters)>;

    // `dialog` lends its session (the trigger lists offer its conditions) and shows the page when
    // its location is refused. The page loads its settings at once.
    explicit UnattendedRecorderSetupDialog(ProcessControlSetupDialog& dialog,
                                           Environment environment = ProgramEnvironment());
    ~UnattendedRecorderSetupDialog() override;

    // Set by whoever adds the page; without one, Start throws "The image recorder is not
    // available.".
    void SetRecorderStart(RecorderStart start) { m_recorderStart = std::move(start); }

    CString GetTitle(bool forList) const override;
    // With recording enabled: false, after showing the page and a warning, when the location is
    // not valid.
    bool CanStart(ProcessControlSession& session) override;
    // With recording enabled: starts the recorder with the parameters of the controls.
    void Start(ProcessControlSession& session) override;
    bool IsModified() const override { return m_modified; }
    // Writes every key of the section and the options of both triggers.
    bool Save() override;

    // The settings and the recorder parameters the controls show (the triggers: the selector's).
    UnattendedImageRecorderSettings SettingsFromControls() const;
    ImageRecorderParameters ParametersFromControls() const;
    const RecordingLocationPtr& GetLocation() const { return m_location; }
    // Takes a location chosen by the user, keeping the flags of the current one.
    void TakeLocation(const RecordingLocation& location);
    const RecordingTriggerSelector& GetSelector() const { return m_selector; }

private:
    void CreateControls();
    void Load();
    void ShowLocation();
    void FillRate(double rate, e_FrameRateUnit unit);
    e_FrameRateUnit SelectedUnit() const;
    void UpdateRateRange();
    void UpdateEnabledStates();
    void UpdateDurations();
    // The recording rate in frames per second; false when none is known.
    bool GetRecordingFps(double& fps) const;
    void SetModified();
    // "Change ..." (advanced false) and "::" (true).
    void OnChooseLocation(bool advanced);

    CRefcountPtr<SettingsProfile> m_section;
    CRefcountPtr<ProcessControlSession> m_session; // kept: the dialog may release its own first
    ActionConditionTriggerFactory m_conditionTriggers;
    RecordingTriggerSelector m_selector;
    RecordingTriggerConditionWatch m_conditionWatch;
    CameraRate m_cameraRate;
    RecordingLocationPtr m_location;
    RecorderStart m_recorderStart;
    bool m_modified = true;
    bool m_filling = true; // control handlers stay quiet while the page fills its controls

    // Owned through the widget tree; object names are the control numbers.
    QCheckBox* m_enabled = nullptr;          // 432
    QLineEdit* m_folder = nullptr;           // 417
    QLineEdit* m_sample = nullptr;           // 418
    QCheckBox* m_separately = nullptr;       // 459
    QPushButton* m_change = nullptr;         // 469
    QPushButton* m_advanced = nullptr;       // 470
    QCheckBox* m_changeSpeed = nullptr;      // 625
    CDoubleSpinButtonCtrl* m_rate = nullptr; // 372 with its spin buttons 654
    QComboBox* m_unit = nullptr;             // 651
    QCheckBox* m_cycle = nullptr;            // 444
    QCheckBox* m_cyclesTogether = nullptr;   // 456
    QSpinBox* m_framesBefore = nullptr;      // 676 with its spin buttons 657
    QSpinBox* m_framesAfter = nullptr;       // 678 with its spin buttons 659
    QLabel* m_durationBefore = nullptr;      // 744
    QLabel* m_durationAfter = nullptr;       // 745
};

} // namespace tessaro
