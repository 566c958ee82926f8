// The temperature-scale pane: what it shows after each bus message it reacts to, the range of each
// frame of a sequence, fixing the range by typing its limits and letting it follow the images
// again, the palette list, and the palette and isotherms dialogs.
#include "PanesTestSupport.h"

#include "app/AppMessageSender.h"
#include "app/AppMessageTypes.h"
#include "app/ScaleDefaults.h"
#include "document/CCollection.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/TemperatureScaleSentry.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "panes/DialogTemperatureScale.h"
#include "panes/IsothermsDialog.h"
#include "panes/PaletteDialog.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PalScale.h"
#include "platform/ostrel/PaletteComboBox.h"
#include "platform/ostrel/PaletteWindow.h"

#include "common/QtPrinters.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::NamedCase;

// Remembered defaults: palette "Rainbow", custom range 10 .. 50, both remembered.
void SetRememberedDefaults()
{
    // These values differ from the document's own scale (Midgray, 20 .. 40) in palette and in both
    // limits, so what the pane shows tells which of the two scales it is using.
    ScaleDefaults defaults;
    defaults.definition.DefaultInit();
    defaults.definition.SetPaletteName("Rainbow");
    defaults.rangeType = PalScaleHost::RangeCustom;
    defaults.customMin = 10.0;
    defaults.customMax = 50.0;
    ScaleDefaults::SetGlobal(defaults, true, true);
}

// A sender that is not the document, for checking that the pane tells messages of its own document
// from those of others.
class OtherSender : public AppMessageSender
{};

// What the pane shows.
struct Shown
{
    QString palette;
    QString min;
    QString max;
    // Taken from the minimum edit alone, which stands for the whole range group.
    bool editable;
};

// The widgets are looked up by object name. Those names are therefore part of what the tests rely
// on: findChild returns null for a renamed widget, and the result is used here without a check.
Shown ShownBy(const DialogTemperatureScale& pane)
{
    return {pane.findChild<PaletteComboBox*>("PaletteCombo")->GetSelectedPalette().toQString(),
            pane.findChild<QLineEdit*>("MinEdit")->text(), pane.findChild<QLineEdit*>("MaxEdit")->text(),
            pane.findChild<QLineEdit*>("MinEdit")->isEnabled()};
}

// Gives each test a document with a known scale and a pane that is not yet bound to it. A test
// binds the pane itself, either by sending ContentLoaded from the document or by calling Bind on
// the sentry.
class DialogTemperatureScaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the pane is made, because the pane builds its stand-alone scale from
        // the remembered defaults.
        SetRememberedDefaults();
        m_document = test::GradientDocument();
        // The document's own scale: palette "Midgray", range automatic (20 .. 40 on the first frame).
        PalScale& scale = DocumentScale();
        // DocumentScale returns a reference, so these calls change the document's own scale and
        // not a copy.
        scale.GetPaletteDefinition().SetPaletteName("Midgray");
        scale.SetRangeType(PalScaleHost::RangeAutomatic);
        m_pane = std::make_unique<DialogTemperatureScale>();
        m_pane->resize(150, 500);
    }
    void TearDown() override
    {
        // The pane goes first: when bound, it points to a front end that belongs to the document.
        m_pane.reset();
        m_document.reset();
    }

    PalScale& DocumentScale() { return SequencePalScaleFrontEnd::ForDocument(*m_document).GetPalScale(); }
    // Compares addresses, not values. A stand-alone scale that happens to show the same palette
    // and limits does not count as bound.
    bool BoundToDocument() const
    {
        return m_pane->GetPalScaleFrontEnd() == &SequencePalScaleFrontEnd::ForDocument(*m_document);
    }
    QLineEdit* Edit(const char* name) const { return m_pane->findChild<QLineEdit*>(name); }
    QRadioButton* Button(const char* name) const { return m_pane->findChild<QRadioButton*>(name); }
    // Types both limits and presses Enter in the maximum.
    void TypeLimits(const QString& min, const QString& max)
    {
        // Both texts are set before anything is committed. setText does not make a line edit emit
        // returnPressed or editingFinished; the Return key does, and the two limits are then taken
        // as a pair.
        Edit("MinEdit")->setText(min);
        Edit("MaxEdit")->setText(max);
        QTest::keyClick(Edit("MaxEdit"), Qt::Key_Return);
    }

    // Members are constructed before SetUp runs, so the guard is in place before the global
    // defaults are overwritten. Being declared first, it is also destroyed last.
    test::ScaleDefaultsGuard m_defaults;
    std::unique_ptr<ThermoDoc> m_document;
    std::unique_ptr<DialogTemperatureScale> m_pane;
};

