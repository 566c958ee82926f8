// A user's session in the image window, played with QTest mouse and key events on the offscreen
// platform: tools are chosen through the commands of the window's toolbar (the tool-group buttons'
// drop-down entries), objects of every kind are created with the mouse, then selected, deselected
// on empty space, moved, copied, nudged, linked, offered their commands, copied to the clipboard
// and deleted, while the Analysis Objects pane follows; the view is zoomed and panned.
#include "ToolWindowTestSupport.h"

#include "analysis/AnaCommandState.h"
#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/CommandBarDefinitions.h"
#include "app/CommandIds.h"
#include "common/QtPrinters.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/UndoManager.h"
#include "mousetools/AnaToolSelect.h"
#include "panes/CAnaAreasView.h"
#include "panes/CAnaLinesView.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/ModalRunner.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QWheelEvent>

#include <gmock/gmock.h>

#include <vector>

namespace tessaro {
namespace {

using ::testing::ElementsAre;

// How a creation gesture goes: a click for one point; otherwise a drag through the first two
// points and a click for each further point; then, where the tool never completes by itself, a
// right click, whose context menu returns to the selection tool.
struct CreationCase
{
    CommandId tool;
    std::vector<QPoint> points; // image pixels
    bool finishWithRightClick;
    int kind;
};

class ImageWindowMouseSessionTest : public test::ToolWindowFixture
{
protected:
    void SetUp() override
    {
        // The 320 x 240 sample at 200 % fits the window without scrolling.
        OpenWithTool(ID_TOOL_SELECTION, 200, QSize(720, 560));
        m_view->setFocus();
        owner = GetDocumentObjectOwner(*m_document);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        ModalRunner::SetMenuPlayer({});
        ToolWindowFixture::TearDown();
    }

    // The entry of a tool command in the window's toolbar: a button or an entry of a group
    // button's drop-down menu.
    QAction* ToolbarCommand(CommandId id) const
    {
        for (QAction* action : m_frame->GetToolBar()->actions()) {
            if (CommandDispatcher::GetCommandId(action) == id)
                return action;
            if (QMenu* menu = action->menu())
                for (QAction* entry : menu->actions())
                    if (CommandDispatcher::GetCommandId(entry) == id)
                        return entry;
        }
        return nullptr;
    }
    // Chooses a tool as the user does: the toolbar entry, with its state brought up to date first.
    void UseTool(CommandId id)
    {
        QAction* action = ToolbarCommand(id);
        ASSERT_NE(action, nullptr) << id;
        m_frame->GetCommandDispatcher().UpdateActions({action});
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        ASSERT_EQ(CurrentTool(), int(id));
    }
    int CurrentTool() const { return Tools().GetCurrentTool()->GetToolId(); }
    // The picture on the toolbar button of the group that holds the tool.
    QImage GroupButtonPicture(CommandId tool) const
    {
        for (QAction* action : m_frame->GetToolBar()->actions())
            if (QMenu* menu = action->menu())
                for (QAction* entry : menu->actions())
                    if (CommandDispatcher::GetCommandId(entry) == tool)
                        return action->icon().pixmap(16, 16).toImage();
        return QImage();
    }

    // Client point of an image pixel's centre.
    QPoint P(int x, int y) const { return ClientPointOf(x, y); }
    void Click(const QPoint& client, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(client, button, modifiers);
        Release(client, button, modifiers);
    }

