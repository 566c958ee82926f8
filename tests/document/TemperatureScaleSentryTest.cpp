// The temperature-scale window's sentry: which front end the window edits after each bus message
// and print-preview change, and the remembered defaults given to a document's scale after its
// analysis collection was reset.
#include "PalScaleTestSupport.h"

#include "app/AppMessageSender.h"
#include "app/AppMessageTypes.h"
#include "document/CCollection.h"
#include "document/ITemperatureScaleDialog.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/TemperatureScaleSentry.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaro {
namespace {

// Stands in for the window: it keeps the front end it was last given and counts how often it was
// given one.
class FakeScaleDialog : public ITemperatureScaleDialog
{
public:
    void SetPalScaleFrontEnd(PalScaleFrontEnd* frontEnd) override
    {
        // On failure ASSERT_NE returns from this function, so a null front end is neither stored
        // nor counted.
        ASSERT_NE(frontEnd, nullptr);
        this->frontEnd = frontEnd;
        ++changes;
    }
    // Needs a front end to be set. The sentry's constructor hands one over, so the tests may call
    // this as soon as the sentry exists.
    CString PaletteName() const { return frontEnd->GetPalScale().GetPaletteDefinition().GetPaletteName(); }

    CRefcountPtr<PalScaleFrontEnd> frontEnd;
    int changes = 0;
};

// A sender that is not the document, for messages of the right type from the wrong source.
class OtherSender : public AppMessageSender
{};

// Remembered defaults: palette "Rainbow", custom range 10 .. 50.
void SetRememberedDefaults()
{
    // SetGlobal changes defaults that other tests also see, so each caller creates a
    // ScaleDefaultsGuard before it calls this function.
    ScaleDefaults defaults;
    defaults.definition.DefaultInit();
    defaults.definition.SetPaletteName("Rainbow");
    defaults.rangeType = PalScaleHost::RangeCustom;
    defaults.customMin = 10.0;
    defaults.customMax = 50.0;
    ScaleDefaults::SetGlobal(defaults, true, false);
}

TEST(TemperatureScaleSentryTest, StartsUnboundWithAStandAloneScaleOfTheDefaults)
{
    test::ScaleDefaultsGuard guard;
    SetRememberedDefaults();
    FakeScaleDialog dialog;
    // The constructor already gives the dialog its front end, before any message is sent, so the
    // defaults have to be set before this line.
    TemperatureScaleSentry sentry(dialog);
    ASSERT_NE(dialog.frontEnd, nullptr);
    EXPECT_EQ(sentry.GetBoundDocument(), nullptr);
    EXPECT_EQ(dialog.PaletteName(), CString("Rainbow"));
    PalScale& scale = dialog.frontEnd->GetPalScale();
    EXPECT_EQ(scale.GetRangeType(), int(PalScaleHost::RangeCustom));
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(scale.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(min, 10.0);
    EXPECT_DOUBLE_EQ(max, 50.0);
}

// What the window edits after a message: the document's front end, a stand-alone one, or the
// front end it had before.
enum class Binding
{
    Document,
    StandAlone,
    Unchanged
};

// One row of the table: whether the sentry is bound at the start, which message is sent and by
// whom, and what the window must edit afterwards.
struct BindingCase : test::NamedCase
{
    bool boundBefore;
    int type;
    bool fromDocument;
    Binding expected;
};

class TemperatureScaleSentryBindingTest : public ::testing::TestWithParam<BindingCase>
{};

TEST_P(TemperatureScaleSentryBindingTest, MessagesBindAndUnbindTheWindow)
{
    const BindingCase& param = GetParam();
    test::ScaleDefaultsGuard guard;
    ThermoDoc document;
    FakeScaleDialog dialog;
    TemperatureScaleSentry sentry(dialog);
    // Bound by a direct call and not by a ContentLoaded message, so that each case depends on the
    // one message it is about.
    if (param.boundBefore)
        sentry.Bind(&document);
    // The counted pointer keeps the old front end alive. Without it a new stand-alone one could be
    // created at the same address and the comparison below would fail by chance.
    const CRefcountPtr<PalScaleFrontEnd> before = dialog.frontEnd;

    OtherSender other;
    if (param.fromDocument)
        document.Send(param.type, 0, nullptr);
    else
        other.Send(param.type, 0, nullptr);

    // The cases compare addresses, so ForDocument has to return the same front end each time it is
    // asked for one document.
    PalScaleFrontEnd* documentFrontEnd = &SequencePalScaleFrontEnd::ForDocument(document);
    switch (param.expected) {
    case Binding::Document:
        EXPECT_EQ(dialog.frontEnd.Get(), documentFrontEnd);
        EXPECT_EQ(sentry.GetBoundDocument(), &document);
        break;
    case Binding::StandAlone:
        // Unbinding must give a new stand-alone scale, so both the document's front end and the
        // one from before the message are ruled out.
        EXPECT_NE(dialog.frontEnd.Get(), documentFrontEnd);
        EXPECT_NE(dialog.frontEnd.Get(), before.Get());
        EXPECT_EQ(sentry.GetBoundDocument(), nullptr);
        break;
    case Binding::Unchanged:
        // This serves both starting points: ContentLoadedByOthersIsIgnored begins with the
        // stand-alone scale, the other two cases begin with the document's.
        EXPECT_EQ(dialog.frontEnd.Get(), before.Get());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, TemperatureScaleSentryBindingTest,
    ::testing::Values(
        BindingCase{{"ContentLoadedBinds"}, false, AppMsg::ContentLoaded, true, Binding::Document},
        BindingCase{
            {"ContentLoadedByOthersIsIgnored"}, false, AppMsg::ContentLoaded, false, Binding::Unchanged},
        BindingCase{{"ContentResetUnbinds"}, true, AppMsg::ContentReset, true, Binding::StandAlone},
        BindingCase{{"ContentResetByOthersIsIgnored"}, true, AppMsg::ContentReset, false, Binding::Unchanged},
        BindingCase{
            {"NewPictureKeepsTheBinding"}, true, AppMsg::NewCurrentPicture, true, Binding::Unchanged}),
    test::CaseName());

TEST(TemperatureScaleSentryTest, LeavingPrintPreviewBindsToTheCurrentDocument)
{
    test::ScaleDefaultsGuard guard;
    FakeScaleDialog dialog;
    TemperatureScaleSentry sentry(dialog);
    {
        // The inner scope ends the document's life before the last part, which needs a state with
        // no document.
        ThermoDoc document;
        // Passing true stands for entering print preview. It does not bind, although a document
        // exists.
        sentry.Rebind(true);
        EXPECT_EQ(sentry.GetBoundDocument(), nullptr);
        sentry.Rebind(false);
        EXPECT_EQ(dialog.frontEnd.Get(), &SequencePalScaleFrontEnd::ForDocument(document));
        // Unbinding by hand here means that the sentry no longer refers to the document when the
        // scope destroys it.
        sentry.Bind(nullptr);
        EXPECT_EQ(sentry.GetBoundDocument(), nullptr);
    }
    // Without a document, leaving print preview gives a stand-alone scale.
    const int changes = dialog.changes;
    sentry.Rebind(false);
    // The window was unbound already and still gets a front end, exactly one for the call.
    EXPECT_EQ(dialog.changes, changes + 1);
    EXPECT_EQ(sentry.GetBoundDocument(), nullptr);
}

TEST(TemperatureScaleSentryTest, CollectionResetGivesTheDocumentScaleTheRememberedDefaults)
{
    test::ScaleDefaultsGuard guard;
    SetRememberedDefaults();
    ThermoDoc document;
    FakeScaleDialog dialog;
    TemperatureScaleSentry sentry(dialog);
    // Binds the window to the document, so dialog.PaletteName() reads the document's scale from
    // here on.
    document.Send(AppMsg::ContentLoaded, 0, nullptr);
    PalScale& scale = SequencePalScaleFrontEnd::ForDocument(document).GetPalScale();
    // Palette and range type are both moved away from the remembered defaults; otherwise the
    // checks after the reset would pass even if it did nothing.
    scale.GetPaletteDefinition().SetPaletteName("Midgray", nullptr);
    scale.SetRangeType(PalScaleHost::RangeAutomatic, nullptr);

    // Another sender's end of a collection apply changes nothing.
    OtherSender other;
    other.Send(AppMsg::CollectionApplyEnd, 0, nullptr);
    EXPECT_EQ(dialog.PaletteName(), CString("Midgray"));

    document.GetCollection().Reset();
    EXPECT_EQ(dialog.PaletteName(), CString("Rainbow"));
    // The reference was taken before the reset, so this also shows that the defaults are written
    // into the existing scale and not into a replacement.
    EXPECT_EQ(scale.GetRangeType(), int(PalScaleHost::RangeCustom));
    // ... and the document's picture shows it.
    EXPECT_EQ(document.GetPicture()->GetPalScale().GetPaletteDefinition().GetPaletteName(),
              CString("Rainbow"));
}

} // namespace
} // namespace tessaro
