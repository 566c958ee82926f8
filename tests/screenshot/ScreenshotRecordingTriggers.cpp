// Shows the recording trigger choosers on a small page of their own, the start list on an
// "External" trigger and the stop list on a "Counter" with their stored options, or the options
// window of an "External" trigger over a simulated DAQ device, and saves a picture of it to the
// path given.
// Usage: screenshot_recording_triggers selector|external-options <picture>
#include "automation/ProcessControlSetupPage.h"
#include "automation/RecordingTriggerSelector.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/zentaro/ActionTrigger.h"
#include "platform/zentaro/ExternalTriggerOptionsDialog.h"
#include "platform/zentaro/SimulatedDAQDevice.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace tessaro;

namespace {

// Lays out the lists and options buttons of a trigger selector on a plain page, with the remaining
// page duties stubbed out. In the selector mode main builds this page over stored trigger options,
// fills the lists, picks one trigger for start and one for stop, and checks the texts they show.
// The external-options mode does not use the page: it opens the options dialog over a simulated
// device with two inputs. Both modes exit with 0 only when the check holds and the picture was
// saved.
class TriggerPage final : public ProcessControlSetupPage
{
public:
    // The base page is constructed before the selector, which takes this page in its constructor.
    // The body then places widgets that the selector already provides.
    explicit TriggerPage(const CRefcountPtr<SettingsProfile>& section)
        : ProcessControlSetupPage(nullptr), selector(*this, section)
    {
        auto* box = new QGroupBox(QStringLiteral("Triggers"), this);
        auto* grid = new QGridLayout(box);
        // The same flag picks the row and the selector's widgets: true gives row 0 for start,
        // false gives row 1 for stop.
        for (const bool start : {true, false}) {
            const int row = start ? 0 : 1;
            grid->addWidget(
                new QLabel(start ? QStringLiteral("Start recording:") : QStringLiteral("Stop recording:")),
                row, 0);
            grid->addWidget(selector.GetList(start), row, 1);
            grid->addWidget(selector.GetOptionsButton(start), row, 2);
        }
        grid->setColumnStretch(1, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addStretch();
        resize(460, 140);
    }

    CString GetTitle(bool) const override { return "Image Recorder"; }
    void Start(ProcessControlSession&) override {}
    bool IsModified() const override { return false; }
    bool Save() override { return true; }

    RecordingTriggerSelector selector;
};

// Events are processed after showing so that pending layout and paint work is done before the
// widget is grabbed.
bool SavePicture(QWidget& window, const char* path)
{
    window.show();
    QApplication::processEvents();
    return screenshot::SavePicture(window, QString::fromLocal8Bit(path));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshot_recording_triggers selector|external-options <picture>\n");
        return 2;
    }
    if (std::strcmp(argv[1], "selector") == 0) {
        const CRefcountPtr<SettingsProfile> section(
            new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray(R"(
calvetro-stream 1
StartTriggers {
  External {
    Options s "calvetro-stream 1 port s \"Door\" edge i 0"
  }
}
StopTriggers {
  Counter {
    Options s "calvetro-stream 1 frames i 250"
  }
}
)")));
        TriggerPage page(section);
        page.selector.Fill(nullptr);
        page.selector.SelectTriggerById("External", true);
        page.selector.SelectTriggerById("Counter", false);
        // The expected texts follow from the stored options: port "Door" with edge 0 reads as the
        // input turning on, and frames 250 as "After 250 frames". A list that ignored its section
        // would fail here.
        const bool shown =
            page.selector.GetList(true)->currentText() == QStringLiteral("Input \"Door\" turns on") &&
            page.selector.GetList(false)->currentText() == QStringLiteral("After 250 frames") &&
            page.selector.GetOptionsButton(true)->isEnabled();
        // Saving comes before the check result is looked at, so a failed check still leaves a
        // picture to look at.
        return SavePicture(page, argv[2]) && shown ? 0 : 1;
    }
    if (std::strcmp(argv[1], "external-options") == 0) {
        const CRefcountPtr<SettingsProfile> daqSection(
            new SettingsProfileFile(QStringLiteral("daq.pproj"), QByteArray(R"(
calvetro-stream 1
Driver s "simulated"
DigitalInputs i 2
DigitalInput1 s "Door"
DigitalInput2 s "Light barrier"
)")));
        std::vector<CString> errors;
        const CRefcountPtr<SimulatedDAQDevice> pool = SimulatedDAQDevice::Create(*daqSection, errors);
        ExternalTriggerSettings settings;
        // This is the second of the two inputs, so a box merely left on its first entry, "Door",
        // fails the check below.
        settings.port = "Light barrier";
        settings.edge = ExternalTriggerSettings::EdgeOff;
        ExternalTriggerOptionsDialog dialog(settings, pool.Get(), nullptr);
        const bool shown = errors.empty() && dialog.PortBox()->count() == 2 &&
                           dialog.PortBox()->currentText() == QStringLiteral("Light barrier");
        return SavePicture(dialog, argv[2]) && shown ? 0 : 1;
    }
    std::fprintf(stderr, "unknown window %s\n", argv[1]);
    return 2;
}
