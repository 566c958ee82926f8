// The image subtraction action: the subtrahends it keeps per frame and session, the routine and
// its factory, its options page, and the live difference of the triggering frame.
#include "automation/ActionRoutineImageSubtraction.h"

#include "acquisition/ImageRecomposerRegistry.h"
#include "app/CalvetroApp.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/ComposingImageRecomposer.h"
#include "automation/ImageSubtractionActionDialog.h"
#include "automation/ProcessControlFrameAutomation.h"
#include "automation/ProcessControlSession.h"
#include "common/TestImages.h"
#include "corrections/AnaFilterSubtraction.h"
#include "corrections/SubtrahendOverrideHook.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterOutsideAccess.h"
#include "filters/FilterWorkspace.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalyTypeComposition.h"
#include "platform/norvaly/CompositeThermo.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Every camera image is filled with a single value of its own, so panels can be told apart:
// Cameras(3, 8000) gives 8000, 8001 and 8002. The images are then joined into one multi-camera
// frame.
CThermoPtr Cameras(int count, std::uint16_t base)
{
    std::vector<CThermoPtr> cameras;
    for (int camera = 0; camera < count; ++camera) {
        CThermoPtr image = CThermo::Create(4, 3);
        std::fill(image->RawData(), image->RawData() + image->PixelCount(), std::uint16_t(base + camera));
        cameras.push_back(image);
    }
    return CNorvalyTypeComposition::CreateMultiCameraFrame(cameras);
}

// The wrapper is only a temporary view of the frame. The tests use the returned pointer to check
// identity, that is, whether an override holds this very image and not a copy.
CThermo* Part(const CThermoPtr& frame, int index)
{
    return CompositeThermo(*frame).GetImage(index);
}

// Sets the state that distinguishes a processing frame from one that is merely shown.
void MarkProcessing(CThermo& frame)
{
    NorvalyAutomationState state;
    state.processing = true;
    frame.SetAutomationState(state);
}

// One record goes through all steps, so each row builds on the rows before it. Storing panel 1
// first makes the list 2 long with an empty place 0, panel 2 makes it 3 long, and nothing shrinks
// it afterwards. The whole frame, index -1, is kept apart from the list, so its row leaves the
// size at 3.
TEST(ImageSubtractionAction, TheOverrideStoresWholeFramesAndPanels)
{
    const CThermoPtr plain = CThermo::Create(4, 3);
    const CThermoPtr three = Cameras(3, 8000);
    struct Step
    {
        int panel;
        CThermoPtr frame;
        int index;     // asked after the step
        CThermo* same; // the image it must give (null: a copy of `copyOf`, or nothing)
        CThermo* copyOf;
        std::size_t panels;
        bool empty;
    };
    SubtrahendOverride record;
    EXPECT_TRUE(record.IsEmpty());
    EXPECT_EQ(record.Get(-1), nullptr);
    EXPECT_EQ(record.Get(0), nullptr);
    const Step steps[] = {
        {7, three, 7, nullptr, nullptr, 0, true},         // no such panel: nothing stored
        {1, three, 1, Part(three, 1), nullptr, 2, false}, // the panel's own image
        {1, three, 0, nullptr, nullptr, 2, false},        // panels before it stay empty
        {2, three, 5, nullptr, nullptr, 3, false},        // beyond the stored ones: null
        {-1, plain, -1, nullptr, plain.Get(), 3, false},  // the whole frame, copied
        {0, plain, 0, nullptr, plain.Get(), 3, false},    // a plain frame's only panel, copied
        {-2, plain, -2, nullptr, nullptr, 3, false},      // not a panel
    };
    for (const Step& step : steps) {
        record.Set(step.panel, *step.frame);
        // Held by a counted pointer, so an image the record hands out lives through the checks
        // below.
        const CThermoPtr got = record.Get(step.index);
        if (step.same)
            EXPECT_EQ(got.Get(), step.same) << step.panel;
        else if (step.copyOf) {
            // Frames without panels are copied, so the result must be a different object of the
            // same width, whereas a panel of a multi-camera frame is kept as the image itself.
            ASSERT_TRUE(got) << step.panel;
            EXPECT_NE(got.Get(), step.copyOf);
            EXPECT_EQ(got->GetWidth(), step.copyOf->GetWidth());
        } else
            EXPECT_EQ(got, nullptr) << step.panel << " " << step.index;
        EXPECT_EQ(record.panels.size(), step.panels) << step.panel;
        EXPECT_EQ(record.IsEmpty(), step.empty) << step.panel;
    }
}

