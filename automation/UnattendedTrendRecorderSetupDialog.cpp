/*
 * Lets the user edit the trend recorder's settings and starts the recorder with them. Load fills
 * the controls from the section and SettingsFromControls reads them back; Save and
 * ParametersFromControls both go through it, so what is stored and what is started come from the
 * same values. The location and the measurements live in m_location and m_measurements, and their
 * controls only display them. While m_filling is set, changes made by the code do not count as the
 * user's. CanStart checks the location, which Start does not repeat.
 */
#include "automation/UnattendedTrendRecorderSetupDialog.h"

#include "acquisition/RecordingLocationBaseDialog.h"
#include "app/SharedHelpers.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/UnattendedImageRecorderSettings.h"
#include "corrections/ThermoDocProbedDataRef.h"
#include "diagrams/ThermoProbeTrendDialog.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/zentaro/ThermoProbeTrendFileFormat.h"
#include "platform/zentaro/ThermoProbeTrendTypes.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedByThermoDocNameConverter.h"
#include "probes/ProbedThermoDoc.h"
#include "probes/ProbedThermoImageByMeasurements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace tessaro {

namespace {

// Returns the control with its own type, so that a control can be made, named and stored in one
// expression.
template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// Whether the document has a probe of any kind a trend can record.
bool HasProbes(ProbedThermoImage& image)
{
    // Counts on the probe types being numbered without a break between these two; a kind numbered
    // outside them would not be found.
    for (int type = ThermoProbeTypePoint; type <= ThermoProbeTypeConditionState; ++type)
        if (image.GetProbeCount(type) > 0)
            return true;
    return false;
}

// The given section, else the current project's; without a project file the page edits settings
// that are not kept.
CRefcountPtr<SettingsProfile> SectionOrScratch(CRefcountPtr<SettingsProfile> section)
{
    if (!section)
        section = GetUnattendedTrendRecorderSection();
    // After this the section is never null, which lets Load and Save use m_section without a
    // check.
    if (!section)
        section = new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n"));
    return section;
}

} // namespace

UnattendedTrendRecorderSetupDialog::UnattendedTrendRecorderSetupDialog(ProcessControlSetupDialog& dialog,
                                                                       CRefcountPtr<SettingsProfile> section)
    : ProcessControlSetupPage(&dialog), m_section(SectionOrScratch(std::move(section))),
      m_session(dialog.GetSession()), m_conditionTriggers(m_session), m_selector(*this, m_section),
      m_conditionWatch(m_selector, m_conditionTriggers, [this] { SetModified(); })
{
    const CWaitCursor wait;
    setObjectName(QStringLiteral("UnattendedTrendRecorderSetupDialog"));
    CreateControls();
    // Has to follow CreateControls, whose texts still carry ids such as TA001924_ in front of the
    // words.
    KeyedDialog::TranslateControls(this);
    m_selector.SetModifiedHandler([this] { SetModified(); });
    // The lists must be filled before Load, which selects the stored triggers in them by id.
    m_selector.Fill(&m_conditionTriggers);
    Load();
    // Needed besides the toggled signal: the check box sends none when the stored state is its
    // initial unchecked one, and otherwise sends it before Load has filled m_loaded.
    UpdateEnabledStates();
    if (m_session)
        m_session->GetSurrounding().AddSink(m_conditionWatch);
    // Load puts back the value it found, so the flag is cleared here, once the controls are in
    // their first state. Only changes from now on mark the page as modified.
    m_filling = false;
    m_modified = false;
}

UnattendedTrendRecorderSetupDialog::~UnattendedTrendRecorderSetupDialog()
{
    // The watch is a member and goes away right after this body, so the session must let go of it
    // first.
    if (m_session)
        m_session->GetSurrounding().RemoveSink(m_conditionWatch);
    // Done while m_selector is still whole; Qt deletes the page's child widgets only after the
    // page's members are gone.
    m_selector.ClearLists();
}