TEST_F(DialogTemperatureScaleTest, StartsWithAStandAloneScaleOfTheRememberedDefaults)
{
    EXPECT_FALSE(BoundToDocument());
    // Even without a document the pane has a scale to show and edit. The null case exists only
    // after SetPalScaleFrontEnd(nullptr), which the last fixture test covers.
    ASSERT_NE(m_pane->GetPalScaleFrontEnd(), nullptr);
    const Shown shown = ShownBy(*m_pane);
    EXPECT_EQ(shown.palette, QString("Rainbow"));
    EXPECT_EQ(shown.min, QString("10.0"));
    EXPECT_EQ(shown.max, QString("50.0"));
    EXPECT_TRUE(Button("RangeCustom")->isChecked());
    EXPECT_EQ(m_pane->findChild<QLabel*>("UnitLabel")->text(), QString::fromUtf8("°C"));
}

// The pane's state after a message: bound to the document or to a stand-alone scale, and what it
// shows.
struct MessageCase : NamedCase
{
    // Whether the pane is bound to the document before the message is sent.
    bool boundBefore;
    int type;
    // True sends the message from the document, false from an unrelated sender.
    bool fromDocument;
    bool boundAfter;
    Shown shown;
};

// Every case runs with a fresh document and pane from the base fixture, so no case sees the
// binding or the defaults left by another.
class DialogTemperatureScaleMessageTest : public DialogTemperatureScaleTest,
                                          public ::testing::WithParamInterface<MessageCase>
{};

TEST_P(DialogTemperatureScaleMessageTest, ReactsToTheBusMessagesOfItsSentry)
{
    const MessageCase& param = GetParam();
    // Binds through the sentry directly, so that the starting state does not depend on the
    // ContentLoaded handling, which is itself one of the cases.
    if (param.boundBefore)
        m_pane->GetSentry().Bind(m_document.get());
    OtherSender other;
    // The cast is needed because ThermoDoc and OtherSender are different types. With one operand
    // as the common base, the conditional yields a reference to the real sender and makes no copy.
    AppMessageSender& sender = param.fromDocument ? static_cast<AppMessageSender&>(*m_document) : other;
    sender.Send(param.type, 0, nullptr);

    EXPECT_EQ(BoundToDocument(), param.boundAfter);
    const Shown shown = ShownBy(*m_pane);
    EXPECT_EQ(shown.palette, param.shown.palette);
    EXPECT_EQ(shown.min, param.shown.min);
    EXPECT_EQ(shown.max, param.shown.max);
    EXPECT_EQ(shown.editable, param.shown.editable);
}

// What the fixture's document scale looks like in the pane: its range is automatic, and the first
// frame runs from 20 to 40.
const Shown kDocumentScale{"Midgray", "20.0", "40.0", true};
// The remembered defaults as shown. They are editable too, because a stand-alone scale can be
// changed like a document's.
const Shown kDefaults{"Rainbow", "10.0", "50.0", true};

