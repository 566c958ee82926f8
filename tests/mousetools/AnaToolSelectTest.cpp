// The selection tool driven with mouse and key events on a real image window: selecting by click,
// Shift and rubber band, moving, Ctrl-drag copies, Escape, nudging, the wheel, the right and middle
// buttons, the context menus and the clipboard copy.
#include "SelectToolFixture.h"

#include "analysis/AnaObjectRecord.h"
#include "analysis/AnaReferenceTempObj.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "document/ThermoCommandTarget.h"
#include "mousetools/AnaToolCursors.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/CmdUI.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tessaro {
namespace {

// Starts each test with two objects that lie well apart: a spot at (40, 40) and an area covering x
// 90 to 129 and y 60 to 89 in image pixels. Many tests below use these numbers directly, so moving
// an object here means changing their coordinates too.
class AnaToolSelectTest : public test::SelectToolFixture
{
protected:
    void SetUp() override
    {
        SelectToolFixture::SetUp();
        // The gestures reach as far as x 140 and y 115, so a smaller picture would put some of
        // them outside the image.
        ASSERT_GE(Picture().GetWidth(), 160);
        ASSERT_GE(Picture().GetHeight(), 120);
        spot = AddSpot({40, 40});
        area = AddArea(QRect(90, 60, 40, 30));
        // Clears the flag after the objects are added, so that a later IsModified tells only of
        // what the test itself did.
        m_document->SetModifiedFlag(false);
        // Leaves no current object, so that each gesture starts with nothing selected.
        Objects().SetCurrentObject(nullptr, true, false);
    }

