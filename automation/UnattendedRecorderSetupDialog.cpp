/*
 * Lets the user edit the unattended recording settings and turns what the controls show into
 * recorder parameters. The controls are the working state: Load fills them from the section, and
 * Save, CanStart and Start read them back through SettingsFromControls, so a start also uses edits
 * that were not saved. The location is the exception: m_location holds it and the two line edits
 * only display it. Signals from the controls refresh the enabled states, rate range and durations,
 * while m_filling keeps changes made by code from counting as edits. CanStart belongs before
 * Start, which does not check the location itself.
 */
#include "automation/UnattendedRecorderSetupDialog.h"

#include "acquisition/CameraLinkSettings.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/RecordingLocationBaseDialog.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/KeyedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace tessaro {

namespace {

constexpr int kMaxSurroundingFrames = 100; // frames before the start or after the stop

// Returns the control with its own type, so a new expression can be named and assigned to its
// member in one statement.
template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

UnattendedRecorderSetupDialog::Environment UnattendedRecorderSetupDialog::ProgramEnvironment()
{
    return {GetUnattendedImageRecorderSection(), &GetProgramCameraRate};
}

UnattendedRecorderSetupDialog::CameraRate UnattendedRecorderSetupDialog::GetProgramCameraRate()
{
    if (const ThermoDoc* document = GetThermoDocInstance())
        if (const RealtimeSupply* supply = GetRealtimeSupply(*document)) {
            const RealtimeSupplyParameters& parameters = supply->GetParameters();
            return {parameters.ProcessingFrameRate, parameters.ProcessingFrameRateUnit, true};
        }
    CameraLinkSettings settings;
    settings.Load(Project::Instance());
    // The driver id decides whether a camera is configured. When it is empty, the loaded rate is
    // ignored and a default CameraRate is returned, whose known flag is false.
    if (!settings.DriverId.IsEmpty())
        return {settings.ProcessingFrameRate, settings.ProcessingFrameRateUnit, true};
    return {};
}

// Members are initialised in the order the header declares them, not in the order written here.
// The section and session have to stay declared before the trigger factory and the selector, and
// those before the watch, because each is built from the earlier ones.
UnattendedRecorderSetupDialog::UnattendedRecorderSetupDialog(ProcessControlSetupDialog& dialog,
                                                             Environment environment)
    : ProcessControlSetupPage(&dialog), m_section(std::move(environment.section)),
      m_session(dialog.GetSession()), m_conditionTriggers(m_session), m_selector(*this, m_section),
      m_conditionWatch(m_selector, m_conditionTriggers, [this] { SetModified(); })
{
    const CWaitCursor wait;
    setObjectName(QStringLiteral("UnattendedRecorderSetupDialog"));
    CreateControls();
    // Runs once the controls exist, but before the trigger lists and the unit box get their
    // entries.
    KeyedDialog::TranslateControls(this);
    m_selector.SetModifiedHandler([this] { SetModified(); });
    m_selector.Fill(&m_conditionTriggers);
    // The camera rate has to be known before Load, which shows it when no lower rate is set and
    // uses it to limit the rate field. Without a function the default stays: 60 frames per second,
    // not known.
    if (environment.cameraRate)
        m_cameraRate = environment.cameraRate();
    Load();
    UpdateEnabledStates();
    UpdateDurations();
    if (m_session)
        m_session->GetSurrounding().AddSink(m_conditionWatch);
    // m_filling has been true since the member initialiser, so nothing that happened above counted
    // as an edit. From here on SetModified takes effect, and the page starts out unmodified.
    m_filling = false;
    m_modified = false;
}

// The watch is a member, so it must leave the session's surrounding before it is destroyed. The
// lists are cleared here while the selector and the trigger factory still exist: members are
// destroyed after this body, and the child widgets later still, in the base class destructor.
UnattendedRecorderSetupDialog::~UnattendedRecorderSetupDialog()
{
    if (m_session)
        m_session->GetSurrounding().RemoveSink(m_conditionWatch);
    m_selector.ClearLists();
}

// Builds the widgets and layouts first and connects the signals last. The handlers call functions
// that touch controls from several groups, so every one of those pointers has to be set before a
// signal can arrive.
void UnattendedRecorderSetupDialog::CreateControls()
{
    m_enabled = Named(new QCheckBox(QStringLiteral("TA001924_Enable recording"), this), "432");

    auto* location = Named(new QGroupBox(QStringLiteral("TA001929_Storage location"), this), "712");
    m_folder = Named(new QLineEdit(location), "417");
    m_sample = Named(new QLineEdit(location), "418");
    m_folder->setReadOnly(true);
    m_sample->setReadOnly(true);
    m_separately = Named(
        new QCheckBox(QStringLiteral("D0260_Store frames separately (can be slower)"), location), "459");
    m_change = Named(new QPushButton(QStringLiteral("**(D0259_Change) ..."), location), "469");
    m_advanced = Named(new QPushButton(QStringLiteral("::"), location), "470");
    m_advanced->setFixedWidth(m_advanced->fontMetrics().horizontalAdvance(QStringLiteral("::")) * 3);
    auto* locationGrid = new QGridLayout(location);
    locationGrid->addWidget(m_folder, 0, 0);
    locationGrid->addWidget(m_change, 0, 1);
    locationGrid->addWidget(m_sample, 1, 0);
    locationGrid->addWidget(m_advanced, 1, 1, Qt::AlignLeft);
    locationGrid->addWidget(m_separately, 2, 0, 1, 2);
    locationGrid->setColumnStretch(0, 1);

    auto* rate = Named(new QGroupBox(QStringLiteral("TA001405_Frame rate"), this), "713");
    m_changeSpeed =
        Named(new QCheckBox(QStringLiteral("TA001925_Record with a lower frame rate:"), rate), "625");
    m_rate = Named(new CDoubleSpinButtonCtrl(rate), "372");
    m_unit = Named(new QComboBox(rate), "651");
    // Room for a slow rate with its decimals beside the spin arrows.
    m_rate->setMinimumWidth(m_rate->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    auto* rateRow = new QHBoxLayout(rate);
    rateRow->addWidget(m_changeSpeed);
    rateRow->addWidget(m_rate);
    rateRow->addWidget(m_unit);
    rateRow->addStretch(1);

    auto* triggers = Named(new QGroupBox(QStringLiteral("TA001926_Recording triggers"), this), "714");
    auto* triggerGrid = new QGridLayout(triggers);
    for (const bool start : {true, false}) {
        const int row = start ? 0 : 1;
        triggerGrid->addWidget(
            new QLabel(start ? QStringLiteral("D0261_Start:") : QStringLiteral("D0262_Stop:"), triggers), row,
            0);
        // The list and the options button come from the selector. Adding them to this layout makes
        // the group box their Qt parent. The list spans columns 1 and 2 and the button takes
        // column 3, in line with the frame counts and durations further down.
        triggerGrid->addWidget(m_selector.GetList(start), row, 1, 1, 2);
        m_selector.GetOptionsButton(start)->setText(QStringLiteral("**(D0263_Options) ..."));
        triggerGrid->addWidget(m_selector.GetOptionsButton(start), row, 3);
    }
    m_cycle =
        Named(new QCheckBox(QStringLiteral("D0266_Cycle: after stop activate start trigger again"), triggers),
              "444");
    m_cyclesTogether =
        Named(new QCheckBox(QStringLiteral("TA001613_Save cycles as one sequence"), triggers), "456");
    triggerGrid->addWidget(m_cycle, 2, 0, 1, 4);
    triggerGrid->addWidget(m_cyclesTogether, 3, 0, 1, 4);
    m_framesBefore = Named(new QSpinBox(triggers), "676");
    m_framesAfter = Named(new QSpinBox(triggers), "678");
    m_durationBefore = Named(new QLabel(triggers), "744");
    m_durationAfter = Named(new QLabel(triggers), "745");
    const QString surroundingLabels[] = {QStringLiteral("TA001927_Store frames before start trigger:"),
                                         QStringLiteral("TA001928_Store frames after stop trigger:")};
    QSpinBox* surroundingFrames[] = {m_framesBefore, m_framesAfter};
    QLabel* durations[] = {m_durationBefore, m_durationAfter};
    for (int i = 0; i < 2; ++i) {
        // The range is set before valueChanged is connected. It also limits values from the
        // project: a stored 250 is shown as 100.
        surroundingFrames[i]->setRange(0, kMaxSurroundingFrames);
        triggerGrid->addWidget(new QLabel(surroundingLabels[i], triggers), 4 + i, 0, 1, 2);
        triggerGrid->addWidget(surroundingFrames[i], 4 + i, 2);
        triggerGrid->addWidget(durations[i], 4 + i, 3);
    }
    triggerGrid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    layout->addWidget(location);
    layout->addWidget(rate);
    layout->addWidget(triggers);
    layout->addStretch(1);

    connect(m_enabled, &QCheckBox::toggled, this, [this] {
        SetModified();
        UpdateEnabledStates();
    });
    connect(m_change, &QPushButton::clicked, this, [this] { OnChooseLocation(false); });
    connect(m_advanced, &QPushButton::clicked, this, [this] { OnChooseLocation(true); });
    for (QCheckBox* box : {m_separately, m_cyclesTogether})
        connect(box, &QCheckBox::toggled, this, [this] { SetModified(); });
    // The box decides which rate counts, the one in the field or the camera's, so the durations
    // change with it as well as the enabled states.
    connect(m_changeSpeed, &QCheckBox::toggled, this, [this] {
        UpdateEnabledStates();
        UpdateDurations();
        SetModified();
    });
    connect(m_cycle, &QCheckBox::toggled, this, [this] {
        UpdateEnabledStates();
        SetModified();
    });
    // The rate field's text, not its spin arrows alone: typing changes the recording rate too.
    connect(m_rate->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this] {
        UpdateDurations();
        SetModified();
    });
    for (QSpinBox* frames : surroundingFrames)
        connect(frames, &QSpinBox::valueChanged, this, [this] {
            UpdateDurations();
            SetModified();
        });
    // This handler returns early instead of leaving the matter to SetModified. Clearing and
    // refilling the box in FillRate changes the current index several times, and the range would
    // be computed for units nobody selected; FillRate updates the range itself once the right unit
    // is set.
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        UpdateRateRange();
        UpdateDurations();
        SetModified();
    });
}