void UnattendedTrendRecorderSetupDialog::CreateControls()
{
    m_enabled = Named(new QCheckBox(QStringLiteral("TA001924_Enable recording"), this), "432");

    auto* location = Named(new QGroupBox(QStringLiteral("TA001929_Storage location"), this), "712");
    m_folder = Named(new QLineEdit(location), "417");
    m_sample = Named(new QLineEdit(location), "418");
    // Both fields only show m_location, which changes through OnChooseLocation; typed text would
    // have no way back into it.
    m_folder->setReadOnly(true);
    m_sample->setReadOnly(true);
    m_change = Named(new QPushButton(QStringLiteral("**(D0259_Change) ..."), location), "469");
    m_advanced = Named(new QPushButton(QStringLiteral("::"), location), "470");
    // Three times the width of its text in the current font: a text 8 pixels wide gives a button
    // of 24.
    m_advanced->setFixedWidth(m_advanced->fontMetrics().horizontalAdvance(QStringLiteral("::")) * 3);
    m_format = Named(new QComboBox(location), "788");
    m_newFile =
        Named(new QCheckBox(
                  QStringLiteral(
                      "TA002936_Create new trend file every time trend recording is started\n(no append)"),
                  location),
              "836");
    auto* locationGrid = new QGridLayout(location);
    locationGrid->addWidget(m_folder, 0, 0, 1, 2);
    locationGrid->addWidget(m_change, 0, 2);
    locationGrid->addWidget(m_sample, 1, 0, 1, 2);
    locationGrid->addWidget(m_advanced, 1, 2, Qt::AlignLeft);
    locationGrid->addWidget(Named(new QLabel(QStringLiteral("**(TA002935_Save as type):"), location), "835"),
                            2, 0);
    locationGrid->addWidget(m_format, 2, 1);
    locationGrid->addWidget(m_newFile, 3, 0, 1, 3);
    locationGrid->setColumnStretch(1, 1);

    auto* data = Named(new QGroupBox(QStringLiteral("TA002233_Trend data"), this), "794");
    m_list = Named(new NoAccelEdit(data), "793");
    m_list->setReadOnly(true);
    // Room for about four lines of text; at a font height of 15 pixels the list grows to 60 at
    // most.
    m_list->setMaximumHeight(m_list->fontMetrics().height() * 4);
    m_chooseMeasurements = Named(new QPushButton(QStringLiteral("**(D0259_Change) ..."), data), "471");
    m_aggregate = Named(new CDoubleSpinButtonCtrl(data), "792");
    auto* dataGrid = new QGridLayout(data);
    dataGrid->addWidget(m_list, 0, 0, 1, 3);
    dataGrid->addWidget(m_chooseMeasurements, 0, 3, Qt::AlignTop);
    dataGrid->addWidget(new QLabel(QStringLiteral("**(TA002230_Aggregate measurements):"), data), 1, 0);
    dataGrid->addWidget(m_aggregate, 1, 1);
    dataGrid->addWidget(new QLabel(QStringLiteral("TA000780_s"), data), 1, 2);
    dataGrid->setColumnStretch(1, 1);

    auto* triggers = Named(new QGroupBox(QStringLiteral("TA001926_Recording triggers"), this), "714");
    auto* triggerGrid = new QGridLayout(triggers);
    // The first pass lays out the start trigger in row 0, the second the stop trigger in row 1.
    // The lists and option buttons come from m_selector; the page only places them.
    for (const bool start : {true, false}) {
        const int row = start ? 0 : 1;
        triggerGrid->addWidget(
            new QLabel(start ? QStringLiteral("D0261_Start:") : QStringLiteral("D0262_Stop:"), triggers), row,
            0);
        triggerGrid->addWidget(m_selector.GetList(start), row, 1);
        m_selector.GetOptionsButton(start)->setText(QStringLiteral("**(D0263_Options) ..."));
        triggerGrid->addWidget(m_selector.GetOptionsButton(start), row, 2);
    }
    triggerGrid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    layout->addWidget(location);
    layout->addWidget(data);
    layout->addWidget(triggers);
    layout->addStretch(1);

    // Connected before Load runs, so these handlers are also called while the controls are being
    // filled; m_filling keeps SetModified from acting then.
    connect(m_enabled, &QCheckBox::toggled, this, [this] {
        SetModified();
        UpdateEnabledStates();
    });
    connect(m_change, &QPushButton::clicked, this, [this] { OnChooseLocation(false); });
    connect(m_advanced, &QPushButton::clicked, this, [this] { OnChooseLocation(true); });
    connect(m_chooseMeasurements, &QPushButton::clicked, this, [this] { ChooseMeasurements(); });
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    connect(m_newFile, &QCheckBox::toggled, this, [this] { SetModified(); });
    // Listens to the edit inside the spin control, so that typing marks the page as modified at
    // once. The control has to contain a QLineEdit for this.
    connect(m_aggregate->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this] { SetModified(); });
}

