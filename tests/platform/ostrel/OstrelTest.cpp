// Themes, the status bar's panes by id, command bars by id and the layout round trip.
#include "platform/framework/CommandDispatcher.h"
#include "platform/ostrel/CBetterXTPStatusBar.h"
#include "platform/ostrel/CThemeManager.h"
#include "platform/ostrel/CTranslator.h"
#include "platform/ostrel/CommandBars.h"
#include "platform/ostrel/DockingPaneManager.h"

#include "common/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace tessaro;

// The style and palette belong to the whole QApplication, not to the manager, so the test must end
// on the default theme. Without that, tests that run later in the same process would get the black
// window colour of theme 7.
TEST(ThemeManagerTest, SwitchingThemesAppliesStyleAndPaletteToTheApplication)
{
    // Taken before the manager exists, because this is the style the default theme must bring
    // back, whatever the platform started with.
    const QString originalStyle = QApplication::style()->name();
    CThemeManager themes;
    // An id that was not registered is refused and leaves GetTheme at -1, its value before a theme
    // has been set.
    EXPECT_FALSE(themes.SetTheme(42));
    EXPECT_EQ(themes.GetTheme(), -1);

    ASSERT_TRUE(themes.SetTheme(CThemeManager::kModernTheme));
    EXPECT_EQ(QApplication::style()->name().toLower(), QString("fusion"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0x2d, 0x7d, 0xd2));
    EXPECT_EQ(themes.GetWorkspaceColor(), QApplication::palette().color(QPalette::Dark));

    ASSERT_TRUE(themes.SetTheme(CThemeManager::kDefaultTheme));
    EXPECT_EQ(QApplication::style()->name(), originalStyle);
    EXPECT_EQ(QApplication::palette(), QApplication::style()->standardPalette());

    // The palette function copies the palette it is given and changes a single role, so the other
    // roles keep the colours they had there.
    themes.RegisterTheme({7, CString("Night"), QString(), [](const QPalette& standard) {
                              QPalette p = standard;
                              p.setColor(QPalette::Window, Qt::black);
                              return p;
                          }});
    ASSERT_TRUE(themes.SetTheme(7));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
    themes.SetTheme(CThemeManager::kDefaultTheme);
}

TEST(StatusBarTest, PanesAreAddressedByIdAndWrittenOnlyWhenChanged)
{
    CBetterXTPStatusBar bar;
    // The place in the list becomes the pane's index, so 33442 is pane 1 and 33443 is pane 2. The
    // pane with id 0 is the one that stretches and later shows the message text.
    bar.SetIndicators({0, 33442, 33443});
    EXPECT_EQ(bar.GetPaneCount(), 3);
    EXPECT_EQ(bar.CommandToIndex(33443), 2);
    EXPECT_EQ(bar.CommandToIndex(1), -1);
    EXPECT_EQ(bar.GetItemID(1), 33442u);
    EXPECT_TRUE(bar.IsPaneStretch(0));
    EXPECT_FALSE(bar.IsPaneStretch(1));

    // Writes by id, while GetPaneText below reads by index; both reach the same pane.
    EXPECT_TRUE(bar.SetIndicatorText(33442, CString("Sequence")));
    EXPECT_EQ(bar.GetPaneText(1), CString("Sequence"));
    // 1 is a valid index here but not an id in the list, so the call by id finds no pane and
    // returns false.
    EXPECT_FALSE(bar.SetIndicatorText(1, CString("x")));
    bar.SetMessageText(CString("Ready"));
    EXPECT_EQ(bar.GetPaneText(0), CString("Ready"));

    EXPECT_TRUE(bar.SetPaneWidthFromText(1, CString("Individual Frames WWider")));
    const int width = bar.GetPaneWidth(1);
    EXPECT_GT(width, 0);
    // The label's maximum follows the pane's width, so a fixed pane cannot grow into the room of
    // the stretching one.
    EXPECT_EQ(bar.GetPaneLabel(1)->maximumWidth(), width);
    // Stores the present widths as those for 96 dpi, the base from which UpdateDpi scales. A width
    // of 100 becomes 150 at 144 dpi, and 101 becomes 151, as the integer division drops the half.
    // Multiplying first matters: 144 / 96 alone would be 1.
    bar.RememberWidths(96);
    bar.UpdateDpi(144);
    EXPECT_EQ(bar.GetPaneWidth(1), width * 144 / 96);

    EXPECT_TRUE(bar.SetPaneVisible(2, false));
    EXPECT_FALSE(bar.IsPaneVisible(2));
    EXPECT_TRUE(bar.SetPaneBackgroundColor(1, Qt::red));
    EXPECT_EQ(bar.GetPaneBackgroundColor(1), QColor(Qt::red));
    // An invalid colour takes the pane's own background away again, and the getter then returns an
    // invalid colour too.
    EXPECT_TRUE(bar.SetPaneBackgroundColor(1, QColor()));
    EXPECT_FALSE(bar.GetPaneBackgroundColor(1).isValid());
    EXPECT_FALSE(bar.SetPaneText(7, CString("out of range")));
}

