// The document's scale sentry: which bus messages make the document's palette scale recompute
// its range (event flags 2) or recompute it after moving a custom range (flags 15), each reaction
// one event: a batch of added objects recomputes the range once, with its last object.
#include "PalScaleTestSupport.h"

#include "app/AppMessageSender.h"
#include "app/AppMessageTypes.h"
#include "document/ImageSequence.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocScaleSentry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaro {
namespace {

// A sender that is not the document. The table sends some messages through it to show that the
// sentry goes by the sender and not by the message number alone.
class OtherSender : public AppMessageSender
{};

// One message: number, parameter, the kind of the object it carries (0: none) and whether the
// document sends it.
struct SentMessage
{
    int type;
    int param;
    int objectKind;
    bool fromDocument;
};

// The base comes first in the aggregate, so each entry of the table starts with the name in its
// own braces, followed by the messages and the flags.
struct SentryCase : test::NamedCase
{
    std::vector<SentMessage> messages;
    unsigned expectedFlags; // the flags of the front end's scale events, or-ed; 0: none
};

constexpr int Spot = 1;
constexpr int Line = 2;
constexpr int Area = 8;
constexpr int Label = 22;
constexpr unsigned Range = PalScaleEventSink::RangeChanged;
constexpr unsigned All = PalScaleEventSink::AllChanged;

// Sends an object message of the table with its object.
void SendWithObject(AppMessageSender& sender, const SentMessage& message, AnaObject* object)
{
    // The message number is a template argument of the typed Send and must be known at compile
    // time, so each number from the table needs its own case. A new object message in the table
    // needs one here too.
    switch (message.type) {
    case AppMsg::ObjectAdded:
        sender.Send<AppMsg::ObjectAdded>(message.param, object);
        break;
    case AppMsg::ObjectChanged:
        sender.Send<AppMsg::ObjectChanged>(message.param, object);
        break;
    case AppMsg::ObjectRemoved:
        sender.Send<AppMsg::ObjectRemoved>(message.param, object);
        break;
    default:
        // FAIL returns only from this helper, which is why it must return void. The test then goes
        // on with the next message, but is reported as failed.
        FAIL() << "message " << message.type << " of the table carries no object";
    }
}

class ThermoDocScaleSentryTest : public ::testing::TestWithParam<SentryCase>
{};

TEST_P(ThermoDocScaleSentryTest, ReactsToTheMessagesOfItsDocument)
{
    const SentryCase& param = GetParam();
    // Declared before the document, so it is destroyed after it and covers the document's whole
    // life.
    test::ScaleDefaultsGuard defaults;
    ThermoDoc document;
    // One readable frame is loaded and selected before the log exists. The log is attached only
    // afterwards, so events caused by this preparation are not counted as reactions to the
    // messages.
    ASSERT_TRUE(document.GetImageSequence().AppendImages({test::GradientFrame("a", 20.0, 40.0)},
                                                         WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    SequencePalScaleFrontEnd& frontEnd = SequencePalScaleFrontEnd::ForDocument(document);
    test::ScaleEventLog events(frontEnd.GetPalScale());
    OtherSender other;

    // The objects stay alive until the end of the test, so a pointer sent with one message is
    // still valid while the later ones are handled.
    std::vector<std::unique_ptr<test::KindObject>> objects;
    for (const SentMessage& message : param.messages) {
        // The two operands have unrelated types, so one of them has to be cast to the common base
        // for the conditional expression to compile.
        AppMessageSender& sender = message.fromDocument ? static_cast<AppMessageSender&>(document) : other;
        // Kind 0 takes the untyped Send with a null object. In the table such a change message
        // stands for a change of the image itself rather than of an object.
        if (message.objectKind == 0) {
            sender.Send(message.type, message.param, nullptr);
            continue;
        }
        objects.push_back(std::make_unique<test::KindObject>(message.objectKind));
        SendWithObject(sender, message, objects.back().get());
    }

    EXPECT_EQ(events.AllFlags(), param.expectedFlags);
    // The or-ed flags cannot show how often the scale reacted, so the events are counted too.
    // SpotBatchAdded sends three messages, yet must give one event; a case without flags must give
    // none.
    EXPECT_EQ(events.entries.size(), param.expectedFlags != 0 ? 1u : 0u);
    for (const test::ScaleEventLog::Entry& entry : events.entries)
        EXPECT_EQ(entry.sender, nullptr);
}

// For ObjectAdded the parameter 1 announces further objects and 0 marks the last.
// BatchEndingWithALabel sends an area with 1, which gives no event yet, then a label with 0. A
// label alone causes nothing, but the area before it is remembered, so the end of the batch gives
// one Range event. An end sent by another sender does not finish the document's batch. Removals
// work alike: the removal of a spot is only noted, and the following ObjectValuesRecomputed gives
// the event, while without a noted removal that message does nothing.
INSTANTIATE_TEST_SUITE_P(
    Messages, ThermoDocScaleSentryTest,
    ::testing::Values(
        SentryCase{{"SpotAdded"}, {{AppMsg::ObjectAdded, 0, Spot, true}}, Range},
        SentryCase{{"LabelAdded"}, {{AppMsg::ObjectAdded, 0, Label, true}}, 0},
        SentryCase{{"SpotAddedElsewhere"}, {{AppMsg::ObjectAdded, 0, Spot, false}}, 0},
        SentryCase{{"SpotBatchAdded"},
                   {{AppMsg::ObjectAdded, 1, Spot, true},
                    {AppMsg::ObjectAdded, 1, Spot, true},
                    {AppMsg::ObjectAdded, 0, Spot, true}},
                   Range},
        SentryCase{{"BatchEndingWithALabel"},
                   {{AppMsg::ObjectAdded, 1, Area, true}, {AppMsg::ObjectAdded, 0, Label, true}},
                   Range},
        SentryCase{{"LabelBatchAdded"},
                   {{AppMsg::ObjectAdded, 1, Label, true}, {AppMsg::ObjectAdded, 0, Label, true}},
                   0},
        SentryCase{{"SpotBatchNotFinished"},
                   {{AppMsg::ObjectAdded, 1, Spot, true}, {AppMsg::ObjectAdded, 1, Spot, true}},
                   0},
        SentryCase{{"SpotBatchEndedElsewhere"},
                   {{AppMsg::ObjectAdded, 1, Spot, true}, {AppMsg::ObjectAdded, 0, Spot, false}},
                   0},
        SentryCase{{"SpotMoved"}, {{AppMsg::ObjectChanged, ObjectChangeAspect::General, Spot, true}}, Range},
        SentryCase{{"LineReshaped"}, {{AppMsg::ObjectChanged, ObjectChangeAspect::Shape, Line, true}}, Range},
        SentryCase{{"AreaFiltersChanged"},
                   {{AppMsg::ObjectChanged, ObjectChangeAspect::FiltersOrCorrection, Area, true}},
                   Range},
        SentryCase{{"AreaRecomputedForDependency"},
                   {{AppMsg::ObjectChanged, ObjectChangeAspect::Dependency, Area, true}},
                   Range},
        SentryCase{{"SpotRestoredByUndo"},
                   {{AppMsg::ObjectChanged, ObjectChangeAspect::UndoRestored, Spot, true}},
                   Range},
        SentryCase{
            "LineGeometryRecomputed", {{AppMsg::ObjectChanged, ObjectChangeAspect::Geometry, Line, true}}, 0},
        SentryCase{{"ProfileDisplayChanged"},
                   {{AppMsg::ObjectChanged, ObjectChangeAspect::ProfileDisplay, Line, true}},
                   0},
        SentryCase{{"LabelChanged"}, {{AppMsg::ObjectChanged, ObjectChangeAspect::General, Label, true}}, 0},
        SentryCase{{"ImageCorrectionChanged"},
                   {{AppMsg::ObjectChanged, ObjectChangeAspect::FiltersOrCorrection, 0, true}},
                   All},
        SentryCase{
            "ImageGeometryRecomputed", {{AppMsg::ObjectChanged, ObjectChangeAspect::Geometry, 0, true}}, 0},
        SentryCase{
            "ImageChangedElsewhere", {{AppMsg::ObjectChanged, ObjectChangeAspect::General, 0, false}}, 0},
        SentryCase{{"SpotRemovedWaitsForTheRecompute"}, {{AppMsg::ObjectRemoved, 0, Spot, true}}, 0},
        SentryCase{{"SpotRemovedThenRecomputed"},
                   {{AppMsg::ObjectRemoved, 0, Spot, true}, {AppMsg::ObjectValuesRecomputed, 1, 0, true}},
                   Range},
        SentryCase{{"LabelRemovedThenRecomputed"},
                   {{AppMsg::ObjectRemoved, 0, Label, true}, {AppMsg::ObjectValuesRecomputed, 1, 0, true}},
                   0},
        SentryCase{{"RecomputedWithoutRemoval"}, {{AppMsg::ObjectValuesRecomputed, 1, 0, true}}, 0},
        SentryCase{{"SuperFrameMaskChanged"}, {{AppMsg::SubFrameMaskChanged, 0, 0, true}}, All},
        SentryCase{{"SuperFrameMaskChangedElsewhere"}, {{AppMsg::SubFrameMaskChanged, 0, 0, false}}, 0},
        SentryCase{{"UnrelatedMessage"}, {{AppMsg::NewCurrentPicture, 0, 0, true}}, 0}),
    test::CaseName());

TEST(ThermoDocScaleSentryStateTest, RemovalPendingIsClearedByTheRecompute)
{
    test::ScaleDefaultsGuard defaults;
    ThermoDoc document;
    // A sentry built directly on the document, so its state can be asked for; the table above sees
    // only the resulting scale events. It is declared after the document and therefore destroyed
    // before it.
    ThermoDocScaleSentry sentry(document);
    test::KindObject spot(Spot);
    document.Send<AppMsg::ObjectRemoved>(0, &spot);
    EXPECT_TRUE(sentry.IsRemovalPending());
    // The parameter is 0 here and 1 in the table. The pending state is cleared with this value
    // too.
    document.Send(AppMsg::ObjectValuesRecomputed, 0, nullptr);
    EXPECT_FALSE(sentry.IsRemovalPending());
}

} // namespace
} // namespace tessaro
