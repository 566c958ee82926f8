/*
 * Tests how child windows of a QMdiArea snap, maximise, close and report user moves, and how their
 * places are applied and remembered. Most tests set a plain geometry first, call the snapping
 * function and compare the exact rectangle. User moves are played as mouse press, window moves and
 * release, followed by a direct call of OnSettleTimeout, which ends the move without waiting for a
 * timer. The last test follows that end on into the shared WindowPlaceMemory.
 */
#include "app/MdiChildFrame.h"
#include "WindowPlaceTestSupport.h"
#include "app/WindowPlaceMemory.h"
#include "app/WindowWithPlace.h"
#include "platform/dravune/AppConfig.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tessaro;

namespace {

// A child frame that counts the notices it gets.
class CountingChild : public MdiChildFrame
{
public:
    int enterCount = 0;
    int exitCount = 0;
    int workspaceResized = 0;

protected:
    // These overrides count without calling the base class, so the snapping at the end of a user
    // move has to work without the base handlers.
    void OnEnterSizeMove() override { ++enterCount; }
    void OnExitSizeMove() override { ++exitCount; }
    void OnWorkspaceResized() override { ++workspaceResized; }
};

// Shows a 1000 by 800 workspace with one child in it. The fixture's tests stay within its left
// half, so its right and bottom edges do not attract the snapped windows.
class ChildFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        area.resize(1000, 800);
        area.show();
        child = Add();
    }
    CountingChild* Add()
    {
        auto frame = std::make_unique<CountingChild>();
        CountingChild* raw = frame.get();
        // The area takes ownership here and deletes the frame later; the returned pointer is only
        // for access.
        area.addSubWindow(frame.release());
        raw->show();
        return raw;
    }

    QMdiArea area;
    CountingChild* child = nullptr;
};

// The requested rectangle is passed as position and size, and expected is the geometry afterwards,
// starting from (40, 40, 160, 120).
struct SnapCase
{
    const char* name;
    QRect requested;
    unsigned flags;
    QRect expected;
};

class SnappedPosition : public ChildFrameTest, public ::testing::WithParamInterface<SnapCase>
{};