TEST(ImageSubtractionAction, TheRoutineDescribesItselfAndKeepsItsPanel)
{
    CRefcountPtr<ActionRoutine> made;
    const CRefcountPtr<CalvetroActionRoutineFactory> program(new CalvetroActionRoutineFactory());
    std::vector<CString> ids;
    program->GetTypeIds(ids);
    ASSERT_FALSE(ids.empty());
    // The position is checked as well: the subtraction comes first in the program's list of types.
    EXPECT_EQ(ids.front(), CString("image_subtraction"));
    EXPECT_EQ(program->GetTypeDisplayName(CString("image_subtraction")), CString("Image Subtraction"));
    // For a type it does not know, the routine's own factory returns an empty name and creates
    // nothing, so the program's factory can tell whose type it is.
    EXPECT_EQ(ActionRoutineImageSubtractionFactory().GetTypeDisplayName(CString("snapshot")), CString());
    EXPECT_FALSE(ActionRoutineImageSubtractionFactory().CreateRoutine(CString("snapshot"), made));
    ASSERT_TRUE(program->CreateRoutine(CString("image_subtraction"), made));
    auto* routine = dynamic_cast<ActionRoutineImageSubtraction*>(made.Get());
    ASSERT_NE(routine, nullptr);
    // A new routine stands at panel -1, which is described as the whole image.
    EXPECT_EQ(routine->GetDescription(), CString("Subtract current frame: Whole image"));
    EXPECT_EQ(routine->GetTraits(), 0);

    routine->SetPanel(2);
    routine->SetTriggerCondition("Door open");
    // Panels are counted from 0 in code and from 1 in texts, so panel 2 reads "Panel 3".
    EXPECT_EQ(routine->GetDescription(), CString("Subtract current frame: Panel 3"));
    CStreamMemory stream;
    routine->Save(stream); // its type id, then its block
    stream.Rewind();
    CString key;
    // Load starts at the block, so the type id that Save wrote in front of it has to be read off
    // first.
    ASSERT_TRUE(stream.ReadKey(key));
    // A new object begins with the whole image, so the 2 and the trigger condition checked below
    // can only come from the stream.
    CRefcountPtr<ActionRoutineImageSubtraction> copy(new ActionRoutineImageSubtraction());
    copy->Load(stream);
    EXPECT_EQ(copy->GetPanel(), 2);
    EXPECT_EQ(copy->TriggerCondition(), CString("Door open"));

    // A stored panel outside -1 .. MaxPanel is refused; a record without one reads as the whole image.
    for (int stored : {-2, ActionRoutineImageSubtraction::MaxPanel + 1}) {
        // The record is written by hand because it needs a panel number just below or just above
        // the permitted range.
        CStreamMemory bad;
        bad.WriteKey(CString("image_subtraction"));
        bad.BeginBlock();
        bad.WriteInt(CString("image_panel"), stored);
        bad.EndBlock();
        bad.Rewind();
        ASSERT_TRUE(bad.ReadKey(key));
        EXPECT_THROW(copy->Load(bad), CException) << stored;
    }
    CStreamMemory empty;
    empty.WriteKey(CString("image_subtraction"));
    empty.BeginBlock();
    empty.EndBlock();
    empty.Rewind();
    ASSERT_TRUE(empty.ReadKey(key));
    // The same object loaded panel 2 earlier, so -1 shows that a missing value sets the default
    // and does not leave the old panel in place.
    copy->Load(empty);
    EXPECT_EQ(copy->GetPanel(), -1);
}

