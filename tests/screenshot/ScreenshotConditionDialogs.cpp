// Shows one of the automation condition dialogs and saves a picture of it to the path given:
// "measurement" (the probes of the sample picture offered, an area chosen), "timer",
// "combination" or "decoration" (the delays of a measurement condition).
// Usage: screenshot_condition_dialogs <kind> <picture> <sample picture>
#include "corrections/ThermoDocProbedDataCopy.h"
#include "document/ThermoDoc.h"
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionCombinationDialog.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionMeasurementDialog.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "platform/zentaro/ActionConditionTimePulseDialog.h"
#include "platform/zentaro/DecoratedActionCondition.h"
#include "platform/zentaro/DecoratedActionConditionDialog.h"
#include "platform/zentaro/ThermoProbeMeasurementPicker.h"
#include "probes/ProbedThermoDoc.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace tessaro;

namespace {

// The first probe of the list whose internal name begins with `type`.
int FirstProbe(const QComboBox& box, const QString& type)
{
    // Compares the internal name kept as the item's data, not the text the user sees. Without a
    // match the result is -1, which a combo box takes as "nothing selected"; main relies on that
    // to detect a sample without an area.
    for (int i = 0; i < box.count(); ++i)
        if (box.itemData(i).toString().startsWith(type))
            return i;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the QApplication is constructed, so the variable has to
    // be set before that. A value already present in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: screenshot_condition_dialogs <kind> <picture> <sample picture>\n");
        return 2;
    }
    const char* kind = argv[1];

    ThermoDoc document;
    if (!document.OnOpenDocument(CString(QString::fromLocal8Bit(argv[3])))) {
        std::fprintf(stderr, "cannot open %s\n", argv[3]);
        return 1;
    }
    // The probes come from the opened sample, and the measurement dialog is given them to offer as
    // sources. The other kinds do not use them, but the sample must open for those as well.
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataCopy(&document));
    CRefcountPtr<ProbedThermoImage> probed =
        CreateProbedThermoDoc(data.Get(), document.GetThermo(), nullptr, 0);

    // Built for every kind because two of them need it: "measurement" edits it directly and
    // "decoration" wraps it.
    CRefcountPtr<ActionConditionMeasurement> measurement(new ActionConditionMeasurement());
    measurement->SetName("Hot component");
    measurement->SetDescription("The hottest part of the board above 45 degrees");
    std::unique_ptr<QDialog> dialog;
    // Holds a reference to the condition made inside a branch. The branch's own pointer ends with
    // its block, while the dialog is shown only after it.
    CRefcountPtr<ActionCondition> condition;
    if (std::strcmp(kind, "measurement") == 0) {
        // Kept under its own type until the controls are set, because the picker and the number
        // boxes cannot be reached through the plain QDialog pointer it is moved to afterwards.
        auto shown =
            std::make_unique<ActionConditionMeasurementDialog>(*measurement, probed.Get(), true, nullptr);
        QComboBox& probe = *shown->SourcePicker()->ProbeBox();
        probe.setCurrentIndex(FirstProbe(probe, QStringLiteral("area ")));
        // These values are put into the dialog's boxes, not into the condition. The 45 agrees with
        // the "above 45 degrees" of the description, so change both together.
        shown->ThresholdBox()->setValue(45.0);
        shown->HysteresisBox()->setValue(1.5);
        if (probe.currentIndex() < 0) {
            std::fprintf(stderr, "the sample offers no area\n");
            return 1;
        }
        dialog = std::move(shown);
    } else if (std::strcmp(kind, "timer") == 0) {
        CRefcountPtr<ActionConditionTimePulse> timer(new ActionConditionTimePulse());
        timer->SetName("Every minute");
        timer->SetPeriod(60.0);
        condition = timer.Get();
        dialog = std::make_unique<ActionConditionTimePulseDialog>(*timer, true, nullptr);
    } else if (std::strcmp(kind, "combination") == 0) {
        CRefcountPtr<ActionConditionCombination> combination(new ActionConditionCombination());
        combination->SetName("Hot and marked");
        // The operands are given by name, not as objects. "Hot component" is the name of the
        // measurement above, while no condition in this program is called "Marked frame".
        combination->SetCombination(ActionConditionCombination::Operator::And,
                                    {CString("Hot component"), CString("Marked frame")});
        condition = combination.Get();
        dialog = std::make_unique<ActionConditionCombinationDialog>(*combination, true, nullptr);
    } else if (std::strcmp(kind, "decoration") == 0) {
        // Wraps the measurement condition with two different delays, 2.0 and 5.0, so the picture
        // can tell one from the other.
        CRefcountPtr<DecoratedActionCondition> decorated(new DecoratedActionCondition(measurement, 2.0, 5.0));
        condition = decorated.Get();
        dialog = std::make_unique<DecoratedActionConditionDialog>(*decorated, nullptr);
    } else {
        std::fprintf(stderr, "unknown dialog %s\n", kind);
        return 2;
    }

    // The dialog is shown without a modal loop, so the program does not wait for a user. One pass
    // over the events lets it handle its show and paint events before the picture is taken.
    dialog->show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(*dialog, argv[2]))
        return 1;
    return 0;
}
