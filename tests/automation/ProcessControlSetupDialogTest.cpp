// The automation setup dialog's page frame: pages are listed in the order added, showing one tells
// it and puts its title in the caption, a page that is not listed is not shown, the used outputs
// are collected from every page but the one asking, and Enter or Escape inside a page does not end
// the dialog.
#include "automation/ProcessControlSetupDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupPage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tessaro::setup_dialog_test {
namespace {

class FakePage final : public ProcessControlSetupPage
{
public:
    FakePage(ProcessControlSetupDialog& dialog, const char* title, const char* output)
        : ProcessControlSetupPage(&dialog), m_title(title), m_output(output)
    {}
    CString GetTitle(bool forList) const override { return m_title + (forList ? "" : " settings"); }
    void OnPageShown() override { ++shown; }
    void Start(ProcessControlSession&) override {}
    bool IsModified() const override { return false; }
    bool Save() override { return true; }
    void CollectUsedOutputs(int kind, std::map<CString, int>& used) const override
    {
        if (kind == DigitalOutputs)
            ++used[m_output];
    }

    int shown = 0;

private:
    CString m_title;
    CString m_output;
};

TEST(ProcessControlSetupDialog, ListsShowsAndAsksItsPages)
{
    ProcessControlMode mode{ProcessControlMode::Environment()};
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    ProcessControlSetupDialog dialog(mode, session);
    EXPECT_EQ(dialog.GetSession(), session);
    auto* first = new FakePage(dialog, "Conditions", "Horn");
    auto* second = new FakePage(dialog, "Image Recorder", "Horn");
    auto* third = new FakePage(dialog, "Alarms & Signals", "Lamp");
    for (FakePage* page : {first, second, third})
        dialog.AddPage(page);
    dialog.AddPage(second); // once only
    auto* list = dialog.findChild<QListWidget*>("pages");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), "Alarms & Signals");

    dialog.ShowPage(second);
    dialog.ShowPage(second);
    EXPECT_EQ(dialog.GetShownPage(), second);
    EXPECT_EQ(second->shown, 1);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(dialog.findChild<QLabel*>("caption")->text(), " Image Recorder settings");
    list->setCurrentRow(2); // the user picks a page
    EXPECT_EQ(dialog.GetShownPage(), third);
    EXPECT_EQ(third->shown, 1);

    ProcessControlSetupDialog other(mode, session);
    FakePage stranger(other, "Elsewhere", "Bell");
    dialog.ShowPage(&stranger);
    dialog.ShowPage(nullptr);
    EXPECT_EQ(dialog.GetShownPage(), third);

    std::map<CString, int> used;
    dialog.CollectUsedOutputs(second, ProcessControlSetupPage::DigitalOutputs, used);
    EXPECT_EQ(used, (std::map<CString, int>{{"Horn", 1}, {"Lamp", 1}}));
    used.clear();
    dialog.CollectUsedOutputs(nullptr, ProcessControlSetupPage::AnalogOutputs, used);
    EXPECT_TRUE(used.empty());

    QSignalSpy finished(&dialog, &QDialog::finished);
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(third, &press);
    }
    EXPECT_EQ(finished.count(), 0);
}

} // namespace
} // namespace tessaro::setup_dialog_test