// Follows a subtrahend from the routine's run object into the triggering frame and the session,
// and from there through the session's fitter into later frames.
TEST(ImageSubtractionAction, TheTriggeringFrameAndLaterFramesCarryTheSessionsSubtrahends)
{
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    const CThermoPtr first = Cameras(3, 8000);
    MarkProcessing(*first);
    // Two routines with different panels fire on the same frame, each once however many passes.
    const CRefcountPtr<CalvetroActionRoutineExe> panel0(
        new ActionRoutineImageSubtraction::ExeObject(session.Get(), 0));
    const CRefcountPtr<CalvetroActionRoutineExe> panel2(
        new ActionRoutineImageSubtraction::ExeObject(session.Get(), 2));
    // The routine is ready at pass 1 and no longer at pass 2.
    EXPECT_TRUE(panel0->IsReady(1));
    EXPECT_FALSE(panel0->IsReady(2));
    // Both run objects work on the same frame in turn, so each must add its panel to the override
    // without removing the other's.
    for (int pass : {1, 2}) {
        panel0->OnProcessFramePass(pass, nullptr, first.Get());
        panel2->OnProcessFramePass(pass, nullptr, first.Get());
    }
    const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(first.Get());
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->subtrahendOverride.Get(0).Get(), Part(first, 0));
    EXPECT_EQ(extra->subtrahendOverride.Get(2).Get(), Part(first, 2));
    // No routine fired for panel 1, so its place stays empty although panel 2 behind it is filled.
    EXPECT_EQ(extra->subtrahendOverride.Get(1), nullptr);

    // Every later frame gets them at pass 0 from the session's fitter, a shown-only frame too (the
    // display would otherwise flicker between the difference and the raw image).
    const std::shared_ptr<SubtractionOverrideFitter> fitter =
        SubtractionOverrideFitter::Of(*session, nullptr);
    // Only this frame gets the processing mark; the next one is left without it and must be served
    // just the same.
    const CThermoPtr later = Cameras(3, 9000);
    const CThermoPtr shownOnly = Cameras(3, 9500);
    MarkProcessing(*later);
    for (const CThermoPtr& frame : {later, shownOnly}) {
        ProcessFrameArgs args;
        args.frame = frame;
        // Passes 1 and 2 are tried first, while the frame is still untouched; after pass 0 it
        // would no longer show whether they had stored something.
        for (int pass : {1, 2}) {
            args.pass = pass;
            fitter->OnProcessFrame(nullptr, &args);
        }
        EXPECT_EQ(NorvalyAutomationExtra::Of(frame.Get()), nullptr) << "passes 1 and 2 are ignored";
        args.pass = 0;
        fitter->OnProcessFrame(nullptr, &args);
        ASSERT_NE(NorvalyAutomationExtra::Of(frame.Get()), nullptr);
        // The image must be the one from the frame that fired, not the later frame's own panel 2.
        EXPECT_EQ(NorvalyAutomationExtra::Of(frame.Get())->subtrahendOverride.Get(2).Get(), Part(first, 2));
    }

    // A panel the frame does not have stores nothing: a fresh session's frame carries no override.
    const CRefcountPtr<ProcessControlSession> other(new ProcessControlSession());
    // Two cameras give panels 0 and 1, so the panel 2 asked for below does not exist.
    const CThermoPtr two = Cameras(2, 8000);
    ActionRoutineImageSubtraction::ExeObject missing(other.Get(), 2);
    missing.OnProcessFramePass(1, nullptr, two.Get());
    EXPECT_EQ(NorvalyAutomationExtra::Of(two.Get()), nullptr);
    other->GetUserData2().RemoveAll();
    session->GetUserData2().RemoveAll();
}

