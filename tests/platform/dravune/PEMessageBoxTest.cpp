/*
 * Drives modal message boxes from timers and checks their look, their answer and their lifetime.
 * PEMessageBox blocks its caller until the box ends, so the click or the window's end has to be
 * scheduled before the call and then runs inside the box's own event loop. What the box showed is
 * copied out while it is still open, and compared after the call has returned.
 */
#include "platform/dravune/PEMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplashScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tessaro;

namespace {

// Values copied from the box, since the box itself can no longer be asked once the call has
// returned.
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
    // A zero timer fires when an event loop next runs, here the one of the box. The caller's Shown
    // is held by reference and must live until then.
    QTimer::singleShot(0, [answer, &shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.icon = box->icon();
        shown.buttons = box->standardButtons();
        // Turns the default button's pointer into its standard value, which can be compared after
        // the box is gone.
        shown.defaultButton = box->standardButton(box->defaultButton());
        shown.text = box->text();
        box->button(answer)->click();
    });
}

} // namespace

TEST(PESilentTest, SwitchesOnAndOffAndAnswersQueries)
{
    // With 0 as first argument the call asks for the state and ignores the second: the 1 here is
    // not stored, as the next call still finds 0.
    EXPECT_EQ(PESilent(0, 1), 0);
    EXPECT_EQ(PESilent(1, 1), 0) << "returns the previous state";
    EXPECT_EQ(PESilent(0, 1), 1);
    // With 1 as first argument the second becomes the new state and the old one is returned, so
    // this switches silence off and answers 1.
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
    // The second row carries PE_MB_DEFBUTTON2, so its default is No, the second button. The rows
    // without such a flag default to the first: Ok, or Yes for the three-button box.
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

// A box shown while the active window is one that goes away under it: a splash screen that deletes
// itself when its time is up, and a window deleted while the box is open. The box must outlive
// the splash and answer normally, or go with its parent and answer as closed; never free twice.
TEST(PEMessageBoxTest, AWindowThatGoesWhileTheBoxIsOpenTakesNothingWithItTwice)
{
    struct Case
    {
        const char* name;
        std::function<QWidget*()> makeWindow; // shown and made active; ends up deleted
        std::function<void(QWidget*)> endWindow;
        // Tells whether the box is still open once the window is gone; if it went too, the answer
        // is PE_IDCANCEL.
        bool boxSurvives;
        int answer;
    };
    const Case cases[] = {
        {"self-deleting splash",
         [] {
             QPixmap picture(120, 60);
             picture.fill(Qt::darkBlue);
             auto* splash = new QSplashScreen(picture); // deletes itself when closed
             splash->setAttribute(Qt::WA_DeleteOnClose);
             return splash;
         },
         [](QWidget* window) { window->close(); }, true, PE_IDOK},
        {"window deleted under the box", [] { return new QWidget; }, [](QWidget* window) { delete window; },
         false, PE_IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The QPointer turns null when the window is destroyed, which is how the timer below
        // learns of it.
        QPointer<QWidget> window = c.makeWindow();
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_EQ(QApplication::activeWindow(), window.data());

        // Due after 50 ms, when the box is already open. With the window as context, the call is
        // dropped if the window dies earlier.
        QTimer::singleShot(50, window, [&c, window] { c.endWindow(window); });
        bool boxSeenAfterWindow = false;
        QTimer answer;
        answer.setInterval(20);
        // Ticks every 20 ms and does nothing while the window lives. Later it clicks Ok if a box
        // is still there; when the box went with its parent it finds none, and the flag stays
        // false.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (window)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxSeenAfterWindow = true;
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start();
        EXPECT_EQ(PEMessageBox("The file is not a thermal image.", PE_MB_OKCANCEL | PE_MB_ICONERROR),
                  c.answer);
        answer.stop();
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(boxSeenAfterWindow, c.boxSurvives);
        // Deletes a window that is still there after a failed check; otherwise the pointer is null
        // and this does nothing.
        delete window.data();
    }
}
