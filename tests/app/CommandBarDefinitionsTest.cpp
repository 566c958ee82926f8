// The compiled-in command-bar resources parse, hold what the main frame needs, and malformed
// resource texts are refused with the file and line named.
#include "app/CommandBarDefinitions.h"
#include "app/CommandIds.h"

#include "platform/framework/Exceptions.h"

#include "common/QtPrinters.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Two kinds of test share the parser here. The first kind reads the definitions built into the
// program and compares them with literals, so a change to those resources usually needs the
// matching change below. The second kind hands short texts to Parse through a Sources value, one
// accepted text with the awkward syntax and then a table of refused ones. Each refused case
// carries its own sources and the place its exception message must name, and one parameterized
// test runs them all.
const CommandBarDefinitions& Builtin()
{
    return CommandBarDefinitions::Builtin();
}

// Stops at the first pixel that is not fully transparent. An image with no pixels, or with alpha 0
// throughout, gives false.
bool DrawsSomething(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
        }
    }
    return false;
}

// Takes the id of each control in bar order without filtering, so entries with id 0 keep their
// place and a comparison also catches a gap that moved or vanished.
std::vector<CommandId> ControlIds(const ToolbarDefinition& bar)
{
    std::vector<CommandId> ids;
    for (const ToolbarControl& control : bar.controls)
        ids.push_back(control.commandId);
    return ids;
}

TEST(CommandBarDefinitionsTest, TopLevelMenusInOrderWithTitleKeys)
{
    // The whole list is compared at once, so a missing, added or moved menu fails. The order
    // matters further down as well, where the Analysis menu is reached by its index.
    std::vector<QString> titles;
    for (const MenuEntry& menu : Builtin().Menus()) {
        EXPECT_EQ(menu.kind, MenuEntry::Kind::SubMenu);
        titles.push_back(menu.text);
    }
    const std::vector<QString> expected{"M0000_File",     "TA001617_Camera",     "M0015_Edit",
                                        "M0034_View",     "M0068_Sequence",      "M0049_Temperature",
                                        "M0057_Analysis", "TA001799_Automation", "M0087_Tools",
                                        "M0096_Window",   "M0105_Help"};
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(Builtin().MenuBarTitle(), "TA000159_Menu Bar");
}

TEST(CommandBarDefinitionsTest, MenuTextsKeepTheirResourceForms)
{
    // The id is looked up in the menus and the text is what the entry must hold, translation key
    // and markers included.
    struct Case
    {
        CommandId id;
        const char* text;
    };
    const Case cases[] = {
        {ID_APP_EXIT, "M0010_Exit"},          // plain keyed text
        {ID_FILE_OPEN, "**(M0002_Open) ..."}, // composite opening a dialog
        {ID_CAMERA_START_STOP, "Start/Stop"}, // untranslated
        {ID_PAN_TILT_CONFIGURATION, "**(TA002412_P&&T Configuration) ..."},
        {ID_FILE_MRU_FILE1, "Recent File"},         // recent-file placeholder
        {ID_VIEW_ROTATE_RIGHT, "Rotate 90° Right"}, // non-ASCII text read as UTF-8
        {ID_ALARM_RANGE, "**(TA000097_Alarm Range)..."},
    };
    for (const Case& c : cases) {
        const MenuEntry* entry = Builtin().FindMenuCommand(c.id);
        // Has to be an assertion that ends the test, because the next line reads through the
        // pointer.
        ASSERT_NE(entry, nullptr) << c.id;
        // The degree sign takes two bytes in the literal, and fromUtf8 makes them the single
        // character that the parsed text must hold.
        EXPECT_EQ(entry->text, QString::fromUtf8(c.text)) << c.id;
    }
    EXPECT_EQ(Builtin().FindMenuCommand(ID_NEXT_PANE), nullptr); // accelerator only
}