TEST(CommandBarsTest, BarsByIdCarryCommandIdsAndControlsCanBeRemoved)
{
    QMainWindow window;
    auto* menu = window.menuBar()->addMenu("M0002_File");
    CommandDispatcher::SetCommandId(menu->addAction("M0003_Explore"), 32905);
    CommandBars bars(window);
    // Id 0 makes a separator, so four ids give four actions, with the separator at index 2.
    QToolBar* main = bars.BuildToolBar(6, CString("S0014_Main"), {32905, 57601, 0, 33569});
    EXPECT_EQ(bars.GetToolBar(6), main);
    EXPECT_EQ(bars.GetToolBarId(main), 6);
    // Asking for an id that is taken returns the existing bar. Its title stays as well: the check
    // after the translation still finds "Main", not "other".
    EXPECT_EQ(bars.AddToolBar(6, CString("other")), main);
    EXPECT_EQ(main->actions().size(), 4);
    EXPECT_TRUE(main->actions()[2]->isSeparator());
    EXPECT_EQ(CommandDispatcher::GetCommandId(main->actions()[1]), 57601u);

    // Here the titles come out as the text behind the underscore, "S0014_Main" as "Main", for tool
    // bars and menus alike.
    CTranslator::TranslateCommandBars(&window);
    EXPECT_EQ(main->windowTitle(), QString("Main"));
    EXPECT_EQ(menu->title(), QString("File"));

    // The result counts the removed controls. Without the recursive flag the entry on the tool bar
    // goes and the one inside the menu stays; the second call, with the flag, reaches into the
    // menu and removes that one.
    EXPECT_EQ(bars.RemoveControl(32905, false), 1);
    EXPECT_NE(bars.FindControl(32905, true), nullptr) << "the menu keeps it without the recursive flag";
    EXPECT_EQ(bars.RemoveControl(32905, true), 1);
    EXPECT_EQ(bars.FindControl(32905, true), nullptr);

    CommandBars::SetIconSize(main, 24, false);
    EXPECT_EQ(main->iconSize(), QSize(24, 24));
}