// Copies the stored settings into the controls. The previous value of m_filling is put back at the
// end rather than false, so a call from the constructor, where it is already true, does not end
// the quiet phase too early. FillRate does the same inside this function.
void UnattendedRecorderSetupDialog::Load()
{
    const bool filling = std::exchange(m_filling, true);
    UnattendedImageRecorderSettings settings;
    settings.Load(*m_section);
    MakeImageRecorderLocation(settings, m_location);
    ShowLocation();
    m_enabled->setChecked(settings.RecordingEnabled);
    m_separately->setChecked(settings.StoreFramesSeparately);
    m_changeSpeed->setChecked(settings.ChangeSpeed);
    // The stored rate appears only while it is in use. Otherwise the field shows the camera's
    // rate: with 25 stored, the box unticked and a camera at 50, it reads 50.
    if (settings.ChangeSpeed)
        FillRate(settings.FrameRate, settings.FrameRateUnit);
    else
        FillRate(m_cameraRate.rate, m_cameraRate.unit);
    m_selector.SelectTriggerById(settings.StartTriggerId, true);
    m_selector.SelectTriggerById(settings.StopTriggerId, false);
    m_cycle->setChecked(settings.Cycle);
    m_cyclesTogether->setChecked(settings.CyclesTogether);
    m_framesBefore->setValue(settings.FramesBefore);
    m_framesAfter->setValue(settings.FramesAfter);
    m_filling = filling;
}