// The page is made without a document, so the entry for the stored panel has to come from the
// routine itself. If it were missing, the box could not show the current setting.
TEST(ImageSubtractionAction, TheOptionsPageListsAStoredPanelTheImageDoesNotHave)
{
    CRefcountPtr<ActionRoutineImageSubtraction> routine(new ActionRoutineImageSubtraction());
    routine->SetPanel(5);
    ImageSubtractionActionDialog page(routine, nullptr);
    QComboBox* box = page.PanelBox();
    ASSERT_EQ(box->objectName(), QStringLiteral("788"));
    // At least the whole image and the stored panel; further entries are allowed.
    ASSERT_GE(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Whole image"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Panel 6"));
    // The item's data holds the panel counted from 0, while its text counts from 1.
    EXPECT_EQ(box->currentData().toInt(), 5);
    // Choosing an entry changes the routine at once, without any confirmation of the page.
    box->setCurrentIndex(0);
    EXPECT_EQ(routine->GetPanel(), -1);
}

// The program's start-up lets the subtraction filter find the frame's subtrahend: on the frame
// that fired, the live difference is zero.
TEST(ImageSubtractionAction, TheLiveDifferenceIsZeroOnTheTriggeringFrame)
{
    // Puts in place the composing recomposer and the lookup of a frame's override; both are
    // checked below while installed and again after they have been removed.
    InstallProcessControlServices();
    ThermoDoc document;
    CPreloadImageList frames{test::InMemoryFrame(
        "a", test::RawImageOfTemperatures(6, 4, [](int x, int y) { return 20.0 + x + y; }))};
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrameNoLeave(0));
    ImageRecomposerPtr recomposer;
    // Each AcquireForSupply here is followed by a FinishSupplyAttach once the recomposer has been
    // looked at.
    ImageRecomposerRegistry::Instance().AcquireForSupply(recomposer);
    EXPECT_TRUE(AsComposingRecomposer(recomposer));
    ImageRecomposerRegistry::Instance().FinishSupplyAttach(0, false);

    // Its temperatures differ from those of the document's frame everywhere: by 10 + x - 2y, which
    // is 4 at the least, at x = 0 and y = 3. A zero result can therefore not come from subtracting
    // the document's frame.
    const CThermoPtr frame =
        test::RawImageOfTemperatures(6, 4, [](int x, int y) { return 30.0 + 2 * x - y; });
    MarkProcessing(*frame);
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    ActionRoutineImageSubtraction::ExeObject execution(session.Get(), -1);
    // Stores the whole frame as its own subtrahend, so frame and subtrahend are equal in every
    // pixel.
    execution.OnProcessFramePass(1, nullptr, frame.Get());
    ASSERT_TRUE(FindSubtrahendOverride(*frame, -1));

    CRefcountPtr<AnaFilterSubtraction> filter(new AnaFilterSubtraction(AnaFilterSubtraction::GetClassInfo()));
    const int count = int(frame->PixelCount());
    std::vector<PixelValue> working(std::size_t(count), 0.0f);
    frame->CalculateInto(working.data(), frame->GetWidth(), frame->GetImageRect(), true);
    // The output starts as a copy of the input, so a filter that did nothing would leave the
    // frame's values here and fail the check for zero.
    std::vector<PixelValue> result = working;
    FilterWorkspace workspace;
    AnaFilterList list(&workspace);
    FilterOutsideAccessNull access;
    FilterApplyContext context(list, nullptr, *frame, 0, workspace, access);
    filter->Apply(nullptr, working.data(), result.data(), 6, 4, context);
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(result[std::size_t(i)], 0.0, 1e-6) << i;

    session->GetUserData2().RemoveAll();
    // The start-up has registered this clean-up function. It is called here and then cleared, so
    // that it cannot run a second time for a mode that is already gone.
    ASSERT_TRUE(CalvetroApp::GetServices().destroyProcessControlMode);
    CalvetroApp::GetServices().destroyProcessControlMode();
    CalvetroApp::GetServices().destroyProcessControlMode = nullptr;
    // The same frame had an override above; with the mode destroyed the lookup no longer finds
    // one.
    EXPECT_FALSE(FindSubtrahendOverride(*frame, -1));
    ImageRecomposerRegistry::Instance().AcquireForSupply(recomposer);
    // The registry no longer supplies the composing recomposer, so tests that run later in this
    // process do not get it.
    EXPECT_FALSE(AsComposingRecomposer(recomposer));
    ImageRecomposerRegistry::Instance().FinishSupplyAttach(0, false);
}

} // namespace
} // namespace tessaro