    AnalysisObjects& Objects() const { return m_document->GetAnalysisObjects(); }
    std::vector<AnaObject*> OfKind(int kind) const
    {
        std::vector<AnaObject*> found;
        for (AnaObject* object : Objects().GetObjects())
            if (object->GetKind() == kind)
                found.push_back(object);
        return found;
    }
    // A spot made with the spot tool at the image pixel.
    AnaObject* PlaceSpot(QPoint pixel)
    {
        UseTool(ID_TOOL_SPOT);
        const std::size_t before = OfKind(1).size();
        Click(P(pixel.x(), pixel.y()));
        const std::vector<AnaObject*> spots = OfKind(1);
        EXPECT_EQ(spots.size(), before + 1);
        return spots.empty() ? nullptr : Objects().GetCurrentObject();
    }
    // Makes the object of a creation case with its tool.
    void Create(const CreationCase& c);
    // Runs a command of the window's toolbar as the user does: a button or a group button's
    // drop-down entry, with its state brought up to date first; false when it is disabled.
    bool RunToolbarCommand(CommandId id)
    {
        QAction* action = ToolbarCommand(id);
        EXPECT_NE(action, nullptr) << id;
        if (!action)
            return false;
        m_frame->GetCommandDispatcher().UpdateActions({action});
        if (!action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
    // The image pixel where a click picks the object made by the case: its point, or the middle of
    // its first segment (inside an area, on a line).
    static QPoint PickPoint(const CreationCase& c);
    // A place of the image that no object covers.
    QPoint EmptySpace() const { return P(300, 120); }
    QPoint TopLeft(const AnaObject* object) const { return GetAnaObjectBoundingRect(*object).topLeft(); }
    bool IsSelected(const AnaObject* object) const { return (Objects().GetSelectionState(object) & 2) != 0; }

    AnaObjectOwnerThermoDoc* owner = nullptr;
};

// One object of every kind, apart from each other on the 320 x 240 sample.
const CreationCase kEveryKind[] = {
    {ID_TOOL_SPOT, {{20, 40}}, false, 1},
    {ID_TOOL_CROSS_LINE, {{40, 20}}, false, 2},
    {ID_TOOL_FREE_LINE, {{60, 20}, {90, 40}}, false, 3},
    {ID_TOOL_POLYLINE, {{100, 20}, {130, 30}, {150, 50}}, true, 4},
    {ID_TOOL_HORIZONTAL_LINE, {{160, 20}, {200, 20}}, false, 5},
    {ID_TOOL_VERTICAL_LINE, {{210, 20}, {210, 60}}, false, 6},
    {ID_TOOL_RECTANGLE, {{20, 70}, {50, 100}}, false, 8},
    {ID_TOOL_ELLIPSE, {{60, 70}, {90, 100}}, false, 9},
    {ID_TOOL_CIRCLE, {{100, 70}, {130, 100}}, false, 10},
    {ID_TOOL_POLYGON, {{140, 70}, {170, 80}, {150, 100}}, true, 11},
    {ID_TOOL_RULER, {{20, 130}, {120, 150}}, false, 12},
    {ID_TOOL_MEASURE_LINE, {{160, 120}, {200, 140}}, false, 15},
    {ID_TOOL_MEASURE_ANGLE, {{210, 120}, {240, 120}, {230, 150}}, false, 16},
    {ID_TOOL_ARROW, {{20, 180}, {60, 200}}, true, 17},
    {ID_TOOL_DRAW_RECTANGLE, {{70, 180}, {100, 210}}, false, 18},
    {ID_TOOL_DRAW_ELLIPSE, {{110, 180}, {140, 210}}, false, 19},
    {ID_TOOL_NOTE, {{150, 180}, {190, 210}}, false, 20},
    {ID_EDIT_CLIP_RECT, {{200, 180}, {240, 220}}, false, 21},
};

void ImageWindowMouseSessionTest::Create(const CreationCase& c)
{
    UseTool(c.tool);
    const std::vector<QPoint>& points = c.points;
    if (points.size() == 1) {
        Click(P(points[0].x(), points[0].y()));
    } else {
        Drag(P(points[0].x(), points[0].y()), P(points[1].x(), points[1].y()));
        for (std::size_t n = 2; n < points.size(); ++n)
            Click(P(points[n].x(), points[n].y()));
    }
    if (c.finishWithRightClick)
        RightClick(P(points.back().x(), points.back().y()));
}

QPoint ImageWindowMouseSessionTest::PickPoint(const CreationCase& c)
{
    return c.points.size() == 1 ? c.points[0] : (c.points[0] + c.points[1]) / 2;
}

TEST_F(ImageWindowMouseSessionTest, EveryObjectKindIsCreatedWithTheMouseAfterChoosingItsTool)
{
    for (const CreationCase& c : kEveryKind) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool);
        Create(c);
        // The group's button shows the chosen tool.
        EXPECT_EQ(GroupButtonPicture(c.tool),
                  CommandBarDefinitions::Builtin().Icon(c.tool).pixmap(16, 16).toImage());
        const std::vector<QPoint>& points = c.points;
        if (c.finishWithRightClick)
            EXPECT_EQ(CurrentTool(), int(ID_TOOL_SELECTION));
        const std::vector<AnaObject*> made = OfKind(c.kind);
        ASSERT_EQ(made.size(), 1u);
        // The object lies where the gesture was made.
        const QRect rect = GetAnaObjectBoundingRect(*made.front());
        EXPECT_TRUE(rect.adjusted(-2, -2, 2, 2).contains(points.front())) << rect.x() << "," << rect.y();
    }
    EXPECT_TRUE(m_document->IsModified());
}

// A horizontal ruler hands over to the vertical ruler, and two rulers to the measure line.
TEST_F(ImageWindowMouseSessionTest, TheRulerToolsTakeTurns)
{
    UseTool(ID_TOOL_HORIZONTAL_RULER);
    Drag(P(20, 120), P(120, 120));
    ASSERT_EQ(OfKind(13).size(), 1u);
    ASSERT_EQ(CurrentTool(), int(ID_TOOL_VERTICAL_RULER));
    Drag(P(140, 110), P(140, 170));
    EXPECT_EQ(OfKind(14).size(), 1u);
    EXPECT_EQ(CurrentTool(), int(ID_TOOL_MEASURE_LINE));
}

TEST_F(ImageWindowMouseSessionTest, SelectingMovingCopyingAndNudgingWithTheSelectionTool)
{
    AnaObject* first = PlaceSpot({40, 40});
    AnaObject* second = PlaceSpot({80, 40});
    AnaObject* third = PlaceSpot({200, 150});
    ASSERT_TRUE(first && second && third);
    UseTool(ID_TOOL_SELECTION);

    // Click, Shift-click, click on empty space, a band around the first two.
    // (A spot's label goes with it into the selection.)
    Click(P(40, 40));
    EXPECT_EQ(Objects().GetCurrentObject(), first);
    EXPECT_FALSE(IsSelected(second));
    Click(P(80, 40), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(IsSelected(first));
    EXPECT_TRUE(IsSelected(second));
    EXPECT_FALSE(IsSelected(third));
    EXPECT_EQ(Objects().GetCurrentObject(), second);
    Click(P(150, 100));
    EXPECT_TRUE(Objects().GetSelection().empty());
    Drag(P(25, 25), P(95, 55));
    EXPECT_TRUE(IsSelected(first));
    EXPECT_TRUE(IsSelected(second));
    EXPECT_FALSE(IsSelected(third));

    // Dragging one of the selected spots moves both, with one undo record.
    const std::size_t undo = m_document->GetUndoManager().GetUndoCount();
    Drag(P(80, 40), P(90, 45));
    EXPECT_EQ(TopLeft(first), QPoint(50, 45));
    EXPECT_EQ(TopLeft(second), QPoint(90, 45));
    EXPECT_EQ(TopLeft(third), QPoint(200, 150));
    EXPECT_EQ(m_document->GetUndoManager().GetUndoCount(), undo + 1);

    // Ctrl-drag copies the third spot, linked to it; the original stays.
    Drag(P(200, 150), P(220, 160), Qt::ControlModifier);
    const std::vector<AnaObject*> spots = OfKind(1);
    ASSERT_EQ(spots.size(), 4u);
    AnaObject* copy = Objects().GetCurrentObject();
    ASSERT_NE(copy, third);
    EXPECT_EQ(copy->GetKind(), 1);
    EXPECT_EQ(TopLeft(copy), QPoint(220, 160));
    EXPECT_EQ(TopLeft(third), QPoint(200, 150));
    EXPECT_TRUE(AreConnected(copy, third));

    // The arrow keys nudge the selection (the copy alone) by an image pixel.
    QTest::keyClick(m_view, Qt::Key_Right);
    QTest::keyClick(m_view, Qt::Key_Down);
    EXPECT_EQ(TopLeft(copy), QPoint(221, 161));
    EXPECT_EQ(TopLeft(third), QPoint(200, 150));
}

// An object whose commands record what runs.
class CommandProbe : public AnaPointObj
{
public:
    using AnaPointObj::AnaPointObj;
    bool GetContextCommand(int command, CString& key, CString& text, int& state) const override
    {
        if (command != kCommand && command != kGrayedCommand)
            return false;
        key = "S0052";
        text = command == kCommand ? "Probe Command" : "Grayed Command";
        state = command == kCommand ? 0 : AnaCommandGrayed;
        return true;
    }
    void GetDefaultCommand(int& command) const override { command = kCommand; }
    void RunCommand(int command) override { ran.push_back(command); }

    static constexpr int kCommand = 1016;
    static constexpr int kGrayedCommand = 1017;
    std::vector<int> ran;
};

TEST_F(ImageWindowMouseSessionTest, TheContextMenuAndTheDoubleClickRunTheObjectsCommands)
{
    auto made = std::make_unique<CommandProbe>(owner, -1, QPoint(100, 100));
    CommandProbe* probe = made.get();
    Objects().Add(std::move(made));
    QStringList offered;
    QString defaultEntry;
    // The user picks the object's own entry from the menu.
    ModalRunner::SetMenuPlayer([&](QMenu& menu, const QPoint&) -> QAction* {
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            offered << action->text();
            if (CommandDispatcher::GetCommandId(action) == CommandId(CommandProbe::kCommand))
                chosen = action;
        }
        defaultEntry = menu.defaultAction() ? menu.defaultAction()->text() : QString();
        return chosen;
    });

    RightClick(P(100, 100));
    EXPECT_EQ(Objects().GetCurrentObject(), probe);
    EXPECT_TRUE(offered.contains("Probe Command"));
    EXPECT_EQ(defaultEntry, "Probe Command");
    EXPECT_THAT(probe->ran, ElementsAre(CommandProbe::kCommand));

    DoubleClick(P(100, 100));
    QApplication::processEvents();
    EXPECT_THAT(probe->ran, ElementsAre(CommandProbe::kCommand, CommandProbe::kCommand));

    // A grayed command is left out of the menu and runs neither by its accelerator nor when
    // automation sends it to the window.
    EXPECT_FALSE(offered.contains("Grayed Command"));
    EXPECT_FALSE(m_frame->GetCommandDispatcher().Execute(CommandId(CommandProbe::kGrayedCommand)));
    m_frame->OnCmdMsg(CommandId(CommandProbe::kGrayedCommand), CN_COMMAND, nullptr);
    EXPECT_THAT(probe->ran, ElementsAre(CommandProbe::kCommand, CommandProbe::kCommand));
}

TEST_F(ImageWindowMouseSessionTest, CopyPutsTheSelectedObjectsOnTheClipboard)
{
    AnaObject* spot = PlaceSpot({60, 60});
    ASSERT_NE(spot, nullptr);
    UseTool(ID_TOOL_SELECTION);
    Click(P(60, 60));
    QGuiApplication::clipboard()->clear();
    CmdUI state(ID_EDIT_COPY);
    ASSERT_TRUE(m_frame->OnCmdMsg(ID_EDIT_COPY, CN_UPDATE_COMMAND_UI, &state));
    EXPECT_EQ(state.GetEnabled(), std::optional<bool>(true));
    ASSERT_TRUE(m_frame->OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, nullptr));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat("thermo-objects"));
    // The record of the spot, under its class key.
    EXPECT_TRUE(data->data("thermo-objects").contains("point"));
}