void UnattendedRecorderSetupDialog::ShowLocation()
{
    m_folder->setText(m_location->GetFolder().toQString());
    m_sample->setText(m_location->GetSampleName().toQString());
}

// The order matters: the unit is selected first because UpdateRateRange reads it from the box, and
// the range is in place before the rate is entered.
void UnattendedRecorderSetupDialog::FillRate(double rate, e_FrameRateUnit unit)
{
    const bool filling = std::exchange(m_filling, true);
    m_unit->clear();
    for (int value = 0; value < FrameRateUnitCount; ++value)
        m_unit->addItem(FrameRateUnitToDisplayString(e_FrameRateUnit(value)).toQString(), value);
    // A unit that is not in the list gives -1 here and falls back to the first entry, so the page
    // then shows, and later saves, unit 0.
    const int found = m_unit->findData(int(unit));
    m_unit->setCurrentIndex(found >= 0 ? found : 0);
    m_rate->SetPrecision(1, 10);
    m_rate->SetDefaultValue(1);
    UpdateRateRange();
    m_rate->SetPositionWithAllDigits(rate);
    m_filling = filling;
}

// The entry's data holds the unit value. An empty box or one without a selection has no valid data
// and counts as frames per second.
e_FrameRateUnit UnattendedRecorderSetupDialog::SelectedUnit() const
{
    const QVariant data = m_unit->currentData();
    return data.isValid() ? e_FrameRateUnit(data.toInt()) : FrameRateUnitFramesPerSecond;
}

