// The offset dialog: values in the display unit, its limits, the collapsing script area, script
// checks with their messages, and the parameters it hands back.
#include "objectdialogs/FilterTempOffsetDialog.h"

#include "common/QtPrinters.h"
#include "common/TestImages.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/norvaly/TempUnitConv.h"
#include "tests/filters/TempOffsetTestAccess.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::TableOutsideAccess;

// Makes a uniform 4 by 4 image for the script's table access. The qualified test::Constant fills
// pixels and has nothing to do with the Constant below, which builds dialog parameters.
TableOutsideAccess TemperatureAccess()
{
    TableOutsideAccess access;
    access.image = test::TemperatureImage(4, 4, test::Constant(20.0));
    return access;
}

// The offset is a temperature difference, so a change of unit scales it without moving the zero
// point. The script fields keep their defaults, with which the dialog opens in constant mode.
TempOffsetParams Constant(double kelvin)
{
    TempOffsetParams params;
    params.offset = t_value(kelvin, PixelValueTemperature, true);
    return params;
}

// Presses OK and answers a message box that shows; returns the box's text (empty: none). When no
// box shows, the answer still runs here, so it cannot linger and answer a later test's box.
QString PressOk(FilterTempOffsetDialog& dialog)
{
    // The string is shared with the lambda, so it does not depend on this stack frame. Giving the
    // dialog as the timer's context drops the call if the dialog is destroyed first.
    auto text = std::make_shared<QString>();
    QTimer::singleShot(0, &dialog, [text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text();
            // Ends the box's own event loop, which lets the blocked accept() below return.
            box->done(QMessageBox::Ok);
        }
    });
    dialog.accept();
    QCoreApplication::processEvents();
    return *text;
}

TEST(FilterTempOffsetDialog, AnOffsetIsShownAndReadInTheDisplayUnit)
{
    TableOutsideAccess access = TemperatureAccess();
    TempUnitConv& converter = TempUnitConv::Instance();
    // The converter is one instance shared by the whole process, and the unit has to be set before
    // the dialog is built with its texts.
    converter.SetUnit(TemperatureUnit::Fahrenheit);
    FilterTempOffsetDialog dialog(Constant(1.5), true, false, &access);
    dialog.show();
    // A difference of 1.5 K is 1.5 * 9 / 5 = 2.7 °F; adding 32 would be right only for an absolute
    // temperature.
    EXPECT_EQ(dialog.GetValueControl().GetText(), QStringLiteral("2.7"));
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("197"))->property("text").toString(),
              QStringLiteral("°F"));
    dialog.GetValueControl().SetText(QStringLiteral("9"));
    EXPECT_TRUE(PressOk(dialog).isEmpty());
    // The unit changes between OK and GetParams. The entered 9 °F must still come back as 9 * 5 /
    // 9 = 5 K, so the result may not depend on the unit in force when the parameters are fetched.
    converter.SetUnit(TemperatureUnit::Celsius);
    TempOffsetParams params;
    dialog.GetParams(params);
    EXPECT_EQ(params.use_script, 0);
    EXPECT_DOUBLE_EQ(params.offset.GetValue(), 5.0);
    EXPECT_TRUE(params.offset.IsDifference());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(FilterTempOffsetDialog, TheConstantStopsAtItsLimits)
{
    FilterTempOffsetDialog dialog(Constant(0.0), false, false, nullptr);
    dialog.show();
    CDoubleSpinButtonCtrl& value = dialog.GetValueControl();
    value.SetPosition(20000.0);
    // Values are clamped to the range -10000 to 10000 by each route tried here: a set position, a
    // step beyond the limit and typed text.
    EXPECT_EQ(value.GetPosition(), 10000.0);
    value.stepBy(5);
    EXPECT_EQ(value.GetPosition(), 10000.0);
    value.SetText(QStringLiteral("-12345"));
    EXPECT_EQ(value.GetPosition(), -10000.0);
}

TEST(FilterTempOffsetDialog, TheScriptAreaOpensAndClosesWithTheMode)
{
    TempOffsetParams params = Constant(1.0);
    params.script = "table area 1 max 10:0 20:1";
    FilterTempOffsetDialog dialog(params, false, false, nullptr);
    dialog.show();
    // Having a script is not enough to open the area; the mode decides, and these parameters are
    // in constant mode.
    EXPECT_FALSE(dialog.IsScriptAreaShown());
    EXPECT_TRUE(dialog.GetValueControl().isEnabled());
    dialog.findChild<QRadioButton*>(QStringLiteral("832"))->click();
    EXPECT_TRUE(dialog.IsScriptMode());
    EXPECT_TRUE(dialog.IsScriptAreaShown());
    EXPECT_FALSE(dialog.GetValueControl().isEnabled());
    // The selected text equals the whole script, so opening the area selects it completely and
    // typing would replace it.
    EXPECT_EQ(dialog.GetScriptEdit().textCursor().selectedText(),
              QStringLiteral("table area 1 max 10:0 20:1"));
    dialog.findChild<QRadioButton*>(QStringLiteral("831"))->click();
    EXPECT_FALSE(dialog.IsScriptAreaShown());
}

TEST(FilterTempOffsetDialog, AReferenceScriptInAnOrdinaryOffsetKeepsTheDialogOpen)
{
    TempOffsetParams params;
    params.use_script = 1;
    params.script = "reference point 1 val 30";
    FilterTempOffsetDialog dialog(params, false, false, nullptr);
    dialog.show();
    EXPECT_EQ(PressOk(dialog),
              QStringLiteral("Script 'reference' can only be used as the main offset, not as a filter."));
    EXPECT_TRUE(dialog.isVisible());

    // A valid script closes it, script and constant both handed back.
    dialog.GetScriptEdit().setPlainText(QStringLiteral("table point 1 val 20:0 30:1"));
    EXPECT_TRUE(PressOk(dialog).isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TempOffsetParams out;
    dialog.GetParams(out);
    EXPECT_EQ(out.use_script, 1);
    EXPECT_EQ(out.script, CString("table point 1 val 20:0 30:1"));
}

} // namespace
} // namespace tessaro