    // These are plain pointers that own nothing. SetUp assigns them anew, so a copy taken before a
    // TearDown must not be used after it.
    AnaObject* spot = nullptr;
    AnaObject* area = nullptr;
};

// A gesture from one image pixel to another and what it leaves.
struct GestureCase
{
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    // Image pixels, not client coordinates. When from and to are equal the gesture is a click.
    QPoint from;
    QPoint to;
    std::size_t objects;  // objects in the collection afterwards
    bool spotSelected;    // the spot (the original) is selected afterwards
    bool areaSelected;    // the area is selected afterwards
    QPoint spotOffset;    // how far the spot moved (image pixels)
    std::size_t undoable; // undo records added
};

// Runs each row of the table as one complete gesture and compares what it leaves. The two bands
// that select something differ only in their start: from (80, 50) the band misses the spot at (40,
// 40), while from (20, 20) it takes in both objects.
TEST_F(AnaToolSelectTest, GesturesSelectMoveAndCopy)
{
    const GestureCase cases[] = {
        {"click on the spot", Qt::LeftButton, Qt::NoModifier, {40, 40}, {40, 40}, 2, true, false, {}, 0},
        {"click on empty space",
         Qt::LeftButton,
         Qt::NoModifier,
         {10, 100},
         {10, 100},
         2,
         false,
         false,
         {},
         0},
        {"drag the spot", Qt::LeftButton, Qt::NoModifier, {40, 40}, {50, 45}, 2, true, false, {10, 5}, 1},
        {"right drag selects, never moves",
         Qt::RightButton,
         Qt::NoModifier,
         {40, 40},
         {50, 45},
         2,
         true,
         false,
         {},
         0},
        {"Ctrl click leaves no copy",
         Qt::LeftButton,
         Qt::ControlModifier,
         {40, 40},
         {40, 40},
         2,
         false,
         false,
         {},
         0},
        // The copy gets a label of its own: two objects and two undo records.
        {"Ctrl drag copies", Qt::LeftButton, Qt::ControlModifier, {40, 40}, {40, 60}, 4, false, false, {}, 2},
        {"band over the area", Qt::LeftButton, Qt::NoModifier, {80, 50}, {140, 100}, 2, false, true, {}, 0},
        {"band over both", Qt::LeftButton, Qt::NoModifier, {20, 20}, {140, 100}, 2, true, true, {}, 0},
        {"band over nothing", Qt::LeftButton, Qt::NoModifier, {5, 100}, {30, 115}, 2, false, false, {}, 0},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case.
        TearDown();
        // The fixture has already opened a window before the first row, hence the TearDown ahead
        // of SetUp. The window of the last row is left for the normal end of the test.
        SetUp();
        const QRect spotBefore = spot->GetRect();
        // Only the difference is compared, so undo records that already exist after SetUp do not
        // count.
        const std::size_t undoBefore = Undo().GetUndoCount();
        Drag(c.from, c.to, c.modifiers, c.button);
        EXPECT_EQ(Objects().GetObjects().size(), c.objects);
        EXPECT_EQ(IsSelected(spot), c.spotSelected);
        EXPECT_EQ(IsSelected(area), c.areaSelected);
        EXPECT_EQ(spot->GetRect().topLeft() - spotBefore.topLeft(), c.spotOffset);
        EXPECT_EQ(Undo().GetUndoCount() - undoBefore, c.undoable);
        // Whatever the gesture was, the mouse capture, the auto-scroll timer and the drawn band
        // must be gone after the release.
        EXPECT_FALSE(Tool()->HasCapture());
        EXPECT_FALSE(Tool()->IsTimerRunning(AnaToolSelect::kAutoScrollTimer));
        EXPECT_FALSE(m_view->HasSelectionBand());
    }
}

TEST_F(AnaToolSelectTest, ACopyIsConnectedCurrentAndMovedByItself)
{
    const QRect before = spot->GetRect();
    Drag({40, 40}, {40, 60}, Qt::ControlModifier);
    // After the drag the current object is the copy and not the original, which is how the test
    // gets hold of it.
    AnaObject* copy = Objects().GetCurrentObject();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, spot);
    EXPECT_EQ(copy->GetKind(), spot->GetKind());
    EXPECT_NE(copy->GetIndex(), spot->GetIndex());
    EXPECT_EQ(spot->GetRect(), before);
    // The drag went from (40, 40) to (40, 60), so the copy sits 20 pixels lower while the original
    // keeps its place.
    EXPECT_EQ(copy->GetRect(), before.translated(0, 20));
    const auto& links = copy->GetConnections();
    EXPECT_NE(std::find(links.begin(), links.end(), spot), links.end());
    // Only the copy gets a label. The original had none and must not gain one.
    EXPECT_NE(Objects().FindLabel(copy), nullptr);
    EXPECT_EQ(Objects().FindLabel(spot), nullptr);
    EXPECT_TRUE(m_document->IsModified());
    // Undo takes the label and the copy away again.
    Undo().Undo();
    // The copy and its label are two undo records, so a single undo would leave three objects
    // instead of two.
    Undo().Undo();
    EXPECT_EQ(Objects().GetObjects().size(), 2u);
}

// The object messages of the bus: number and param.
class ObjectMessages : public AppMessageSubscriber
{
public:
    ObjectMessages() : AppMessageSubscriber(AppMessageList::Normal) {}
    void OnAppMessage(const AppMessage& message) override
    {
        // Other message types are dropped, so seen holds object traffic only.
        if (message.type == AppMsg::ObjectAdded || message.type == AppMsg::ObjectChanged ||
            message.type == AppMsg::ObjectDragging || message.type == AppMsg::ObjectsLinked)
            seen.push_back({message.type, message.param});
    }
    int Count(int type, int param) const
    {
        // Type and param must both match: an ObjectChanged with param 1 does not count when 0 is
        // asked for.
        return int(std::count(seen.begin(), seen.end(), std::pair<int, int>(type, param)));
    }
    std::vector<std::pair<int, int>> seen;
};

