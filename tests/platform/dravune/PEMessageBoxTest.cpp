#include "platform/dravune/PEMessageBox.h"

#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

struct Shown
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString text;
};

// Answers the next message box by clicking the given button, recording what it showed.
void AnswerNextBox(QMessageBox::StandardButton answer, Shown& shown)
{
    QTimer::singleShot(0, [answer, &shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.icon = box->icon();
        shown.buttons = box->standardButtons();
        shown.defaultButton = box->standardButton(box->defaultButton());
        shown.text = box->text();
        box->button(answer)->click();
    });
}

} // namespace

TEST(PESilentTest, SwitchesOnAndOffAndAnswersQueries)
{
    EXPECT_EQ(PESilent(0, 1), 0);
    EXPECT_EQ(PESilent(1, 1), 0) << "returns the previous state";
    EXPECT_EQ(PESilent(0, 1), 1);
    EXPECT_EQ(PESilent(1, 0), 1);
    EXPECT_EQ(PESilent(0, 1), 0);
}

TEST(PEMessageBoxTest, ButtonsIconAndDefaultFollowTheTypeFlagsAndTheAnswerIsReturned)
{
    struct Case
    {
        unsigned type;
        QMessageBox::StandardButton click;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        int answer;
    };
    const Case cases[] = {
        {PE_MB_OK | PE_MB_ICONERROR, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
         PE_IDOK},
        {PE_MB_YESNO | PE_MB_ICONQUESTION | PE_MB_DEFBUTTON2, QMessageBox::No, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No, PE_IDNO},
        {PE_MB_YESNOCANCEL | PE_MB_ICONWARNING, QMessageBox::Cancel, QMessageBox::Warning,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, PE_IDCANCEL},
        {PE_MB_OKCANCEL | PE_MB_ICONINFORMATION, QMessageBox::Ok, QMessageBox::Information,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, PE_IDOK},
    };
    for (const Case& c : cases) {
        Shown shown;
        AnswerNextBox(c.click, shown);
        EXPECT_EQ(PEMessageBox("Please, enter a correct temperature value.", c.type, "Calvetro"), c.answer);
        EXPECT_EQ(shown.icon, c.icon) << c.type;
        EXPECT_EQ(shown.buttons, c.buttons) << c.type;
        EXPECT_EQ(shown.defaultButton, c.defaultButton) << c.type;
        EXPECT_EQ(shown.text, QString("Please, enter a correct temperature value."));
    }
}
