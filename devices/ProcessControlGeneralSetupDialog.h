#pragma once
// ProcessControlGeneralSetupDialog: the "General" page of the automation setup dialog. It edits
// the project's system-health settings (SystemHealthSettings, section "Health": the health output
// port, the DAQ watchdog and its timeout) and the conditions' additional switch capacities of
// temperature, area and relative-area measurements (ThermoProbeGlobalParamsStore, in unit-seconds),
// and on the dialog's start it starts the system-health monitor.
//
// The page fills its controls when it is first shown; until then every answer (the port it uses,
// the start) comes from the stored settings. The port list offers "---" (no port) and every
// digital output port of the dialog's DAQ device, each marked " (in use)" when another page uses
// it; a stored port that the device does not list (or without a device) is still offered and
// selected. The watchdog controls are disabled (and the box cleared, so that saving stores false)
// when the device has no watchdog; the timeout is editable only while the box is checked.
//
// The health port counts as a used digital output (CollectUsedOutputs), so an output of another
// page on the same port is a conflict for the dialog's start.
//
// Controls by object name (the dialog's control ids): "6001" and "601" the groups, "759" the port
// list, "769" and "773" the hint labels, "771" the watchdog box, "775" the timeout, "761", "764",
// "767" the capacities with their unit labels "762", "765", "768".
//
// RegisterGeneralSetupPage makes the page part of every setup dialog (list and start place
// "General"). User-interface thread only.
#include "automation/ProcessControlSetupPage.h"
#include "devices/SystemHealthSettings.h"
#include "platform/dravune/RefCount.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tessaro {

class CDoubleSpinButtonCtrl;
class DAQDevicePool;
class SettingsProfile;
class SystemHealthMonitor;

class ProcessControlGeneralSetupDialog final : public ProcessControlSetupPage
{
public:
    // The capacity rows' measurement units: temperature, area, relative area.
    static constexpr std::array<int, 3> CapacityUnits = {2, 4, 5};
    // The entry of "no port".
    static constexpr const char* NoPortText = "---";

    // `section` null: the current project's section "Health". `monitor` outlives the page.
    ProcessControlGeneralSetupDialog(ProcessControlSetupDialog& dialog, SystemHealthMonitor& monitor,
                                     CRefcountPtr<SettingsProfile> section = nullptr);

    CString GetTitle(bool forList) const override;
    void OnPageShown() override;
    void Start(ProcessControlSession& session) override;
    bool IsModified() const override { return m_modified; }
    bool Save() override;
    void CollectUsedOutputs(int kind, std::map<CString, int>& used) const override;
    void UpdateDpi() override;

    // The settings the page stands for: from the controls once shown, else the stored ones.
    SystemHealthSettings CurrentSettings() const;
    QComboBox* GetPortList() const { return m_port; }
    QCheckBox* GetWatchdogBox() const { return m_watchdog; }
    CDoubleSpinButtonCtrl* GetTimeout() const { return m_timeout; }
    CDoubleSpinButtonCtrl* GetCapacity(int row) const { return m_capacities[std::size_t(row)]; }

private:
    void CreateControls();
    void FillCapacities();
    void FillHealthControls();
    void FillPortList(const CString& current);
    // The setup dialog's DAQ device (null: none).
    CRefcountPtr<DAQDevicePool> GetDevice() const;
    void UpdateTimeoutEnabled();
    void SetModified();

    SystemHealthMonitor& m_monitor;
    CRefcountPtr<SettingsProfile> m_section;
    QComboBox* m_port = nullptr;
    QCheckBox* m_watchdog = nullptr;
    CDoubleSpinButtonCtrl* m_timeout = nullptr;
    std::array<CDoubleSpinButtonCtrl*, 3> m_capacities{};
    std::array<QLabel*, 3> m_capacityUnits{};
    std::array<QLabel*, 2> m_hints{};
    std::vector<QWidget*> m_watchdogControls; // from the box to the hint 773
    bool m_modified = false;
    bool m_shown = false;
    bool m_filling = false;
};

void RegisterGeneralSetupPage();

} // namespace tessaro