void UnattendedRecorderSetupDialog::UpdateRateRange()
{
    const e_FrameRateUnit unit = SelectedUnit();
    double minimum = unit == FrameRateUnitFramesPerSecond ? 0.1 : 0.0;
    double maximum = std::numeric_limits<double>::max();
    const double cameraFps =
        m_cameraRate.known ? FrameRateWithUnitToFPS(m_cameraRate.rate, m_cameraRate.unit) : 0.0;
    // For a camera at 50 frames per second, the field allows 0.1 to 50 in that unit. In a period
    // unit the limit moves to the lower end, because a longer period means a slower rate: the same
    // camera has a period of 20 ms, so only 20 ms and longer are allowed. For a camera slower than
    // 0.1 frames per second, std::max keeps the upper bound from dropping below the lower one. A
    // rate of 0 or less leaves the wide range.
    if (cameraFps > 0) {
        // Recording can only be slower than the camera delivers.
        if (unit == FrameRateUnitFramesPerSecond)
            maximum = std::max(minimum, cameraFps);
        else
            minimum = FPSToFrameRate(cameraFps, unit);
    }
    m_rate->SetRange(minimum, maximum);
}

void UnattendedRecorderSetupDialog::UpdateEnabledStates()
{
    const bool enabled = m_enabled->isChecked();
    // Only direct children are switched, which are the group boxes; Qt disables whatever lies
    // inside a disabled parent.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_enabled)
            child->setEnabled(enabled);
    // With recording off the finer rules below make no visible difference. Ticking the box again
    // calls this function, which then applies them.
    if (!enabled)
        return;
    m_rate->setEnabled(m_changeSpeed->isChecked());
    m_unit->setEnabled(m_changeSpeed->isChecked());
    m_cyclesTogether->setEnabled(m_cycle->isChecked());
    m_selector.UpdateOptionButtons();
}

bool UnattendedRecorderSetupDialog::GetRecordingFps(double& fps) const
{
    if (m_changeSpeed->isChecked())
        fps = FrameRateWithUnitToFPS(m_rate->GetPosition(), SelectedUnit());
    else if (m_cameraRate.known)
        fps = FrameRateWithUnitToFPS(m_cameraRate.rate, m_cameraRate.unit);
    else
        return false;
    // A rate of 0 counts as none, so a caller that gets true can divide by it.
    return fps > 0;
}

void UnattendedRecorderSetupDialog::UpdateDurations()
{
    double fps = 0;
    if (!GetRecordingFps(fps)) {
        m_durationBefore->clear();
        m_durationAfter->clear();
        return;
    }
    // Ten frames at 25 frames per second, for example, cover 0.4 seconds.
    m_durationBefore->setText(TimeLengthString(m_framesBefore->value(), fps).toQString());
    m_durationAfter->setText(TimeLengthString(m_framesAfter->value(), fps).toQString());
}

