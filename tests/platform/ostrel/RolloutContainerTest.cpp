// The rollout container: panes added with id, title and style; show, enable, expand and pop up;
// the styler's sizes; the popup hook of derived containers.
#include "platform/ostrel/CRolloutContainer.h"
#include "platform/ostrel/ControlStylers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace tessaro;

namespace {

// A styler with sizes of its own, to see them applied.
class FixedStyler : public IRolloutStyler, public IRefCounterT<>
{
public:
    // The four sizes differ from each other, so a container that mixed up two indices would place
    // something at a wrong position. The first argument plays no part, and other indices give 0.
    int GetMetric(int, int index) const override
    {
        switch (index) {
        case 0:
            return 30; // caption
        case 2:
            return 2; // frame line
        case 5:
            return 7; // gap
        case 6:
            return 3; // margin
        default:
            return 0;
        }
    }
    QColor GetColor(int index) const override
    {
        return index == 1 ? QColor(Qt::darkGreen) : QColor(Qt::gray);
    }
    void DrawCaption(const QWidget& window, QPainter& painter, const QRect& captionRect, const QRect&,
                     bool emphasized) const override
    {
        painter.fillRect(captionRect, Qt::blue);
        drawn.push_back(window.windowTitle());
        (void)emphasized;
    }
    // Titles in the order they were painted. Mutable because DrawCaption is const.
    mutable std::vector<QString> drawn;
};

// Records the popups and the user's toggles it is told of.
class RecordingContainer : public CRolloutContainer
{
public:
    explicit RecordingContainer(int flags = FlagScroll) : CRolloutContainer(flags) {}
    std::vector<std::pair<int, bool>> popups;
    std::vector<std::pair<int, bool>> toggles;
    int created = 0;
    // What OnCreate returns; -1 makes CreateEx fail.
    int createResult = 0;

protected:
    int OnCreate() override
    {
        ++created;
        return createResult;
    }
    // The base class runs first, so the container's own handling of a popup stays in place and the
    // test only listens.
    void OnPanePopup(int id, bool opened) override
    {
        CRolloutContainer::OnPanePopup(id, opened);
        popups.emplace_back(id, opened);
    }
    void OnPaneToggled(int id, bool expanded) override { toggles.emplace_back(id, expanded); }
};

// The minimum height forces the pane's layout to give the window at least this much room, which
// lets the scroll tests work out when the panes no longer fit.
QWidget* Tall(int height)
{
    auto* window = new QLabel(QStringLiteral("tool"));
    window->setMinimumHeight(height);
    return window;
}

} // namespace

TEST(RolloutContainerTest, CreationRunsTheHookAndNamesTheContainer)
{
    QWidget parent;
    RecordingContainer container;
    // The id serves twice: GetDlgCtrlID returns it and the object name is built from it, 7 giving
    // "Rollout7".
    EXPECT_TRUE(container.CreateEx(&parent, 7));
    EXPECT_EQ(container.created, 1);
    EXPECT_EQ(container.GetDlgCtrlID(), 7);
    EXPECT_EQ(container.parentWidget(), &parent);
    EXPECT_EQ(container.objectName(), QStringLiteral("Rollout7"));

    RecordingContainer failing;
    // A hook that reports -1 stops the creation, and the caller sees it as false.
    failing.createResult = -1;
    EXPECT_FALSE(failing.CreateEx(&parent, 1));
}

TEST(RolloutContainerTest, PanesTakeTheirInitialStateFromTheStyleValue)
{
    CRolloutContainer container(CRolloutContainer::FlagScroll);
    struct Case
    {
        int id;
        const char* title;
        // Two bits decide the state: 0x10000000 shows the pane and 0x00020000 expands it. So
        // 0x10000000 alone is shown but collapsed, and 0x00020000 alone is hidden but expanded.
        // Without a title the second bit does not count, since there is no caption to open the
        // pane with.
        unsigned style;
        bool visible;
        bool expanded;
    };
    const Case cases[] = {
        {0, "", 0x10020000u, true, true}, // no caption: always expanded
        {2, "", 0u, false, true},         // hidden, no caption
        {3, "Optics", 0x10020000u, true, true},
        {5, "Sequence Player", 0x10000000u, true, false},
        {9, "Hidden", 0x00020000u, false, true},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(container.AddPane(c.id, Tall(40), QString::fromUtf8(c.title), c.style)) << c.id;
    // Read back only after all panes are added, so a pane that disturbed the state of an earlier
    // one would show up.
    for (const Case& c : cases) {
        EXPECT_EQ(container.IsPaneVisible(c.id), c.visible) << c.id;
        EXPECT_EQ(container.IsPaneExpanded(c.id), c.expanded) << c.id;
        // The style values here have no say in this: each pane starts enabled, the hidden ones
        // too.
        EXPECT_TRUE(container.IsPaneEnabled(c.id)) << c.id;
        EXPECT_EQ(container.GetPaneTitle(c.id), QString::fromUtf8(c.title)) << c.id;
    }
    // Hidden panes are listed as well, here 2 and 9.
    EXPECT_EQ(container.GetPaneIds(), (std::vector<int>{0, 2, 3, 5, 9}));
    // Ids are unique and a pane needs a window.
    EXPECT_FALSE(container.AddPane(3, Tall(10), QStringLiteral("Again"), 0));
    EXPECT_FALSE(container.AddPane(11, nullptr, QStringLiteral("None"), 0));
    // The refused pane must leave no entry behind under its id.
    EXPECT_FALSE(container.HasPane(11));
}

TEST(RolloutContainerTest, ShowEnableAndExpandChangeOnlyTheirPane)
{
    CRolloutContainer container(0);
    QWidget* first = Tall(20);
    container.AddPane(1, first, QStringLiteral("First"),
                      CRolloutContainer::PaneVisible | CRolloutContainer::PaneExpanded);
    container.AddPane(2, Tall(20), QStringLiteral("Second"), CRolloutContainer::PaneVisible);
    EXPECT_EQ(container.GetPaneWindow(1), first);
    EXPECT_TRUE(first->isAncestorOf(first) || container.isAncestorOf(first));

    container.EnablePane(1, false);
    EXPECT_FALSE(container.IsPaneEnabled(1));
    // Asks for the state relative to the container, so the answer comes from the pane and does not
    // depend on whether the container itself is enabled.
    EXPECT_FALSE(first->isEnabledTo(&container));
    EXPECT_TRUE(container.IsPaneEnabled(2));
    container.EnablePane(1, true);
    EXPECT_TRUE(first->isEnabledTo(&container));

    container.ShowPane(2, false);
    EXPECT_FALSE(container.IsPaneVisible(2));
    EXPECT_TRUE(container.IsPaneVisible(1));

    container.ExpandPane(1, false);
    EXPECT_FALSE(container.IsPaneExpanded(1));
    // The container is not shown in this test, so isVisible would be false in any case.
    // isVisibleTo tells whether the window would appear if the container did, and it may be hidden
    // itself or through a parent.
    EXPECT_TRUE(first->isHidden() || !first->isVisibleTo(&container));
    container.ExpandPane(1, true);
    EXPECT_TRUE(first->isVisibleTo(&container));

    // Operations on a pane that does not exist do nothing.
    container.ShowPane(42, true);
    container.EnablePane(42, false);
    container.ExpandPane(42, true);
    container.PopupPane(42, true, true);
    EXPECT_FALSE(container.IsPaneVisible(42));
}

TEST(RolloutContainerTest, PopupOpensAsAskedAndTellsWhetherThePaneWasOpened)
{
    RecordingContainer container;
    container.CreateEx(nullptr, 1);
    // Without a title the pane counts as expanded, so showing it is all that is needed to open it.
    container.AddPane(8, Tall(30), QString(), 0);                                             // hidden
    container.AddPane(5, Tall(30), QStringLiteral("Player"), CRolloutContainer::PaneVisible); // collapsed

    container.PopupPane(5, false, true); // expands a shown pane
    EXPECT_TRUE(container.IsPaneExpanded(5));
    container.PopupPane(5, false, true); // already open
    container.PopupPane(8, false, true); // not shown: stays hidden
    EXPECT_FALSE(container.IsPaneVisible(8));
    // The second argument allows a hidden pane to be shown; with false, in the call before, it
    // stayed hidden.
    container.PopupPane(8, true, true);
    EXPECT_TRUE(container.IsPaneVisible(8));
    // The hook runs for each of the four calls, and its flag tells whether that call opened the
    // pane. Pane 5 is expanded by the first call (true) and found open by the second (false); pane
    // 8 may not be shown by the third (false) and is shown by the fourth (true).
    EXPECT_EQ(container.popups,
              (std::vector<std::pair<int, bool>>{{5, true}, {5, false}, {8, false}, {8, true}}));
}

TEST(RolloutContainerTest, PopupScrollsThePaneIntoView)
{
    CRolloutContainer container(CRolloutContainer::FlagScroll);
    // Six windows of at least 120 pixels need 720 or more, so in a height of 150 the last pane
    // starts far out of view.
    container.resize(200, 150);
    for (int id = 0; id < 6; ++id)
        container.AddPane(id, Tall(120), QStringLiteral("Pane %1").arg(id),
                          CRolloutContainer::PaneVisible | CRolloutContainer::PaneExpanded);
    container.show();
    // The scroll range is known only after the layout has run. The value 0 checked below makes
    // sure that a later change comes from the popup.
    QApplication::processEvents();
    auto* scroll = container.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    container.PopupPane(5, true, true);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    const QWidget* pane = container.GetPaneWidget(5);
    // The position is measured in the viewport, and the two checks ask only that the pane overlaps
    // its height. A window of 120 with caption and margins need not fit whole into 150.
    const QPoint top = pane->mapTo(scroll->viewport(), QPoint(0, 0));
    EXPECT_GE(top.y() + pane->height(), 0);
    EXPECT_LE(top.y(), scroll->viewport()->height());
}

// A pane popped up while the container is hidden (its dock closed) is in view once it is shown.
TEST(RolloutContainerTest, APanePoppedUpWhileHiddenIsInViewWhenShown)
{
    CRolloutContainer container(CRolloutContainer::FlagScroll);
    container.resize(200, 150);
    // Panes 0 to 4 take at least 300 pixels, twice the container's height. Pane 5 starts with no
    // style bits, hidden and collapsed, so the popup has to show it, expand it and scroll to it.
    for (int id = 0; id < 6; ++id)
        container.AddPane(id, Tall(60), QStringLiteral("Pane %1").arg(id),
                          id == 5 ? 0u : CRolloutContainer::PaneVisible | CRolloutContainer::PaneExpanded);
    // Nothing has been laid out for display yet, so the request has to be remembered until the
    // container is shown.
    container.PopupPane(5, true, true);
    container.show();
    // Showing, layout and scrolling can each post further events, so a single pass might end too
    // early.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    auto* scroll = container.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const QWidget* pane = container.GetPaneWidget(5);
    const QRect shown(pane->mapTo(scroll->viewport(), QPoint(0, 0)), pane->size());
    EXPECT_TRUE(container.IsPaneExpanded(5));
    // Stricter than an overlap: the whole pane must lie inside, which a window of 60 pixels in a
    // height of 150 allows.
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
        << shown.top() << ".." << shown.bottom() << " in 0.." << scroll->viewport()->height();
}

// A pane wider than the narrow container is cut at its right edge: neither the popup nor a control
// taking the focus at the far right scrolls the panes sideways, which would hide their captions and
// the start of every line.
TEST(RolloutContainerTest, WidePanesNeverScrollSideways)
{
    CRolloutContainer container(CRolloutContainer::FlagScroll);
    container.resize(120, 300);
    auto* wide = new QWidget;
    wide->setMinimumWidth(400);
    auto* rightButton = new QPushButton(QStringLiteral("Stop"), wide);
    // From 340 to 390, well outside the 120 pixels the container has, so bringing the button into
    // view would need a sideways scroll.
    rightButton->setGeometry(340, 5, 50, 20);
    container.AddPane(1, wide, QStringLiteral("Status"),
                      CRolloutContainer::PaneVisible | CRolloutContainer::PaneExpanded);
    container.show();
    QApplication::processEvents();
    auto* scroll = container.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    container.PopupPane(1, true, true);
    rightButton->setFocus();
    // Focus takes effect only in an active window, which a test run may not have, so the scroll
    // area is also asked directly.
    scroll->ensureWidgetVisible(rightButton);
    QApplication::processEvents();
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
    EXPECT_GE(wide->mapTo(scroll->viewport(), QPoint(0, 0)).x(), 0);
}

// In a host that lays it out, the container is never narrower than its shown panes and the vertical
// scroll bar they need: a button at a pane's right edge stays whole beside the bar, also when a
// pane shown later makes the panes taller than the container.
TEST(RolloutContainerTest, AHostGivesThePanesTheirWidthBesideTheScrollBar)
{
    // The host is on the stack and is the parent of the container through its layout, so it
    // deletes the container and the panes with it.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* container = new CRolloutContainer(CRolloutContainer::FlagScroll);
    layout->addWidget(container);
    auto* status = new QWidget;
    auto* row = new QHBoxLayout(status);
    // The stretch of 1 gives spare width to the label and pushes the button to the right edge, the
    // place a scroll bar would cover first.
    row->addWidget(new QLabel(QStringLiteral("Running")), 1);
    auto* stop = new QPushButton(QStringLiteral("Stop"));
    row->addWidget(stop);
    container->AddPane(1, status, QStringLiteral("Status"),
                       CRolloutContainer::PaneVisible | CRolloutContainer::PaneExpanded);
    // Expanded but not visible, so the pane adds nothing to the needed size until it is popped up
    // below.
    container->AddPane(2, Tall(400), QStringLiteral("Conditions"), CRolloutContainer::PaneExpanded);
    // Narrower than the panes need on purpose: the container's minimum width must push the host
    // wider.
    host.resize(60, 200);
    host.show();
    QApplication::processEvents();
    // With 400 more pixels the panes no longer fit into a height of 200, so the scroll bar appears
    // and takes its width. The container has to raise its minimum width at that moment.
    container->PopupPane(2, true, true);
    QApplication::processEvents();
    auto* scroll = container->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Without the bar the checks below would pass and prove nothing.
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    const QRect button(stop->mapTo(scroll->viewport(), QPoint(0, 0)), stop->size());
    EXPECT_LE(button.right(), scroll->viewport()->rect().right());
    // Being inside the viewport is not enough, as a squeezed button would be inside too.
    EXPECT_GE(stop->width(), stop->minimumSizeHint().width());
}

TEST(RolloutContainerTest, TheStylerGivesCaptionHeightGapsAndDrawsTheCaptions)
{
    // The test holds a reference of its own, declared before the container, so the styler and its
    // list outlive the container.
    CRefcountPtr<FixedStyler> styler(new FixedStyler);
    CRolloutContainer container(0);
    container.SetStyler(styler.Get());
    container.AddPane(1, Tall(20), QStringLiteral("Titled"),
                      CRolloutContainer::PaneVisible | CRolloutContainer::PaneExpanded);
    container.AddPane(2, Tall(20), QString(), CRolloutContainer::PaneVisible);
    container.resize(200, 300);
    container.show();
    QApplication::processEvents();
    EXPECT_EQ(container.GetCaptionHeight(), 30);
    const QWidget* first = container.GetPaneWidget(1);
    const QWidget* second = container.GetPaneWidget(2);
    // Gap 7 above the first pane and between panes; frame 2 and margin 3 around each window.
    EXPECT_EQ(first->y(), 7);
    // QRect::bottom is the last row inside the rectangle, so 1 is added to reach the first row
    // below it before the gap of 7.
    EXPECT_EQ(second->y(), first->geometry().bottom() + 1 + 7);
    // Across it is frame 2 plus margin 3, so 5; down the caption of 30 comes in between, so 35.
    // The second pane has no title and hence no caption, and its window starts at 5, 5.
    EXPECT_EQ(container.GetPaneWindow(1)->mapTo(first, QPoint(0, 0)), QPoint(2 + 3, 2 + 30 + 3));
    EXPECT_EQ(container.GetPaneWindow(2)->mapTo(second, QPoint(0, 0)), QPoint(2 + 3, 2 + 3));
    container.repaint();
    ASSERT_FALSE(styler->drawn.empty());
    EXPECT_EQ(styler->drawn.front(), QStringLiteral("Titled"));

    // Without a styler the native one serves.
    container.SetStyler(nullptr);
    // Passing null does not leave the container without a styler: GetStyler then returns the
    // native one.
    EXPECT_NE(dynamic_cast<CRolloutStylerNative*>(container.GetStyler().Get()), nullptr);
}

TEST(RolloutContainerTest, ClickingAnEnabledCaptionTogglesThePaneAndTellsTheContainer)
{
    CRefcountPtr<FixedStyler> styler(new FixedStyler);
    RecordingContainer container(0);
    container.SetStyler(styler.Get());
    container.AddPane(1, Tall(20), QStringLiteral("Toggle"), CRolloutContainer::PaneVisible);
    container.resize(200, 200);
    container.show();
    QApplication::processEvents();
    QWidget* pane = container.GetPaneWidget(1);
    // The middle of the caption: 2 for the frame, then half of the caption's 30.
    const QPoint onCaption(20, 2 + 15);
    // The click must go to the widget that really lies at this point, and mouseClick wants the
    // position in that widget's own coordinates.
    QWidget* caption = pane->childAt(onCaption);
    ASSERT_NE(caption, nullptr);
    const QPoint local = caption->mapFrom(pane, onCaption);
    // The pane was added without the expanded bit, so the first click opens it and the second
    // closes it.
    QTest::mouseClick(caption, Qt::LeftButton, {}, local);
    EXPECT_TRUE(container.IsPaneExpanded(1));
    QTest::mouseClick(caption, Qt::LeftButton, {}, local);
    EXPECT_FALSE(container.IsPaneExpanded(1));
    // Disabled while collapsed, so a click that still got through would show as an expanded pane.
    container.EnablePane(1, false);
    QTest::mouseClick(caption, Qt::LeftButton, {}, local);
    EXPECT_FALSE(container.IsPaneExpanded(1));
    // The program's own expansions are not the user's.
    container.EnablePane(1, true);
    container.ExpandPane(1, true);
    container.PopupPane(1, true, false);
    // Just the first two clicks are reported. The click on the disabled caption, ExpandPane and
    // PopupPane add no entry.
    EXPECT_EQ(container.toggles, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
}
