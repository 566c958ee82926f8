// Shows the routine dialog editing a snapshot action (shown on screen and saved as a CSV table
// with a JPEG preview, into a folder of the private home) and saves a picture of it to the path
// given. Fails when the options page does not show those choices.
// Usage: screenshot_snapshot_page <picture>
#include "automation/ActionRoutineSnapshot.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineDialog.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_snapshot_page <picture>\n");
        return 2;
    }
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));

    const CRefcountPtr<ActionRoutineFactory> factory(
        new CalvetroActionRoutineFactory({new ActionRoutineSnapshotFactory()}));
    ActionRoutineSnapshot routine;
    SnapshotActionRoutineParams params;
    params.location = new RecordingLocation(CString(home.filePath("Snapshots")), "oven_<counter>", 0);
    params.options = SnapshotActionRoutineParams::OptionShowOnScreen |
                     SnapshotActionRoutineParams::OptionCsv | SnapshotActionRoutineParams::OptionJpegPreview;
    routine.SetParams(params);
    const CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
    ActionRoutineDialog dialog(nullptr, routine, *factory, *conditions, ActionConstIO());
    dialog.resize(520, 330);
    dialog.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(dialog, argv[1]))
        return 1;
    const auto* type = dialog.findChild<QComboBox*>(QStringLiteral("788"));
    const auto* preview = dialog.findChild<QCheckBox*>(QStringLiteral("800"));
    if (!type || type->count() != 5 || !type->currentText().contains(QStringLiteral("*.csv")) || !preview ||
        !preview->isChecked() || !preview->isEnabled()) {
        std::fprintf(stderr, "the snapshot page does not show the routine's choices\n");
        return 1;
    }
    return 0;
}
