// The menu bar and toolbars built from the command-bar definitions: structure, command ids,
// translated texts, special toolbar controls, and the removal of unavailable commands.
#include "app/MainMenuBuilder.h"
#include "app/CommandIds.h"

#include "platform/dravune/CTranslatorCSV.h"
#include "platform/framework/CommandDispatcher.h"

#include "common/QtPrinters.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace tessaro {
namespace {

// One row per control: a command id, 0 for a separator, or a sub-menu marker.
constexpr CommandId kSubMenu = 0xFFFFFFFF;

// Reads one level of a menu or bar and does not descend into sub-menus, so a sub-menu's items need
// a second call on that sub-menu. An action that has both a menu and a control id is listed under
// its id; the marker stands for a menu without one.
std::vector<CommandId> Layout(const QWidget& bar)
{
    std::vector<CommandId> ids;
    for (const QAction* action : bar.actions()) {
        // Separators are tested first and give 0. An ordinary action whose ControlId is 0 would
        // also come out as 0, so the resulting list cannot tell the two apart.
        if (action->isSeparator())
            ids.push_back(0);
        else if (action->menu() && MainMenuBuilder::ControlId(*action) == 0)
            ids.push_back(kSubMenu);
        else
            ids.push_back(MainMenuBuilder::ControlId(*action));
    }
    return ids;
}

// An index outside the bar gives null, because value() returns a default pointer where at() would
// assert. An entry without a menu gives null as well. Callers that dereference the result directly
// need a menu bar that has already been built.
QMenu* TopMenu(const QMenuBar& bar, int index)
{
    return bar.actions().value(index) ? bar.actions().value(index)->menu() : nullptr;
}

// The index counts only the entries that open a menu, not the position in the list. In the layout
// {32857, 32858, 0, 32859, 0, 33263, kSubMenu, 0, 33432}, index 0 finds the seventh entry. Null
// means there are not that many sub-menus.
QMenu* SubMenu(const QMenu& menu, int index)
{
    int found = 0;
    for (QAction* action : menu.actions()) {
        // The counter moves only for actions with a menu, since && skips the right side otherwise.
        // For index 1 the first sub-menu compares 0 with 1 and raises the counter, and the second
        // compares 1 with 1 and is returned.
        if (action->menu() && found++ == index)
            return action->menu();
    }
    return nullptr;
}

bool Contains(const std::vector<CommandId>& ids, CommandId id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Uses a stand-alone translator that puts angle brackets around each text and records it.
// "M0000_File" becomes "<M0000_File>", so an expected string shows exactly which text was handed
// over for translation, and a text that bypassed the translator would lack the brackets. Nothing
// is built here; each test calls BuildMenuBar itself.
class MainMenuBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_builder = std::make_unique<MainMenuBuilder>(
            CommandBarDefinitions::Builtin(),
            [this](const QString& text) {
                m_translated.push_back(text);
                return QStringLiteral("<%1>").arg(text);
            },
            m_frame);
    }

    // The order of these members matters: they are destroyed from last to first, so the builder
    // goes before the record its translator writes to and before the frame it was given.
    QMainWindow m_frame;
    std::vector<QString> m_translated;
    std::unique_ptr<MainMenuBuilder> m_builder;
};

// Comparing the whole list checks the number of menus as well as their order. The other tests
// address menus by these positions, for example 4 for Sequence, 5 for Temperature and 6 for
// Analysis, so a menu inserted here shifts their indexes too.
TEST_F(MainMenuBuilderTest, TopLevelMenusInOrderTranslated)
{
    QMenuBar& bar = *m_frame.menuBar();
    m_builder->BuildMenuBar(bar);
    QStringList titles;
    for (QAction* action : bar.actions())
        titles << action->text();
    EXPECT_EQ(titles,
              (QStringList{"<M0000_File>", "<TA001617_Camera>", "<M0015_Edit>", "<M0034_View>",
                           "<M0068_Sequence>", "<M0049_Temperature>", "<M0057_Analysis>",
                           "<TA001799_Automation>", "<M0087_Tools>", "<M0096_Window>", "<M0105_Help>"}));
    EXPECT_EQ(bar.windowTitle(), "<TA000159_Menu Bar>");
}