void UnattendedTrendRecorderSetupDialog::Load()
{
    // The former value is put back at the end instead of false, so that a caller that is still
    // filling, such as the constructor, stays in that state.
    const bool filling = std::exchange(m_filling, true);
    UnattendedTrendRecorderSettings settings;
    settings.Load(*m_section);
    m_enabled->setChecked(settings.RecordingEnabled);
    UnattendedTrendRecorderParameters parameters;
    // Called without measurements because only the location is taken from the result; it turns an
    // empty stored location into the default one to show.
    MakeTrendRecorderParameters(settings, false, parameters);
    m_location = parameters.location;
    ShowLocation();
    m_format->clear();
    // Each item carries its format number as data, and SettingsFromControls reads that back rather
    // than the position.
    for (int format = 0; format <= 1; ++format)
        m_format->addItem(FormatString("%s (*.%s)", GetTrendFileFormatName(format).GetString(),
                                       GetTrendFileExtension(format).GetString())
                              .toQString(),
                          format);
    // Position and format number are the same here. A stored number other than 0 or 1, such as 7,
    // shows as format 0.
    m_format->setCurrentIndex(settings.FileFormat == 1 ? 1 : 0);
    m_newFile->setChecked(!settings.Append);
    m_measurements.clear();
    // A list that does not parse counts as empty, and whatever the parse had put in by then is
    // thrown away.
    if (!FromString(settings.Measurements, m_measurements))
        m_measurements.clear();
    // Keeps the stored measurements as they were while the user changes m_measurements.
    // ChooseWithDialog can rebuild their probes from it when the document offers none.
    m_loaded = m_measurements;
    ShowMeasurements();
    m_aggregate->SetPrecision(3, 10);
    // The range comes before the position, so that the stored value meets these limits and not the
    // control's earlier ones.
    m_aggregate->SetRange(ThermoProbeTrendMinAggregateTimeS(ThermoProbeTrendPeriodTenSeconds, 0),
                          ThermoProbeTrendMaxAggregateTimeS());
    m_aggregate->SetPosition(settings.AggregateTimeS);
    m_selector.SelectTriggerById(settings.StartTriggerId, true);
    m_selector.SelectTriggerById(settings.StopTriggerId, false);
    m_filling = filling;
}

void UnattendedTrendRecorderSetupDialog::ShowLocation()
{
    m_folder->setText(m_location->GetFolder().toQString());
    m_sample->setText(m_location->GetSampleName().toQString());
}