TEST(CommandBarsTest, LayoutRoundTripThroughSettings)
{
    // Declared before the settings so that it is destroyed after them: QSettings writes its file
    // on destruction and needs the directory until then.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings settings(dir.filePath("profile.ini"), QSettings::IniFormat);
    QMainWindow window;
    window.setCentralWidget(new QLabel("centre"));
    window.resize(800, 600);
    CommandBars bars(window);
    QToolBar* main = bars.AddToolBar(6, CString("Main"));
    QToolBar* offline = bars.AddToolBar(7, CString("Offline"));
    DockingPaneManager panes(window);
    panes.CreatePane(1, CString("Tools Panel"), Qt::LeftDockWidgetArea, QSize(250, 500));
    panes.CreatePane(5, CString("Messages Window"), Qt::BottomDockWidgetArea, QSize(250, 200));
    window.show();
    // The state to be saved: bar 6 hidden at the top, bar 7 shown, pane 1 open and pane 5 still
    // closed as it was created.
    main->hide();
    panes.ShowPane(1);
    ASSERT_TRUE(CommandBars::SaveLayout(window, settings, "PanesA"));

    // Each saved state is turned into its opposite and the main bar is moved to the bottom, so the
    // checks below can pass only if the restore really changes things back.
    main->show();
    offline->hide();
    panes.ClosePane(1);
    panes.ShowPane(5);
    window.addToolBar(Qt::BottomToolBarArea, main);

    ASSERT_TRUE(CommandBars::RestoreLayout(window, settings, "PanesA"));
    EXPECT_TRUE(main->isHidden());
    EXPECT_FALSE(offline->isHidden());
    EXPECT_FALSE(panes.IsPaneClosed(1));
    EXPECT_TRUE(panes.IsPaneClosed(5));
    EXPECT_EQ(window.toolBarArea(main), Qt::TopToolBarArea);

    // A name under which nothing was saved and bytes that are no saved layout both give false.
    EXPECT_FALSE(CommandBars::RestoreLayout(window, settings, "Missing"));
    EXPECT_FALSE(CommandBars::RestoreLayout(window, QByteArray("garbage")));
}

TEST(DockingPaneManagerTest, WindowsAttachAndDetachByPaneId)
{
    QMainWindow window;
    DockingPaneManager panes(window);
    QDockWidget* pane = panes.CreatePane(7, CString("Automation"), Qt::RightDockWidgetArea, QSize(250, 500));
    EXPECT_EQ(panes.FindPane(7), pane);
    EXPECT_TRUE(panes.IsPaneClosed(7));
    // The options name what is forbidden and the dock's features what is allowed, so setting an
    // option clears the matching feature.
    panes.SetOptions(7, DockingPaneManager::NoClose | DockingPaneManager::NoFloat);
    EXPECT_FALSE(pane->features().testFlag(QDockWidget::DockWidgetClosable));
    EXPECT_FALSE(pane->features().testFlag(QDockWidget::DockWidgetFloatable));

    // No pane has id 3, so the result is null. The label has the window as its parent and is freed
    // with it although no pane takes it.
    EXPECT_EQ(panes.AttachPaneWindow(3, new QLabel("no pane", &window)), nullptr);
    auto content = std::make_unique<QLabel>("automation");
    // Ownership is given up here because the dock becomes the parent of its content and would
    // delete it.
    QLabel* raw = content.release();
    EXPECT_EQ(panes.AttachPaneWindow(7, raw), pane);
    EXPECT_EQ(panes.GetPaneWindow(7), raw);
    // Attaching also opens the pane, which was closed until now.
    EXPECT_FALSE(panes.IsPaneClosed(7));
    QLabel other("other");
    panes.DetachPaneWindow(7, &other); // not the attached window: nothing happens
    EXPECT_EQ(pane->widget(), raw);
    panes.DetachPaneWindow(7, raw);
    // Detaching leaves the label without a parent, so the test has to own it again.
    std::unique_ptr<QLabel> back(raw);
    EXPECT_EQ(pane->widget(), nullptr);
    EXPECT_EQ(panes.GetPaneWindow(7), nullptr);
    EXPECT_EQ(raw->parent(), nullptr);
}

