// Shows the edit dialog of a "daq" condition over a simulated DAQ device with digital and analog
// inputs (an analog input chosen, so the threshold shows its unit) and saves a picture of it to
// the path given.
// Usage: screenshot_daq_condition_dialog <picture>
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/zentaro/ActionConditionDAQDialog.h"
#include "platform/zentaro/SimulatedDAQDevice.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_daq_condition_dialog <picture>\n");
        return 2;
    }
    const CRefcountPtr<SettingsProfile> section(
        new SettingsProfileFile(QStringLiteral("daq.pproj"), QByteArray(R"(
calvetro-stream 1
Driver s "simulated"
DigitalInputs i 2
DigitalInput1 s "Door"
DigitalInput2 s "Conveyor running"
AnalogInputs i 1
AnalogInput1 s "Tank level"
AnalogInput1Min d 0
AnalogInput1Max d 10
AnalogInput1Unit s "V"
)")));
    std::vector<CString> errors;
    const CRefcountPtr<SimulatedDAQDevice> pool = SimulatedDAQDevice::Create(*section, errors);
    ActionConditionDAQ condition;
    condition.SetName("Tank low");
    condition.SetDescription("the cooling tank needs refilling");
    condition.SetSettings({"Tank level", ActionConditionDAQ::TestBelow, 2.5});
    ActionConditionDAQDialog dialog(condition, pool.Get(), true, nullptr);
    dialog.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(dialog, QString::fromLocal8Bit(argv[1])))
        return 1;
    return errors.empty() && dialog.PortBox()->count() == 3 ? 0 : 1;
}
