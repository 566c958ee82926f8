// Shows the routine dialog editing an e-mail action (recipients, subject, a picture and the
// condition states asked for), or the custom e-mail server dialog with the certificate check
// turned off, and saves a picture of it to the path given. Fails when the window does not show
// those choices (the server dialog: without its warning, or with the password readable).
// Usage: screenshot_email_page <picture> page|server
#include "automation/ActionRoutineEmail.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/vossik/CustomEmailServerDialog.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineDialog.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace tessaro;

namespace {

// Two small scenes are built here, one per dialog, and both follow the same path: fill the
// parameters in code, show the dialog, let Qt process its events, save the picture, then look up
// child widgets by object name and compare them with what was put in. The picture is saved before
// the comparison, so it exists for inspection even when the check fails. The entry point prepares
// a private home and profile first, and its exit code is 0 for success, 1 for a failed picture or
// check and 2 for a usage or home problem.
int ShowPage(const char* picture)
{
    const CRefcountPtr<ActionRoutineFactory> factory(
        new CalvetroActionRoutineFactory({new ActionRoutineEmailFactory()}));
    const CRefcountPtr<ActionRoutineEmail> routine(new ActionRoutineEmail());
    // The subject literal is split before the C because a hex escape takes in every hex digit that
    // follows, so \xb0 and C written together would be read as one number.
    routine->SetParams(
        {"Furnace 3 over 300 \xc2\xb0"
         "C",
         "ops@plant.example; shift@plant.example",
         EmailActionRoutineParams::OptionSnapshot | EmailActionRoutineParams::OptionConditions});
    const CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
    ActionRoutineDialog dialog(nullptr, *routine, *factory, *conditions, ActionConstIO());
    dialog.resize(520, 360);
    dialog.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(dialog, picture))
        return 1;
    const auto* addresses = dialog.findChild<QLineEdit*>(QStringLiteral("825"));
    const auto* snapshot = dialog.findChild<QCheckBox*>(QStringLiteral("800"));
    const auto* alarms = dialog.findChild<QCheckBox*>(QStringLiteral("826"));
    const auto* conditionsBox = dialog.findChild<QCheckBox*>(QStringLiteral("827"));
    // Two options were set, so the boxes 800 and 827 must be ticked while 826 must stay clear; a
    // page that ticked everything would fail here too.
    if (!addresses || !addresses->text().contains(QStringLiteral("shift@")) || !snapshot ||
        !snapshot->isChecked() || !alarms || alarms->isChecked() || !conditionsBox ||
        !conditionsBox->isChecked()) {
        std::fprintf(stderr, "the e-mail page does not show the routine's choices\n");
        return 1;
    }
    return 0;
}

int ShowServerDialog(const char* picture)
{
    CustomMailServerParams custom{true,     "relay.plant.example", 587, "alarms@plant.example",
                                  "camera", "not shown",           "",  false};
    CustomMailServerParams defaults;
    defaults.smtp = "mail.plant.example";
    defaults.port = 465;
    defaults.fromEmail = "camera@plant.example";
    CustomEmailServerDialog dialog(custom, "ops@plant.example", defaults, nullptr);
    dialog.resize(480, 420);
    dialog.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(dialog, picture))
        return 1;
    const auto* warning = dialog.findChild<QLabel*>(QStringLiteral("CertificateWarning"));
    const auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("Password"));
    // isVisible is true only once the dialog itself is shown, so this test has to follow show().
    // Comparing GetParams with the input also proves that the differing defaults, such as port 465
    // against 587, did not replace the custom values.
    if (!warning || !warning->isVisible() || !password || password->echoMode() != QLineEdit::Password ||
        !(dialog.GetParams() == custom)) {
        std::fprintf(stderr, "the server dialog does not show the server as it should\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshot_email_page <picture> page|server\n");
        return 2;
    }
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform variable when the application is constructed, so the environment has
    // to be complete before this line.
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));
    return std::strcmp(argv[2], "server") == 0 ? ShowServerDialog(argv[1]) : ShowPage(argv[1]);
}