// A side pane shown for the first time gets its default height, not the sliver the area has left
// beside a pane that was shown first; a pane whose size came from a restored layout keeps it.
TEST(DockingPaneManagerTest, ASidePaneShownFirstTimeGetsItsDefaultHeightUnlessRestored)
{
    // Both frames are built alike, since restoreState finds docks by their object names and the
    // second window must have those the first one saved. Scale is shown first, so Automation
    // always arrives in an area that is already taken.
    struct Frame
    {
        QMainWindow window;
        // Must follow the window: the manager is built on it and has to be destroyed before it.
        DockingPaneManager panes{window};
        Frame()
        {
            window.setCentralWidget(new QLabel("centre"));
            window.resize(1200, 880);
            panes.CreatePane(7, CString("Automation"), Qt::RightDockWidgetArea, QSize(250, 500));
            panes.CreatePane(3, CString("Scale"), Qt::RightDockWidgetArea, QSize(150, 500));
            // The content is set on the dock directly, because AttachPaneWindow would open the
            // panes before the test wants them shown.
            for (int id : {3, 7})
                panes.FindPane(id)->setWidget(new QLabel("content"));
            window.show();
            panes.ShowPane(3);
            QApplication::processEvents();
        }
        int ShowAutomation()
        {
            panes.ShowPane(7);
            // The dock area is laid out through events; the height read before they ran could be
            // the old one.
            QApplication::processEvents();
            return panes.FindPane(7)->height();
        }
    };
    QByteArray stored;
    {
        Frame first;
        // The area shares its height with the Scale pane's 500: most of it, not a sliver.
        EXPECT_GE(first.ShowAutomation(), 250 * first.window.logicalDpiY() / 96);
        // Default sizes are given for 96 dpi and scaled: 250 becomes 375 at 144 dpi. Two pixels of
        // tolerance are allowed.
        EXPECT_GE(first.panes.FindPane(7)->width(), 250 * first.window.logicalDpiX() / 96 - 2)
            << "as wide as its default, not as the Scale pane shown before it";
        // Stands for the user dragging the splitter. 150 is clearly below the 200 checked
        // afterwards, and so below the default height too.
        first.window.resizeDocks({first.panes.FindPane(7)}, {150}, Qt::Vertical);
        QApplication::processEvents();
        first.panes.ClosePane(7);
        EXPECT_LT(first.ShowAutomation(), 200) << "the user's height stays when shown again";
        stored = first.window.saveState();
    }
    Frame second;
    ASSERT_TRUE(second.window.restoreState(stored));
    // Has to come after restoreState and before the pane is shown. It marks the sizes as restored,
    // so the first ShowPane in this frame does not count as one that needs the default height.
    second.panes.KeepRestoredSizes();
    second.panes.ClosePane(7); // the program closes it on every start
    EXPECT_LT(second.ShowAutomation(), 200) << "the restored height stays";
}

// A pane at the bottom that a window is attached to while it is closed (a trend opened from a file)
// opens at its default height, not at the height the area took from another pane made in it after
// it (the Messages pane's 200 pixels), nor at the diagram's minimum.
TEST(DockingPaneManagerTest, ABottomPaneFilledWhileClosedOpensAtItsDefaultHeight)
{
    QMainWindow window;
    DockingPaneManager panes(window);
    window.setCentralWidget(new QLabel("centre"));
    window.resize(1066, 666);
    // The order matters: Messages must be made after Trend in the same area to take its height
    // there.
    panes.CreatePane(8, CString("Trend"), Qt::BottomDockWidgetArea, QSize(400, 275));
    panes.CreatePane(5, CString("Messages"), Qt::BottomDockWidgetArea, QSize(250, 200));
    window.show();
    QApplication::processEvents();
    auto* trend = new QWidget;
    // Far below 275, so a pane opened at the content's minimum would fail the check.
    trend->setMinimumSize(120, 80);
    // No ShowPane follows, as attaching opens the pane; the default height must be applied on this
    // path too.
    panes.AttachPaneWindow(8, trend);
    QApplication::processEvents();
    EXPECT_GE(panes.FindPane(8)->height(), 275 * window.logicalDpiY() / 96);
}
