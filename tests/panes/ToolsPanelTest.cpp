// The tools panel: its panes in table order with titles and styles, and the state of each pane
// after the bus messages of opening a single image or a sequence, a new picture, a camera
// connection, a mode switch and closing the document. The tool windows are stand-ins whose
// answers (metadata, sub-frames, GPS relevance, optics content, Word) each case chooses.
#include "PanesTestSupport.h"

#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/MainFrameDocking.h"
#include "panes/ToolsPanel.h"

#include "common/QtPrinters.h"

#include <QLabel>

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaro {
namespace {

using test::OpenDocument;
using test::TestSender;

// What the stand-in tool windows answer.
struct Facts
{
    // The defaults describe a plain image: no metadata, sub-frames or GPS data, optics content
    // only with a document, and the export available. A case sets just the answers it is about.
    bool metadata = false;
    bool subFrames = false;
    bool gpsRelevant = false;
    // Optics has two answers because its window can have content even with no document open.
    bool opticsWithoutDocument = false;
    bool opticsWithDocument = true;
    // Independent of the document: the export window gives this answer with or without one.
    bool wordAvailable = true;
    // The maps window's answer to each message: no change, or enable.
    std::function<std::optional<bool>(const AppMessage&)> maps;
};

ToolsPanel::ToolWindowMakers StandInMakers(const Facts& facts)
{
    ToolsPanel::ToolWindowMakers makers;
    for (const int id : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        // The id is copied because the loop variable is gone when the panel calls the maker; the
        // facts are referenced so that they can still change.
        makers[id] = [id, &facts](ToolsPanel& panel) {
            ToolsPanel::ToolWindow tool;
            // The panel is the label's parent and so deletes it.
            tool.window = new QLabel(QStringLiteral("tool %1").arg(id), &panel);
            switch (id) {
            case ToolsPanel::paneMetadata:
                // Without a document there is nothing to show, whatever the fact says.
                tool.hasContent = [&facts](ThermoDoc* document) { return document && facts.metadata; };
                break;
            case ToolsPanel::paneSuperFrames:
                tool.hasContent = [&facts](ThermoDoc* document) { return document && facts.subFrames; };
                break;
            case ToolsPanel::paneGps:
                tool.hasContent = [&facts](ThermoDoc* document) { return document && facts.gpsRelevant; };
                break;
            case ToolsPanel::paneOptics:
                tool.hasContent = [&facts](ThermoDoc* document) {
                    return document ? facts.opticsWithDocument : facts.opticsWithoutDocument;
                };
                break;
            case ToolsPanel::paneOfficeExport:
                tool.hasContent = [&facts](ThermoDoc*) { return facts.wordAvailable; };
                break;
            case ToolsPanel::paneMaps:
                // With no function set, each message gets "no change", and the pane keeps its
                // state.
                tool.onAppMessage = [&facts](const AppMessage& message) {
                    return facts.maps ? facts.maps(message) : std::nullopt;
                };
                break;
            // Panes 0, 5 and 8 get no callbacks, so their states come from the panel's own rules
            // alone.
            default:
                break;
            }
            return tool;
        };
    }
    return makers;
}

// The states of the panes that the rules change.
struct PaneStates
{
    bool info = false;     // pane 0 enabled
    bool metadata = false; // pane 2 enabled
    // Kept apart from enabled, because this pane can stay shown while it is disabled.
    bool metadataShown = false;
    bool superFrames = false; // pane 1 shown
    bool gps = false;         // pane 7 enabled
    bool exportPane = false;  // pane 6 enabled
    bool player = false;      // pane 5 enabled
    bool playerOpen = false;  // pane 5 expanded
    bool link = false;        // pane 8 shown
    bool optics = false;      // pane 3 enabled
    bool maps = false;        // pane 4 enabled

    // Compares all fields, so a new one counts at once; StatesOf and PrintTo list them by hand and
    // need it added.
    bool operator==(const PaneStates&) const = default;
};

// The test library finds this by the argument's namespace, so it has to stay beside the struct.
// Without it a failed comparison would print raw bytes.
void PrintTo(const PaneStates& s, std::ostream* out)
{
    *out << "info " << s.info << " metadata " << s.metadata << "/" << s.metadataShown << " super "
         << s.superFrames << " gps " << s.gps << " export " << s.exportPane << " player " << s.player << "/"
         << s.playerOpen << " link " << s.link << " optics " << s.optics << " maps " << s.maps;
}

// Reads just the property that the rules change for each pane: enabled for most, visible for panes
// 1 and 8, both for metadata, enabled and expanded for the player.
PaneStates StatesOf(const ToolsPanel& panel)
{
    PaneStates s;
    s.info = panel.IsPaneEnabled(ToolsPanel::paneCameraInfo);
    s.metadata = panel.IsPaneEnabled(ToolsPanel::paneMetadata);
    s.metadataShown = panel.IsPaneVisible(ToolsPanel::paneMetadata);
    s.superFrames = panel.IsPaneVisible(ToolsPanel::paneSuperFrames);
    s.gps = panel.IsPaneEnabled(ToolsPanel::paneGps);
    s.exportPane = panel.IsPaneEnabled(ToolsPanel::paneOfficeExport);
    s.player = panel.IsPaneEnabled(ToolsPanel::paneSequencePlayer);
    s.playerOpen = panel.IsPaneExpanded(ToolsPanel::paneSequencePlayer);
    s.link = panel.IsPaneVisible(ToolsPanel::paneCameraLinkStatus);
    s.optics = panel.IsPaneEnabled(ToolsPanel::paneOptics);
    s.maps = panel.IsPaneEnabled(ToolsPanel::paneMaps);
    return s;
}

// Holds the facts and a second message sender. A test makes its panel first and opens documents
// afterwards, so that the panel hears the messages of opening; facts that matter at creation have
// to be set before MakePanel.
class ToolsPanelTest : public ::testing::Test
{
protected:
    std::unique_ptr<ToolsPanel> MakePanel()
    {
        auto panel = std::make_unique<ToolsPanel>(StandInMakers(m_facts));
        // Created without a parent, so the panel needs no main frame and is owned by the returned
        // pointer.
        EXPECT_TRUE(panel->CreateEx(nullptr, MainFrameDocking::paneToolsPanel));
        return panel;
    }

    Facts m_facts;
    TestSender m_other;
};

TEST_F(ToolsPanelTest, PanesAreAddedInTableOrderWithTitlesAndStyles)
{
    const auto panel = MakePanel();
    // This is the order on screen, which is not the order of the ids.
    EXPECT_EQ(panel->GetPaneIds(), (std::vector<int>{8, 5, 0, 2, 1, 7, 3, 4, 6}));
    struct Case
    {
        int id;
        const char* title;
        bool visible;
        bool expanded;
    };
    // The state before any message. Visible and expanded are separate: a hidden pane such as 8 is
    // already expanded and appears open when it is shown.
    const Case cases[] = {
        {8, "", false, true},
        {5, "Sequence Player", true, false},
        {0, "", true, true},
        {2, "", false, true},
        {1, "Super Frames", false, false}, // hidden at once: no document
        {7, "GPS Data", true, false},
        {3, "Optics", true, true},
        {4, "Emissivity/Ambient Maps", true, false},
        {6, "MSO Picture Export", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panel->GetPaneTitle(c.id), QString::fromUtf8(c.title)) << c.id;
        EXPECT_EQ(panel->IsPaneVisible(c.id), c.visible) << c.id;
        EXPECT_EQ(panel->IsPaneExpanded(c.id), c.expanded) << c.id;
    }
}

TEST_F(ToolsPanelTest, PanesWithoutAWindowAreLeftOutAndTheirRulesDoNothing)
{
    ToolsPanel::ToolWindowMakers makers = StandInMakers(m_facts);
    // These two are the panes that a sequence and a camera connection act on, so the messages
    // below run into both gaps.
    makers.erase(ToolsPanel::paneSequencePlayer);
    makers.erase(ToolsPanel::paneCameraLinkStatus);
    ToolsPanel panel(makers);
    ASSERT_TRUE(panel.CreateEx(nullptr, 1));
    // The remaining panes keep their relative order.
    EXPECT_EQ(panel.GetPaneIds(), (std::vector<int>{0, 2, 1, 7, 3, 4, 6}));
    // Two frames would enable the player, were it there.
    auto document = OpenDocument({"a", "b"});
    ASSERT_TRUE(document);
    m_other.Send(AppMsg::LiveSourceAttached, 0, nullptr);
    EXPECT_FALSE(panel.HasPane(ToolsPanel::paneSequencePlayer));
    // The missing panes must not stop the rules for the others.
    EXPECT_TRUE(panel.IsPaneEnabled(ToolsPanel::paneCameraInfo));
}

// One case: the answers of the tool windows, what happens, and the states expected afterwards.
struct BusCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    std::string name;
    // Null keeps the defaults.
    std::function<void(Facts&)> facts;
    // Gets an empty pointer and may leave an open document in it, which the test then closes.
    std::function<void(std::unique_ptr<ThermoDoc>& document, TestSender& other)> act;
    PaneStates expected;
};

void PrintTo(const BusCase& c, std::ostream* out)
{
    *out << c.name;
}

// Joins the panel fixture with the case table, so each case runs as a test of its own with fresh
// facts.
class ToolsPanelBusTest : public ToolsPanelTest, public ::testing::WithParamInterface<BusCase>
{};

TEST_P(ToolsPanelBusTest, PanesFollowTheMessages)
{
    const BusCase& c = GetParam();
    // The facts come before the panel because it already asks some windows while being created:
    // the case with optics content and no document sends no message at all, yet expects the pane
    // enabled.
    if (c.facts)
        c.facts(m_facts);
    const auto panel = MakePanel();
    std::unique_ptr<ThermoDoc> document;
    c.act(document, m_other);
    EXPECT_EQ(StatesOf(*panel), c.expected);
    // Some cases open nothing or close the document themselves.
    if (document)
        test::CloseDocument(document);
}

// With no document optics is the one pane that may be enabled, depending on its window's answer.
PaneStates NoDocument(bool optics = false)
{
    PaneStates s;
    s.optics = optics;
    return s;
}

// Has the signature of BusCase::act, so it can stand in the table directly and be called from the
// longer cases; the sender is not needed.
void OpenSingle(std::unique_ptr<ThermoDoc>& document, TestSender&)
{
    document = OpenDocument({"single"});
}

void OpenTwo(std::unique_ptr<ThermoDoc>& document, TestSender&)
{
    document = OpenDocument({"first", "second"});
}

// The expected states name just the flags that are true; those left out stay false and are
// compared as well. The designated fields have to follow the order of PaneStates.
const BusCase kBusCases[] = {
    {"WithoutDocument", nullptr, [](auto&, auto&) {}, NoDocument()},
    {"WithoutDocumentOpticsWithContent", [](Facts& f) { f.opticsWithoutDocument = true; },
     [](auto&, auto&) {}, NoDocument(true)},
    {"SingleImage", nullptr, OpenSingle, {.info = true, .exportPane = true, .optics = true}},
    {"SingleImageWithMetadataSubFramesAndGps",
     [](Facts& f) {
         f.metadata = true;
         f.subFrames = true;
         f.gpsRelevant = true;
     },
     OpenSingle,
     {.info = true,
      .metadata = true,
      .metadataShown = true,
      .superFrames = true,
      .gps = true,
      .exportPane = true,
      .optics = true}},
    {"SingleImageWordUnavailable",
     [](Facts& f) { f.wordAvailable = false; },
     OpenSingle,
     {.info = true, .optics = true}},
    {"SequenceOfTwoFramesOpensThePlayer",
     nullptr,
     OpenTwo,
     {.info = true, .exportPane = true, .player = true, .playerOpen = true, .optics = true}},
    {"IndividualFramesOfTwoImages",
     nullptr,
     [](std::unique_ptr<ThermoDoc>& document, TestSender&) {
         static test::ImageFolder folder; // outlives the document
         document = test::OpenSampleImages(folder);
     },
     {.info = true, .exportPane = true, .player = true, .playerOpen = true, .optics = true}},
    {"CameraConnectPopsUpTheLinkStatus",
     nullptr,
     [](std::unique_ptr<ThermoDoc>& document, TestSender& other) {
         OpenSingle(document, other);
         // The image is opened first, so the link pane is shown by this message alone. The other
         // states must stay as opening left them.
         document->Send(AppMsg::LiveSourceAttached, 0, nullptr);
     },
     {.info = true, .exportPane = true, .link = true, .optics = true}},
    {"RealtimeModeDisablesTheExport",
     nullptr,
     [](std::unique_ptr<ThermoDoc>& document, TestSender& other) {
         OpenSingle(document, other);
         // The export was enabled by opening the image, and entering this mode has to take it away
         // again.
         other.Send(AppMsg::ApplicationModeChanged, CApplicationMode::Realtime, nullptr);
     },
     {.info = true, .optics = true}},
    {"BackToAnalysisEnablesTheExportWithoutAskingWord",
     [](Facts& f) { f.wordAvailable = false; },
     [](std::unique_ptr<ThermoDoc>& document, TestSender& other) {
         // With Word unavailable the export is still disabled after opening. Going to Realtime and
         // back to Analysis enables it all the same: the mode rule looks for a document and does
         // not ask the window.
         OpenSingle(document, other);
         other.Send(AppMsg::ApplicationModeChanged, CApplicationMode::Realtime, nullptr);
         other.Send(AppMsg::ApplicationModeChanged, CApplicationMode::Analysis, nullptr);
     },
     {.info = true, .exportPane = true, .optics = true}},
    {"AnalysisModeWithoutDocumentKeepsTheExportDisabled", nullptr,
     [](auto&, TestSender& other) {
         // The counterpart of the case above: without a document the same message enables nothing.
         other.Send(AppMsg::ApplicationModeChanged, CApplicationMode::Analysis, nullptr);
     },
     NoDocument()},
    {"ContentLoadedInRealtimeModeKeepsTheExportDisabled",
     nullptr,
     [](std::unique_ptr<ThermoDoc>& document, TestSender& other) {
         // Here the mode comes first, so it must still count when the content arrives; otherwise
         // opening the image would enable the export.
         other.Send(AppMsg::ApplicationModeChanged, CApplicationMode::Realtime, nullptr);
         OpenSingle(document, other);
     },
     {.info = true, .optics = true}},
    {"ClosingTheDocumentDisablesEveryContentPane",
     [](Facts& f) {
         // All content is present, so these panes are on before the document closes and their
         // being off afterwards means something.
         f.metadata = true;
         f.subFrames = true;
         f.gpsRelevant = true;
     },
     [](std::unique_ptr<ThermoDoc>& document, TestSender& other) {
         OpenTwo(document, other);
         test::CloseDocument(document);
     },
     // The metadata pane stays shown, disabled; the player stays open, disabled.
     {.metadataShown = true, .playerOpen = true}},
    {"MapsPaneFollowsItsWindow",
     [](Facts& f) {
         // Answers just one message. The others that opening sends get "no change", which must
         // leave the pane enabled and not switch it off.
         f.maps = [](const AppMessage& message) -> std::optional<bool> {
             if (message.type == AppMsg::ContentLoaded)
                 return true;
             return std::nullopt;
         };
     },
     OpenSingle,
     {.info = true, .exportPane = true, .optics = true, .maps = true}},
};

// The generator replaces the running numbers in the test names by the case names.
INSTANTIATE_TEST_SUITE_P(Cases, ToolsPanelBusTest, ::testing::ValuesIn(kBusCases),
                         [](const ::testing::TestParamInfo<BusCase>& info) { return info.param.name; });

TEST_F(ToolsPanelTest, ANewPictureWithoutMetadataDisablesButKeepsTheMetadataPane)
{
    // Set before the document opens, so the pane is first shown and enabled.
    m_facts.metadata = true;
    const auto panel = MakePanel();
    auto document = OpenDocument({"first", "second"});
    ASSERT_TRUE(document);
    EXPECT_TRUE(panel->IsPaneVisible(ToolsPanel::paneMetadata));
    EXPECT_TRUE(panel->IsPaneEnabled(ToolsPanel::paneMetadata));

    m_facts.metadata = false;
    m_facts.subFrames = true;
    ASSERT_TRUE(document->SelectFrame(1));
    EXPECT_TRUE(panel->IsPaneVisible(ToolsPanel::paneMetadata));
    // The two panes differ in how they lose their content: metadata is only disabled, while the
    // super-frame pane further down is hidden.
    EXPECT_FALSE(panel->IsPaneEnabled(ToolsPanel::paneMetadata));
    EXPECT_TRUE(panel->IsPaneVisible(ToolsPanel::paneSuperFrames));

    m_facts.subFrames = false;
    // Any change of picture makes the panel ask again, so going back to the first frame serves as
    // well.
    ASSERT_TRUE(document->SelectFrame(0));
    EXPECT_FALSE(panel->IsPaneVisible(ToolsPanel::paneSuperFrames));
    test::CloseDocument(document);
}

TEST_F(ToolsPanelTest, AnImageWithAGpsFixShowsTheGpsPane)
{
    const auto panel = MakePanel();
    // The pane starts out visible, so it is hidden first; otherwise the check below would pass
    // without any rule at work.
    panel->ShowPane(ToolsPanel::paneGps, false);
    std::unique_ptr<ThermoDoc> document;
    CThermoPtr thermo = CThermo::Create(4, 3);
    // An empty GPS frame is enough. gpsRelevant stays false, so it is the image's own GPS frame
    // that brings the pane back.
    thermo->SetGPSFrame(CGPSFrame{});
    document = test::OpenFrames({test::InMemoryFrame("gps", thermo)}, WorkflowKindSequence);
    ASSERT_TRUE(document);
    EXPECT_TRUE(panel->IsPaneVisible(ToolsPanel::paneGps));
    test::CloseDocument(document);
}

TEST_F(ToolsPanelTest, InsertingTwoOrMoreFramesEnablesThePlayer)
{
    const auto panel = MakePanel();
    auto document = OpenDocument({"single"});
    ASSERT_TRUE(document);
    // Adds one frame to one. The sequence now holds two, but the player stays disabled, as the
    // rule goes by the number inserted and not by the total.
    ASSERT_TRUE(document->GetImageSequence().AppendImages(
        {test::InMemoryFrame("one more", CThermo::Create(4, 3))}, WorkflowKindSequence));
    EXPECT_FALSE(panel->IsPaneEnabled(ToolsPanel::paneSequencePlayer));
    // Two frames inserted at once satisfy the rule.
    ASSERT_TRUE(document->GetImageSequence().AppendImages(
        {test::InMemoryFrame("c", CThermo::Create(4, 3)), test::InMemoryFrame("d", CThermo::Create(4, 3))},
        WorkflowKindSequence));
    EXPECT_TRUE(panel->IsPaneEnabled(ToolsPanel::paneSequencePlayer));
    test::CloseDocument(document);
}

TEST(ToolsPanelRegistryTest, MakersAreRefusedForUnknownPanesAndTheFrameMakesThePanel)
{
    // The pane ids run from 0 to 8, so 9 is the first unknown one; a known id with no maker is
    // refused too.
    EXPECT_FALSE(ToolsPanel::AddToolWindowMaker(9, [](ToolsPanel&) { return ToolsPanel::ToolWindow{}; }));
    EXPECT_FALSE(ToolsPanel::AddToolWindowMaker(0, nullptr));
    // The windows of this library are registered: image information, metadata and GPS data.
    const ToolsPanel::ToolWindowMakers registered = ToolsPanel::GetToolWindowMakers();
    EXPECT_TRUE(registered.contains(ToolsPanel::paneCameraInfo));
    EXPECT_TRUE(registered.contains(ToolsPanel::paneMetadata));
    EXPECT_TRUE(registered.contains(ToolsPanel::paneGps));
    const std::vector<int> panes = MainFrameDocking::GetPaneWindowMakerIds();
    // Searched for and not compared as a whole list, because other panes may be registered as
    // well.
    EXPECT_NE(std::find(panes.begin(), panes.end(), int(MainFrameDocking::paneToolsPanel)), panes.end());
    EXPECT_NE(std::find(panes.begin(), panes.end(), int(MainFrameDocking::paneComments)), panes.end());
}

} // namespace
} // namespace tessaro