TEST(CommandBarDefinitionsTest, ToolbarsHoldTheirControlsInOrder)
{
    const CommandBarDefinitions& d = Builtin();
    // The three bars in the table below plus the report bar, which is checked separately because
    // it holds a label and uses another icon size.
    ASSERT_EQ(d.Toolbars().size(), 4u);
    // Ids stand as plain numbers in bar order, with 0 at the gaps between groups. Main, for
    // example, has five commands in four groups: 32905 and 57601 together, then 33569, 33246 and
    // 33549 alone.
    const std::map<int, std::vector<CommandId>> expected{
        {IDR_TOOLBAR_MAIN, {32905, 57601, 0, 33569, 0, 33246, 0, 33549}},
        {IDR_TOOLBAR_OFFLINE,
         {32265, 0, 32905, 57601, 0, 33549, 0, 32858, 32857, 33521, 32859, 0, 33520, 33646, 0, 32992}},
        {IDR_TOOLBAR_REALTIME, {32265, 0,     33569, 33246, 0, 33549, 0, 32858, 32857, 33521, 32859,
                                0,     33589, 0,     33520, 0, 33542, 0, 33570, 0,     33556}},
    };
    for (const auto& [barId, ids] : expected) {
        const ToolbarDefinition* bar = d.FindToolbar(barId);
        ASSERT_NE(bar, nullptr) << barId;
        EXPECT_EQ(ControlIds(*bar), ids) << barId;
        EXPECT_EQ(bar->iconSize, 24);
    }
    // These lookups are read without a null check. They rely on the loop above, which ends the
    // test if one of the three bars is not found.
    EXPECT_EQ(d.FindToolbar(IDR_TOOLBAR_MAIN)->title, "S0014_Main");
    EXPECT_EQ(d.FindToolbar(IDR_TOOLBAR_OFFLINE)->title, "TA002269_Offline");
    EXPECT_EQ(d.FindToolbar(IDR_TOOLBAR_REALTIME)->title, "TA002270_Real-time");

    const ToolbarDefinition* report = d.FindToolbar(IDR_TOOLBAR_REPORT);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->title, "S0017_Report");
    EXPECT_EQ(report->iconSize, 16);
    // Guards the indexing below, which needs three controls.
    ASSERT_EQ(report->controls.size(), 3u);
    EXPECT_EQ(report->controls[0].kind, ToolbarControl::Kind::Label);
    EXPECT_EQ(report->controls[0].text, "**(S0185_Switch to Report) :");
    EXPECT_EQ(report->controls[1].commandId, ID_REPORT_APPLY);
    EXPECT_EQ(report->controls[2].commandId, ID_REPORT_CLOSE);
}

TEST(CommandBarDefinitionsTest, CaptionsForAllBarsAndForOneBar)
{
    const CommandBarDefinitions& d = Builtin();
    // Captions are asked for per bar, so the test needs the bars themselves and not only command
    // ids. All three must exist, as they are dereferenced at once.
    const ToolbarDefinition& main = *d.FindToolbar(IDR_TOOLBAR_MAIN);
    const ToolbarDefinition& offline = *d.FindToolbar(IDR_TOOLBAR_OFFLINE);
    const ToolbarDefinition& report = *d.FindToolbar(IDR_TOOLBAR_REPORT);
    EXPECT_EQ(d.Caption(main, ID_FILE_EXPLORE), "M0001_Explore");
    EXPECT_EQ(d.Caption(offline, ID_FILE_EXPLORE), ""); // Explore shows its caption on Main only
    EXPECT_EQ(d.Caption(offline, ID_FILE_OPEN), "M0002_Open");
    EXPECT_EQ(d.Caption(offline, ID_ANALYSIS_GRAPHS), "TA000962_Graphs");
    EXPECT_EQ(d.Caption(offline, ID_REALTIME_TREND), "TA001202_Trend");
    EXPECT_EQ(d.Caption(main, ID_FILE_ACQUISITION_PROJECT), "TA002006A_Project");
    EXPECT_EQ(d.Caption(offline, ID_MULTI_PAGE_REPORT), "S0017_Report");
    EXPECT_EQ(d.Caption(main, ID_CAMERA_CONNECT), "TA001575_Connect");
    EXPECT_EQ(d.Caption(main, ID_AUTOMATION_MODE), "TA001795_Automation Mode");
    // A command without a caption yields an empty text, not an error.
    EXPECT_EQ(d.Caption(main, ID_FILE_SAVE_CHANGES), "");
    EXPECT_EQ(d.Caption(report, ID_REPORT_APPLY), "D0004_Apply");
    EXPECT_EQ(d.Caption(report, ID_REPORT_CLOSE), "D0003_Close");
}

