// The "General" page of the automation setup dialog over a simulated DAQ device: the health port
// list (a stored port the device lacks, ports of other pages), the watchdog controls of a device
// with and without a watchdog, the switch capacities in their display units, the conflict of the
// health port with another page's output, and the start of the health monitor.
#include "devices/ProcessControlGeneralSetupDialog.h"

#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/SystemHealthOutput.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQWatchdog.h"
#include "probes/ThermoProbeGlobalParamsStore.h"
#include "tests/devices/HealthMonitorRig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include <map>
#include <memory>

namespace tessaro::test {
namespace {

// A page that uses digital output ports.
class PortsPage final : public ProcessControlSetupPage
{
public:
    PortsPage(ProcessControlSetupDialog& dialog, std::vector<CString> ports)
        : ProcessControlSetupPage(&dialog), m_ports(std::move(ports))
    {}
    CString GetTitle(bool) const override { return "Alarms"; }
    void Start(ProcessControlSession&) override {}
    bool IsModified() const override { return false; }
    bool Save() override { return true; }
    // Adds to the counts already in the caller's map instead of replacing them, so pages can be
    // asked one after another with the same map. Any other output kind leaves the map as it was.
    void CollectUsedOutputs(int kind, std::map<CString, int>& used) const override
    {
        if (kind == DigitalOutputs)
            for (const CString& port : m_ports)
                ++used[port];
    }

private:
    std::vector<CString> m_ports;
};

// Switch capacities kept in memory.
class CapacitySection final : public ThermoProbeGlobalParamsStore::Section
{
public:
    // A key that was not seeded gives the caller's default, as an unsaved setting would.
    double GetDouble(const CString& key, double defaultValue) const override
    {
        const auto found = values.find(key);
        return found == values.end() ? defaultValue : found->second;
    }
    // Inserts or overwrites and reports success, so a save through the store can be checked by
    // reading values afterwards.
    bool SetDouble(const CString& key, double value) override
    {
        values[key] = value;
        return true;
    }
    std::map<CString, double> values;
};

// Takes the visible texts in list order, including any "(in use)" suffix, so one comparison covers
// content, order and marking.
QStringList Items(const QComboBox& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

// The setup dialog with the General page over the section and a page using `otherPorts`.
struct PageRig
{
    // healthSection holds only the setting lines, because the stream header is put in front of it
    // here. daqSection goes to the device rig unchanged and must bring its own header.
    PageRig(const char* healthSection, std::vector<CString> otherPorts,
            const char* daqSection = HealthDAQSection, bool noDevice = false)
        : devices(daqSection),
          section(new SettingsProfileFile(QStringLiteral("p.pproj"),
                                          QByteArray("calvetro-stream 1\n") + healthSection))
    {
        // The rig's pool factory reads this flag when it is called, not when the rig is built, so
        // setting it here still decides whether a device can be made.
        devices.noDAQDevice = noDevice;
        ProcessControlSetupDialog::Environment env;
        // An empty page factory keeps the dialog to the two pages added below, so the expected
        // port lists and conflicts depend on nothing else.
        env.createPages = [](ProcessControlSetupDialog&) {};
        // Answers at once in place of a message box, which would otherwise wait for a user.
        env.message = [](const CString&, unsigned) { return 1; };
        dialog = std::make_unique<ProcessControlSetupDialog>(
            *devices.mode, CRefcountPtr<ProcessControlSession>(new ProcessControlSession()), nullptr, env);
        page = new ProcessControlGeneralSetupDialog(*dialog, *devices.monitor, section);
        dialog->AddPage(new PortsPage(*dialog, std::move(otherPorts)));
        dialog->AddPage(page, ProcessControlSetupDialog::StartGeneral);
    }

    // Declared first so that it is destroyed last: the dialog and the page are given references to
    // the mode and the monitor held in here.
    HealthMonitorRig devices;
    CRefcountPtr<SettingsProfile> section;
    std::unique_ptr<ProcessControlSetupDialog> dialog;
    ProcessControlGeneralSetupDialog* page = nullptr;
};

// With a device, its own ports come first and the stored "Siren" is appended, although the device
// has only "Health" and "Lamp". Without a device, just the empty entry and the stored port remain.
TEST(GeneralSetupPage, AStoredPortTheDeviceLacksIsStillOfferedAndSelected)
{
    struct Case
    {
        bool device;
        QStringList items;
    };
    for (const Case& c : {Case{true, {"---", "Health", "Lamp (in use)", "Siren (in use)"}},
                          Case{false, {"---", "Siren (in use)"}}}) {
        SCOPED_TRACE(c.device);
        PageRig rig("SysHealthDO s \"Siren\"\n", {"Siren", "Lamp"}, HealthDAQSection, !c.device);
        // Before the page is shown it answers the stored port.
        std::map<CString, int> used;
        rig.page->CollectUsedOutputs(ProcessControlSetupPage::DigitalOutputs, used);
        // The count is 1 although the other page uses "Siren" too: a page reports its own use and
        // does not mix in that of others.
        EXPECT_EQ(used, (std::map<CString, int>{{"Siren", 1}}));
        rig.page->OnPageShown();
        EXPECT_EQ(Items(*rig.page->GetPortList()), c.items);
        EXPECT_EQ(rig.page->GetPortList()->currentText(), QStringLiteral("Siren (in use)"));
        // The "(in use)" suffix belongs to the list text. The setting must hold the bare port
        // name, or no device port would match it.
        EXPECT_EQ(rig.page->CurrentSettings().SysHealthDO, CString("Siren"));
        EXPECT_FALSE(rig.page->IsModified());
        // Entry 0 is "---", which stands for no port and reads back as an empty name.
        rig.page->GetPortList()->setCurrentIndex(0);
        EXPECT_TRUE(rig.page->IsModified());
        EXPECT_EQ(rig.page->CurrentSettings().SysHealthDO, CString());
    }
}

TEST(GeneralSetupPage, ADeviceWithoutWatchdogDisablesItsControlsAndSavesFalse)
{
    // The DAQ section ends with a line break, so the extra key can simply be appended as a line of
    // its own.
    const std::string withoutWatchdog = std::string(HealthDAQSection) + "Watchdog b 0\n";
    for (const bool watchdog : {true, false}) {
        SCOPED_TRACE(watchdog);
        PageRig rig("EnableDAQWatchdog b 1\nDAQWatchdogTimeoutS d 2.5\n", {},
                    watchdog ? HealthDAQSection : withoutWatchdog.c_str());
        rig.page->OnPageShown();
        QCheckBox* box = rig.page->GetWatchdogBox();
        EXPECT_EQ(box->isEnabled(), watchdog);
        // The stored setting is true in both rounds. Without a watchdog the box is shown unchecked
        // all the same.
        EXPECT_EQ(box->isChecked(), watchdog);
        EXPECT_EQ(rig.page->GetTimeout()->isEnabled(), watchdog);
        // The stored time-out is shown even while its control is disabled, so saving does not lose
        // it.
        EXPECT_EQ(rig.page->GetTimeout()->GetPosition(), 2.5);
        if (watchdog) {
            box->click(); // unchecked: the timeout is no longer editable
            EXPECT_FALSE(rig.page->GetTimeout()->isEnabled());
            EXPECT_TRUE(rig.page->IsModified());
        }
        EXPECT_TRUE(rig.page->Save());
        // Both rounds end in false, one through the click and one through the missing watchdog.
        // The default of true makes the check fail if the key was not written at all.
        EXPECT_FALSE(rig.section->GetBool(SystemHealthSettings::EnableWatchdogKey, true));
        EXPECT_EQ(rig.section->GetDouble(SystemHealthSettings::WatchdogTimeoutKey, 0), 2.5);
    }
}

TEST(GeneralSetupPage, TheHealthPortConflictsWithAnotherPagesOutputOnIt)
{
    // The conflict has to be found from the stored settings before the page is shown, and from its
    // controls afterwards.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        PageRig rig("SysHealthDO s \"Lamp\"\n", {"Lamp"});
        if (shown)
            rig.page->OnPageShown();
        // Caught by hand instead of with EXPECT_THROW because the message is examined as well: it
        // must name the port in dispute.
        try {
            rig.dialog->CheckOutputConflicts();
            ADD_FAILURE() << "no conflict";
        } catch (const CException& error) {
            EXPECT_GE(error.GetErrorMessage().Find("Lamp"), 0) << error.GetErrorMessage().str();
        }
    }
    // The same two pages on different ports raise nothing, so it is the shared port that causes
    // the conflict above.
    PageRig apart("SysHealthDO s \"Health\"\n", {"Lamp"});
    EXPECT_NO_THROW(apart.dialog->CheckOutputConflicts());
}

TEST(GeneralSetupPage, CapacitiesShowInDisplayUnitsAndSaveInStorageUnits)
{
    // The test keeps its own share of the section, so the saved values can still be read after the
    // store has let go of it.
    auto capacities = std::make_shared<CapacitySection>();
    capacities->values = {{SwitchCapacityKey(MeasurementUnitTemperature), 1.5},
                          {SwitchCapacityKey(MeasurementUnitArea), 20},
                          {SwitchCapacityKey(MeasurementUnitRelativeArea), 0.1}};
    // The store is a single shared instance. The section must be in place before the page reads it
    // and is taken out again below, so that later tests do not see it.
    ThermoProbeGlobalParamsStore::Instance().SetSection(capacities);
    {
        PageRig rig("", {});
        rig.page->OnPageShown();
        EXPECT_DOUBLE_EQ(rig.page->GetCapacity(0)->GetPosition(), 1.5);
        EXPECT_DOUBLE_EQ(rig.page->GetCapacity(1)->GetPosition(), 20);
        // A relative area is stored as a fraction and shown in percent: 0.1 appears as 10, and the
        // 25 entered below is saved as 0.25.
        EXPECT_DOUBLE_EQ(rig.page->GetCapacity(2)->GetPosition(), 10); // percent
        rig.page->GetCapacity(2)->SetPosition(25);
        EXPECT_TRUE(rig.page->IsModified());
        EXPECT_TRUE(rig.page->Save());
    }
    ThermoProbeGlobalParamsStore::Instance().SetSection(nullptr);
    EXPECT_DOUBLE_EQ(capacities->values[SwitchCapacityKey(MeasurementUnitRelativeArea)], 0.25);
    // Saving the page must leave a capacity that was not edited at its old value.
    EXPECT_DOUBLE_EQ(capacities->values[SwitchCapacityKey(MeasurementUnitTemperature)], 1.5);
}

TEST(GeneralSetupPage, StartingWithTheWatchdogUncheckedStartsTheMonitorWithoutIt)
{
    PageRig rig("SysHealthDO s \"Health\"\nEnableDAQWatchdog b 0\nDAQWatchdogTimeoutS d 4\n", {});
    rig.page->OnPageShown();
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    rig.page->Start(*session);
    ASSERT_TRUE(rig.devices.monitor->IsRunning());
    // The stored time-out of 4 s does not matter while the box is unchecked: no watchdog part is
    // created.
    EXPECT_EQ(rig.devices.monitor->GetWatchdogPart(), nullptr);
    ASSERT_NE(rig.devices.monitor->GetOutputPart(), nullptr);
    EXPECT_TRUE(rig.devices.monitor->GetOutputPart()->HasOutput());
    // The output is already high after the start alone; the test has neither moved a clock nor
    // called a health check.
    EXPECT_EQ(rig.devices.device->GetOutputValue("Health"), 1.0);
}

// The program's setup dialog lists the page last and starts it last, once it is registered (as the
// device modules' installation does).
TEST(GeneralSetupPage, TheProgramsSetupDialogListsAndStartsItLast)
{
    RegisterGeneralSetupPage();
    HealthMonitorRig devices;
    // Unlike in PageRig, createPages keeps its default here, so the dialog's own initialisation
    // brings in the registered pages.
    ProcessControlSetupDialog::Environment env;
    env.message = [](const CString&, unsigned) { return 1; };
    ProcessControlSetupDialog dialog(
        *devices.mode, CRefcountPtr<ProcessControlSession>(new ProcessControlSession()), nullptr, env);
    ASSERT_TRUE(dialog.OnInitDialog());
    // Stops the test here, because back() on an empty container is undefined.
    ASSERT_FALSE(dialog.GetPages().empty());
    ProcessControlSetupPage* last = dialog.GetPages().back();
    EXPECT_NE(dynamic_cast<ProcessControlGeneralSetupDialog*>(last), nullptr);
    EXPECT_EQ(last->GetTitle(true), CString("General"));
    // List order and start order are separate sequences, so the last place is checked in both.
    EXPECT_EQ(dialog.GetStartOrder().back(), last);
}

} // namespace
} // namespace tessaro::test
