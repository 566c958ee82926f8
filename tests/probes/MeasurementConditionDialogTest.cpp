// The measurement condition's edit dialog over the probed image of the measured sample picture:
// it lists the picture's spots and areas, and a spot picked there becomes the condition's
// measurement, which then measures that spot's value on the picture.
#include "app/AppMessageTypes.h"
#include "corrections/ThermoDocProbedDataCopy.h"
#include "document/ThermoDoc.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "probes/ProbedThermoDoc.h"
#include "tests/common/TestData.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Drives a modal dialog from inside its own event loop, then checks what it left in the condition.
// The test body builds a probed image and arms a timer, and the timer's callback fills in and
// accepts the dialog while EditUI is still running. What the callback saw comes back through
// captured locals, which are checked only after EditUI returns. The helper selects combo box
// entries by their item data, so the displayed text plays no part.
QStringList ProbesStartingWith(const QComboBox& box, const QString& type)
{
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        if (box.itemData(i).toString().startsWith(type))
            names.append(box.itemData(i).toString());
    return names;
}

TEST(MeasurementConditionDialog, PicksASpotOfTheSamplePicture)
{
    ThermoDoc document;
    ASSERT_TRUE(
        document.OnOpenDocument(CString(test::SamplePath(QStringLiteral("circuit-board-measured.irt")))));
    document.Send(AppMsg::IdleTick, 0, nullptr); // places the automatic hot and cold spots
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataCopy(&document));
    CRefcountPtr<ProbedThermoImage> probed =
        CreateProbedThermoDoc(data.Get(), document.GetThermo(), nullptr, 0);

    CRefcountPtr<ActionConditionMeasurement> condition(new ActionConditionMeasurement());
    QStringList spots;
    QStringList areas;
    QString picked;
    bool shown = false;
    QTimer timer;
    timer.setSingleShot(true);
    // EditUI blocks while the dialog is open, so the input has to come from a callback queued
    // before the call. The zero timeout fires once the dialog's event loop runs.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        auto* probe = dialog->findChild<QComboBox*>(QStringLiteral("probe"));
        // Without the combo box both lists stay empty, and the checks after EditUI report it.
        if (probe) {
            // The trailing space ends the type word, so "point 1" matches but a longer word
            // beginning with "point" does not.
            spots = ProbesStartingWith(*probe, QStringLiteral("point "));
            areas = ProbesStartingWith(*probe, QStringLiteral("area "));
            if (!spots.isEmpty()) {
                picked = spots.front();
                probe->setCurrentIndex(probe->findData(picked));
            }
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("Hot part"));
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("threshold"))->setValue(30.0);
        // Ends the modal loop; without it EditUI would keep waiting for a user.
        dialog->accept();
    });
    timer.start(0);
    const bool accepted = condition->EditUI(nullptr, probed.Get(), ActionIO(), true);
    // Fails here if the callback found no modal dialog, since the later checks would then mean
    // nothing.
    ASSERT_TRUE(shown);

    EXPECT_EQ(areas.size(), 3) << areas.join(QLatin1Char(',')).toStdString();
    ASSERT_FALSE(spots.isEmpty());
    EXPECT_TRUE(accepted);
    EXPECT_EQ(condition->GetName(), CString("Hot part"));
    CString probeName;
    int code = -1;
    ASSERT_TRUE(ParseThermoProbeMeasurementSource(condition->GetSettings().source, probeName, code))
        << condition->GetSettings().source.GetString();
    EXPECT_EQ(probeName.toQString(), picked);
    EXPECT_EQ(condition->GetSettings().threshold, 30.0);

    // The condition measures the picked spot, with the value the spot's probe gives.
    ActionMeasurementSet measurements;
    condition->CreateMeasurements(measurements);
    std::vector<NorvalyMeasurementValue> values;
    measurements.Update(0, probed.Get(), 0.0, values);
    ASSERT_EQ(values.size(), 1u);
    const ThermoProbe* spot = probed->FindProbe(probeName);
    ASSERT_NE(spot, nullptr);
    double expected = 0.0;
    ASSERT_TRUE(spot->GetValue(code, expected));
    // Compared exactly, because both values are read from the same probed image.
    EXPECT_EQ(values[0].value, expected);
    // Rules out a match in which both sides are merely undefined.
    EXPECT_NE(values[0].value, ActionMeasurement::Undef);
}

} // namespace
} // namespace tessaro