TEST_F(AnaToolSelectTest, DragsAnnounceTheirChangesOnTheBus)
{
    // One recorder serves three drags. It is cleared between them so that each count belongs to
    // one drag alone.
    ObjectMessages messages;
    Drag({40, 40}, {50, 50});
    // Spots are measured again while dragged (two moves), then once more at the release.
    EXPECT_EQ(messages.Count(AppMsg::ObjectDragging, 0), 2);
    EXPECT_EQ(messages.Count(AppMsg::ObjectChanged, 0), 1);
    messages.seen.clear();
    // An area is not recomputed while dragged.
    Drag({110, 75}, {115, 80});
    // The area still reports one ObjectChanged at the release, although nothing is announced on
    // the way.
    EXPECT_EQ(messages.Count(AppMsg::ObjectDragging, 0), 0);
    EXPECT_EQ(messages.Count(AppMsg::ObjectChanged, 0), 1);
    // The first drag left the spot at (50, 50), which is why the copying drag starts there and not
    // at (40, 40).
    messages.seen.clear();
    // A copy is added and linked both ways.
    Drag({50, 50}, {50, 70}, Qt::ControlModifier);
    // Only a lower bound, because the copy brings a label with it.
    EXPECT_GE(messages.Count(AppMsg::ObjectAdded, 0), 1);
    EXPECT_EQ(messages.Count(AppMsg::ObjectsLinked, 0), 1);
    EXPECT_EQ(messages.Count(AppMsg::ObjectsLinked, 1), 1);
}

TEST_F(AnaToolSelectTest, AGripOfTheCurrentObjectReshapesIt)
{
    // The click makes the area the current object, the one whose grips can be taken.
    Drag({110, 75}, {110, 75});
    ASSERT_EQ(Objects().GetCurrentObject(), area);
    ASSERT_GT(area->GetHandleCount(), 0);
    const QRect before = area->GetRect();
    // A handle position is in view coordinates while the mouse events need client coordinates.
    // Without the conversion the press could miss the grip.
    const QPoint grip = m_view->View2Client(area->GetHandlePosition(area->GetHandleCount() / 2));
    // Zero means that no handle was hit. The press would then move the area instead of reshaping
    // it, and the checks below would fail for the wrong reason.
    ASSERT_NE(area->HitTestHandle(m_view->Client2View(grip), true), 0);
    ObjectMessages messages;
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(m_view, grip + QPoint(8, 8));
    QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, grip + QPoint(8, 8));
    // The size is compared, not the position, since a plain move would change only the position.
    EXPECT_NE(area->GetRect().size(), before.size());
    // A reshape is announced with param 1, whereas the moves in the test above are announced with
    // param 0.
    EXPECT_EQ(messages.Count(AppMsg::ObjectChanged, 1), 1);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    Undo().Undo();
    EXPECT_EQ(area->GetRect(), before);
}

TEST_F(AnaToolSelectTest, CollectsObjectsOfOneKindInCollectionOrder)
{
    AnaObject* second = AddSpot({70, 20});
    // The list starts with an object of another kind to show that collecting replaces the old
    // contents and does not append to them.
    std::vector<AnaObject*> found{area};
    CollectObjectsOfKind(Objects(), found, spot->GetKind());
    EXPECT_EQ(found, (std::vector<AnaObject*>{spot, second}));
    // No object here is of kind 17. The result has to be an empty list, not the one from the call
    // before.
    CollectObjectsOfKind(Objects(), found, 17);
    EXPECT_TRUE(found.empty());
}

TEST_F(AnaToolSelectTest, EscapePutsBackAndRecordsNothing)
{
    const QRect before = spot->GetRect();
    Press({40, 40});
    MoveTo({70, 70});
    // The object follows the pointer during the drag, by 70 - 40 = 30 pixels each way, so Escape
    // really has something to put back.
    EXPECT_EQ(spot->GetRect(), before.translated(30, 30));
    Key(Qt::Key_Escape);
    EXPECT_EQ(spot->GetRect(), before);
    EXPECT_FALSE(Tool()->GetGesture(AnaToolSelect::GestureLeft).active);
    // The button is still down after Escape. Its release must not finish the cancelled move or add
    // an undo record.
    Release({70, 70});
    EXPECT_EQ(spot->GetRect(), before);
    EXPECT_FALSE(Undo().CanUndo());
    EXPECT_FALSE(m_document->IsModified());

    // Escape during a Ctrl-drag copy removes the copy.
    Press({40, 40}, Qt::ControlModifier);
    MoveTo({40, 70}, Qt::ControlModifier);
    // Three and not four: while the drag is under way only the copy has been added, and its label
    // follows at the release.
    EXPECT_EQ(Objects().GetObjects().size(), 3u);
    Key(Qt::Key_Escape);
    Release({40, 70});
    EXPECT_EQ(Objects().GetObjects().size(), 2u);
    EXPECT_FALSE(Tool()->IsCopying());
}

TEST_F(AnaToolSelectTest, LosingTheGrabCancelsTheGesture)
{
    const QRect before = spot->GetRect();
    Press({40, 40});
    MoveTo({60, 60});
    QFocusEvent lost(QEvent::FocusOut, Qt::PopupFocusReason);
    // The focus event is sent straight to the view in the middle of the drag, with no release. The
    // tool has to give up the capture and put the spot back just as Escape does.
    QApplication::sendEvent(m_view, &lost);
    EXPECT_FALSE(Tool()->GetGesture(AnaToolSelect::GestureLeft).active);
    EXPECT_FALSE(Tool()->HasCapture());
    EXPECT_EQ(spot->GetRect(), before);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(AnaToolSelectTest, ShiftAndLabelRulesOfSelectionOnPress)
{
    std::unique_ptr<AnaObject> created = spot->CreateLabel();
    ASSERT_NE(created, nullptr);
    AnaObject* label = created.get();
    Objects().Add(std::move(created));
    // A point of the label's box: where the collection finds the label.
    QPoint labelAt;
    // Extent and hit test are both in view coordinates. normalized makes top and left the smaller
    // values, without which the loops might not run at all.
    const QRect extent = label->GetViewExtent().normalized();
    // Searches row by row for a point where the hit test yields the label itself and not an object
    // lying over it. Both loops end as soon as labelAt is set; the null point (0, 0) stands for
    // not found.
    for (int y = extent.top(); y <= extent.bottom() && labelAt.isNull(); ++y)
        for (int x = extent.left(); x <= extent.right() && labelAt.isNull(); ++x)
            if (Objects().HitTest({x, y}) == label)
                labelAt = m_view->View2Client({x, y});
    ASSERT_FALSE(labelAt.isNull());

    Drag({40, 40}, {40, 40});
    // With Shift the area joins the selection that the first click made, so both objects are
    // selected for the next step.
    Drag({110, 75}, {110, 75}, Qt::ShiftModifier);
    EXPECT_TRUE(IsSelected(spot));
    EXPECT_TRUE(IsSelected(area));
    // Clicking a selected object keeps the selection; an unselected one without Shift replaces it.
    Drag({110, 75}, {110, 75});
    EXPECT_TRUE(IsSelected(spot));
    EXPECT_EQ(Objects().GetCurrentObject(), area);
    // The click on empty space clears the selection. The two clicks after it then show the other
    // rule: the unselected area, clicked without Shift, takes the place of the spot.
    Drag({10, 110}, {10, 110});
    Drag({40, 40}, {40, 40});
    Drag({110, 75}, {110, 75});
    EXPECT_FALSE(IsSelected(spot));
    // A label after a non-label replaces the selection, even with Shift.
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::ShiftModifier, labelAt);
    EXPECT_EQ(Objects().GetCurrentObject(), label);
    EXPECT_FALSE(IsSelected(area));
}

TEST_F(AnaToolSelectTest, TheBandTakesObjectsCoveredByMoreThanThreeQuarters)
{
    // An area whose view extent has a width divisible by four, so that three quarters are exact.
    AnaObject* target = nullptr;
    // Keeps the extent of the last candidate, which is the target's once the loop ends.
    QRect extent;
    // Tries widths 20 to 23, because an extent can be wider than the rectangle it was made from.
    // Candidates that do not fit are removed again so that they cannot get in the way of the
    // bands.
    for (int width = 20; width < 24 && !target; ++width) {
        AnaObject* candidate = AddArea(QRect(20, 80, width, 20));
        extent = candidate->GetViewExtent().normalized();
        if (extent.width() % 4 == 0)
            target = candidate;
        else
            Objects().RemoveRange({candidate}, true);
    }
    ASSERT_NE(target, nullptr);
    // Each call starts without a selection and draws a band from the top left corner over the full
    // height of the extent, so the width alone decides how much is covered.
    const auto bandOver = [&](int width) {
        Objects().SetCurrentObject(nullptr, true, false);
        const QPoint from = m_view->View2Client(extent.topLeft());
        const QPoint to = from + QPoint(width, extent.height());
        QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(m_view, to);
        QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, to);
        return IsSelected(target);
    };
    // Exactly three quarters is not enough. For an extent 24 wide, a band of 18 leaves the object
    // out and one of 19 takes it.
    EXPECT_FALSE(bandOver(extent.width() * 3 / 4));
    EXPECT_TRUE(bandOver(extent.width() * 3 / 4 + 1));
    EXPECT_TRUE(bandOver(extent.width()));
}

TEST_F(AnaToolSelectTest, TheBandNeverTakesLabels)
{
    std::unique_ptr<AnaObject> created = spot->CreateLabel();
    ASSERT_NE(created, nullptr);
    AnaObject* label = created.get();
    Objects().Add(std::move(created));
    const QRect around = label->GetViewExtent().normalized().adjusted(-3, -3, 3, 3);
    // If the band held the spot's whole extent, the spot would be selected and the empty selection
    // at the end would prove nothing about labels.
    ASSERT_FALSE(around.contains(spot->GetViewExtent()));
    // Something is selected first, so that the empty selection afterwards is the work of the band
    // and not merely the starting state.
    Drag({40, 40}, {40, 40});
    ASSERT_FALSE(Objects().GetSelection().empty());
    const QPoint from = m_view->View2Client(around.topLeft());
    const QPoint to = m_view->View2Client(around.bottomRight());
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(m_view, to);
    QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(Objects().GetSelection().empty());
    EXPECT_EQ(Objects().GetCurrentObject(), nullptr);
}

