// The automation panel with its Conditions pane listing three conditions (true, false and not yet
// known; a hidden one of the program's own left out), saved as a picture. Fails when the pane is
// not shown or does not list them.
// Usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_conditions_pane
#include "automation/ActionConditionsStatusDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlPanel.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QVBoxLayout>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_conditions_pane\n");
        return 2;
    }
    ProcessControlMode mode{ProcessControlMode::Environment()};
    ProcessControlPanel::Services services;
    services.mode = &mode;
    services.isRealtimeModeLive = [] { return true; };
    services.canOpenSetup = [] { return true; };
    services.openSetupDialog = []() -> QDialog* { return nullptr; };
    QWidget window;
    window.setWindowTitle(QStringLiteral("Automation"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new ProcessControlPanel(services);
    panel->CreateEx(&window, 7);
    layout->addWidget(panel);
    window.resize(300, 420);
    window.show();

    auto* pane = panel->findChild<ActionConditionsStatusDialog*>();
    if (!pane) {
        std::fprintf(stderr, "the panel has no Conditions pane\n");
        return 1;
    }
    const std::vector<NorvalyConditionState> states{
        {"Kiln hot", 1, {}}, {"#own", 1, {}}, {"Door open", 0, {}}, {"Conveyor stopped", -1, {}}};
    pane->GetConditionsSource().RefreshFromStates(&states);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();

    CString text;
    BuildConditionStatesText(pane->GetConditionsSource().GetShownStates(), ": ", "|", text);
    if (!panel->IsPaneVisible(ProcessControlPanel::paneConditions) ||
        text != CString("Kiln hot: True|Door open: False|Conveyor stopped: --|") ||
        pane->GetConditionsSource().GetItemCount() != 3) {
        std::fprintf(stderr, "the Conditions pane shows %s\n", text.GetString());
        return 1;
    }
    return screenshot::SavePicture(window, output) ? 0 : 1;
}
