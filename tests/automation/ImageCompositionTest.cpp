// The image composition: the layout as the project stores it, the panels of three cameras with
// and without panel conditions, the checks before a start, and the automation module.
#include "automation/ComposingImageRecomposer.h"
#include "automation/RecomposerMonitor.h"

#include "acquisition/ImageRecomposerRegistry.h"
#include "automation/ProcessControlMode.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvalyTypeComposition.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionFunctionSetPlainPersist.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "tests/automation/LayoutReader.h"
#include "tests/platform/zentaro/KeptInputs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Raw count of camera c's image in frame f: tells which frame a panel shows.
std::uint16_t Count(int frame, int camera)
{
    // For example, frame 2 of camera 1 gives 8000 + 100 + 2 = 8102. The values stay distinct as
    // long as frame numbers are below 100.
    return std::uint16_t(8000 + 100 * camera + frame);
}

// Builds a frame from three 4 by 3 images, each filled with a single count, so one pixel is enough
// to recognise it. The marker flag is set on the first camera's image only, before the images are
// combined.
CThermoPtr ThreeCameras(int frame, bool marked)
{
    std::vector<CThermoPtr> cameras;
    for (int camera = 0; camera < 3; ++camera) {
        CThermoPtr image = CThermo::Create(4, 3);
        std::fill(image->RawData(), image->RawData() + image->PixelCount(), Count(frame, camera));
        cameras.push_back(image);
    }
    if (marked)
        cameras[0]->SetFlags(cameras[0]->GetFlags() | CThermo::FlagMarker);
    return CNorvalyTypeComposition::CreateMultiCameraFrame(cameras);
}

// The count panel i of a composed frame shows; -1 for a blank panel.
int Shown(const CThermoPtr& composed, int panel)
{
    // GetImage returns null for a blank panel. The counts used here are positive, so -1 cannot be
    // mistaken for one.
    const CThermo* image = CompositeThermo(*composed).GetImage(panel);
    return image ? image->RawData()[0] : -1;
}

// By default a panel has no condition, which means it updates with every frame unless another
// panel clears it.
ImageRecomposerPanel Panel(int source, const char* condition = "", bool clearOthers = false,
                           const char* name = "")
{
    return ImageRecomposerPanel{CString(name), source, CString(condition), clearOthers};
}

// A project section holding a layout and the condition "Marked" (true on marked frames).
struct Section
{
    // Writes both values before a recomposer can be made from the profile, so the recomposer finds
    // the layout and the condition its panels name.
    explicit Section(const ImageRecomposerLayout& layout)
    {
        WriteProfileObject_Throw(*profile, CString("Layout"), layout);
        const ActionConditionFactory& factory = RealtimeFactory::Instance().GetActionConditionFactory();
        ActionConditionSet conditions;
        CRefcountPtr<ActionCondition> marked(new ActionConditionImageHeader());
        marked->SetName("Marked");
        conditions.Add(marked);
        WriteProfileObject_Throw(*profile, CString("Conditions"),
                                 ActionFunctionSetPlainPersist(conditions, factory));
    }
    // Each call makes a new recomposer over the same profile, so running state and kept panels do
    // not carry over from one to the next.
    CRefcountPtr<ComposingImageRecomposer> Recomposer() const
    {
        return CRefcountPtr<ComposingImageRecomposer>(new ComposingImageRecomposer(profile));
    }

    // Declared before the profile because the profile's initialiser takes its path from it; it is
    // also destroyed after the profile.
    QTemporaryDir dir;
    CRefcountPtr<SettingsProfile> profile{new SettingsProfileFile(dir.filePath(QStringLiteral("p.pproj")))};
};

// A row length of 0 leaves the choice to the recomposer; see the cases for ComposedImagesInRow.
ImageRecomposerLayout Enabled(std::vector<ImageRecomposerPanel> panels, unsigned imagesInRow = 0)
{
    ImageRecomposerLayout layout;
    layout.enabled = true;
    layout.imagesInRow = imagesInRow;
    layout.panels = std::move(panels);
    return layout;
}

