// The "daq" condition's edit dialog: the port is chosen from the pool's inputs (typed in without
// a pool), the test follows the chosen port's kind, OK refuses a bad choice with a visible reason,
// and an accepted choice lands in the condition, also through the condition's EditUI.
#include "platform/zentaro/ActionConditionDAQDialog.h"
#include "platform/zentaro/ActionConditionDAQ.h"
#include "platform/zentaro/ActionIO.h"
#include "tests/platform/zentaro/SimulatedDAQSection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace tessaro;

namespace {

CRefcountPtr<SimulatedDAQDevice> MakeDialogPool()
{
    return test::MakeSimulatedDAQ(test::InputsDAQSection);
}

TEST(ActionConditionDAQDialog, ChoosesAPortOfThePoolAndGivesTheConditionTheChoice)
{
    const CRefcountPtr<SimulatedDAQDevice> pool = MakeDialogPool();
    ActionConditionDAQ condition;
    condition.SetName("Door open");
    condition.SetSettings({"Door", ActionConditionDAQ::TestOn, 0});
    ActionConditionDAQDialog dialog(condition, pool.Get(), true, nullptr);
    EXPECT_EQ(dialog.NameEdit()->text(), QString("Door open"));
    ASSERT_EQ(dialog.PortBox()->count(), 2);
    EXPECT_FALSE(dialog.PortBox()->isEditable());
    EXPECT_EQ(dialog.PortBox()->currentText(), QString("Door"));
    EXPECT_FALSE(dialog.ThresholdBox()->isEnabled()); // a digital test has no threshold

    // Choosing the analog input switches to an analog test and shows its unit.
    dialog.PortBox()->setCurrentIndex(1);
    EXPECT_EQ(dialog.TestBox()->currentData().toInt(), int(ActionConditionDAQ::TestAbove));
    EXPECT_TRUE(dialog.ThresholdBox()->isEnabled());
    EXPECT_EQ(dialog.ThresholdBox()->suffix(), QString(" V"));

    // A test of the other kind, or a bad name, is refused with its reason shown.
    dialog.TestBox()->setCurrentIndex(dialog.TestBox()->findData(int(ActionConditionDAQ::TestOff)));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.ErrorLabel()->text().contains("analog")) << dialog.ErrorLabel()->text().toStdString();
    dialog.TestBox()->setCurrentIndex(dialog.TestBox()->findData(int(ActionConditionDAQ::TestBelow)));
    dialog.NameEdit()->setText(" level");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.NameEdit()->setText("Level low");
    dialog.DescriptionEdit()->setText("tank nearly empty");
    dialog.ThresholdBox()->setValue(1.5);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    dialog.Apply(condition);
    EXPECT_EQ(condition.GetName(), CString("Level low"));
    EXPECT_EQ(condition.GetDescription(), CString("tank nearly empty"));
    EXPECT_EQ(condition.GetSettings().port, CString("Level"));
    EXPECT_EQ(condition.GetSettings().test, ActionConditionDAQ::TestBelow);
    EXPECT_EQ(condition.GetSettings().threshold, 1.5);
}

TEST(ActionConditionDAQDialog, WithoutAPoolThePortIsTypedInAndAPortThePoolLacksIsRefused)
{
    ActionConditionDAQ condition;
    condition.SetSettings({"Gate", ActionConditionDAQ::TestOn, 0});
    ActionConditionDAQDialog typed(condition, nullptr, true, nullptr);
    EXPECT_TRUE(typed.PortBox()->isEditable());
    EXPECT_EQ(typed.PortBox()->currentText(), QString("Gate"));
    typed.NameEdit()->setText("Gate open");
    typed.PortBox()->setEditText("Gate 2");
    typed.accept();
    ASSERT_EQ(typed.result(), QDialog::Accepted);
    typed.Apply(condition);
    EXPECT_EQ(condition.GetSettings().port, CString("Gate 2"));

    // The pool does not list the condition's port: it is shown, and OK refuses it.
    const CRefcountPtr<SimulatedDAQDevice> pool = MakeDialogPool();
    ActionConditionDAQDialog listed(condition, pool.Get(), true, nullptr);
    EXPECT_EQ(listed.PortBox()->currentText(), QString("Gate 2"));
    listed.accept();
    EXPECT_NE(listed.result(), QDialog::Accepted);
    EXPECT_TRUE(listed.ErrorLabel()->text().contains("Gate 2"));

    // Read-only: nothing can be changed.
    ActionConditionDAQDialog shown(condition, pool.Get(), false, nullptr);
    EXPECT_FALSE(shown.PortBox()->isEnabled());
    EXPECT_FALSE(shown.NameEdit()->isEnabled());
}

TEST(ActionConditionDAQDialog, EditUIAnswersWhetherTheUserAccepted)
{
    const CRefcountPtr<SimulatedDAQDevice> pool = MakeDialogPool();
    ActionIO io;
    io.daqPool = pool.Get();
    ActionConditionDAQ condition;
    condition.SetName("Door open");
    condition.SetSettings({"Door", ActionConditionDAQ::TestOn, 0});
    const auto answer = [](bool accept) {
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* test = dialog->findChild<QComboBox*>("test");
            test->setCurrentIndex(test->findData(int(ActionConditionDAQ::TestOff)));
            accept ? dialog->accept() : dialog->reject();
        });
    };
    answer(false);
    EXPECT_FALSE(condition.EditUI(nullptr, nullptr, io, true));
    EXPECT_EQ(condition.GetSettings().test, ActionConditionDAQ::TestOn);
    answer(true);
    EXPECT_TRUE(condition.EditUI(nullptr, nullptr, io, true));
    EXPECT_EQ(condition.GetSettings().test, ActionConditionDAQ::TestOff);
}

} // namespace