// The step is the zoom factor rounded away from zero, with the direction kept. Zoom 2.01 gives 3
// and 2.5 upwards gives -3, while 2.0 stays 2. Zoom 0.5 still gives 1, so a nudge never shrinks to
// nothing.
TEST(AnaToolSelectNudge, OneStepIsOneImagePixelRoundedUpInViewUnits)
{
    struct Case
    {
        int dx;
        int dy;
        double zoom;
        QPoint offset;
    };
    const Case cases[] = {
        {1, 0, 1.0, {1, 0}},   {-1, 0, 0.5, {-1, 0}}, {0, 1, 2.01, {0, 3}},
        {0, -1, 2.5, {0, -3}}, {1, 0, 2.0, {2, 0}},   {0, 0, 3.0, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnaToolSelect::NudgeOffset(c.dx, c.dy, c.zoom), c.offset) << c.zoom;
}

TEST_F(AnaToolSelectTest, ArrowKeysNudgeTheSelectionWithUndo)
{
    // Without a selection the arrow keys scroll the view as before.
    EXPECT_FALSE(Tool()->IsConsumed());
    Drag({40, 40}, {40, 40});
    const QRect before = spot->GetRect();
    Key(Qt::Key_Right);
    EXPECT_TRUE(Tool()->IsConsumed());
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    // One press right and two down add up to (1, 2) in image pixels.
    EXPECT_EQ(spot->GetRect(), before.translated(1, 2));
    // Every key press is a record of its own, so the single undo below takes back only the last
    // step down.
    EXPECT_EQ(Undo().GetUndoCount(), 3u);
    EXPECT_TRUE(m_document->IsModified());
    Undo().Undo();
    EXPECT_EQ(spot->GetRect(), before.translated(1, 1));
}

TEST_F(AnaToolSelectTest, MiddleButtonPansWithoutSelecting)
{
    // At 800 percent the picture is far larger than the window, which leaves room to scroll in
    // both directions.
    Zoom().SetZoomPercent(800);
    m_view->ScrollToPosition({400, 400});
    const QPoint scroll = m_view->GetScrollPosition();
    const QPoint from(200, 200);
    QTest::mousePress(m_view, Qt::MiddleButton, Qt::NoModifier, from);
    EXPECT_TRUE(Tool()->HasCapture());
    // Built by hand so that the event names the middle button as held during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(-30, -20)), QPointF(), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(m_view, &move);
    // The picture follows the pointer: moving it 30 left and 20 up raises the scroll position by
    // (30, 20).
    EXPECT_EQ(m_view->GetScrollPosition(), scroll + QPoint(30, 20));
    QTest::mouseRelease(m_view, Qt::MiddleButton, Qt::NoModifier, from + QPoint(-30, -20));
    EXPECT_FALSE(Tool()->HasCapture());
}

TEST_F(AnaToolSelectTest, TheWheelZoomsOncePerFullNotch)
{
    const int start = m_view->GetZoomPercent();
    std::vector<int> zooms;
    // A full notch is 120 units, so three steps of 40 make one. The zoom may change only at the
    // third, sixth and ninth entries, which are indexes 2, 5 and 8.
    for (int delta : {40, 40, 40, 40, 40, 40, -40, -40, -40})
        Wheel(delta, {60, 60}), zooms.push_back(m_view->GetZoomPercent());
    const int in1 = zooms[2];
    EXPECT_EQ(zooms[0], start);
    EXPECT_EQ(zooms[1], start);
    EXPECT_GT(in1, start);
    EXPECT_EQ(zooms[3], in1);
    EXPECT_EQ(zooms[4], in1);
    EXPECT_GT(zooms[5], in1);
    // Turning back starts counting again.
    EXPECT_EQ(zooms[6], zooms[5]);
    EXPECT_EQ(zooms[7], zooms[5]);
    EXPECT_LT(zooms[8], zooms[5]);
    // Zooming with the wheel also ends the fit-to-window mode, which would otherwise set the zoom
    // itself.
    EXPECT_FALSE(m_view->IsFitToWindow());
}

TEST_F(AnaToolSelectTest, ContextMenusOfObjectAndImage)
{
    // Looks in the list of commands that the fixture recorded from the menu.
    const auto has = [this](CommandId id) {
        return std::find(menuCommands.begin(), menuCommands.end(), id) != menuCommands.end();
    };
    QContextMenuEvent onImage(QContextMenuEvent::Mouse, ClientPointOf(10, 110),
                              m_view->mapToGlobal(ClientPointOf(10, 110)));
    QApplication::sendEvent(m_view, &onImage);
    EXPECT_TRUE(Tool()->IsConsumed());
    EXPECT_TRUE(has(ID_HIDE_SHOW_OBJECTS));
    EXPECT_FALSE(has(ID_EDIT_CUT));
    // The image's correction entries follow the insertion point; the default is the last image command.
    EXPECT_TRUE(has(ID_TEMPERATURE_COMPENSATE));
    // menuCommands and menuTexts run in parallel: the index of the last image command in the first
    // gives its caption in the second, and that caption must be the menu's default entry.
    EXPECT_EQ(defaultAction,
              menuTexts[std::find(menuCommands.begin(), menuCommands.end(),
                                  CommandId(m_view->GetCommandTarget().GetLastImageMenuCommand())) -
                        menuCommands.begin()]);

    Drag({40, 40}, {40, 40});
    QContextMenuEvent onSpot(QContextMenuEvent::Mouse, ClientPointOf(40, 40),
                             m_view->mapToGlobal(ClientPointOf(40, 40)));
    QApplication::sendEvent(m_view, &onSpot);
    EXPECT_TRUE(has(ID_EDIT_CUT));
    EXPECT_TRUE(has(ID_TEMPERATURE_COMPENSATE));
    // A spot offers no export; an area does.
    EXPECT_FALSE(has(ID_EDIT_EXPORT));
    Drag({110, 75}, {110, 75});
    // The same event, still placed over the spot, is sent again after the area was clicked. Export
    // now appears, so the entries go by the current object and not by what lies under the pointer.
    QApplication::sendEvent(m_view, &onSpot);
    EXPECT_TRUE(has(ID_EDIT_EXPORT));
}

TEST_F(AnaToolSelectTest, TheCursorTellsWhatAPressWouldDo)
{
    // Sends a move with no button held, which makes the tool choose its cursor anew, and returns
    // the shape the view then shows.
    const auto shapeAt = [this](QPoint client, Qt::KeyboardModifiers modifiers) {
        QMouseEvent move(QEvent::MouseMove, QPointF(client), QPointF(m_view->mapToGlobal(client)),
                         Qt::NoButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(m_view, &move);
        return m_view->cursor().shape();
    };
    // The area has to be current, or its grip would not count in the last case.
    Drag({110, 75}, {110, 75});
    const QPoint grip = m_view->View2Client(area->GetHandlePosition(1));
    const struct
    {
        const char* where;
        QPoint client;
        Qt::KeyboardModifiers modifiers;
        Qt::CursorShape shape;
    } cases[] = {
        {"empty space", ClientPointOf(10, 110), Qt::NoModifier, Qt::ArrowCursor},
        {"a movable object", ClientPointOf(40, 40), Qt::NoModifier, GetAnaToolCursor(AnaCursorMove).shape()},
        {"an object with Ctrl", ClientPointOf(40, 40), Qt::ControlModifier,
         GetAnaToolCursor(AnaCursorCopy).shape()},
        {"a grip of the current object", grip, Qt::NoModifier, area->GetHandleCursor(1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shapeAt(c.client, c.modifiers), c.shape) << c.where;
}

TEST_F(AnaToolSelectTest, TheContextMenuEndsTheRightGesture)
{
    Press({40, 40}, Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(Tool()->GetGesture(AnaToolSelect::GestureRight).active);
    // A right press opens a gesture but takes no capture, unlike the middle button, which holds it
    // while panning.
    EXPECT_FALSE(Tool()->HasCapture());
    QContextMenuEvent menu(QContextMenuEvent::Mouse, ClientPointOf(40, 40),
                           m_view->mapToGlobal(ClientPointOf(40, 40)));
    QApplication::sendEvent(m_view, &menu);
    EXPECT_FALSE(Tool()->GetGesture(AnaToolSelect::GestureRight).active);
    // The press had already selected the spot. Ending the gesture for the menu keeps that
    // selection, so the menu has an object to act on.
    EXPECT_EQ(Objects().GetCurrentObject(), spot);
    EXPECT_TRUE(Tool()->IsIdle());
}

TEST_F(AnaToolSelectTest, CopyWritesOnlyCopyableObjects)
{
    Objects().Add(std::make_unique<AnaReferenceTempObj>(owner));
    // Add puts a new object at the end of the collection, so the last one is the reference just
    // added.
    AnaObject* reference = Objects().GetObjects().back();
    ASSERT_FALSE(reference->TestAttribute(AnaObject::AttrCopyable));
    Objects().SetCurrentObject(reference, true, false);
    // The second argument decides whether the old selection is dropped. True starts afresh with
    // the reference and false adds the spot to it, so both are selected.
    Objects().SetCurrentObject(spot, false, false);
    ASSERT_TRUE(IsSelected(reference));

    CmdUI state(ID_EDIT_COPY);
    ASSERT_TRUE(m_view->OnCmdMsg(ID_EDIT_COPY, CN_UPDATE_COMMAND_UI, &state));
    // One copyable object in the selection is enough to enable the command.
    EXPECT_EQ(state.GetEnabled(), std::optional<bool>(true));
    ASSERT_TRUE(m_view->OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, nullptr));

    CStreamMemory expected;
    // The expected bytes are those of the spot alone, so any trace of the reference in the
    // clipboard data would break the comparison.
    SaveAnaObject(*spot, expected);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(AnaToolSelect::kClipboardFormat), expected.GetData());
}

TEST_F(AnaToolSelectTest, TheViewReportsTheToolsDisabledCommands)
{
    for (CommandId id : {ID_EDIT_SELECT_ALL, ID_EDIT_CUT, ID_EDIT_PASTE, ID_OBJECT_HIDE}) {
        CmdUI state(id);
        // True means that the command was answered. It has to be so for a disabled command too,
        // and the state then says false instead of staying unset.
        EXPECT_TRUE(m_view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state)) << id;
        EXPECT_EQ(state.GetEnabled(), std::optional<bool>(false)) << id;
    }
}

// The Delete commands pass the tool: the view deletes what is selected, with an undo record.
TEST_F(AnaToolSelectTest, DeleteSelectionPassesTheToolAndDeletesTheSelectedObject)
{
    // Uses a new CmdUI for each question, so that an earlier answer cannot be taken for the
    // current one.
    const auto enabled = [this] {
        CmdUI state(ID_DELETE_SELECTION);
        m_view->OnCmdMsg(ID_DELETE_SELECTION, CN_UPDATE_COMMAND_UI, &state);
        return state.GetEnabled();
    };
    EXPECT_EQ(enabled(), std::optional<bool>(false)) << "nothing selected";
    Drag({40, 40}, {40, 40});
    ASSERT_EQ(Objects().GetCurrentObject(), spot);
    EXPECT_EQ(enabled(), std::optional<bool>(true));
    EXPECT_TRUE(m_view->OnCmdMsg(ID_DELETE_SELECTION, CN_COMMAND, nullptr));
    EXPECT_EQ(Objects().GetObjects(), std::vector<AnaObject*>{area});
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(AnaToolSelectTest, TheTooltipListsTheValuesOfTheObjectBelow)
{
    CString text;
    // Over empty space there is nothing to list, and the false result says so.
    EXPECT_FALSE(Tool()->BuildTooltipText(ClientPointOf(10, 110), text));
    ASSERT_TRUE(Tool()->BuildTooltipText(ClientPointOf(110, 75), text));
    const QStringList lines = text.toQString().split("\r\n");
    ASSERT_GE(lines.size(), 2);
    // The captions end in a colon at one column.
    const qsizetype column = lines[1].indexOf(':');
    // From the second line on, the first blank at or after the colon's column must lie beyond it.
    // A blank in the column itself fails, and so does a line with no blank after it, since indexOf
    // then gives -1.
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_GT(lines[i].indexOf(' ', column), column) << lines[i].toStdString();

    MoveTo({110, 75}, Qt::NoModifier, Qt::NoButton);
    EXPECT_TRUE(Tool()->IsTimerRunning(AnaToolSelect::kTooltipTimer));
    // The timer is fired by hand, so the test need not wait for the delay.
    Tool()->OnTimer(AnaToolSelect::kTooltipTimer);
    EXPECT_TRUE(Tool()->IsTooltipVisible());
    EXPECT_EQ(Tool()->GetTooltipText(), text);
    // The area ends at (129, 89), so this point lies just outside it and the tooltip has to go.
    MoveTo({130, 95}, Qt::NoModifier, Qt::NoButton);
    EXPECT_FALSE(Tool()->IsTooltipVisible());
}

} // namespace
} // namespace tessaro