// Takes a few commands per menu and checks both directions: the command is a direct item of the
// given menu and of no other top-level menu. A copy inside a sub-menu would go unnoticed, because
// Layout does not descend.
TEST_F(MainMenuBuilderTest, ItemsUnderTheirMenus)
{
    QMenuBar& bar = *m_frame.menuBar();
    m_builder->BuildMenuBar(bar);
    struct Sample
    {
        int menu;
        CommandId id;
    };
    const Sample samples[] = {
        {0, ID_FILE_EXPLORE},
        {0, ID_FILE_MRU_FILE1},
        {0, ID_APP_EXIT},
        {1, ID_CAMERA_CONNECT},
        {1, ID_CAMERA_CALIBRATE},
        {2, ID_EDIT_UNDO},
        {2, ID_EDIT_COPY},
        {3, ID_VIEW_ZOOM_IN},
        {3, ID_VIEW_ISOTHERMS},
        {3, ID_VIEW_LOG_FILES},
        {4, ID_SEQUENCE_NEXT},
        {4, ID_SEQUENCE_STATISTICS},
        {5, ID_TEMPERATURE_COMPENSATE},
        {5, ID_LOAD_EMISSIVITY_MAP},
        {6, ID_REALTIME_TREND},
        {6, ID_TOOL_SELECTION},
        {6, ID_TOOL_DRAW_ELLIPSE},
        {6, ID_SAVE_COLLECTION},
        {7, ID_AUTOSTART},
        {7, ID_AUTOMATION_MODE},
        {8, ID_PICTURE_SUBTRACTION},
        {8, ID_MAKE_SUPER_FRAME},
        {9, ID_WINDOW_NEW},
        {9, ID_WINDOW_CHANGE_PASSWORD},
        {10, ID_HELP},
        {10, ID_APP_ABOUT},
    };
    for (const Sample& s : samples) {
        QMenu* menu = TopMenu(bar, s.menu);
        // Stops the test before the null menu is dereferenced in the next check.
        ASSERT_NE(menu, nullptr) << s.menu;
        EXPECT_TRUE(Contains(Layout(*menu), s.id)) << s.id << " not in menu " << s.menu;
        for (int other = 0; other < bar.actions().size(); ++other) {
            if (other != s.menu) {
                // TopMenu is dereferenced unchecked, which relies on each entry of the menu bar
                // opening a menu.
                EXPECT_FALSE(Contains(Layout(*TopMenu(bar, other)), s.id)) << s.id << " also in " << other;
            }
        }
    }
}

// Compares complete layouts, so an extra, missing or moved item or separator fails. The ids are
// written as numbers, which pins their values as well as their order; a renumbered command has to
// be changed here too.
TEST_F(MainMenuBuilderTest, SeparatorsAndSubMenusWhereGiven)
{
    QMenuBar& bar = *m_frame.menuBar();
    m_builder->BuildMenuBar(bar);
    EXPECT_EQ(Layout(*TopMenu(bar, 0)),
              (std::vector<CommandId>{32905, 57601, 33421, 0, 33569, 0, 33549, 33548, 0, 57609, 57606, 0,
                                      32991, 33231, 0, 57616, 0, 403}));
    EXPECT_EQ(Layout(*TopMenu(bar, 4)),
              (std::vector<CommandId>{32857, 32858, 0, 32859, 0, 33263, kSubMenu, 0, 33432}));
    EXPECT_EQ(Layout(*SubMenu(*TopMenu(bar, 4), 0)),
              (std::vector<CommandId>{33262, 0, 33238, 33239, 33240, 33248, 33249, 33568, 33483}));
    EXPECT_EQ(Layout(*SubMenu(*TopMenu(bar, 5), 0)), (std::vector<CommandId>{33008, 33009, 33010}));
    EXPECT_EQ(Layout(*SubMenu(*TopMenu(bar, 6), 1)),
              (std::vector<CommandId>{371, 0, 373, 374, 375, 376, 377, 378, 379}));
    EXPECT_EQ(Layout(*SubMenu(*TopMenu(bar, 6), 0)),
              (std::vector<CommandId>{33526, 33067, 33305, 0, 33434, 33431, 33523, 0, 33525, 33433}));
    // Sub-menu titles pass through the translator like item texts, whether they are plain text, as
    // here, or contain a key, as in the next check.
    EXPECT_EQ(SubMenu(*TopMenu(bar, 6), 0)->title(), "<Analysis Graphs>");
    EXPECT_EQ(SubMenu(*TopMenu(bar, 5), 0)->title(), "<**(S0157_Averaging)>");
}