// The single place where an edit is recorded. Handlers may call it at any time, since it does
// nothing while m_filling is set.
void UnattendedRecorderSetupDialog::SetModified()
{
    if (!m_filling)
        m_modified = true;
}

CString UnattendedRecorderSetupDialog::GetTitle(bool) const
{
    return TranslateText("TA001869", "Image Recorder");
}

UnattendedImageRecorderSettings UnattendedRecorderSetupDialog::SettingsFromControls() const
{
    UnattendedImageRecorderSettings settings;
    settings.RecordingEnabled = m_enabled->isChecked();
    // This is the full path with its pattern, the form MakeImageRecorderLocation splits again. If
    // the section held no location, Load has already put the default one into m_location, and that
    // path is returned here.
    settings.Location = m_location->GetPathPattern();
    settings.StoreFramesSeparately = m_separately->isChecked();
    settings.ChangeSpeed = m_changeSpeed->isChecked();
    settings.FrameRate = m_rate->GetPosition();
    settings.FrameRateUnit = SelectedUnit();
    settings.StartTriggerId = m_selector.GetTriggerId(true);
    settings.StopTriggerId = m_selector.GetTriggerId(false);
    settings.Cycle = m_cycle->isChecked();
    settings.CyclesTogether = m_cyclesTogether->isChecked();
    settings.FramesBefore = m_framesBefore->value();
    settings.FramesAfter = m_framesAfter->value();
    return settings;
}

// Builds a fresh location from the settings instead of handing out m_location. Its flags therefore
// follow the check boxes as they are now, while m_location keeps the flags it got in Load.
ImageRecorderParameters UnattendedRecorderSetupDialog::ParametersFromControls() const
{
    ImageRecorderParameters parameters;
    MakeImageRecorderParameters(SettingsFromControls(), parameters);
    parameters.startTrigger = m_selector.GetTrigger(true);
    parameters.stopTrigger = m_selector.GetTrigger(false);
    return parameters;
}

// With recording off there is nothing to refuse, so the page does not hold up the start even if
// its location is not valid.
bool UnattendedRecorderSetupDialog::CanStart(ProcessControlSession&)
{
    if (!m_enabled->isChecked())
        return true;
    // Kept in a local variable so that the location behind the raw pointer stays alive during the
    // check.
    const ImageRecorderParameters parameters = ParametersFromControls();
    if (CheckRecordingLocation(parameters.runningLocation->GetLocation().Get(), GetSetupDialog(), this))
        return true;
    // The page is already showing at this point, so the focus can go straight to the folder field.
    m_folder->setFocus();
    return false;
}

void UnattendedRecorderSetupDialog::Start(ProcessControlSession&)
{
    if (!m_enabled->isChecked())
        return;
    const ImageRecorderParameters parameters = ParametersFromControls();
    // Reached only with recording on, so a page without a start function is no obstacle while
    // recording is off.
    if (!m_recorderStart)
        throw CCustomException("The image recorder is not available.");
    m_recorderStart(parameters);
}

bool UnattendedRecorderSetupDialog::Save()
{
    SettingsFromControls().Save(*m_section);
    m_selector.SaveSettings();
    // Cleared after both writes: if one of them throws, the page still counts as modified.
    m_modified = false;
    return true;
}

// Takes only folder and pattern from the argument and drops its flags. The new location replaces
// the old pointer, and the display is refreshed because the line edits hold copies of the text.
void UnattendedRecorderSetupDialog::TakeLocation(const RecordingLocation& location)
{
    m_location = RecordingLocationPtr(
        new RecordingLocation(location.GetRawFolder(), location.GetPattern(), m_location->GetFlags()));
    ShowLocation();
    SetModified();
}

void UnattendedRecorderSetupDialog::OnChooseLocation(bool advanced)
{
    RecordingLocationPtr chosen;
    // Both conditions are needed, because the pointer is dereferenced next. If the user cancels,
    // the location and the modified flag stay as they were.
    if (ChooseRecordingLocation(this, *m_location, chosen, advanced) && chosen)
        TakeLocation(*chosen);
}

} // namespace tessaro
