#pragma once
// UnattendedTrendRecorderSetupDialog: the "Trend Recorder" page of the automation setup dialog. It
// edits the project section "UnattendedTrendRecorder" (UnattendedTrendRecorderSettings): whether
// automation mode records probe trends, where (a recording location) and in which file format,
// whether each start makes a new file, which probe measurements are recorded and how they are
// aggregated, and the start and stop triggers (RecordingTriggerSelector).
//
// Rules: "Enable recording" enables the rest of the page; the measurement button only when
// measurements were stored or a current document exists. The measurement list is shown as text
// runs: each probe's display name, the kinds in grey brackets when the probe has more than one
// measurement or one that is not its default (kinds 0 and 10), probes separated by a grey "; ".
//
// On the setup dialog's start the page checks its location, and its measurements join the
// session's measurement set (automation measures what is recorded); the recorder starts only when
// measurements were chosen. User-interface thread only.
#include "acquisition/RecordingLocation.h"
#include "automation/ActionConditionTrigger.h"
#include "automation/ProcessControlSetupPage.h"
#include "automation/RecordingTriggerSelector.h"
#include "automation/UnattendedTrendRecorderSettings.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionFunctionSurrounding.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tessaro {

class CDoubleSpinButtonCtrl;
class NoAccelEdit;
class ProcessControlSession;
class SettingsProfile;

class UnattendedTrendRecorderSetupDialog final : public ProcessControlSetupPage
{
public:
    // Starts the unattended trend recorder; throws CException when it cannot.
    using RecorderStart = std::function<void(const UnattendedTrendRecorderParameters& parameters)>;
    // Chooses measurements: in, the preselected ones; true with the chosen ones on OK.
    using MeasurementChooser = std::function<bool(std::vector<ThermoProbeMeasurementId>& ids)>;

    // `section` null: the current project's section.
    explicit UnattendedTrendRecorderSetupDialog(ProcessControlSetupDialog& dialog,
                                                CRefcountPtr<SettingsProfile> section = nullptr);
    ~UnattendedTrendRecorderSetupDialog() override;

    void SetRecorderStart(RecorderStart start) { m_recorderStart = std::move(start); }
    // Replaces the trend-measurement dialog (tests).
    void SetMeasurementChooser(MeasurementChooser chooser) { m_chooser = std::move(chooser); }

    CString GetTitle(bool forList) const override;
    bool CanStart(ProcessControlSession& session) override;
    void Start(ProcessControlSession& session) override;
    bool IsModified() const override { return m_modified; }
    bool Save() override;

    UnattendedTrendRecorderSettings SettingsFromControls() const;
    UnattendedTrendRecorderParameters ParametersFromControls() const;
    const std::vector<ThermoProbeMeasurementId>& GetMeasurements() const { return m_measurements; }
    // Chooses the measurements (button 471).
    void ChooseMeasurements();
    // The text runs of a measurement list: (text, grey) pairs.
    static std::vector<std::pair<CString, bool>>
    MeasurementRuns(const std::vector<ThermoProbeMeasurementId>& ids);
    NoAccelEdit* GetMeasurementView() const { return m_list; }

private:
    void CreateControls();
    void Load();
    void ShowLocation();
    void ShowMeasurements();
    void UpdateEnabledStates();
    void SetModified();
    void OnChooseLocation(bool advanced);
    bool ChooseWithDialog(std::vector<ThermoProbeMeasurementId>& ids);

    CRefcountPtr<SettingsProfile> m_section;
    CRefcountPtr<ProcessControlSession> m_session;
    ActionConditionTriggerFactory m_conditionTriggers;
    RecordingTriggerSelector m_selector;
    RecordingTriggerConditionWatch m_conditionWatch;
    RecordingLocationPtr m_location;
    std::vector<ThermoProbeMeasurementId> m_measurements; // being edited
    std::vector<ThermoProbeMeasurementId> m_loaded;       // as loaded
    RecorderStart m_recorderStart;
    MeasurementChooser m_chooser;
    bool m_modified = true;
    bool m_filling = true;

    // Owned through the widget tree; object names are the control numbers.
    QCheckBox* m_enabled = nullptr;               // 432
    QLineEdit* m_folder = nullptr;                // 417
    QLineEdit* m_sample = nullptr;                // 418
    QPushButton* m_change = nullptr;              // 469
    QPushButton* m_advanced = nullptr;            // 470
    QComboBox* m_format = nullptr;                // 788
    QCheckBox* m_newFile = nullptr;               // 836
    NoAccelEdit* m_list = nullptr;                // 793
    QPushButton* m_chooseMeasurements = nullptr;  // 471
    CDoubleSpinButtonCtrl* m_aggregate = nullptr; // 792
};

} // namespace tessaro