TEST(ImageComposition, TheLayoutIsStoredInOrderAndBadValuesAreRefused)
{
    // The first panel sets every field to something other than its default, so a field lost in
    // storage would show in the comparison after reading back.
    const ImageRecomposerLayout layout = Enabled({Panel(2, "Marked", true, "Kiln"), Panel(0)}, 3);
    COStreamText out;
    out.SetTraits(COStreamText::TraitSingleLine | COStreamText::TraitNoIndent);
    layout.Save(out);
    const QString text = out.GetString().toQString();
    // Compares positions in the text, so the order in which the fields are written is part of what
    // is tested.
    EXPECT_LT(text.indexOf(QStringLiteral("enabled")), text.indexOf(QStringLiteral("images_in_row")));
    EXPECT_LT(text.indexOf(QStringLiteral("name")), text.indexOf(QStringLiteral("source_index")));
    EXPECT_LT(text.indexOf(QStringLiteral("update_condition")), text.indexOf(QStringLiteral("clear_others")));

    const Section section(layout);
    ImageRecomposerLayout read;
    ASSERT_TRUE(ReadProfileObject_Throw(*section.profile, CString("Layout"), read));
    EXPECT_EQ(read, layout);

    // Outside values that would index cameras or rows without end are format errors.
    const QString good = section.profile->GetString(CString("Layout")).toQString();
    // Replacing text that is not there changes nothing, and the loop below would then read a good
    // layout. These two checks make sure that the replacements find their targets.
    ASSERT_TRUE(good.contains(QStringLiteral("source_index i 2")));
    ASSERT_TRUE(good.contains(QStringLiteral("images_in_row i 3")));
    // Each pair spoils one value in an otherwise good text: a source index of 64 or -1, or a row
    // length of 65.
    for (const auto& [from, to] : {std::pair{"source_index i 2", "source_index i 64"},
                                   std::pair{"source_index i 2", "source_index i -1"},
                                   std::pair{"images_in_row i 3", "images_in_row i 65"}}) {
        QString stored = good;
        stored.replace(QString::fromLatin1(from), QString::fromLatin1(to));
        section.profile->SetString(CString("Layout"), CString(stored));
        ImageRecomposerLayout bad;
        EXPECT_THROW(ReadProfileObject_Throw(*section.profile, CString("Layout"), bad), CFormatException)
            << to;
        // The recomposer then composes nothing.
        EXPECT_FALSE(section.Recomposer()->IsEnabled()) << to;
    }
    // Panel indexes count from 0 and the names shown from 1, so index 1 becomes "Panel 2". Without
    // a name the dash is left out as well.
    EXPECT_EQ(FormatPanelName(CString("Kiln"), 1), CString("Panel 2 - Kiln"));
    EXPECT_EQ(FormatPanelName(CString(), 0), CString("Panel 1"));
}

TEST(ImageComposition, AnUnusedCameraGetsAPanelButFailsTheStart)
{
    // Camera index 1 has no panel. Composing adds one at the end, so the panels show cameras 0, 2
    // and 1 in that order.
    const Section section(Enabled({Panel(0), Panel(2)}));
    const CRefcountPtr<ComposingImageRecomposer> recomposer = section.Recomposer();
    const CThermoPtr composed = recomposer->ComposeFrame(ThreeCameras(1, false));
    ASSERT_EQ(CompositeThermo(*composed).GetImageCount(), 3);
    EXPECT_EQ(Shown(composed, 0), Count(1, 0));
    EXPECT_EQ(Shown(composed, 1), Count(1, 2));
    EXPECT_EQ(Shown(composed, 2), Count(1, 1)); // appended for camera index 1
    ImageRecomposerLayout layout;
    // The added panel is also in the layout the recomposer reports, not just in the composed
    // image.
    recomposer->GetLayout(layout);
    ASSERT_EQ(layout.panels.size(), 3u);
    EXPECT_EQ(layout.panels[2].sourceIndex, 1);
    try {
        // The added panel does not satisfy the start check: the camera still counts as unused. The
        // message numbers cameras from 1, so index 1 is 'Camera 2'.
        recomposer->Start(nullptr, nullptr, 0);
        FAIL() << "started";
    } catch (const CCustomException& e) {
        EXPECT_EQ(
            e.GetErrorMessage(),
            CString(
                "All connected cameras must be used in the new image composition.\n'Camera 2' is not used."));
    }
    EXPECT_FALSE(recomposer->IsRunning());

    const Section unknown(Enabled({Panel(0), Panel(1, "#true"), Panel(2, "Nope", false, "Kiln")}));
    CString error;
    // No condition called "#true" is stored, yet the panel using it passes; the error is about
    // "Nope". That panel has index 2, hence "Panel 3" in the message.
    EXPECT_FALSE(unknown.Recomposer()->ValidateLayout(
        Enabled({Panel(0), Panel(1, "#true"), Panel(2, "Nope", false, "Kiln")}), &error));
    EXPECT_EQ(error, CString("Panel 3 - Kiln uses a not existing condition 'Nope'."));
    // "Marked" is the condition that Section stores, so the name is found and the check passes.
    EXPECT_TRUE(unknown.Recomposer()->ValidateLayout(Enabled({Panel(0, "Marked")}), &error));
}