// The values after the name are: bound before, message, sent by the document, bound after, and
// what is shown. The CollectionApplyEnd case differs from the unbinding one although both end with
// the defaults on show: the pane stays bound, and it is the document's own scale that takes them.
INSTANTIATE_TEST_SUITE_P(
    Messages, DialogTemperatureScaleMessageTest,
    ::testing::Values(
        MessageCase{
            {"ContentLoadedBindsToTheDocument"}, false, AppMsg::ContentLoaded, true, true, kDocumentScale},
        MessageCase{
            {"ContentLoadedByOthersIsIgnored"}, false, AppMsg::ContentLoaded, false, false, kDefaults},
        MessageCase{{"ContentResetUnbinds"}, true, AppMsg::ContentReset, true, false, kDefaults},
        MessageCase{
            {"ContentResetByOthersIsIgnored"}, true, AppMsg::ContentReset, false, true, kDocumentScale},
        MessageCase{{"CollectionResetGivesTheDocumentTheDefaults"},
                    true,
                    AppMsg::CollectionApplyEnd,
                    true,
                    true,
                    kDefaults},
        MessageCase{
            {"NewPictureKeepsTheBinding"}, true, AppMsg::NewCurrentPicture, true, true, kDocumentScale},
        MessageCase{{"DpiChangeKeepsTheBinding"}, true, AppMsg::DpiChanged, false, true, kDocumentScale}),
    test::CaseName());

TEST_F(DialogTemperatureScaleTest, AnAutomaticRangeFollowsEveryFrameStep)
{
    m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
    ASSERT_TRUE(BoundToDocument());
    // The ranges of the three frames do not overlap, so a stale range cannot pass for the right
    // one. The last step goes back to frame 0, where a range that had merely been widened along
    // the way would not read 20.0 and 40.0 again.
    const struct
    {
        int frame;
        const char* min;
        const char* max;
    } steps[] = {{0, "20.0", "40.0"}, {1, "60.0", "80.0"}, {2, "100.0", "120.0"}, {0, "20.0", "40.0"}};
    for (const auto& step : steps) {
        ASSERT_TRUE(m_document->SelectFrame(step.frame));
        EXPECT_EQ(Edit("MinEdit")->text(), QString(step.min)) << step.frame;
        EXPECT_EQ(Edit("MaxEdit")->text(), QString(step.max)) << step.frame;
        EXPECT_TRUE(Button("RangeAuto")->isChecked());
    }
    // The marks beside the bar run over the shown range.
    EXPECT_NE(m_pane->findChild<QWidget*>("ScaleMarks"), nullptr);
}

