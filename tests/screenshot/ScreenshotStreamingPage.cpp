// Shows the "RTSP Streaming" page of the automation setup dialog over stored settings (RTSP on, all
// addresses, port 8600, 25 frames per second, quality 70) with a stream ID and a masked password,
// and saves a picture of it to the path in CALVETRO_SCREENSHOT. Fails when the page does not show
// those settings, or when a control of the web relay is enabled.
// Usage: CALVETRO_SCREENSHOT=<picture> screenshot_streaming_page
#include "automation/ImageStreamerSetupDialog.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_streaming_page\n");
        return 2;
    }
    const CRefcountPtr<SettingsProfile> section(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray(R"(
calvetro-stream 1
EnableRtsp i 1
RtspPort i 8600
RtspBindAddress s "0.0.0.0"
FPS i 25
Quality i 70
PublishToWeb i 1
)")));
    ImageStreamerSetupDialog::Environment environment;
    environment.sharedSection = section;
    environment.ownSection = section;
    environment.projectName = "Furnace line";
    environment.readCredentials = [] {
        return TolvexSourceCredentials{"3f9c21d07be84a15", "kept in the keyring"};
    };
    ImageStreamerSetupDialog page(nullptr, environment);
    page.resize(560, 640);
    page.OnPageShown();
    const auto enabled = [&page](const char* name) {
        const QWidget* control = page.findChild<QWidget*>(QLatin1String(name));
        return control && control->isEnabled();
    };
    bool shown = page.findChild<QPlainTextEdit*>("265")->toPlainText().contains("rtsp://<address>:8600/ir") &&
                 page.findChild<QComboBox*>("789")->currentData().toInt() == 25 &&
                 page.findChild<QLineEdit*>("646")->text() == QStringLiteral("3f9c21d07be84a15") &&
                 page.findChild<QLineEdit*>("647")->echoMode() == QLineEdit::Password && enabled("792") &&
                 enabled("702");
    for (const char* name : {"433", "648", "703", "841", "842", "824", "787", "785"})
        shown = shown && !enabled(name);
    if (!shown)
        std::fprintf(stderr, "the page does not show the stored settings with the relay disabled\n");
    page.show();
    int result = shown ? 0 : 1;
    QTimer::singleShot(500, &application, [&] {
        if (!screenshot::SavePicture(page, output))
            result = 1;
        application.quit();
    });
    application.exec();
    return result;
}
