/*
 * Builds the page's controls, fills them from two stores and writes them back. The health port and
 * watchdog go through SystemHealthSettings and the profile section, the capacities through the
 * global parameter store. Nothing is loaded until OnPageShown runs for the first time, and m_shown
 * records that, so CurrentSettings and Save know whether the controls hold real values.
 * Programmatic changes run with m_filling set, which keeps them from marking the page as modified.
 */
#include "devices/ProcessControlGeneralSetupDialog.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/Actuator.h"
#include "devices/DeviceAutomationModules.h"
#include "devices/SystemHealthMonitor.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/norvaly/MeasurementUnit.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/DAQWatchdog.h"
#include "probes/ThermoProbeGlobalParamsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace tessaro {

namespace {

// Returns the control it was given, so that creating, naming and storing it fit in one expression.
template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// A word-wrapped explanation in the hint look (the placeholder colour of the palette).
QLabel* HintLabel(const char* text, const char* name, QWidget* parent)
{
    auto* label = Named(new QLabel(QLatin1String(text), parent), name);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The capacity's unit: the measurement unit followed by a multiplication dot and seconds.
CString CapacityUnitText(int unit)
{
    return UnitDisplayString(e_MeasurementUnit(unit), 0) + CString(QStringLiteral("\u00b7")) +
           TranslateText("TA000780", "s");
}

} // namespace

ProcessControlGeneralSetupDialog::ProcessControlGeneralSetupDialog(ProcessControlSetupDialog& dialog,
                                                                   SystemHealthMonitor& monitor,
                                                                   CRefcountPtr<SettingsProfile> section)
    : ProcessControlSetupPage(&dialog), m_monitor(monitor),
      m_section(section ? std::move(section)
                        : Project::Instance().GetSection(SystemHealthSettings::SectionName))
{
    setObjectName(QStringLiteral("ProcessControlGeneralSetupDialog"));
    CreateControls();
    // Has to follow CreateControls, which gives the controls texts that still carry their keys,
    // such as "TA001992_Enable DAQ watchdog".
    KeyedDialog::TranslateControls(this);
    m_modified = false;
    m_shown = false;
}

void ProcessControlGeneralSetupDialog::CreateControls()
{
    auto* health = Named(new QGroupBox(QStringLiteral("TA001989_System error handling"), this), "6001");
    m_port = Named(new QComboBox(health), "759");
    m_watchdog = Named(new QCheckBox(QStringLiteral("TA001992_Enable DAQ watchdog"), health), "771");
    m_timeout = Named(new CDoubleSpinButtonCtrl(health), "775");
    auto* timeoutLabel = new QLabel(QStringLiteral("**(TA001993_Watchdog timeout):"), health);
    auto* timeoutUnit = new QLabel(QStringLiteral("TA000780_s"), health);
    m_hints[0] =
        HintLabel("TA001991_Digital output is set to 1 when system is running and there are no problems "
                  "detected (image data is being received, DAQ is working).",
                  "769", health);
    m_hints[1] = HintLabel(
        "TA001994_In case of a main program malfunction all DAQ outputs will be automatically reset to 0.",
        "773", health);
    auto* healthGrid = new QGridLayout(health);
    healthGrid->addWidget(new QLabel(QStringLiteral("**(TA001990_System health DO):"), health), 0, 0);
    healthGrid->addWidget(m_port, 0, 1, 1, 2);
    healthGrid->addWidget(m_hints[0], 1, 0, 1, 3);
    healthGrid->addWidget(m_watchdog, 2, 0, 1, 3);
    healthGrid->addWidget(timeoutLabel, 3, 0);
    healthGrid->addWidget(m_timeout, 3, 1);
    healthGrid->addWidget(timeoutUnit, 3, 2);
    healthGrid->addWidget(m_hints[1], 4, 0, 1, 3);
    healthGrid->setColumnStretch(1, 1);
    // FillHealthControls enables or disables these together. The port list is not among them,
    // since the health output does not depend on a watchdog.
    m_watchdogControls = {m_watchdog, timeoutLabel, m_timeout, timeoutUnit, m_hints[1]};

    auto* capacities = Named(
        new QGroupBox(QStringLiteral("TA001995_Additional switch capacity for conditions"), this), "601");
    auto* capacityGrid = new QGridLayout(capacities);
    const char* const labels[] = {
        "TA001996_Temperature conditions:", "TA001997_Area conditions:", "TA001998_Rel. area conditions:"};
    const char* const spinNames[] = {"761", "764", "767"};
    const char* const unitNames[] = {"762", "765", "768"};
    // The rows must keep the order of CapacityUnits, because FillCapacities and Save pair the same
    // index with its unit: row 1 is the area row, control "764" with unit 4.
    for (int row = 0; row < 3; ++row) {
        const auto index = std::size_t(row);
        m_capacities[index] = Named(new CDoubleSpinButtonCtrl(capacities), spinNames[row]);
        m_capacityUnits[index] = Named(new QLabel(capacities), unitNames[row]);
        capacityGrid->addWidget(new QLabel(QLatin1String(labels[row]), capacities), row, 0);
        capacityGrid->addWidget(m_capacities[index], row, 1);
        capacityGrid->addWidget(m_capacityUnits[index], row, 2);
        // Listens to the edit field inside the spin control, so that every change of its text
        // counts, typed or set by code; SetModified sorts out the latter while the page is being
        // filled.
        connect(m_capacities[index]->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
                [this] { SetModified(); });
    }
    capacityGrid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(health);
    layout->addWidget(capacities);
    layout->addStretch(1);

    connect(m_port, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    // The clicked signal comes from the user's action and not from setChecked, so
    // FillHealthControls has to call UpdateTimeoutEnabled itself.
    connect(m_watchdog, &QCheckBox::clicked, this, [this] {
        SetModified();
        UpdateTimeoutEnabled();
    });
    connect(m_timeout->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this] { SetModified(); });
}

CString ProcessControlGeneralSetupDialog::GetTitle(bool) const
{
    return TranslateText("S0103", "General");
}

void ProcessControlGeneralSetupDialog::OnPageShown()
{
    // Filling the controls emits the same change signals as an edit; SetModified ignores them
    // until this is reset.
    m_filling = true;
    // Only the first showing loads stored values. Later ones refill just the port list, passing
    // the port now selected, so that unsaved edits survive a change of pages.
    if (!m_shown) {
        m_shown = true;
        FillCapacities();
        FillHealthControls();
        m_modified = false;
    } else {
        // Ports taken meanwhile on other pages are marked.
        FillPortList(CurrentSettings().SysHealthDO);
    }
    m_filling = false;
}

void ProcessControlGeneralSetupDialog::FillCapacities()
{
    const ThermoProbeGlobalParamsStore& store = ThermoProbeGlobalParamsStore::Instance();
    for (std::size_t row = 0; row < CapacityUnits.size(); ++row) {
        const int unit = CapacityUnits[row];
        CDoubleSpinButtonCtrl* spin = m_capacities[row];
        spin->SetRange(0.0, std::numeric_limits<double>::max());
        spin->SetPrecision(3, 10);
        // A capacity is a span and not a reading, hence the delta unit: a span of 10 °C is 18 °F,
        // whereas a reading of 10 °C is 50 °F. Save converts back with the same unit.
        spin->SetPosition(StorageToDisplay(DeltaUnit(e_MeasurementUnit(unit)), store.ReadValue(unit)));
        m_capacityUnits[row]->setText(CapacityUnitText(unit).toQString());
    }
}

void ProcessControlGeneralSetupDialog::FillHealthControls()
{
    SystemHealthSettings settings;
    settings.Read(*m_section);
    FillPortList(settings.SysHealthDO);
    const CRefcountPtr<DAQDevicePool> device = GetDevice();
    const bool hasWatchdog = device && device->GetWatchdog();
    for (QWidget* control : m_watchdogControls)
        control->setEnabled(hasWatchdog);
    m_watchdog->setChecked(hasWatchdog && settings.EnableDAQWatchdog);
    m_timeout->SetRange(SystemHealthSettings::MinWatchdogTimeoutS, SystemHealthSettings::MaxWatchdogTimeoutS);
    m_timeout->SetPrecision(1, 10);
    m_timeout->SetPosition(settings.DAQWatchdogTimeoutS);
    // Must come after the loop and setChecked: the loop enables the timeout along with the other
    // watchdog controls, and this disables it again when the box is not checked.
    UpdateTimeoutEnabled();
}

void ProcessControlGeneralSetupDialog::FillPortList(const CString& current)
{
    UsedOutputs used;
    // Passes this page along so that its own port is not marked as in use by another one.
    if (ProcessControlSetupDialog* dialog = GetSetupDialog())
        dialog->CollectUsedOutputs(this, DigitalOutputs, used);
    const CRefcountPtr<DAQDevicePool> device = GetDevice();
    // Keeps the former value instead of assuming false. When OnPageShown is the caller the flag is
    // already true and must stay so after this method, since FillHealthControls goes on to set the
    // watchdog controls.
    const bool filling = std::exchange(m_filling, true);
    m_port->clear();
    m_port->addItem(QLatin1String(NoPortText));
    int selected = -1;
    if (device) {
        for (const CString& port : device->GetOutputPortNames(DAQDevicePool::PortDigital)) {
            // The count before adding is the index the new item will get: with "---" at 0, a match
            // on the first port gives 1. Case is ignored, and the first match wins.
            if (selected < 0 && !current.IsEmpty() && port.CompareNoCase(current.GetString()) == 0)
                selected = m_port->count();
            m_port->addItem(FormatOutputPortItem(port, used).toQString());
        }
    }
    // Without this entry the list would fall back to "---", and the next save would replace the
    // stored port with none.
    if (selected < 0 && !current.IsEmpty()) {
        selected = m_port->count();
        m_port->addItem(FormatOutputPortItem(current, used).toQString());
    }
    m_port->setCurrentIndex(selected < 0 ? 0 : selected);
    m_filling = filling;
}

CRefcountPtr<DAQDevicePool> ProcessControlGeneralSetupDialog::GetDevice() const
{
    // The dialog keeps its share (asking once); a page without a device still edits its settings.
    CRefcountPtr<DAQDevicePool> device;
    if (ProcessControlSetupDialog* dialog = GetSetupDialog())
        dialog->AcquireDAQDevicePool(device);
    return device;
}

void ProcessControlGeneralSetupDialog::UpdateTimeoutEnabled()
{
    const bool enabled = m_watchdog->isEnabled() && m_watchdog->isChecked();
    m_timeout->setEnabled(enabled);
}

void ProcessControlGeneralSetupDialog::SetModified()
{
    if (!m_filling)
        m_modified = true;
}

SystemHealthSettings ProcessControlGeneralSetupDialog::CurrentSettings() const
{
    SystemHealthSettings settings;
    // Before the first showing the list is empty and the box unchecked, so reading the controls
    // would give no port and no watchdog whatever is stored.
    if (!m_shown) {
        settings.Read(*m_section);
        return settings;
    }
    // The list holds display texts, so the in-use mark has to come off before the name is stored
    // or compared. "---" becomes the empty string, which stands for no port.
    const CString port = StripInUseSuffix(CString(m_port->currentText()));
    settings.SysHealthDO = port == NoPortText ? CString() : port;
    settings.EnableDAQWatchdog = m_watchdog->isChecked();
    settings.DAQWatchdogTimeoutS = m_timeout->GetPosition();
    return settings;
}

void ProcessControlGeneralSetupDialog::Start(ProcessControlSession&)
{
    // The capacity controls are not read here, so unsaved capacity edits play no part in the
    // start, while the port and the watchdog timeout below are taken from the page as it stands
    // once it has been shown.
    ThermoProbeGlobalParamsStore::Instance().Reload();
    const SystemHealthSettings settings = CurrentSettings();
    m_monitor.Start(settings.SysHealthDO, settings.GetWatchdogTimeout());
}

bool ProcessControlGeneralSetupDialog::Save()
{
    // A page that was never shown has nothing to save, and its capacity controls were never
    // filled, so writing them would overwrite the stored capacities.
    if (!m_shown)
        return true;
    ThermoProbeGlobalParamsStore& store = ThermoProbeGlobalParamsStore::Instance();
    for (std::size_t row = 0; row < CapacityUnits.size(); ++row) {
        const int unit = CapacityUnits[row];
        store.WriteValue(
            unit, DisplayToStorage(DeltaUnit(e_MeasurementUnit(unit)), m_capacities[row]->GetPosition()));
    }
    CurrentSettings().Write(*m_section);
    return true;
}

void ProcessControlGeneralSetupDialog::CollectUsedOutputs(int kind, std::map<CString, int>& used) const
{
    if (kind != DigitalOutputs)
        return;
    const CString port = CurrentSettings().SysHealthDO;
    // An empty port is left out, as it occupies no output. A port not yet in the map starts at 0
    // and becomes 1; one that is already counted goes up to 2, which shows the double use.
    if (!port.IsEmpty())
        ++used[port];
}

void ProcessControlGeneralSetupDialog::UpdateDpi()
{
    // The fonts follow the screen by themselves; the wrapped hints need their heights again.
    for (QLabel* hint : m_hints)
        hint->updateGeometry();
}

void RegisterGeneralSetupPage()
{
    ProcessControlSetupDialog::PageMaker maker;
    maker.startPosition = ProcessControlSetupDialog::StartGeneral;
    // The monitor is fetched when a dialog makes its page, not at registration.
    maker.make = [](ProcessControlSetupDialog& dialog) -> ProcessControlSetupPage* {
        return new ProcessControlGeneralSetupDialog(dialog, GetProgramSystemHealthMonitor());
    };
    ProcessControlSetupDialog::AddPageMaker(ProcessControlSetupDialog::ListGeneral, std::move(maker));
}

} // namespace tessaro