// Makes the list's text as pieces, true marking the grey ones. Measurements are grouped by probe
// in order of first appearance: the ids A with code 0, B with code 5 and A with code 3 become "A
// (kind 0; kind 3); B (kind 5)", with each kind shown by its display name.
std::vector<std::pair<CString, bool>>
UnattendedTrendRecorderSetupDialog::MeasurementRuns(const std::vector<ThermoProbeMeasurementId>& ids)
{
    // Counted in a pass of its own, because the first measurement of a probe must already know
    // whether another one follows.
    std::map<CString, int> counts;
    for (const ThermoProbeMeasurementId& id : ids)
        ++counts[id.probeName];
    std::vector<std::pair<CString, CString>> probes; // name, kinds; in order of first appearance
    for (const ThermoProbeMeasurementId& id : ids) {
        auto probe = std::find_if(probes.begin(), probes.end(),
                                  [&](const auto& p) { return p.first == id.probeName; });
        if (probe == probes.end()) {
            probes.emplace_back(id.probeName, CString());
            // Adding may move the vector's storage, so the iterator is taken anew.
            probe = probes.end() - 1;
        }
        // A probe's only measurement is left unnamed when its code is 0 or 10: A with code 0 alone
        // shows just "A". With a second measurement every kind of that probe is named.
        if (counts[id.probeName] > 1 || (id.code != 0 && id.code != 10)) {
            if (!probe->second.IsEmpty())
                probe->second += "; ";
            probe->second += MeasurementDisplayName(id.code);
        }
    }
    const ProbedByThermoDocNameConverter converter;
    std::vector<std::pair<CString, bool>> runs;
    for (const auto& [name, kinds] : probes) {
        if (!runs.empty())
            runs.emplace_back(CString("; "), true);
        // Grouping uses the stored probe name; the display name is made only here, so two probes
        // that display alike stay apart.
        runs.emplace_back(converter.ToDisplayName(name), false);
        if (!kinds.IsEmpty())
            runs.emplace_back(" (" + kinds + ")", true);
    }
    return runs;
}

void UnattendedTrendRecorderSetupDialog::ShowMeasurements()
{
    // Text runs, never markup: probe names are the user's labels.
    m_list->clear();
    QPalette palette = m_list->palette();
    // The button colour as background shows that the list cannot be typed into.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_list->setPalette(palette);
    QTextCursor cursor(m_list->document());
    QTextCharFormat normal;
    normal.setForeground(palette.color(QPalette::Text));
    QTextCharFormat grey;
    grey.setForeground(palette.color(QPalette::Disabled, QPalette::Text));
    for (const auto& [text, isGrey] : MeasurementRuns(m_measurements))
        cursor.insertText(text.toQString(), isGrey ? grey : normal);
}

void UnattendedTrendRecorderSetupDialog::UpdateEnabledStates()
{
    const bool enabled = m_enabled->isChecked();
    // Only the direct children are switched. Qt disables what lies inside a group box along with
    // it, while the check box stays usable to turn recording on again.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != m_enabled)
            child->setEnabled(enabled);
    if (!enabled)
        return;
    // Comes after the group boxes are enabled, because these buttons have conditions of their own.
    m_selector.UpdateOptionButtons();
    // Mirrors the two sources of ChooseWithDialog: without stored measurements and without a
    // document there are no probes to choose from.
    m_chooseMeasurements->setEnabled(!m_loaded.empty() || GetThermoDocInstance() != nullptr);
}

void UnattendedTrendRecorderSetupDialog::SetModified()
{
    if (!m_filling)
        m_modified = true;
}

bool UnattendedTrendRecorderSetupDialog::ChooseWithDialog(std::vector<ThermoProbeMeasurementId>& ids)
{
    CRefcountPtr<ProbedThermoImage> image;
    if (ThermoDoc* document = GetThermoDocInstance()) {
        const CRefcountPtr<ThermoDocProbedDataRef> data(new ThermoDocProbedDataRef(*document, true));
        CRefcountPtr<ProbedThermoImage> probed =
            CreateProbedThermoDoc(data.Get(), document->GetThermo(), nullptr, 0);
        // The document is used when it has probes or when nothing was stored. If it has none but
        // two measurements were stored, the image is made from those two below, so that the dialog
        // can still offer them.
        if (probed && (HasProbes(*probed) || m_loaded.empty()))
            image = probed;
    }
    if (!image)
        image = CRefcountPtr<ProbedThermoImage>(CreateProbedThermoImageByMeasurements(m_loaded).Get());
    if (!image)
        return false;
    ThermoProbeTrendDialog dialog(*image, ThermoProbeTrendDialog::ModeRecorder, this);
    // The dialog works on its own copy of the selection; `ids` changes only after it is accepted.
    dialog.Selection() = ids;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ids = dialog.Selection();
    return true;
}