TEST_F(DialogTemperatureScaleTest, TypedLimitsFixTheRangeAndAutoLetsItFollowTheImagesAgain)
{
    m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
    // Cleared so that the modified flag checked below can only come from typing the limits.
    m_document->SetModifiedFlag(false);
    // Both limits lie inside the 20 .. 40 of the first frame and differ from its ends, so they
    // cannot be mistaken for the automatic range.
    TypeLimits("25", "35");

    PalScale& scale = DocumentScale();
    EXPECT_EQ(scale.GetRangeType(), int(PalScaleHost::RangeCustom));
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(scale.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(min, 25.0);
    EXPECT_DOUBLE_EQ(max, 35.0);
    // The picture shows the fixed range, the document counts as changed and the range is
    // remembered for the next images.
    ASSERT_TRUE(m_document->GetPicture()->GetPalScale().GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(min, 25.0);
    EXPECT_DOUBLE_EQ(max, 35.0);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(ScaleDefaults::Global().rangeType, int(PalScaleHost::RangeCustom));
    // The fixture remembered 10 as the custom minimum, so 25 shows that it was replaced.
    EXPECT_DOUBLE_EQ(ScaleDefaults::Global().customMin, 25.0);
    EXPECT_TRUE(Button("RangeCustom")->isChecked());
    EXPECT_EQ(Edit("MaxEdit")->text(), QString("35.0"));

    // A fixed range stays when the frame changes.
    ASSERT_TRUE(m_document->SelectFrame(1));
    EXPECT_EQ(Edit("MinEdit")->text(), QString("25.0"));
    EXPECT_EQ(Edit("MaxEdit")->text(), QString("35.0"));

    // Back to automatic: the range of the frame shown.
    Button("RangeAuto")->click();
    EXPECT_EQ(scale.GetRangeType(), int(PalScaleHost::RangeAutomatic));
    EXPECT_EQ(Edit("MinEdit")->text(), QString("60.0"));
    EXPECT_EQ(Edit("MaxEdit")->text(), QString("80.0"));
    ASSERT_TRUE(m_document->GetPicture()->GetPalScale().GetRangeMinMax(min, max));
    // An automatic range comes from the image data and is compared with a tolerance of half the
    // last decimal shown. The typed limits above are stored as entered and are compared exactly.
    EXPECT_NEAR(min, 60.0, 0.05);
    EXPECT_NEAR(max, 80.0, 0.05);
    EXPECT_EQ(ScaleDefaults::Global().rangeType, int(PalScaleHost::RangeAutomatic));

    // "Custom" fixes the range shown now.
    Button("RangeCustom")->click();
    EXPECT_EQ(scale.GetRangeType(), int(PalScaleHost::RangeCustom));
    ASSERT_TRUE(m_document->SelectFrame(2));
    EXPECT_EQ(Edit("MinEdit")->text(), QString("60.0"));
}

struct WrongLimitsCase : NamedCase
{
    // The limits are kept as text because they are typed as they stand, including an empty string
    // or one that is not a number.
    const char* min;
    const char* max;
    const char* message;
};

class DialogTemperatureScaleWrongLimitsTest : public DialogTemperatureScaleTest,
                                              public ::testing::WithParamInterface<WrongLimitsCase>
{};

TEST_P(DialogTemperatureScaleWrongLimitsTest, AreRefusedWithAMessageAndChangeNothing)
{
    m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
    // Has to exist before the limits are typed: the message appears while the Return key is being
    // handled, and `seen` is read straight afterwards.
    test::NextMessageBox box;
    TypeLimits(GetParam().min, GetParam().max);
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.text, QString(GetParam().message));
    // Nothing of a refused pair may take effect. The range type would have become custom if even
    // one limit had been applied.
    EXPECT_EQ(DocumentScale().GetRangeType(), int(PalScaleHost::RangeAutomatic));
    EXPECT_TRUE(Button("RangeAuto")->isChecked());
}

// Two kinds of refusal: text that does not read as a number, and numbers whose maximum is not
// strictly above the minimum. Equal limits such as 30 and 30 belong to the second kind, since they
// would leave a range of zero width.
INSTANTIATE_TEST_SUITE_P(
    Limits, DialogTemperatureScaleWrongLimitsTest,
    ::testing::Values(
        WrongLimitsCase{{"LetterInTheMaximum"}, "20", "3x", "Please, enter a correct temperature value."},
        WrongLimitsCase{{"EmptyMinimum"}, "", "30", "Please, enter a correct temperature value."},
        WrongLimitsCase{
            {"EqualLimits"}, "30", "30", "The upper limit should be greater than the lower limit."},
        WrongLimitsCase{
            {"MaximumBelowMinimum"}, "40", "30", "The upper limit should be greater than the lower limit."}),
    test::CaseName());

TEST_F(DialogTemperatureScaleTest, APaletteChosenFromTheListReachesThePicture)
{
    m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
    auto* combo = m_pane->findChild<PaletteComboBox*>("PaletteCombo");
    const int fire = combo->findText("Fire");
    // findText returns -1 for a missing entry, which would clear the selection below instead of
    // choosing a palette.
    ASSERT_GE(fire, 0);
    combo->setCurrentIndex(fire);
    // A combo box emits activated for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    Q_EMIT combo->activated(fire);
    EXPECT_EQ(DocumentScale().GetPaletteDefinition().GetPaletteName(), CString("Fire"));
    EXPECT_EQ(m_document->GetPicture()->GetPalScale().GetPaletteDefinition().GetPaletteName(),
              CString("Fire"));
    // The bar must match the whole named palette. An isotherm in the definition would put its own
    // colour into the bar, so this comparison relies on a document scale without one.
    NorvalyPalette fireColours;
    NorvalyPalette::FromName("Fire", fireColours);
    EXPECT_EQ(m_pane->findChild<PaletteWindow*>("ScaleBar")->GetPalette(), fireColours);
    // Remembered as the palette of the next images.
    EXPECT_EQ(ScaleDefaults::Global().definition.GetPaletteName(), CString("Fire"));
}

TEST_F(DialogTemperatureScaleTest, ThePaletteDialogChangesPaletteStepsAndInversionOnlyWhenAccepted)
{
    m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
    {
        // The callback works on the dialog while ShowPaletteDialog is blocked, so it has to be set
        // up before that call and must close the dialog itself. The inner scope ends this helper
        // before the next one is made.
        test::NextModal<PaletteDialog> cancel([](PaletteDialog& dialog) {
            auto* combo = dialog.findChild<PaletteComboBox*>("PaletteCombo");
            combo->setCurrentIndex(combo->findText("Rainbow"));
            dialog.reject();
        });
        m_pane->ShowPaletteDialog();
        EXPECT_TRUE(cancel.seen);
    }
    // The combo box in the dialog already stood on "Rainbow" when it was rejected, so its choices
    // must not be written to the scale before acceptance.
    EXPECT_EQ(DocumentScale().GetPaletteDefinition().GetPaletteName(), CString("Midgray"));

    test::NextModal<PaletteDialog> accept([](PaletteDialog& dialog) {
        auto* combo = dialog.findChild<PaletteComboBox*>("PaletteCombo");
        EXPECT_EQ(combo->GetSelectedPalette(), CString("Midgray"));
        combo->setCurrentIndex(combo->findText("Rainbow"));
        dialog.findChild<QSpinBox*>("ColorSteps")->setValue(16);
        dialog.findChild<QCheckBox*>("Inverted")->setChecked(true);
        // The preview shows the result.
        NorvalyPalette expected;
        // Built from the dialog's edited definition, so the preview has to include the 16 steps
        // and the inversion and not just the new palette name.
        dialog.GetDefinition().BuildPalette(expected);
        EXPECT_EQ(dialog.findChild<PaletteWindow*>("PalettePreview")->GetPalette(), expected);
        dialog.accept();
    });
    m_pane->ShowPaletteDialog();
    EXPECT_TRUE(accept.seen);
    // Read from the picture and not from the document's scale, which shows that the accepted
    // definition went all the way through.
    const NorvalyPaletteDefinition& definition =
        m_document->GetPicture()->GetPalScale().GetPaletteDefinition();
    EXPECT_EQ(definition.GetPaletteName(), CString("Rainbow"));
    EXPECT_EQ(definition.GetColorSteps(), 16);
    EXPECT_TRUE(definition.IsInverted());
    EXPECT_EQ(ShownBy(*m_pane).palette, QString("Rainbow"));
}

TEST_F(DialogTemperatureScaleTest, TheIsothermsDialogSetsAndRemovesIsotherms)
{
    m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
    // 22.04 does not fit the one decimal shown by the value edits. If accepting the dialog wrote
    // every text back, this isotherm would become 22.0.
    DocumentScale().GetPaletteDefinition().SetIsothermT(5, 22.04);
    test::NextModal<IsothermsDialog> set([](IsothermsDialog& dialog) {
        // A new isotherm starts in the middle of the range.
        dialog.findChild<QCheckBox*>("Isotherm2")->setChecked(true);
        // The middle of 20 .. 40 is (20 + 40) / 2 = 30.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("IsothermValue2")->text(), QString("30.0"));
        dialog.findChild<QLineEdit*>("IsothermValue2")->setText("35");
        dialog.findChild<QCheckBox*>("Isotherm0")->setChecked(false);
        dialog.accept();
    });
    m_pane->ShowIsothermsDialog();
    ASSERT_TRUE(set.seen);
    // A reference into the picture's scale, not a copy, so the final check of this test reads the
    // state left by the second dialog.
    const NorvalyPaletteDefinition& definition =
        m_document->GetPicture()->GetPalScale().GetPaletteDefinition();
    NorvalyPaletteDefinition::Isotherm isotherm;
    ASSERT_TRUE(definition.GetIsotherm(2, isotherm));
    EXPECT_DOUBLE_EQ(isotherm.value, 35.0);
    // The isotherm left alone keeps its exact value.
    ASSERT_TRUE(definition.GetIsotherm(5, isotherm));
    EXPECT_DOUBLE_EQ(isotherm.value, 22.04);
    // The bar shows the isotherm's colour at its place in the range 20 .. 40.
    const NorvalyPalette& bar = m_pane->findChild<PaletteWindow*>("ScaleBar")->GetPalette();
    // (35 - 20) / 20 = 0.75, so the colour is expected three quarters of the way up the palette's
    // levels. The divisor 20 is the width of the range, 40 - 20.
    EXPECT_EQ(bar.GetColor(int((35.0 - 20.0) / 20.0 * NorvalyPalette::LevelCount)),
              NorvalyPaletteDefinition::IsothermColor(2));

    // A value that is not a number keeps the dialog open with a message.
    test::NextMessageBox box;
    test::NextModal<IsothermsDialog> wrong([&box](IsothermsDialog& dialog) {
        QLineEdit* value = dialog.findChild<QLineEdit*>("IsothermValue2");
        value->setText("hot");
        // setText clears a line edit's modified flag, so without this line the text would look
        // like one filled in by the program.
        value->setModified(true); // as typed by the user
        dialog.accept();
        EXPECT_TRUE(box.seen);
        EXPECT_TRUE(dialog.isVisible());
        // The first accept was refused, so the callback must still close the dialog or
        // ShowIsothermsDialog would not return. With the isotherm switched off, its unreadable
        // text no longer stands in the way, and accepting removes the isotherm.
        dialog.findChild<QCheckBox*>("Isotherm2")->setChecked(false);
        dialog.accept();
    });
    m_pane->ShowIsothermsDialog();
    EXPECT_TRUE(wrong.seen);
    EXPECT_FALSE(definition.GetIsotherm(2, isotherm));
}

TEST_F(DialogTemperatureScaleTest, WithoutAScaleNothingCanBeEdited)
{
    m_pane->SetPalScaleFrontEnd(nullptr);
    const Shown shown = ShownBy(*m_pane);
    EXPECT_FALSE(shown.editable);
    EXPECT_TRUE(shown.min.isEmpty());
    // 10 .. 20 is a valid pair, so the refusal comes from the missing scale and not from the
    // limits.
    EXPECT_FALSE(m_pane->SetFixedRange(10.0, 20.0));
    EXPECT_FALSE(m_pane->SetRangeType(PalScaleHost::RangeAutomatic));
    m_pane->ShowPaletteDialog(); // opens nothing: a dialog would block here
    m_pane->ShowIsothermsDialog();
    // Bound again, it shows the scale.
    m_pane->GetSentry().Bind(m_document.get());
    EXPECT_TRUE(ShownBy(*m_pane).editable);
}

} // namespace
} // namespace tessaro