TEST(CommandBarDefinitionsTest, GraphsButtonDropsDownTheAnalysisGraphsSubMenu)
{
    const CommandBarDefinitions& d = Builtin();
    ASSERT_EQ(d.DropDowns().size(), 1u);
    // Two steps: the table gives what is stored for the button's command id, and FindSubMenu turns
    // that into the menu entry to open.
    const MenuEntry* graphs = d.FindSubMenu(d.DropDowns().at(ID_ANALYSIS_GRAPHS));
    ASSERT_NE(graphs, nullptr);
    // The first sub-menu of the Analysis menu.
    const MenuEntry* first = nullptr;
    // Index 6 is the seventh top-level menu, counting File as 0. The text check after the loop
    // shows whether the index still lands on Analysis when menus are added or moved.
    for (const MenuEntry& entry : d.Menus()[6].entries) {
        if (entry.kind == MenuEntry::Kind::SubMenu) {
            first = &entry;
            break;
        }
    }
    EXPECT_EQ(d.Menus()[6].text, "M0057_Analysis");
    // Compares addresses, so the button must open the very entry inside the Analysis menu, not
    // another one with the same text. If Analysis had no sub-menu, first would stay null and this
    // would fail.
    EXPECT_EQ(graphs, first);
}

TEST(CommandBarDefinitionsTest, EveryToolbarButtonHasADrawableIcon)
{
    const CommandBarDefinitions& d = Builtin();
    for (const ToolbarDefinition& bar : d.Toolbars()) {
        for (const ToolbarControl& control : bar.controls) {
            // Only command controls need an icon. The two ids named here are exempt whatever their
            // kind.
            if (control.kind != ToolbarControl::Kind::Command ||
                control.commandId == ID_TOOLBAR_TITLE_LABEL || control.commandId == ID_FRAME_NAME_EDIT)
                continue;
            const QIcon icon = d.Icon(control.commandId);
            ASSERT_FALSE(icon.isNull()) << control.commandId;
            // Rendered at 24 by 24 for every bar, also for the report bar with its icon size of
            // 16.
            const QImage image = icon.pixmap(24, 24).toImage();
            ASSERT_FALSE(image.isNull()) << control.commandId;
            // A picture can have a size and still be fully transparent, which the null checks
            // above would let through.
            EXPECT_TRUE(DrawsSomething(image)) << "icon of " << control.commandId << " is blank";
        }
    }
    // An id without an icon gives a null QIcon.
    EXPECT_TRUE(d.Icon(ID_VIEW_ZOOM_IN).isNull());
}

TEST(CommandBarDefinitionsTest, StatusIndicatorTexts)
{
    EXPECT_EQ(Builtin().String(ID_INDICATOR_WORKFLOW), "Individual Frames WWider");
    EXPECT_EQ(Builtin().String(ID_INDICATOR_MODE), "Subtraction Mode WWider");
    // An id that is not in the string table gives an empty text.
    EXPECT_EQ(Builtin().String(1), "");
}

TEST(CommandBarDefinitionsTest, ParsesQuotesEscapesAndComments)
{
    CommandBarDefinitions::Sources sources;
    sources.menu = "  # comment\n\nmenu \"A \\\"quoted\\\" \\\\ title\"\r\n  item 7 \"x\"\nend\n";
    const CommandBarDefinitions d = CommandBarDefinitions::Parse(sources);
    ASSERT_EQ(d.Menus().size(), 1u);
    EXPECT_EQ(d.Menus()[0].text, "A \"quoted\" \\ title");
    ASSERT_EQ(d.Menus()[0].entries.size(), 1u);
    EXPECT_EQ(d.Menus()[0].entries[0].commandId, 7u);
    // The sources left unset are empty texts, and an empty text parses to no definitions without
    // being refused.
    EXPECT_TRUE(d.Toolbars().empty());
    EXPECT_TRUE(d.Accelerators().Rows().empty());
}

// One refused text. The name also becomes part of the test's name, so it must be unique and made
// of letters and digits.
struct MalformedCase
{
    const char* name;
    CommandBarDefinitions::Sources sources;
    const char* expectedPlace; // file and line named in the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MalformedCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedResourceTest : public ::testing::TestWithParam<MalformedCase>
{};

TEST_P(MalformedResourceTest, IsRefusedWithFileAndLine)
{
    // Only CFormatException counts as a refusal. Any other exception leaves the test body and is
    // reported as a failure, and a normal return reaches FAIL.
    try {
        CommandBarDefinitions::Parse(GetParam().sources);
        FAIL() << "accepted";
    } catch (const CFormatException& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().expectedPlace), std::string::npos)
            << error.what();
    }
}