// Looks at single actions after a menu build: the command id the dispatcher reads from the action,
// the translated text, and the sharing of one action between Action and FindAction.
TEST_F(MainMenuBuilderTest, ActionsCarryIdsAndTranslatedTexts)
{
    m_builder->BuildMenuBar(*m_frame.menuBar());
    QAction* open = m_builder->FindAction(ID_FILE_OPEN);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(CommandDispatcher::GetCommandId(open), ID_FILE_OPEN);
    EXPECT_EQ(open->text(), "<**(M0002_Open) ...>");
    EXPECT_EQ(m_builder->Action(ID_FILE_OPEN), open); // one action per command
    // A lookup for a command that received no action gives null and does not create one.
    EXPECT_EQ(m_builder->FindAction(ID_NEXT_PANE), nullptr);
    // The translator receives the raw definition text, including the doubled ampersand that Qt
    // shows as a single one.
    EXPECT_NE(std::find(m_translated.begin(), m_translated.end(), "**(TA002412_P&&T Configuration) ..."),
              m_translated.end());
}

// Runs the real translation path with a small table on disk. In a composite text only the
// bracketed key is replaced and the rest stays: "**(M0002_Open) ..." finds M0002 and becomes
// "Öffnen ...". A key that the table lacks falls back to the words after it.
TEST_F(MainMenuBuilderTest, CompositeTextsThroughTheProgramTranslator)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("de.csv");
    {
        // The inner block closes the file, which writes out its buffered contents before LoadTable
        // reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Key,Text\nM0000,Datei\nM0002,Öffnen\nM0010,Beenden\n");
    }
    CTranslatorCSV& translator = CTranslatorCSV::Instance();
    ASSERT_TRUE(translator.LoadTable(path));
    // A second builder is needed because the fixture's own one has the bracket translator. It
    // fills a separate menu bar, so the two do not mix.
    MainMenuBuilder builder(CommandBarDefinitions::Builtin(), MainMenuBuilder::ProgramTranslator(), m_frame);
    QMenuBar bar;
    builder.BuildMenuBar(bar);
    // The translator is a shared instance, so the table is dropped before the checks and cannot
    // leak into later tests even if one of them fails. The actions keep the texts they were given
    // during the build.
    translator.Clear();
    EXPECT_EQ(bar.actions().at(0)->text(), "Datei");
    EXPECT_EQ(builder.FindAction(ID_FILE_OPEN)->text(), QString::fromUtf8("Öffnen ..."));
    EXPECT_EQ(builder.FindAction(ID_APP_EXIT)->text(), "Beenden");
    EXPECT_EQ(builder.FindAction(ID_FILE_SEARCH)->text(), "Search ...");       // key without translation
    EXPECT_EQ(builder.FindAction(ID_CAMERA_START_STOP)->text(), "Start/Stop"); // untranslated
}

// Adds the toolbars to the base fixture. The menu bar is built first, so that the toolbars can
// take over its actions and its graphs sub-menu; the stand-alone test further down covers toolbars
// without a menu bar.
class MainMenuToolbarTest : public MainMenuBuilderTest
{
protected:
    void SetUp() override
    {
        MainMenuBuilderTest::SetUp();
        m_builder->BuildMenuBar(*m_frame.menuBar());
        m_bars = m_builder->BuildToolbars(m_frame);
    }

    QToolBar* Bar(int barId) const
    {
        for (QToolBar* bar : m_bars) {
            if (MainMenuBuilder::ToolbarId(*bar) == barId)
                return bar;
        }
        return nullptr;
    }

    // Goes from the command to its shared action and then to the widget that this bar made for it,
    // so one command has a different button on each bar. The result is null when the bar lacks the
    // command or shows it as another kind of widget. The bar id must belong to a built toolbar, as
    // Bar's result is dereferenced.
    QToolButton* Button(int barId, CommandId id) const
    {
        return qobject_cast<QToolButton*>(Bar(barId)->widgetForAction(m_builder->FindAction(id)));
    }

    std::vector<QToolBar*> m_bars;
};

// Takes the expectation from the definitions and not from literals, so it checks that the builder
// follows them, whatever they contain. A separator must have command id 0 in the definition to
// match what Layout reports.
TEST_F(MainMenuToolbarTest, ToolbarsHaveTheirControlsInOrder)
{
    ASSERT_EQ(m_bars.size(), 4u);
    for (const ToolbarDefinition& definition : CommandBarDefinitions::Builtin().Toolbars()) {
        QToolBar* bar = Bar(definition.barId);
        ASSERT_NE(bar, nullptr) << definition.barId;
        std::vector<CommandId> expected;
        for (const ToolbarControl& control : definition.controls)
            expected.push_back(control.commandId);
        EXPECT_EQ(Layout(*bar), expected) << definition.barId;
        EXPECT_EQ(bar->windowTitle(), "<" + definition.title + ">");
        EXPECT_EQ(bar->objectName(), QStringLiteral("ToolBar%1").arg(definition.barId));
        // A hidden Qt widget does not appear together with its parent, so a new toolbar stays away
        // until something shows it explicitly.
        EXPECT_TRUE(bar->isHidden());
        EXPECT_FALSE(bar->isMovable());
        EXPECT_EQ(m_frame.toolBarArea(bar), Qt::TopToolBarArea);
    }
    EXPECT_EQ(Bar(IDR_TOOLBAR_MAIN)->iconSize(), QSize(24, 24));
    EXPECT_EQ(Bar(IDR_TOOLBAR_REPORT)->iconSize(), QSize(16, 16));
}

// The style belongs to the button and not to the shared action. ID_FILE_EXPLORE therefore has a
// caption on the main bar but only an icon on the offline bar, and each case names the bar as well
// as the command.
TEST_F(MainMenuToolbarTest, CaptionedAndIconOnlyButtons)
{
    struct Case
    {
        int bar;
        CommandId id;
        Qt::ToolButtonStyle style;
    };
    const Case cases[] = {
        {IDR_TOOLBAR_MAIN, ID_FILE_EXPLORE, Qt::ToolButtonTextBesideIcon},
        {IDR_TOOLBAR_OFFLINE, ID_FILE_EXPLORE, Qt::ToolButtonIconOnly},
        {IDR_TOOLBAR_MAIN, ID_FILE_OPEN, Qt::ToolButtonTextBesideIcon},
        {IDR_TOOLBAR_OFFLINE, ID_FILE_OPEN, Qt::ToolButtonTextBesideIcon},
        {IDR_TOOLBAR_MAIN, ID_FILE_SAVE_CHANGES, Qt::ToolButtonIconOnly},
        {IDR_TOOLBAR_OFFLINE, ID_SEQUENCE_NEXT, Qt::ToolButtonIconOnly},
        {IDR_TOOLBAR_OFFLINE, ID_ANALYSIS_GRAPHS, Qt::ToolButtonTextBesideIcon},
        {IDR_TOOLBAR_REALTIME, ID_AUTOMATION_MODE, Qt::ToolButtonTextBesideIcon},
        {IDR_TOOLBAR_REALTIME, ID_WINDOW_LOCK, Qt::ToolButtonIconOnly},
        {IDR_TOOLBAR_REPORT, ID_REPORT_APPLY, Qt::ToolButtonTextBesideIcon},
    };
    for (const Case& c : cases) {
        QToolButton* button = Button(c.bar, c.id);
        ASSERT_NE(button, nullptr) << c.bar << "/" << c.id;
        EXPECT_EQ(button->toolButtonStyle(), c.style) << c.bar << "/" << c.id;
        EXPECT_FALSE(button->icon().isNull()) << c.id;
    }
    // One action serves both places: tool buttons take their caption from iconText, while menus
    // show text. The key is lifted out of the composite text and translated by itself, so the
    // button says "Open" and the menu item keeps its dots.
    EXPECT_EQ(m_builder->FindAction(ID_FILE_OPEN)->iconText(), "<M0002_Open>");
    EXPECT_EQ(m_builder->FindAction(ID_FILE_OPEN)->text(), "<**(M0002_Open) ...>");
    EXPECT_EQ(m_builder->FindAction(ID_REPORT_CLOSE)->text(), "<D0003_Close>");
}

TEST_F(MainMenuToolbarTest, SpecialControls)
{
    for (int barId : {IDR_TOOLBAR_OFFLINE, IDR_TOOLBAR_REALTIME}) {
        QToolBar* bar = Bar(barId);
        // The label is found by its control id on the given bar. FindAction is of no use here,
        // since the same id occurs on two toolbars with a widget of its own on each.
        auto* label = qobject_cast<QLabel*>(MainMenuBuilder::FindControlWidget(*bar, ID_TOOLBAR_TITLE_LABEL));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), bar->windowTitle());
        EXPECT_TRUE(label->font().bold());

        auto* edit = qobject_cast<QLineEdit*>(MainMenuBuilder::FindControlWidget(*bar, ID_FRAME_NAME_EDIT));
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(edit->width(), 100);

        QToolButton* graphs = Button(barId, ID_ANALYSIS_GRAPHS);
        ASSERT_NE(graphs, nullptr);
        EXPECT_EQ(graphs->popupMode(), QToolButton::MenuButtonPopup);
        // The drop-down is the menu bar's "Analysis Graphs" sub-menu itself.
        EXPECT_EQ(graphs->menu(), SubMenu(*TopMenu(*m_frame.menuBar(), 6), 0));
        EXPECT_EQ(m_builder->DropDownMenu(ID_ANALYSIS_GRAPHS), SubMenu(*TopMenu(*m_frame.menuBar(), 6), 0));
    }
    // Special controls carry no command id, so the command routing never disables them.
    for (QAction* action : Bar(IDR_TOOLBAR_OFFLINE)->actions()) {
        // ControlId still identifies the edit field although the dispatcher sees 0 for it; the two
        // lookups are separate. The loop cannot pass for lack of a match, because the field was
        // already found on this bar above.
        if (MainMenuBuilder::ControlId(*action) == ID_FRAME_NAME_EDIT) {
            EXPECT_EQ(CommandDispatcher::GetCommandId(action), 0u);
        }
    }
    // The report bar's label is reached by position, as its first action, so a control placed
    // before it would break this check.
    auto* reportLabel = qobject_cast<QLabel*>(
        Bar(IDR_TOOLBAR_REPORT)->widgetForAction(Bar(IDR_TOOLBAR_REPORT)->actions().at(0)));
    ASSERT_NE(reportLabel, nullptr);
    EXPECT_EQ(reportLabel->text(), "<**(S0185_Switch to Report) :>");
}

// Without a menu bar there is no graphs sub-menu to share, so the builder has to make one itself.
// The translator returns its input, hence the title without brackets.
TEST(MainMenuBuilderStandaloneTest, ToolbarsWithoutMenuBarStillGetTheGraphsDropDown)
{
    QMainWindow frame;
    MainMenuBuilder builder(
        CommandBarDefinitions::Builtin(), [](const QString& t) { return t; }, frame);
    const std::vector<QToolBar*> bars = builder.BuildToolbars(frame);
    // Index 1 follows the order of the toolbar definitions and must be a bar that has the graphs
    // button.
    auto* button =
        qobject_cast<QToolButton*>(bars.at(1)->widgetForAction(builder.FindAction(ID_ANALYSIS_GRAPHS)));
    ASSERT_NE(button, nullptr);
    QMenu* graphs = button->menu();
    ASSERT_NE(graphs, nullptr);
    EXPECT_EQ(graphs->title(), QStringLiteral("Analysis Graphs"));
    EXPECT_EQ(Layout(*graphs).front(), ID_GRAPH_PROFILE);
    EXPECT_EQ(builder.DropDownMenu(ID_ANALYSIS_GRAPHS), graphs);
    // A command without a drop-down gives null.
    EXPECT_EQ(builder.DropDownMenu(ID_FILE_OPEN), nullptr);
}