TEST_F(ImageWindowMouseSessionTest, TheWheelAndTheZoomToolZoomAndTheMiddleButtonPans)
{
    const QPoint pixel(100, 80);
    const QPoint at = P(pixel.x(), pixel.y());
    // One wheel notch zooms in one level about the pointer.
    QWheelEvent wheel(QPointF(at), QPointF(m_view->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view, &wheel);
    EXPECT_EQ(Zoom().GetZoomPercent(), 300);
    EXPECT_EQ(PixelAt(at), pixel);

    // The zoom tool: a left click zooms in, a right click out, about the pointer.
    UseTool(ID_TOOL_ZOOM);
    Click(at);
    EXPECT_EQ(Zoom().GetZoomPercent(), 400);
    EXPECT_EQ(PixelAt(at), pixel);
    RightClick(at);
    EXPECT_EQ(Zoom().GetZoomPercent(), 300);
    EXPECT_EQ(PixelAt(at), pixel);

    // The middle button drags the picture with the pointer, with any tool.
    const QPoint scroll = m_view->GetScrollPosition();
    Press(at, Qt::MiddleButton);
    Move(at - QPoint(15, 10));
    Move(at - QPoint(30, 20));
    Release(at - QPoint(30, 20), Qt::MiddleButton);
    EXPECT_EQ(m_view->GetScrollPosition(), scroll + QPoint(30, 20));
    EXPECT_EQ(PixelAt(at - QPoint(30, 20)), pixel);
    EXPECT_EQ(CurrentTool(), int(ID_TOOL_ZOOM));
}

TEST_F(ImageWindowMouseSessionTest, TheConnectionToolLinksTwoObjects)
{
    AnaObject* first = PlaceSpot({40, 40});
    AnaObject* second = PlaceSpot({120, 90});
    ASSERT_TRUE(first && second);
    ASSERT_FALSE(AreConnected(first, second));
    UseTool(ID_TOOL_CONNECTION);
    Drag(P(40, 40), P(120, 90));
    EXPECT_TRUE(IsConnectedTo(first, second));
    // A right click returns to the selection tool.
    RightClick(P(200, 200));
    EXPECT_EQ(CurrentTool(), int(ID_TOOL_SELECTION));
}

// The whole life of every kind of object with the mouse, while the Analysis Objects pane lists
// them: placed with its tool, selected with a click, deselected by a click on empty space (no row
// of any list stays selected), selected again and deleted with the toolbar's Delete Selection
// (its label goes with it, one undo record).
TEST_F(ImageWindowMouseSessionTest, EveryObjectKindIsPlacedSelectedDeselectedAndDeleted)
{
    CAnalysisView pane;
    const std::vector<CAnaSpotsView*> lists{pane.GetSpotsView(), pane.GetLinesView(), pane.GetAreasView()};
    for (const CreationCase& c : kEveryKind)
        Create(c);
    for (const CreationCase& c : kEveryKind) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        ASSERT_EQ(OfKind(c.kind).size(), 1u);
        AnaObject* object = OfKind(c.kind).front();
        UseTool(ID_TOOL_SELECTION);
        const QPoint pick = PickPoint(c);
        Click(P(pick.x(), pick.y()));
        ASSERT_EQ(Objects().GetCurrentObject(), object);
        EXPECT_TRUE(IsSelected(object));

        Click(EmptySpace());
        EXPECT_EQ(Objects().GetCurrentObject(), nullptr);
        EXPECT_TRUE(Objects().GetSelection().empty());
        for (const CAnaSpotsView* list : lists)
            EXPECT_EQ(list->GetSelectedRow(), -1);

        Click(P(pick.x(), pick.y()));
        ASSERT_EQ(Objects().GetCurrentObject(), object);
        AnaObject* label = Objects().FindLabel(object);
        // Objects that are not kept with the image (the clip rectangle) leave no undo record.
        const std::size_t records = object->TestAttribute(AnaObject::AttrPersistent) ? 1 : 0;
        const std::size_t undo = m_document->GetUndoManager().GetUndoCount();
        ASSERT_TRUE(RunToolbarCommand(ID_DELETE_SELECTION));
        EXPECT_TRUE(OfKind(c.kind).empty());
        if (label)
            EXPECT_FALSE(Objects().Contains(label));
        EXPECT_EQ(m_document->GetUndoManager().GetUndoCount(), undo + records);
    }
    EXPECT_TRUE(Objects().GetObjects().empty());
    for (const CAnaSpotsView* list : lists)
        EXPECT_EQ(list->GetRowCount(), 0);
    // With nothing selected there is nothing to delete.
    EXPECT_FALSE(RunToolbarCommand(ID_DELETE_SELECTION));
}

// Closing the image window while a row of a list is selected empties the lists.
TEST_F(ImageWindowMouseSessionTest, ClosingTheWindowWithARowOfEachListSelected)
{
    CAnalysisView pane;
    const CreationCase kinds[] = {kEveryKind[0], kEveryKind[2], kEveryKind[6]}; // spot, line, area
    const std::vector<CAnaSpotsView*> lists{pane.GetSpotsView(), pane.GetLinesView(), pane.GetAreasView()};
    for (std::size_t n = 0; n < std::size(kinds); ++n) {
        SCOPED_TRACE(testing::Message() << "list " << n);
        if (n > 0) {
            m_area.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            m_document.reset();
            OpenWithTool(ID_TOOL_SELECTION, 200, QSize(720, 560));
        }
        for (const CreationCase& c : kinds)
            Create(c);
        UseTool(ID_TOOL_SELECTION);
        const QPoint pick = PickPoint(kinds[n]);
        Click(P(pick.x(), pick.y()));
        ASSERT_GE(lists[n]->GetSelectedRow(), 0);
        m_document->OnCloseDocument();
        for (const CAnaSpotsView* list : lists)
            EXPECT_EQ(list->GetRowCount(), 0);
    }
}

// The group menus' Delete commands delete every object of their family, with its label, as one
// undo record each, and are disabled while there is none; Delete All Objects takes the rest.
TEST_F(ImageWindowMouseSessionTest, TheGroupMenusDeleteEveryObjectOfTheirFamily)
{
    for (const CreationCase& c : kEveryKind)
        Create(c);
    UseTool(ID_TOOL_SELECTION);
    struct Row
    {
        CommandId command;
        std::vector<int> kinds; // the kinds that go
    };
    const Row rows[] = {
        {ID_DELETE_SPOTS, {1}},
        {ID_DELETE_LINES, {2, 3, 4, 5, 6}},
        {ID_DELETE_AREAS, {8, 9, 10, 11}},
        {ID_DELETE_RULERS, {12}},
        {ID_DELETE_MEASURES, {15, 16}},
        {ID_DELETE_DRAW_OBJECTS, {17, 18, 19, 20}},
        {ID_DELETE_ALL_OBJECTS, {21}},
    };
    std::size_t labels = OfKind(AnaKindLabel).size();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "command " << row.command);
        const std::size_t before = Objects().GetObjects().size();
        std::size_t going = 0;
        std::size_t labelsGoing = 0;
        bool persistent = false;
        for (int kind : row.kinds)
            for (AnaObject* object : OfKind(kind)) {
                ++going;
                labelsGoing += Objects().FindLabel(object) ? 1 : 0;
                persistent = persistent || object->TestAttribute(AnaObject::AttrPersistent);
            }
        ASSERT_GT(going, 0u);
        const std::size_t undo = m_document->GetUndoManager().GetUndoCount();
        ASSERT_TRUE(RunToolbarCommand(row.command));
        for (int kind : row.kinds)
            EXPECT_TRUE(OfKind(kind).empty()) << kind;
        labels -= labelsGoing;
        EXPECT_EQ(OfKind(AnaKindLabel).size(), row.command == ID_DELETE_ALL_OBJECTS ? 0u : labels);
        if (row.command != ID_DELETE_ALL_OBJECTS)
            EXPECT_EQ(Objects().GetObjects().size(), before - going - labelsGoing);
        EXPECT_EQ(m_document->GetUndoManager().GetUndoCount(), undo + (persistent ? 1 : 0));
        EXPECT_FALSE(RunToolbarCommand(row.command)) << "none left";
    }
    EXPECT_TRUE(Objects().GetObjects().empty());
}

} // namespace
} // namespace tessaro
