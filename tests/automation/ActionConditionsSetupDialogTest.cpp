// The "Conditions" page of the automation setup dialog: a project without stored conditions opens
// empty, saved conditions come back in their order, the modified state follows the editor and a
// successful save (a failing write keeps it), unreadable conditions open the page with an error and
// write nothing, and Start starts the condition monitor without waiting for devices.
#include "automation/ActionConditionsSetupDialog.h"

#include "app/ImageOpeningWaitBox.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ConditionSetStorage.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaro::conditions_page_test {
namespace {

using Page = ActionConditionsSetupDialog;

// m_section outlives each dialog, so a second Open is like closing the setup dialog and opening it
// again: it starts with a new session and reads back what Save wrote. The counters and `errors`
// run on across the calls.
class ConditionsPageTest : public ::testing::Test
{
protected:
    ConditionsPageTest()
    {
        const CRefcountPtr<SettingsProfile> file(
            new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n")));
        m_section = new SettingsProfileSection(file, ConditionSetSection);
    }

    // A page in a new setup dialog over a new session; its condition dialog names each new
    // condition after `nextName`.
    Page& Open()
    {
        m_session = new ProcessControlSession();
        // The dialog of an earlier Open is destroyed here, so the tests stop using the page they
        // got from that call.
        m_dialog = std::make_unique<ProcessControlSetupDialog>(m_mode, m_session);
        Page::Environment environment;
        environment.mode = &m_mode;
        environment.section = m_section;
        environment.showError = [this](const CString& text) { errors.push_back(text.str()); };
        environment.write = [this](const ActionConditionSet& set, SettingsProfile& section) {
            // The attempt is counted before its outcome is known. A failing write leaves the
            // section untouched, so the test can check that nothing was stored.
            ++writes;
            return writeFails ? false : WriteConditionSet(set, section);
        };
        environment.editor.messageBox = [](const CString&, unsigned) { return int(PE_IDYES); };
        environment.editor.editCondition = [this](ActionCondition& condition, QWidget*, ProbedThermoImage*,
                                                  const ActionIO&, bool) {
            condition.SetName(nextName);
            return true;
        };
        auto* page = new Page(*m_dialog, std::move(environment));
        m_dialog->AddPage(page);
        return *page;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        const ActionConditionSet& set = *m_session->GetConditionSet();
        for (int i = 0; i < set.Count(); ++i)
            names.push_back(set.Get(i)->GetName().str());
        return names;
    }

    void Add(Page& page, const char* type, const char* name)
    {
        // The name has to be set first, because the editCondition callback reads nextName while
        // AddCondition runs.
        nextName = name;
        page.GetEditor()->AddCondition(type);
    }

    ProcessControlMode::Environment ModeEnvironment()
    {
        ProcessControlMode::Environment environment;
        // The request is counted and answered with an empty pointer: what matters is whether a box
        // is asked for at all. The start wait box uses the same function, so a wait of either kind
        // shows up in waitBoxes.
        environment.createWaitBox = [this] {
            ++waitBoxes;
            return std::unique_ptr<ImageOpeningWaitBox>();
        };
        environment.createStartWaitBox = environment.createWaitBox;
        environment.pumpMessages = [this](int) { ++pumps; };
        return environment;
    }

    CString nextName;
    bool writeFails = false;
    int writes = 0;
    int waitBoxes = 0;
    int pumps = 0;
    std::vector<std::string> errors;

    ProcessControlMode m_mode{ModeEnvironment()};
    CRefcountPtr<SettingsProfile> m_section;
    CRefcountPtr<ProcessControlSession> m_session;
    // Declared last and so destroyed first, while the mode, the section and the session given to
    // the dialog and its page are still there.
    std::unique_ptr<ProcessControlSetupDialog> m_dialog;
};

TEST_F(ConditionsPageTest, AProjectWithoutConditionsOpensEmptyAndUnmodified)
{
    Page& page = Open();
    EXPECT_EQ(page.GetTitle(true), CString("Conditions"));
    EXPECT_EQ(m_session->GetConditionSet()->Count(), 0);
    EXPECT_EQ(page.GetEditor()->GetList().GetRowCount(), 0);
    EXPECT_FALSE(page.IsModified());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConditionsPageTest, SavedConditionsComeBackInTheirOrderAndSavingClearsTheModifiedState)
{
    Page& page = Open();
    Add(page, "time_pulse", "Zeta");
    Add(page, "image_header", "Alpha");
    Add(page, "time_pulse", "Mid");
    EXPECT_TRUE(page.IsModified());
    ASSERT_TRUE(page.Save());
    EXPECT_FALSE(page.IsModified());

    Open();
    EXPECT_TRUE(errors.empty());
    // The names are in neither alphabetical nor reverse order, so sorting on the way would change
    // this list. The middle condition has another type, so a mix-up of names and types would show
    // in the next check.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
    EXPECT_EQ(m_session->GetConditionSet()->Get(1)->GetTypeId(), CString("image_header"));
}

TEST_F(ConditionsPageTest, AFailingWriteKeepsThePageModified)
{
    Page& page = Open();
    Add(page, "time_pulse", "Tick");
    writeFails = true;
    EXPECT_FALSE(page.Save());
    EXPECT_TRUE(page.IsModified());
    EXPECT_TRUE(m_section->GetString(ConditionSetKey).IsEmpty());
    writeFails = false;
    EXPECT_TRUE(page.Save());
    EXPECT_FALSE(page.IsModified());
    // Both attempts reached the write function, the refused one and the one that cleared the flag,
    // so a failure leaves the page ready for another Save.
    EXPECT_EQ(writes, 2);
}

TEST_F(ConditionsPageTest, UnreadableConditionsOpenThePageWithAnErrorAndWriteNothing)
{
    const CString broken("not a stream");
    m_section->SetString(ConditionSetKey, broken);
    Page& page = Open();
    ASSERT_EQ(errors.size(), 1u);
    // Just the path of section and key is looked for, so the rest of the message can be reworded
    // without breaking the test.
    EXPECT_NE(errors[0].find("Conditions\\ConditionsList"), std::string::npos) << errors[0];
    EXPECT_EQ(page.GetEditor()->GetList().GetRowCount(), 0);
    EXPECT_FALSE(page.IsModified());
    // Opening alone must not replace the text that couldn't be read, or the stored conditions
    // would be lost without the user having changed anything.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(m_section->GetString(ConditionSetKey), broken);

    // The page stays usable: what the user adds is saved over the broken text.
    Add(page, "time_pulse", "Tick");
    ASSERT_TRUE(page.Save());
    Open();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Tick"}));
}

TEST_F(ConditionsPageTest, StartStartsTheMonitorWithoutWaitingForDevices)
{
    Page& page = Open();
    Add(page, "time_pulse", "Tick");
    page.Start(*m_session);
    ActionFunctionMonitor& monitor = m_mode.GetConditionMonitor();
    EXPECT_TRUE(monitor.IsRunning());
    EXPECT_EQ(monitor.GetSession(), m_session);
    // The monitor is stopped before the second part, so that the IsRunning check after the
    // exception tells about the failed start and not about this run.
    monitor.Stop();

    // A DAQ condition without a DAQ device: the failure reaches the caller at once.
    Page& daqPage = Open();
    Add(daqPage, "daq", "Door");
    EXPECT_THROW(daqPage.Start(*m_session), CException);
    EXPECT_FALSE(monitor.IsRunning());
    // The counters cover the whole test: neither the timer's start nor the failing DAQ start asked
    // for a wait box or pumped messages.
    EXPECT_EQ(waitBoxes, 0);
    EXPECT_EQ(pumps, 0);
}

} // namespace
} // namespace tessaro::conditions_page_test
