// The simulated camera's connection window: it shows the current parameters, offers the standard
// sizes, and connecting through it uses the choice.
#include "platform/zentaro/SimulatedCameraDialog.h"
#include "platform/zentaro/SimulatedThermoSource.h"

#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QSet>
#include <QSpinBox>
#include <QTimer>

using namespace tessaro;

namespace {

// Builds the connection window from a parameter map, reads and sets its controls directly, and
// checks the map it gives back, up to a SimulatedThermoSource accepting it. Values enter the
// controls on construction and leave through GetParameters. The last test lets the source open the
// window itself; that call blocks until the window closes, so a timer queued beforehand has to
// operate it. Widgets are created throughout, so a QApplication must exist.
TEST(SimulatedCameraDialog, ShowsTheCurrentParametersAndGivesTheChoice)
{
    SimulatedCameraDialog dialog(
        {{"Width", "1280"}, {"Height", "1024"}, {"FrameRate", "15"}, {"Seed", "9"}, {"Noise", "0.3"}},
        nullptr);
    EXPECT_EQ(dialog.SizeBox()->currentData().toSize(), QSize(1280, 1024));
    // 1280x1024 is one of the standard sizes, so the list gains no entry; the 800x600 case below
    // gains one.
    EXPECT_EQ(dialog.SizeBox()->count(), int(SimulatedThermoSource::StandardSizes().size()));
    EXPECT_EQ(dialog.RateBox()->value(), 15.0);
    EXPECT_EQ(dialog.SeedBox()->value(), 9);
    EXPECT_DOUBLE_EQ(dialog.NoiseBox()->value(), 0.3);

    // The window draws its controls (a picture of more than a plain background).
    const QImage picture = dialog.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Distinct colours are gathered from every second pixel in both directions. A window that drew
    // only its background would give a single one.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 4);

    // findData gives -1 for a size that is not listed, which would clear the selection, so 320x240
    // has to remain a standard size.
    dialog.SizeBox()->setCurrentIndex(dialog.SizeBox()->findData(QSize(320, 240)));
    dialog.RateBox()->setValue(9);
    const ThermoSourceParameters chosen = dialog.GetParameters();
    EXPECT_EQ(chosen.at(CString("Width")), CString("320"));
    EXPECT_EQ(chosen.at(CString("Height")), CString("240"));
    // A whole rate is written without decimals, as 9 and not 9.0.
    EXPECT_EQ(chosen.at(CString("FrameRate")), CString("9"));
    // The seed was not touched and comes back as it was given.
    EXPECT_EQ(chosen.at(CString("Seed")), CString("9"));
    SimulatedThermoSource source;
    EXPECT_TRUE(source.Connect(chosen, 0));
}

TEST(SimulatedCameraDialog, AnUnusualSizeIsOfferedAndMalformedValuesShowTheDefaults)
{
    SimulatedCameraDialog custom({{"Width", "800"}, {"Height", "600"}}, nullptr);
    EXPECT_EQ(custom.SizeBox()->currentData().toSize(), QSize(800, 600));
    EXPECT_EQ(custom.SizeBox()->count(), int(SimulatedThermoSource::StandardSizes().size()) + 1);

    // A width that cannot be read gives the default size as a whole, and a negative rate and an
    // unreadable noise fall back separately.
    SimulatedCameraDialog defaults({{"Width", "huge"}, {"FrameRate", "-4"}, {"Noise", "x"}}, nullptr);
    EXPECT_EQ(defaults.SizeBox()->currentData().toSize(), QSize(640, 480));
    EXPECT_EQ(defaults.RateBox()->value(), 30.0);
    EXPECT_DOUBLE_EQ(defaults.NoiseBox()->value(), 0.15);
}

TEST(SimulatedCameraDialog, TheSeedAndTheMarkingIntervalAreShownAndCarriedThrough)
{
    // {key, given value, value shown and given back}: the seed and the marking interval keep the
    // whole unsigned 32-bit range unchanged; a value the camera would refuse shows the default
    // (seed 1, no marking).
    const struct
    {
        const char* key;
        const char* given;
        // 4294967295 is 2^32 - 1 and must survive; 4294967296 is one more and falls back.
        // 3000000000 lies above 2147483647, the largest signed 32-bit value, so it would be lost
        // in a control that holds a signed int.
        const char* back;
    } cases[] = {{"MarkEvery", "7", "7"},
                 {"MarkEvery", "0", "0"},
                 {"MarkEvery", "1", "1"},
                 {"MarkEvery", "4294967295", "4294967295"},
                 {"MarkEvery", "4294967296", "0"},
                 {"MarkEvery", "2.5", "0"},
                 {"MarkEvery", "-3", "0"},
                 {"MarkEvery", "x", "0"},
                 {"Seed", "9", "9"},
                 {"Seed", "0", "0"},
                 {"Seed", "3000000000", "3000000000"},
                 {"Seed", "4294967295", "4294967295"},
                 {"Seed", "4294967296", "1"},
                 {"Seed", "2.5", "1"},
                 {"Seed", "x", "1"},
                 {"Cameras", "3", "3"},
                 {"Cameras", "5", "1"},
                 {"Cameras", "2.5", "1"}};
    for (const auto& c : cases) {
        // Names the pair in a failure message, since all rows run through the same checks.
        SCOPED_TRACE(std::string(c.key) + "=" + c.given);
        // Only the key under test is given; the dialog fills in the rest.
        SimulatedCameraDialog dialog({{c.key, c.given}}, nullptr);
        EXPECT_EQ(dialog.MarkEveryBox()->objectName(), QStringLiteral("markEvery"));
        EXPECT_EQ(dialog.GetParameters().at(CString(c.key)), CString(c.back));
    }

    // A dialog without the value starts with no marking, and the user's choice is given back.
    SimulatedCameraDialog dialog({}, nullptr);
    EXPECT_EQ(dialog.MarkEveryBox()->value(), 0.0);
    dialog.MarkEveryBox()->setValue(25);
    const ThermoSourceParameters chosen = dialog.GetParameters();
    EXPECT_EQ(chosen.at(CString("MarkEvery")), CString("25"));
    SimulatedThermoSource source;
    // The chosen interval is followed into the source, which must accept it and report it
    // unchanged.
    ASSERT_TRUE(source.Connect(chosen, 0));
    ThermoSourceParameters used;
    ASSERT_TRUE(source.GetConnectParameters(used));
    EXPECT_EQ(used[CString("MarkEvery")], CString("25"));
}

TEST(SimulatedCameraDialog, ConnectingInteractivelyUsesTheAcceptedChoice)
{
    SimulatedThermoSource source;
    ASSERT_TRUE(source.Connect({{"Width", "320"}, {"Height", "240"}, {"MarkEvery", "3"}}, 0));
    // Queued before ConnectInteractive, because that call returns only when the window closes. The
    // timer fires once the window's event loop runs; without it the test would wait forever.
    QTimer::singleShot(0, [] {
        // The source creates the window itself, so the test has no pointer to it and looks through
        // the top-level widgets. The visibility check passes over a dialog that is not on screen.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = dynamic_cast<SimulatedCameraDialog*>(widget); dialog && dialog->isVisible()) {
                dialog->SeedBox()->setValue(42);
                dialog->accept();
            }
        }
    });
    ASSERT_TRUE(source.ConnectInteractive(nullptr));
    ThermoSourceParameters used;
    ASSERT_TRUE(source.GetConnectParameters(used));
    EXPECT_EQ(used[CString("Seed")], CString("42"));
    // The window was filled from the connection in effect, so values the user left alone carry
    // over.
    EXPECT_EQ(used[CString("Width")], CString("320"));
    // The user did not touch the marking: reconnecting through the window keeps it.
    EXPECT_EQ(used[CString("MarkEvery")], CString("3"));

    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<SimulatedCameraDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
    });
    // Cancelling returns false but must not drop the connection made before.
    EXPECT_FALSE(source.ConnectInteractive(nullptr));
    EXPECT_TRUE(source.IsConnected());
}

} // namespace