// GetShownMarks is called without an instance and works on numbers alone, so this test needs
// neither the fixture nor a document.
TEST(DialogTemperatureScaleMarks, AShortScaleDropsInnerTextsThatWouldOverlap)
{
    struct Case
    {
        // Number of marks, height of the scale and height of one line of text, the last two in
        // pixels.
        int count, height, lineHeight;
        std::vector<int> shown;
    };
    // Marks are spaced height / (count - 1) apart. At 64 that is 16, which just fits a 16 pixel
    // line. At 40 it is 10, too tight, but every second mark is 20 apart. At 20 even every second
    // mark is only 10 apart, which leaves the ends. One mark has no spacing to divide by and is
    // shown as it is, and no marks give an empty list.
    const Case cases[] = {
        {5, 400, 16, {0, 1, 2, 3, 4}}, // room for every text
        {5, 64, 16, {0, 1, 2, 3, 4}},  // exactly one line apart
        {5, 40, 16, {0, 2, 4}},        // every other one
        {5, 20, 16, {0, 4}},           // the ends only
        {5, 10, 16, {0, 4}},           // the ends even when they touch
        {1, 40, 16, {0}},
        {0, 40, 16, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tessaro::DialogTemperatureScale::GetShownMarks(c.count, c.height, c.lineHeight), c.shown)
            << c.count << " marks over " << c.height << " px";
}