// These helpers fill one member of Sources by position and leave the other four empty, so they
// depend on the order in which its members are declared.
CommandBarDefinitions::Sources Menu(const char* text)
{
    return {QString::fromUtf8(text), {}, {}, {}, {}};
}
CommandBarDefinitions::Sources Bars(const char* text)
{
    return {{}, QString::fromUtf8(text), {}, {}, {}};
}
CommandBarDefinitions::Sources Keys(const char* text)
{
    return {{}, {}, QString::fromUtf8(text), {}, {}};
}
CommandBarDefinitions::Sources Strings(const char* text)
{
    return {{}, {}, {}, QString::fromUtf8(text), {}};
}
CommandBarDefinitions::Sources ToolGroups(const char* text)
{
    return {{}, {}, {}, {}, QString::fromUtf8(text)};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedResourceTest,
    ::testing::Values(
        MalformedCase{"MenuNotClosed", Menu("menu \"A\"\n  item 1 \"x\"\n"), "MainMenu.txt:1"},
        MalformedCase{"EndWithoutMenu", Menu("menu \"A\"\nend\nend\n"), "MainMenu.txt:3"},
        MalformedCase{"ItemOutsideMenu", Menu("item 1 \"x\"\n"), "MainMenu.txt:1"},
        MalformedCase{"IdZero", Menu("menu \"A\"\nitem 0 \"x\"\nend\n"), "MainMenu.txt:2"},
        MalformedCase{"IdTooLarge", Menu("menu \"A\"\nitem 65536 \"x\"\nend\n"), "MainMenu.txt:2"},
        MalformedCase{"IdNotANumber", Menu("menu \"A\"\nitem 1x \"x\"\nend\n"), "MainMenu.txt:2"},
        MalformedCase{"TextNotQuoted", Menu("menu A\nend\n"), "MainMenu.txt:1"},
        MalformedCase{"QuoteNotClosed", Menu("menu \"A\nend\n"), "MainMenu.txt:1"},
        MalformedCase{"UnknownEscape", Menu("menu \"A\\n\"\nend\n"), "MainMenu.txt:1"},
        MalformedCase{"ExtraArgument", Menu("menu \"A\"\nseparator 3\nend\n"), "MainMenu.txt:2"},
        MalformedCase{"UnknownStatement", Menu("menu \"A\"\npopup \"B\"\nend\n"), "MainMenu.txt:2"},
        MalformedCase{"NestedTooDeeply",
                      Menu("menu \"1\"\nmenu \"2\"\nmenu \"3\"\nmenu \"4\"\nmenu \"5\"\nmenu \"6\"\nmenu "
                           "\"7\"\nmenu \"8\"\nmenu \"9\"\n"),
                      "MainMenu.txt:9"},
        MalformedCase{"ToolbarNotClosed", Bars("toolbar 6 \"Main\" 24\ncontrols 1 0 2\n"), "Toolbars.txt:1"},
        MalformedCase{"SecondToolbarWithSameId", Bars("toolbar 6 \"A\" 24\nend\ntoolbar 6 \"B\" 24\nend\n"),
                      "Toolbars.txt:3"},
        MalformedCase{"IconSizeOutOfRange", Bars("toolbar 6 \"A\" 4000\nend\n"), "Toolbars.txt:1"},
        MalformedCase{"ControlsOutsideToolbar", Bars("controls 1 2\n"), "Toolbars.txt:1"},
        MalformedCase{"IconFileWithPath", Bars("icon 5 \"../../etc/passwd.svg\"\n"), "Toolbars.txt:1"},
        MalformedCase{"DropDownOfMissingSubMenu", Bars("dropdown 5 \"Nowhere\"\n"), "Toolbars.txt"},
        MalformedCase{"SecondCaption", Bars("caption 5 \"A\"\ncaption 5 \"B\"\n"), "Toolbars.txt:2"},
        MalformedCase{"UnknownKey", Keys("Ctrl+C 1\nCtrl+Banana 2\n"), "Accelerators.txt:2"},
        MalformedCase{"TwoChords", Keys("Ctrl+C,Ctrl+V 1\n"), "Accelerators.txt:1"},
        MalformedCase{"KeysSendTwoCommands", Keys("Ctrl+C 1\nCtrl+C 2\n"), "Accelerators.txt"},
        MalformedCase{"SecondString", Strings("5 \"a\"\n5 \"b\"\n"), "StringTable.txt:2"},
        MalformedCase{"ToolGroupMenuNotClosed", ToolGroups("menu \"Select\"\n  item 42 \"x\"\n"),
                      "ToolGroupMenus.txt:1"},
        MalformedCase{"ToolGroupMenuWithTitle", ToolGroups("title \"A\"\n"), "ToolGroupMenus.txt:1"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaro
