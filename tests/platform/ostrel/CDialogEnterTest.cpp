// The entry dialog's number check: what passes, and an entry that fails keeps the dialog open
// behind the error message.
#include "platform/ostrel/CDialogEnter.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

struct EntryCase
{
    int check;
    const char* text;
    bool valid;
};

TEST(CDialogEnterTest, TheCheckTakesNumbersInRangeAndEmptyOnlyWhenAllowed)
{
    // The range set below is -10 to 100, so "101" fails by one. Blanks around a number are
    // accepted, as in " -3 ". An empty text passes only with CheckFloatOrEmpty, which still
    // refuses "x", and CheckNone takes any of the texts it is given here, range or not.
    const EntryCase cases[] = {
        {CDialogEnter::CheckFloat, "12.5", true},      {CDialogEnter::CheckFloat, " -3 ", true},
        {CDialogEnter::CheckFloat, "", false},         {CDialogEnter::CheckFloat, "abc", false},
        {CDialogEnter::CheckFloat, "101", false},      {CDialogEnter::CheckFloatOrEmpty, "", true},
        {CDialogEnter::CheckFloatOrEmpty, "x", false}, {CDialogEnter::CheckNone, "x", true},
    };
    for (const EntryCase& c : cases) {
        CDialogEnter dialog(nullptr, "Entry", c.text, false, false);
        dialog.SetCheck(c.check);
        dialog.SetFloatRange(-10.0, 100.0, 1, -1);
        EXPECT_EQ(dialog.IsInputValid(), c.valid) << c.text;
    }
    // No check is set on this dialog: reading the number does not depend on SetCheck.
    CDialogEnter dialog(nullptr, "Entry", "42.25", false, false);
    EXPECT_DOUBLE_EQ(dialog.InputAsFloat(), 42.25);
}

TEST(CDialogEnterTest, AFailingEntryShowsTheErrorAndKeepsTheDialogOpen)
{
    CDialogEnter dialog(nullptr, "Entry", "500", false, false);
    dialog.SetCheck(CDialogEnter::CheckFloat);
    dialog.SetFloatRange(0.0, 100.0, 1, -1);
    dialog.SetErrorMessage("Please, enter a correct temperature value.");
    QString shown;
    // While the error is up, the message box is the active modal widget. The ASSERT leaves only
    // this lambda, not the test.
    const auto answerBox = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    };
    // The timer fires once exec() runs its loop. The answer must be queued before accept(),
    // because accept() does not return until the box is closed. The entry 500 is above 100 and
    // fails; 50 then passes, and the second accept() ends exec().
    QTimer::singleShot(0, [&] {
        // The box is answered from inside its own loop; the corrected entry then closes the dialog.
        QTimer::singleShot(0, answerBox);
        dialog.accept();
        dialog.findChild<QLineEdit*>()->setText("50");
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
    EXPECT_EQ(shown, QString("Please, enter a correct temperature value."));
    EXPECT_DOUBLE_EQ(dialog.InputAsFloat(), 50.0);
}

} // namespace
} // namespace tessaro