TEST_P(SnappedPosition, SnapsCornersToTheGridAsTheFlagsSay)
{
    const SnapCase& c = GetParam();
    // The expected rectangles fit a grid of 8 pixels at 96 dpi, so the test stops at any other
    // resolution.
    ASSERT_EQ(child->GetDpi(), 96);
    child->setGeometry(40, 40, 160, 120); // the current place, kept where the flags say
    child->SetSnappedWindowPos(c.requested.x(), c.requested.y(), c.requested.width(), c.requested.height(),
                               c.flags);
    EXPECT_EQ(child->geometry(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    MdiChildFrame, SnappedPosition,
    ::testing::Values(
        // Both corners snap: (13, 21) -> (16, 24), (113, 71) -> (112, 72).
        SnapCase{"BothCorners", QRect(13, 21, 100, 50), 0, QRect(16, 24, 96, 48)},
        // The position only: the size is kept.
        SnapCase{"NoSize", QRect(13, 21, 100, 50), MdiChildFrame::SWP_NOSIZE, QRect(16, 24, 160, 120)},
        // The size only, taken as a point: (100, 50) -> (104, 48).
        SnapCase{"NoMove", QRect(13, 21, 100, 50), MdiChildFrame::SWP_NOMOVE, QRect(40, 40, 104, 48)},
        SnapCase{"Neither", QRect(13, 21, 100, 50), MdiChildFrame::SWP_NOMOVE | MdiChildFrame::SWP_NOSIZE,
                 QRect(40, 40, 160, 120)}),
    [](const ::testing::TestParamInfo<SnapCase>& info) { return std::string(info.param.name); });

TEST_F(ChildFrameTest, NeighbourEdgeWinsOverTheGridAndSnappingCanBeOff)
{
    CountingChild* neighbour = Add();
    neighbour->setGeometry(203, 0, 100, 100); // right edge at 303, off the grid
    child->SetSnappedWindowPos(299, 5, 100, 97, 0);
    // Left to the neighbour's right edge, top to the workspace's edge, right to the grid (400),
    // bottom to the neighbour's bottom edge (100).
    EXPECT_EQ(child->geometry(), QRect(303, 0, 97, 100));

    child->SetSnapping(false);
    child->SetSnappedWindowPos(299, 5, 101, 97, 0);
    EXPECT_EQ(child->geometry(), QRect(299, 5, 101, 97));
}

// The corners are snapped, not the size: (216, 170) goes to (216, 168), which leaves 200 by 144.
// The result must survive as the normal rectangle while the window is maximised.
TEST_F(ChildFrameTest, PlacementSnapsItsNormalRectangleAndNullDoesNothing)
{
    child->setGeometry(40, 40, 160, 120);
    child->SetSnappedWindowPlacement(nullptr);
    EXPECT_EQ(child->geometry(), QRect(40, 40, 160, 120));

    MdiChildFrame::WindowPlacement placement;
    placement.normalPosition = QRect(13, 21, 203, 149); // corners (13, 21) and (216, 170)
    placement.state = Qt::WindowMaximized;
    child->SetSnappedWindowPlacement(&placement);
    EXPECT_TRUE(child->isMaximized());
    EXPECT_EQ(child->GetNormalGeometry(), QRect(16, 24, 200, 144));
    child->showNormal();
    EXPECT_EQ(child->geometry(), QRect(16, 24, 200, 144));
}

TEST_F(ChildFrameTest, DisabledCloseGreysTheMenuItemAndRefusesTheCloseButton)
{
    QAction* close = nullptr;
    // The close item is recognised by its shortcut, as its text depends on the language.
    for (QAction* action : child->systemMenu()->actions())
        if (action->shortcut() == QKeySequence(QKeySequence::Close))
            close = action;
    ASSERT_NE(close, nullptr);

    child->EnableClose(false);
    EXPECT_FALSE(close->isEnabled());
    // close() returns false when the window refuses the close event, and the window must not count
    // as being destroyed then.
    EXPECT_FALSE(child->close());
    EXPECT_FALSE(child->IsBeingDestroyed());

    child->EnableClose(true);
    EXPECT_TRUE(close->isEnabled());
    // Qt deletes a closed window through deleteLater, so the child can still be queried before the
    // event loop runs again.
    child->close();
    EXPECT_TRUE(child->IsBeingDestroyed());
}

TEST_F(ChildFrameTest, ChildStyleHasNoMinimizeButton)
{
    // The combined hint sets both the minimise and the maximise button, so the checks show that
    // just the first is taken away.
    const Qt::WindowFlags adjusted = MdiChildFrame::AdjustChildStyle(
        Qt::SubWindow | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    EXPECT_FALSE(adjusted.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(adjusted.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(adjusted.testFlag(Qt::WindowCloseButtonHint));
}

// Runs through 0 to 31 so that the refused codes are checked along with the three accepted ones.
TEST(MdiChildFrameStatics, CaptionButtonCodes)
{
    for (int code = 0; code < 32; ++code)
        EXPECT_EQ(MdiChildFrame::IsCaptionButtonHit(code), code == 8 || code == 9 || code == 20) << code;
}

// The setting is cached for the whole process, so this must be the first code in it to ask for the
// value. Emptying the file list before the second query proves that the answer no longer comes
// from the file.
TEST(MdiChildFrameStatics, ExpertFeaturesComeFromTheInstanceSettingsOnce)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("AppConfig.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nExpertFeatures=3\n");
    file.close();
    AppConfig::SetFiles({ini});
    EXPECT_EQ(MdiChildFrame::GetExpertFeatures(), 3);
    AppConfig::SetFiles({});
    EXPECT_EQ(MdiChildFrame::GetExpertFeatures(), 3); // read once, then cached
}

TEST_F(ChildFrameTest, NormalGeometryIsKeptWhileMaximised)
{
    child->setGeometry(24, 32, 200, 150);
    child->showMaximized();
    ASSERT_TRUE(child->isMaximized());
    EXPECT_EQ(child->GetNormalGeometry(), QRect(24, 32, 200, 150));
}

// The held button is what separates a user move from a programmed one. The three steps reach (57,
// 55), (64, 60) and (71, 65) but make up one move, which ends on the first tick after the release.
TEST_F(ChildFrameTest, UserMoveEndsOnceAfterTheEventsSettleAndIsSnapped)
{
    QSignalSpy finished(child, &MdiChildFrame::sizeMoveFinished);
    child->setGeometry(16, 16, 200, 120);

    // Moves by the program never count.
    child->move(50, 50);
    EXPECT_FALSE(child->IsInSizeMove());
    child->OnSettleTimeout(); // the settle timer's tick, called here
    EXPECT_EQ(finished.count(), 0);

    // The user presses on the frame, the window follows the mouse in steps, the button is released.
    QTest::mousePress(child, Qt::LeftButton, Qt::NoModifier, QPoint(child->width() / 2, 4));
    for (int step = 1; step <= 3; ++step)
        child->move(50 + 7 * step, 50 + 5 * step);
    EXPECT_TRUE(child->IsInSizeMove());
    // A tick while the button is held waits for the release.
    child->OnSettleTimeout();
    EXPECT_TRUE(child->IsInSizeMove());
    EXPECT_EQ(finished.count(), 0);
    QTest::mouseRelease(child, Qt::LeftButton, Qt::NoModifier, QPoint(child->width() / 2, 4));
    child->OnSettleTimeout();
    EXPECT_EQ(finished.count(), 1);
    // A later tick ends nothing more.
    child->OnSettleTimeout();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(child->enterCount, 1);
    EXPECT_EQ(child->exitCount, 1);
    EXPECT_FALSE(child->IsInSizeMove());
    EXPECT_EQ(child->pos(), QPoint(72, 64)); // (71, 65) snapped to the grid
}

TEST_F(ChildFrameTest, WorkspaceResizeNoticeReachesTheChild)
{
    // The event must come from new, because the queue takes ownership and deletes it after
    // delivery.
    QCoreApplication::postEvent(child, new QEvent(MdiChildFrame::WorkspaceResizedEventType()));
    QCoreApplication::processEvents();
    EXPECT_EQ(child->workspaceResized, 1);
}

TEST(WindowWithPlaceTest, SetPlaceSnapsKeepsInsideAndHonoursTheFlags)
{
    test::PlacedWorkspace workspace;
    test::PlacedChild* child = workspace.Open(WindowWithPlace::kTypeDiagram, QRect(0, 0, 100, 100));
    const QRect bounds = workspace.area.viewport()->rect();

    child->place.SetPlace(QRect(13, 21, 100, 50));
    EXPECT_EQ(child->geometry(), QRect(16, 24, 96, 48));

    // Beyond the right and bottom edges: moved back inside.
    child->place.SetPlace(QRect(bounds.width() - 40, bounds.height() - 40, 160, 120));
    EXPECT_TRUE(bounds.contains(child->geometry())) << child->geometry().x() << "," << child->geometry().y();

    // The size of 160 by 120 expected next comes from the step before, so these steps depend on
    // their order.
    child->place.SetApplySize(false);
    child->place.SetPlace(QRect(200, 200, 400, 400));
    EXPECT_EQ(child->geometry(), QRect(200, 200, 160, 120));

    child->place.SetApplySize(true);
    child->place.SetParentCoordinates(false);
    // The point is turned into screen coordinates and SetPlace must turn it back. All values are
    // multiples of 8, so snapping does not alter them.
    const QPoint global = workspace.area.viewport()->mapToGlobal(QPoint(96, 48));
    child->place.SetPlace(QRect(global, QSize(80, 80)));
    EXPECT_EQ(child->geometry(), QRect(96, 48, 80, 80));
}

// Ending the move must refresh the stored places for two open windows of this type. The target (0,
// 200) already lies on the grid.
TEST(WindowWithPlaceTest, EndOfAUserMoveRecollectsTheTypesPlaces)
{
    test::PlacedWorkspace workspace;
    test::PlacedChild* first =
        workspace.Open(WindowWithPlace::kTypeSequenceStatistics, QRect(0, 0, 160, 120));
    workspace.Open(WindowWithPlace::kTypeSequenceStatistics, QRect(160, 0, 160, 120));
    QSignalSpy finished(first, &MdiChildFrame::sizeMoveFinished);

    QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, QPoint(10, 4));
    first->move(0, 200);
    QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, QPoint(10, 4));
    first->OnSettleTimeout(); // the settle timer's tick, called here
    ASSERT_EQ(finished.count(), 1);

    const WindowPlaceMemory& memory = WindowPlaceMemory::Instance();
    const WindowPlaceMemory::PlaceList* two = memory.FindEntry(WindowWithPlace::kTypeSequenceStatistics, 2);
    ASSERT_NE(two, nullptr);
    // The stored order is not the order of opening: the second window, at the top, comes before
    // the first one, now at y 200.
    EXPECT_EQ(two->at(0).position.ToQRect(), QRect(160, 0, 160, 120));
    EXPECT_EQ(two->at(1).position.ToQRect(), QRect(0, 200, 160, 120));
}

} // namespace
