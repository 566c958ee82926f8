// Shows a clipboard option dialog as a command asks it and saves a picture of it to the path in
// CALVETRO_SCREENSHOT: the format question ("ClipFormat"), the image question of the Export
// command, placement and scale only ("ClipImageExport"), or of the image copy, with the format and
// the "only with Shift" box ("ClipImageCopy").
// Usage: screenshot_clip_dialogs <ClipFormat|ClipImageExport|ClipImageCopy>
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"
#include "platform/ostrel/CDialogClipFormat.h"
#include "platform/ostrel/CDialogClipImage.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (argc < 2 || output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_clip_dialogs "
                             "<ClipFormat|ClipImageExport|ClipImageCopy>\n");
        return 2;
    }
    QTemporaryDir profile;
    if (!profile.isValid())
        return 1;
    WinAppRegistry::SetProfilePath(profile.filePath(QStringLiteral("profile.ini")));
    const QString kind = QString::fromLocal8Bit(argv[1]);
    // The dialog is pictured once shown with the stored choices, then closed.
    bool saved = false;
    const ModalPlayerScope player([&](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        saved = screenshot::SavePicture(dialog, output);
        return int(QDialog::Rejected);
    });
    if (kind == QStringLiteral("ClipFormat")) {
        CDialogClipFormat dialog;
        dialog.DoModal();
    } else if (kind == QStringLiteral("ClipImageExport") || kind == QStringLiteral("ClipImageCopy")) {
        const int mode = kind == QStringLiteral("ClipImageCopy")
                             ? CDialogClipImage::ModeFormat | CDialogClipImage::ModeSkippable
                             : 0;
        CDialogClipImage dialog(mode);
        dialog.DoModal();
    } else {
        std::fprintf(stderr, "unknown dialog %s\n", argv[1]);
        return 2;
    }
    return saved ? 0 : 1;
}