TEST(ImageComposition, ImagesInRowFollowTheLayoutTheCamerasAndThePanels)
{
    struct Case
    {
        unsigned layout;
        int panels, cameras, expected;
    };
    // Set to 0, the function picks the row length: 2 for four panels and also for three. A set
    // length is cut to what there is, 6 to 4 and 500 to 2, while 1 stays 1. No panels give 0, and
    // two panels without cameras give 1.
    for (const Case& c : {Case{0, 4, 4, 2}, Case{0, 3, 3, 2}, Case{6, 4, 4, 4}, Case{0, 0, 0, 0},
                          Case{0, 2, 0, 1}, Case{1, 3, 3, 1}, Case{500, 2, 2, 2}})
        EXPECT_EQ(ComposingImageRecomposer::ComposedImagesInRow(c.layout, c.panels, c.cameras), c.expected)
            << c.layout << " " << c.panels << " " << c.cameras;
}

TEST(ImageComposition, PanelConditionsDecideWhatAPanelShows)
{
    const Section section(Enabled({Panel(0, "Marked"), Panel(1), Panel(2)}));
    const CRefcountPtr<ComposingImageRecomposer> recomposer = section.Recomposer();
    // Conditions have an effect only between Start and Stop, so the test starts first; the last
    // part of the test shows the difference after Stop.
    recomposer->Start(nullptr, nullptr, 0);
    ASSERT_TRUE(recomposer->IsRunning());

    CThermoPtr composed = recomposer->ComposeFrame(ThreeCameras(1, false));
    EXPECT_EQ(Shown(composed, 0), -1); // never true yet: blank
    EXPECT_EQ(Shown(composed, 1), Count(1, 1));
    ASSERT_TRUE(composed->GetAutomationState());
    // The composed frame carries the condition's state under its name with "C::" in front: 0 for
    // false here, 1 on the marked frame below.
    EXPECT_EQ(composed->GetAutomationState()->FindConditionState(CString("C::Marked")), 0);

    composed = recomposer->ComposeFrame(ThreeCameras(2, true));
    EXPECT_EQ(Shown(composed, 0), Count(2, 0));
    EXPECT_EQ(composed->GetAutomationState()->FindConditionState(CString("C::Marked")), 1);
    // Frame 3 is not marked, so panel 0 keeps 8002 from frame 2, while panel 2, which has no
    // condition, moves on to 8203.
    composed = recomposer->ComposeFrame(ThreeCameras(3, false));
    EXPECT_EQ(Shown(composed, 0), Count(2, 0)); // kept
    EXPECT_EQ(Shown(composed, 2), Count(3, 2));

    // Outside automation every panel updates and no states go with the frame.
    recomposer->Stop();
    composed = recomposer->ComposeFrame(ThreeCameras(4, false));
    EXPECT_EQ(Shown(composed, 0), Count(4, 0));
    EXPECT_FALSE(composed->GetAutomationState());
}