void UnattendedTrendRecorderSetupDialog::ChooseMeasurements()
{
    std::vector<ThermoProbeMeasurementId> ids = m_measurements;
    // m_chooser, when set, takes the place of the dialog. Either one gets a copy, so a cancelled
    // choice leaves m_measurements as it was.
    const bool chosen = m_chooser ? m_chooser(ids) : ChooseWithDialog(ids);
    if (!chosen)
        return;
    m_measurements = ids;
    SetModified();
    ShowMeasurements();
}

CString UnattendedTrendRecorderSetupDialog::GetTitle(bool) const
{
    return TranslateText("TA002278", "Trend Recorder");
}

UnattendedTrendRecorderSettings UnattendedTrendRecorderSetupDialog::SettingsFromControls() const
{
    UnattendedTrendRecorderSettings settings;
    settings.RecordingEnabled = m_enabled->isChecked();
    // Taken from m_location and not from the text fields, so a default location that Load filled
    // in is stored like a chosen one.
    settings.Location = m_location->GetPathPattern();
    settings.FileFormat = m_format->currentData().toInt();
    // The check box asks for a new file, the setting for continuing the old one, hence the
    // negation here and in Load.
    settings.Append = !m_newFile->isChecked();
    settings.Measurements = ToString(m_measurements);
    settings.AggregateTimeS = m_aggregate->GetPosition();
    settings.StartTriggerId = m_selector.GetTriggerId(true);
    settings.StopTriggerId = m_selector.GetTriggerId(false);
    return settings;
}

// Every call builds a measurement set of its own, so CanStart and Start do not share one. The
// triggers are the selector's current ones, whereas the automatic start creates them from the
// stored ids.
UnattendedTrendRecorderParameters UnattendedTrendRecorderSetupDialog::ParametersFromControls() const
{
    UnattendedTrendRecorderParameters parameters;
    MakeTrendRecorderParameters(SettingsFromControls(), true, parameters);
    parameters.startTrigger = m_selector.GetTrigger(true);
    parameters.stopTrigger = m_selector.GetTrigger(false);
    return parameters;
}

bool UnattendedTrendRecorderSetupDialog::CanStart(ProcessControlSession& session)
{
    // With recording off the page never holds up the start, whatever its location is.
    if (!m_enabled->isChecked())
        return true;
    const UnattendedTrendRecorderParameters parameters = ParametersFromControls();
    if (!CheckRecordingLocation(parameters.location.Get(), GetSetupDialog(), this)) {
        // Puts the user at the field that shows the rejected location.
        m_folder->setFocus();
        return false;
    }
    // Automation measures what is recorded: the measurements join the session's set.
    if (ActionMeasurementSet* measurements = session.GetMeasurementSet())
        AddMeasurementCopies(*measurements, m_measurements);
    return true;
}

void UnattendedTrendRecorderSetupDialog::Start(ProcessControlSession&)
{
    // Recording turned off or no measurements chosen is no error: the recorder is simply not
    // started, and m_recorderStart is not needed.
    if (!m_enabled->isChecked() || m_measurements.empty())
        return;
    if (!m_recorderStart)
        throw CCustomException("The trend recorder is not available.");
    // Nothing is caught here, so an error from the start, such as that of an instant start
    // trigger, goes on to the caller.
    m_recorderStart(ParametersFromControls());
}

bool UnattendedTrendRecorderSetupDialog::Save()
{
    SettingsFromControls().Save(*m_section);
    // The selector was given the same section in the constructor, so the triggers' settings land
    // beside the page's own keys.
    m_selector.SaveSettings();
    m_modified = false;
    return true;
}

void UnattendedTrendRecorderSetupDialog::OnChooseLocation(bool advanced)
{
    RecordingLocationPtr chosen;
    if (!ChooseRecordingLocation(this, *m_location, chosen, advanced) || !chosen)
        return;
    // Folder and pattern come from the choice, the flags from the location used so far. The old
    // object is still read while the new one is made, so m_location must not be cleared first.
    m_location = RecordingLocationPtr(
        new RecordingLocation(chosen->GetRawFolder(), chosen->GetPattern(), m_location->GetFlags()));
    ShowLocation();
    SetModified();
}

} // namespace tessaro