// One removal and the layout expected afterwards, in the form that Layout returns. A nonzero barId
// selects a toolbar and the menu index is then ignored.
struct RemovalCase
{
    // Becomes part of the test's name, so it must be unique and consist of letters, digits or
    // underscores.
    const char* name;
    std::set<CommandId> removed;
    int barId; // toolbar checked, or 0 for a menu
    int menu;  // top-level menu checked when barId is 0
    std::vector<CommandId> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RemovalCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const RemovalCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds the parameter without a second Test base class, which TestWithParam
// would bring in beside the one inherited from the fixture.
class RemoveCommandsTest : public MainMenuToolbarTest, public ::testing::WithParamInterface<RemovalCase>
{};

// Removes the commands from the menu bar and from all toolbars, then compares one of them.
// Separators must be tidied along with the commands: none at either end and no two in a row.
TEST_P(RemoveCommandsTest, LeavesNoDoubledOrDanglingSeparators)
{
    const RemovalCase& c = GetParam();
    MainMenuBuilder::RemoveCommands(*m_frame.menuBar(), c.removed);
    for (QToolBar* bar : m_bars)
        MainMenuBuilder::RemoveCommands(*bar, c.removed);
    // The casts give both branches a common type; a toolbar and a menu have none that the
    // conditional operator would find by itself.
    const QWidget& checked = c.barId ? static_cast<const QWidget&>(*Bar(c.barId))
                                     : static_cast<const QWidget&>(*TopMenu(*m_frame.menuBar(), c.menu));
    EXPECT_EQ(Layout(checked), c.expected);
}

const std::set<CommandId> kCompanionCommands{ID_FILE_EXPLORE, ID_CAMERA_CALIBRATE, ID_DAQ_TEST_PANEL};

// In OnlyItemOfGroup the menu holds 33421, 0, 33569, 0, 33549; taking out 33569 leaves two
// separators side by side, and one must go, giving 33421, 0, 33549. SubMenuEmptied removes all
// three averaging items and expects the sub-menu entry itself to vanish. The empty set must leave
// the layout untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveCommandsTest,
    ::testing::Values(RemovalCase{"FirstItemOfMenu",
                                  kCompanionCommands,
                                  0,
                                  0,
                                  {57601, 33421, 0, 33569, 0, 33549, 33548, 0, 57609, 57606, 0, 32991, 33231,
                                   0, 57616, 0, 403}},
                      RemovalCase{"LastItemAfterSeparator",
                                  kCompanionCommands,
                                  0,
                                  1,
                                  {33246, 33576, 33636, 0, 33579, 0, 33637, 0, 33580, 33581, 0, 33542}},
                      RemovalCase{"ItemInMiddleOfGroup",
                                  kCompanionCommands,
                                  0,
                                  7,
                                  {33554, 0, 33577, 0, 33640, 0, 33582, 33638, 0, 33570}},
                      RemovalCase{"OnlyItemOfGroup",
                                  {ID_FILE_ACQUISITION_PROJECT},
                                  0,
                                  0,
                                  {32905, 57601, 33421, 0, 33549, 33548, 0, 57609, 57606, 0, 32991, 33231, 0,
                                   57616, 0, 403}},
                      RemovalCase{"SubMenuEmptied",
                                  {ID_AVERAGING_1X1, ID_AVERAGING_3X3, ID_AVERAGING_5X5},
                                  0,
                                  5,
                                  {33006, 0, 33007, 33005, 0, 33004, 0, 33567, 0, 33280, 33488, 33269, 33011,
                                   0, 33454, 33456, 0, 119, 118}},
                      RemovalCase{"ToolbarFirstButton",
                                  kCompanionCommands,
                                  IDR_TOOLBAR_MAIN,
                                  0,
                                  {57601, 0, 33569, 0, 33246, 0, 33549}},
                      RemovalCase{"ToolbarGroupEmptied",
                                  {ID_FILE_ACQUISITION_PROJECT},
                                  IDR_TOOLBAR_MAIN,
                                  0,
                                  {32905, 57601, 0, 33246, 0, 33549}},
                      RemovalCase{"ToolbarLastButton",
                                  {ID_WINDOW_LOCK},
                                  IDR_TOOLBAR_REALTIME,
                                  0,
                                  {32265, 0, 33569, 33246, 0, 33549, 0, 32858, 32857, 33521, 32859, 0, 33589,
                                   0, 33520, 0, 33542, 0, 33570}},
                      RemovalCase{
                          "CommandOnSeveralBars",
                          {ID_FILE_SAVE_CHANGES},
                          IDR_TOOLBAR_OFFLINE,
                          0,
                          {32265, 0, 32905, 57601, 0, 32858, 32857, 33521, 32859, 0, 33520, 33646, 0, 32992}},
                      RemovalCase{"NothingToRemoveKeepsLayout",
                                  {},
                                  IDR_TOOLBAR_OFFLINE,
                                  0,
                                  {32265, 0, 32905, 57601, 0, 33549, 0, 32858, 32857, 33521, 32859, 0, 33520,
                                   33646, 0, 32992}}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// Removing from one toolbar also changes the menu bar, because both show the same sub-menu object.
TEST_F(MainMenuToolbarTest, RemovalReachesTheGraphsDropDown)
{
    MainMenuBuilder::RemoveCommands(*Bar(IDR_TOOLBAR_OFFLINE),
                                    {ID_GRAPH_PROFILE, ID_GRAPH_HISTOGRAM, ID_GRAPH_ENVELOPE_PROFILE});
    // The full list starts 33526, 33067, 33305, 0, 33434. The three ids go, and the separator
    // behind them goes too, as it would otherwise lead the menu.
    const std::vector<CommandId> expected{33434, 33431, 33523, 0, 33525, 33433};
    EXPECT_EQ(Layout(*m_builder->DropDownMenu(ID_ANALYSIS_GRAPHS)), expected);
    EXPECT_EQ(Layout(*SubMenu(*TopMenu(*m_frame.menuBar(), 6), 0)), expected);
    EXPECT_EQ(SubMenu(*TopMenu(*m_frame.menuBar(), 6), 0)->title(), "<Analysis Graphs>");
    // The split button keeps its place although its drop-down changed.
    EXPECT_TRUE(Contains(Layout(*Bar(IDR_TOOLBAR_OFFLINE)), ID_ANALYSIS_GRAPHS));
}

} // namespace
} // namespace tessaro