TEST(ImageComposition, AClearOthersPanelShowsAloneAndLaterPanelsWait)
{
    const Section section(Enabled({Panel(0), Panel(1, "Marked", true), Panel(2)}));
    const CRefcountPtr<ComposingImageRecomposer> recomposer = section.Recomposer();
    recomposer->Start(nullptr, nullptr, 0);
    CThermoPtr composed = recomposer->ComposeFrame(ThreeCameras(1, false));
    EXPECT_EQ(Shown(composed, 0), Count(1, 0));
    EXPECT_EQ(Shown(composed, 1), -1);
    EXPECT_EQ(Shown(composed, 2), Count(1, 2));
    // On the marked frame panel 1 shows 8102 alone. Panel 0 comes earlier in the layout and has no
    // condition, yet it ends up blank; panel 2 comes later and gets no image either, although it
    // showed one for frame 1.
    composed = recomposer->ComposeFrame(ThreeCameras(2, true));
    EXPECT_EQ(Shown(composed, 0), -1);
    EXPECT_EQ(Shown(composed, 1), Count(2, 1));
    EXPECT_EQ(Shown(composed, 2), -1);
    recomposer->Stop();
}

TEST(ImageComposition, ADisabledLayoutPassesTheFrameThrough)
{
    ImageRecomposerLayout layout = Enabled({Panel(0)});
    layout.enabled = false;
    const Section section(layout);
    const CRefcountPtr<ComposingImageRecomposer> recomposer = section.Recomposer();
    const CThermoPtr frame = ThreeCameras(1, false);
    // Compares pointers: the very same frame comes back, not a copy.
    EXPECT_EQ(recomposer->ComposeFrame(frame), frame);

    // A layout enabled in the project composes only once applied.
    section.profile->DeleteValue(CString("Layout"));
    WriteProfileObject_Throw(*section.profile, CString("Layout"), Enabled({Panel(0)}, 1));
    // The new layout is in the profile, but the recomposer goes on with the one it has until
    // ApplyPendingLayout, so a change in the project does not by itself alter the composition
    // between two frames.
    EXPECT_EQ(recomposer->ComposeFrame(frame), frame);
    recomposer->ApplyPendingLayout();
    const CThermoPtr composed = recomposer->ComposeFrame(frame);
    ASSERT_NE(composed, frame);
    // The images are 4 by 3. With one in a row and three panels, the result is 4 wide and 3 times
    // 3 = 9 high.
    EXPECT_EQ(composed->GetWidth(), 4);
    EXPECT_EQ(composed->GetHeight(), 9); // one a row: the two added panels below
}

TEST(ImageComposition, TheMonitorRunsTheStandbyWithoutALiveSupply)
{
    ImageRecomposerRegistry& registry = ImageRecomposerRegistry::Instance();
    ImageRecomposerPtr earlier; // kept by an earlier failed attach
    // The registry is shared by the whole process. A standby still held there would upset the
    // HasStandby checks below, so it is taken out and released first.
    if (registry.HasStandby()) {
        registry.GetStandby(earlier);
        registry.ReleaseStandby(earlier);
    }
    const Section section(Enabled({Panel(0)}));
    const CRefcountPtr<ComposingImageRecomposer> standby = section.Recomposer();
    // The factory hands out the test's own recomposer, so the test can see directly whether the
    // monitor started and stopped it.
    registry.SetFactory([&] { return ImageRecomposerPtr(standby.Get()); });
    {
        RecomposerMonitor monitor(ProcessControlMode::Instance());
        monitor.Start(false, nullptr);
        EXPECT_TRUE(monitor.IsRunning());
        EXPECT_TRUE(standby->IsRunning());
        EXPECT_TRUE(registry.HasStandby());
        // Starting again while running throws, and the first run is not disturbed: the Stop that
        // follows still ends it.
        EXPECT_THROW(monitor.Start(false, nullptr), CCustomException);
        // Stop ends the recomposer and also gives the standby back, so the registry holds none
        // afterwards.
        monitor.Stop();
        EXPECT_FALSE(standby->IsRunning());
        EXPECT_FALSE(registry.HasStandby());
        monitor.Stop(); // nothing
    }
    // The factory captures a local variable by reference and the registry outlives this test, so
    // it must be removed before the test returns.
    registry.SetFactory(nullptr);
}

// The kept inputs of the layout reader's fuzz target.
TEST(ImageComposition, KeptLayoutInputsKeepTheReadersRules)
{
    // Runs the kept inputs as an ordinary test, so a broken rule shows here without running the
    // fuzzer.
    test::ReplayKeptInputs("tests/automation/layout_corpus", test::ReadLayout);
}

} // namespace
} // namespace tessaro
