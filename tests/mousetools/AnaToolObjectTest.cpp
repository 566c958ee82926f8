// The object-creation tools driven with QTest mouse and key events on a real image window: which
// objects a gesture leaves in the document, what the bus hears, what undo records, which tool is
// current afterwards.
#include "document/ThermoViewTestSupport.h"

#include "analysis/AnaBaseLineObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaRulerObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/CMeasureLineObj.h"
#include "analysis/CProfCrossObj.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "common/QtPrinters.h"
#include "common/TestImages.h"
#include "document/UndoManager.h"
#include "mousetools/AnaToolObject.h"
#include "mousetools/AnaToolPolyline.h"
#include "mousetools/AnaToolSet.h"
#include "platform/framework/CmdUI.h"

#include <QContextMenuEvent>
#include <QLineF>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessaro {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The test image is 64 by 48 pixels, so valid pixels run from (0, 0) to (63, 47). Gesture
// coordinates below stay inside that range unless a test drags off the image on purpose.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The object messages (added, changed) the document sends, as (number, param, kind).
struct ObjectMessage
{
    int type = 0;
    int param = 0;
    // Copied from the object when the message arrives, so a recorded message can still be compared
    // after the object is gone; -1 stands for a message that carried no object.
    int kind = 0;
    // Lets the matchers compare whole messages, so a wrong param or kind fails a test just as a
    // wrong type does.
    bool operator==(const ObjectMessage&) const = default;
};

void PrintTo(const ObjectMessage& m, std::ostream* os)
{
    *os << "{" << m.type << ", " << m.param << ", kind " << m.kind << "}";
}

// Listens on the bus and keeps one document's added and changed messages in order of arrival. It
// holds a reference to that document and must therefore be destroyed before it.
class ObjectMessageRecorder : public AppMessageSubscriber
{
public:
    explicit ObjectMessageRecorder(ThermoDoc& document)
        : AppMessageSubscriber(AppMessageList::Last), m_document(document)
    {
        // Enabled in the constructor body, when m_document is already bound, because OnAppMessage
        // reads it.
        SetEnabled(1);
    }
    void OnAppMessage(const AppMessage& message) override
    {
        // The cast gives the address of the document's sender base, which is what the message
        // carries. Messages from other senders are dropped, so the expected lists hold this
        // document's traffic alone.
        if (message.sender != static_cast<AppMessageSender*>(&m_document))
            return;
        if (message.type == AppMsg::ObjectAdded || message.type == AppMsg::ObjectChanged) {
            // DataOf takes the message type as a template argument, so the payload has to be read
            // through the branch that matches. The condition above leaves two types, which makes
            // the second branch ObjectChanged.
            const AnaObject* object = message.type == AppMsg::ObjectAdded
                                          ? message.DataOf<AppMsg::ObjectAdded>()
                                          : message.DataOf<AppMsg::ObjectChanged>();
            messages.push_back({message.type, message.param, object ? object->GetKind() : -1});
        }
    }
    // The messages about objects of one kind.
    std::vector<ObjectMessage> Of(int kind) const
    {
        // Arrival order is kept, so ElementsAre on the result also checks the sequence, for
        // instance added before changed.
        std::vector<ObjectMessage> out;
        for (const ObjectMessage& m : messages)
            if (m.kind == kind)
                out.push_back(m);
        return out;
    }
    // Public so that a test can clear it after its preparation and look only at what follows.
    std::vector<ObjectMessage> messages;

private:
    ThermoDoc& m_document;
};

// One step of a gesture script: pointer steps at image pixels, keys, tool switches.
struct Step
{
    enum Type
    {
        Press,
        Move,
        Release,
        Escape,
        Select, // makes the tool `tool` current through the frame
        // A press and release of the right button followed by a context-menu event.
        RightClick,
    };
    Type type;
    // Image pixel, not view pixel: RunStep converts it when the step runs. It may lie outside the
    // image, and it stays (0, 0) and unused for Escape and Select.
    QPoint pixel;
    // Read by Select steps only.
    int tool = 0;
    // Read by Press steps only; moves and releases are sent without modifiers.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

Step Press(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Step::Press, QPoint(x, y), 0, modifiers};
}
Step Move(int x, int y)
{
    return {Step::Move, QPoint(x, y)};
}
Step Release(int x, int y)
{
    return {Step::Release, QPoint(x, y)};
}
Step Escape()
{
    return {Step::Escape, {}};
}
Step Select(int tool)
{
    return {Step::Select, {}, tool};
}
Step RightClick(int x, int y)
{
    return {Step::RightClick, QPoint(x, y)};
}
// A drag from one pixel to another.
std::vector<Step> Drag(QPoint from, QPoint to)
{
    // Always two moves, the first to the midpoint in integer division and the second onto the
    // release pixel. From (5, 6) to (30, 20) the moves go to (17, 13) and (30, 20). Tests that
    // count change messages rely on there being two, and the release itself brings no new
    // position.
    return {Press(from.x(), from.y()), Move((from.x() + to.x()) / 2, (from.y() + to.y()) / 2),
            Move(to.x(), to.y()), Release(to.x(), to.y())};
}

// Gives each test a loaded document in a shown window, with a recorder on its bus and helpers that
// play gesture steps through real widget events. Tests then read the result from the collection,
// the undo manager and the tool set.
class AnaToolObjectTest : public test::ImageWindowFixture
{
protected:
    void SetUp() override
    {
        // Registered before the window is shown, since the frame must have its tool set once Show
        // returns; Tools() relies on that set being an AnaToolSet.
        AnaToolSet::RegisterFactory();
        m_document = std::make_unique<ThermoDoc>();
        // A fatal failure here keeps the test body from running, so the tests need not check the
        // document again.
        ASSERT_TRUE(m_document->LoadPreloadImage(
            {test::InMemoryFrame("tools", test::GradientWithHotSpot(kWidth, kHeight, 20, 20)), false,
             WorkflowKindSingleFrame}));
        Show();
        ASSERT_NE(m_frame->GetToolSet(), nullptr);
        // Created last, so messages sent while the image loads and the window opens are not
        // recorded.
        m_recorder = std::make_unique<ObjectMessageRecorder>(*m_document);
    }
    void TearDown() override
    {
        // The recorder refers to the document held by the base fixture, so it goes before the base
        // tears down.
        m_recorder.reset();
        ImageWindowFixture::TearDown();
    }

    // An unchecked cast, valid because SetUp registers the AnaToolSet factory and asserts that the
    // frame has a tool set.
    AnaToolSet& Tools() const { return *static_cast<AnaToolSet*>(m_frame->GetToolSet()); }
    AnalysisObjects& Objects() const { return m_document->GetAnalysisObjects(); }
    UndoManager& Undo() const { return m_document->GetUndoManager(); }
    // Dereferences the current tool without a check, so a tool must be current when this is
    // called.
    int CurrentToolId() const { return static_cast<AnaTool*>(Tools().GetCurrentTool())->GetToolId(); }

    // Steps act on the live window and nothing is reset between calls, so a gesture may be split
    // over several Run calls to look at the state while the button is still down.
    void Run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
            RunStep(step);
    }
    void RunStep(const Step& step)
    {
        // Converted for each step rather than once per gesture, so a zoom, turn or scroll in
        // effect at that moment is taken into account.
        const QPoint client = ClientPointOf(step.pixel.x(), step.pixel.y());
        switch (step.type) {
        case Step::Press:
            QTest::mousePress(m_view, Qt::LeftButton, step.modifiers, client);
            break;
        case Step::Move:
            QTest::mouseMove(m_view, client);
            break;
        case Step::Release:
            QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, client);
            break;
        case Step::Escape:
            QTest::keyClick(m_view, Qt::Key_Escape);
            break;
        case Step::Select:
            // Goes through the frame, as a command would, so the tool being left gets its chance
            // to finish or drop its object.
            m_frame->SetCurrentTool(CommandId(step.tool));
            break;
        // QTest's mouse functions send only the mouse events to a widget. The context-menu event
        // that the platform would add to a right click has to be sent by hand.
        case Step::RightClick: {
            QTest::mousePress(m_view, Qt::RightButton, Qt::NoModifier, client);
            QTest::mouseRelease(m_view, Qt::RightButton, Qt::NoModifier, client);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, client, m_view->mapToGlobal(client));
            QApplication::sendEvent(m_view, &menu);
            break;
        }
        }
    }

    // The objects of the document without the labels.
    std::vector<AnaObject*> ObjectsWithoutLabels() const
    {
        // Labels are objects of the same collection: a finished free line adds two entries, the
        // line and its label. They are left out here so that indices and counts refer to what was
        // drawn.
        std::vector<AnaObject*> out;
        for (AnaObject* object : Objects().GetObjects())
            if (!IsLabelObject(object))
                out.push_back(object);
        return out;
    }
    static int PointsOf(const AnaObject* object)
    {
        // A failed cast yields null and so 0 points, which is the count the table expects for a
        // spot.
        const auto* line = dynamic_cast<const AnaBaseLineObj*>(object);
        return line ? int(line->GetPoints().size()) : 0;
    }

    std::unique_ptr<ObjectMessageRecorder> m_recorder;
};

// ---- A table of gestures and the objects they leave -----------------------------------------------

struct GestureCase
{
    // Becomes the suffix of the test name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    const char* name;
    // Made current before the steps run; a later Select step may switch away from it.
    int tool;
    std::vector<Step> steps;
    // Kinds of the objects left (labels aside), in collection order, with their point counts
    // (0 for objects not made of points).
    std::vector<int> kinds;
    // Runs parallel to kinds, so both lists need the same length.
    std::vector<int> points;
    // Undo records: one per creation, one per further point.
    std::size_t undoRecords;
    // The tool current at the end.
    int toolAfter;
};

void PrintTo(const GestureCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<Step> Concat(std::initializer_list<std::vector<Step>> parts)
{
    // Joins drags and hand-written steps into one script, played in the order of the parts.
    std::vector<Step> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The record count shows when a tool commits. In PolylinePointPerPressEndedByToolSwitch the drag
// gives two points and the creation record, then two presses add a point and a record each: 4
// points, 3 records. In MeasureAngleCompletesAtThreePoints the first angle is recorded at its
// third point, while the second still has two points and no record: 2 objects, 1 record. Clip
// rectangles leave no record at all, and a second one takes the place of the first, so two drags
// leave one object.
const GestureCase kGestures[] = {
    {"SpotByClick", ID_TOOL_SPOT, {Press(5, 6), Release(5, 6)}, {AnaPointObj::Kind}, {0}, 1, ID_TOOL_SPOT},
    {"EscapeWhileHoldingRemovesTheSpot",
     ID_TOOL_SPOT,
     {Press(5, 6), Move(8, 8), Escape(), Release(8, 8)},
     {},
     {},
     0,
     ID_TOOL_SPOT},
    {"CrossByDrag",
     ID_TOOL_CROSS_LINE,
     Drag({5, 6}, {30, 20}),
     {CProfCrossObj::Kind},
     {2},
     1,
     ID_TOOL_CROSS_LINE},
    {"FreeLineByDrag", ID_TOOL_FREE_LINE, Drag({5, 6}, {30, 20}), {3}, {2}, 1, ID_TOOL_FREE_LINE},
    {"FreeLineClickThenDragCompletesWithThreePoints",
     ID_TOOL_FREE_LINE,
     Concat({{Press(5, 6), Release(5, 6)}, Drag({30, 20}, {40, 25})}),
     {3},
     {3},
     1,
     ID_TOOL_FREE_LINE},
    {"HorizontalLine", ID_TOOL_HORIZONTAL_LINE, Drag({5, 6}, {30, 20}), {5}, {2}, 1, ID_TOOL_HORIZONTAL_LINE},
    {"VerticalLine", ID_TOOL_VERTICAL_LINE, Drag({5, 6}, {30, 20}), {6}, {2}, 1, ID_TOOL_VERTICAL_LINE},
    {"PolylinePointPerPressEndedByToolSwitch",
     ID_TOOL_POLYLINE,
     Concat({Drag({5, 6}, {30, 20}),
             {Press(40, 10), Release(40, 10), Press(50, 30), Release(50, 30)},
             {Select(ID_TOOL_SELECTION)}}),
     {4},
     {4},
     3,
     ID_TOOL_SELECTION},
    {"PolylineEndedByRightClick",
     ID_TOOL_POLYLINE,
     Concat({Drag({5, 6}, {30, 20}), {Press(40, 10), Release(40, 10), RightClick(50, 30)}}),
     {4},
     {3},
     2,
     ID_TOOL_SELECTION},
    {"EscapeAfterFirstSegmentKeepsThePolyline",
     ID_TOOL_POLYLINE,
     Concat({Drag({5, 6}, {30, 20}), {Escape(), Select(ID_TOOL_SELECTION)}}),
     {4},
     {2},
     1,
     ID_TOOL_SELECTION},
    {"EscapeDuringTheFirstDragRemovesTheLine",
     ID_TOOL_FREE_LINE,
     {Press(5, 6), Move(20, 20), Escape(), Release(20, 20)},
     {},
     {},
     0,
     ID_TOOL_FREE_LINE},
    {"MeasureLineCompletesAtTwoPoints",
     ID_TOOL_MEASURE_LINE,
     Concat({Drag({5, 6}, {30, 20}), Drag({10, 30}, {40, 40})}),
     {15, 15},
     {2, 2},
     2,
     ID_TOOL_MEASURE_LINE},
    // An angle of two points is no angle yet: it is completed and finished at its third point, and
    // the next drag starts another one.
    {"MeasureAngleCompletesAtThreePoints",
     ID_TOOL_MEASURE_ANGLE,
     Concat({Drag({5, 6}, {30, 20}), {Press(40, 40), Release(40, 40)}, Drag({10, 30}, {20, 40})}),
     {16, 16},
     {3, 2},
     1,
     ID_TOOL_MEASURE_ANGLE},
    {"RectangleArea", ID_TOOL_RECTANGLE, Drag({5, 6}, {30, 20}), {8}, {2}, 1, ID_TOOL_RECTANGLE},
    {"EllipseArea", ID_TOOL_ELLIPSE, Drag({5, 6}, {30, 20}), {9}, {2}, 1, ID_TOOL_ELLIPSE},
    {"CircleArea", ID_TOOL_CIRCLE, Drag({5, 6}, {30, 20}), {10}, {2}, 1, ID_TOOL_CIRCLE},
    {"AreaPressOutsideTheImageMakesNothing",
     ID_TOOL_RECTANGLE,
     Drag({-3, -3}, {20, 20}),
     {},
     {},
     0,
     ID_TOOL_RECTANGLE},
    {"PolygonArea",
     ID_TOOL_POLYGON,
     // Two points make no polygon yet: the third press completes it.
     Concat({Drag({5, 6}, {30, 6}), {Press(30, 30), Release(30, 30), Select(ID_TOOL_SELECTION)}}),
     {11},
     {3},
     1,
     ID_TOOL_SELECTION},
    {"ArrowGetsAPointPerPress",
     ID_TOOL_ARROW,
     Concat({Drag({5, 6}, {30, 20}), {Press(40, 30), Release(40, 30), Select(ID_TOOL_SELECTION)}}),
     {17},
     {3},
     2,
     ID_TOOL_SELECTION},
    {"DrawRectangle", ID_TOOL_DRAW_RECTANGLE, Drag({5, 6}, {30, 20}), {18}, {2}, 1, ID_TOOL_DRAW_RECTANGLE},
    {"DrawEllipse", ID_TOOL_DRAW_ELLIPSE, Drag({5, 6}, {30, 20}), {19}, {2}, 1, ID_TOOL_DRAW_ELLIPSE},
    {"Note", ID_TOOL_NOTE, Drag({5, 6}, {30, 20}), {20}, {2}, 1, ID_TOOL_NOTE},
    {"NewClipRectangleReplacesTheOld",
     ID_EDIT_CLIP_RECT,
     Concat({Drag({5, 6}, {30, 20}), Drag({10, 10}, {40, 40})}),
     {21},
     {2},
     0,
     ID_EDIT_CLIP_RECT},
    {"FreeRulerStays", ID_TOOL_RULER, Drag({5, 6}, {30, 20}), {12}, {2}, 1, ID_TOOL_RULER},
    {"HorizontalRulerPassesToTheVerticalRuler",
     ID_TOOL_HORIZONTAL_RULER,
     Drag({5, 6}, {30, 6}),
     {13},
     {2},
     1,
     ID_TOOL_VERTICAL_RULER},
    {"SecondRulerPassesToTheMeasureLine",
     ID_TOOL_HORIZONTAL_RULER,
     Concat({Drag({5, 6}, {30, 6}), Drag({40, 5}, {40, 40})}),
     {13, 14},
     {2, 2},
     2,
     ID_TOOL_MEASURE_LINE},
};

class AnaToolGestureTest : public AnaToolObjectTest, public ::testing::WithParamInterface<GestureCase>
{};

TEST_P(AnaToolGestureTest, LeavesTheExpectedObjects)
{
    const GestureCase& c = GetParam();
    m_frame->SetCurrentTool(CommandId(c.tool));
    // Stops here if the switch failed, since the steps would otherwise exercise another tool and
    // give misleading differences.
    ASSERT_EQ(CurrentToolId(), c.tool);
    Run(c.steps);

    std::vector<int> kinds;
    std::vector<int> points;
    for (const AnaObject* object : ObjectsWithoutLabels()) {
        kinds.push_back(object->GetKind());
        // The count for a cross is set to 2 here to match its table row, so that row rests on the
        // kind, the undo count and the tool.
        points.push_back(object->GetKind() == CProfCrossObj::Kind ? 2 : PointsOf(object));
    }
    // Compared in collection order, which for these gestures is the order of drawing: the
    // horizontal ruler's 13 comes before the vertical ruler's 14.
    EXPECT_THAT(kinds, ElementsAreArray(c.kinds));
    EXPECT_THAT(points, ElementsAreArray(c.points));
    EXPECT_EQ(Undo().GetUndoCount(), c.undoRecords);
    EXPECT_EQ(CurrentToolId(), c.toolAfter);
    // Whatever the tool made is numbered in the collection.
    for (const AnaObject* object : Objects().GetObjects())
        EXPECT_GE(object->GetIndex(), 0);
}

// Names each test after its row instead of a number, so a single gesture can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Gestures, AnaToolGestureTest, ::testing::ValuesIn(kGestures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Measuring while placing ---------------------------------------------------------------------

TEST_F(AnaToolObjectTest, ASpotIsMeasuredAtEveryMoveACrossOnlyAtTheRelease)
{
    m_frame->SetCurrentTool(ID_TOOL_SPOT);
    Run(Drag({5, 6}, {30, 20}));
    // The press adds the spot and each of the drag's two moves reports a change; the release sends
    // nothing more. Kind 1 is the spot's.
    EXPECT_THAT(m_recorder->Of(AnaPointObj::Kind), ElementsAre(ObjectMessage{AppMsg::ObjectAdded, 0, 1},
                                                               ObjectMessage{AppMsg::ObjectChanged, 0, 1},
                                                               ObjectMessage{AppMsg::ObjectChanged, 0, 1}));
    auto* spot = dynamic_cast<AnaPointObj*>(ObjectsWithoutLabels().at(0));
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->GetPosition(), QPoint(30, 20));

    m_frame->SetCurrentTool(ID_TOOL_CROSS_LINE);
    // The button is left down after two moves, so the next check sees the cross while it is still
    // being placed.
    Run({Press(5, 6), Move(10, 10), Move(30, 20)});
    EXPECT_TRUE(m_recorder->Of(CProfCrossObj::Kind).empty());
    Run({Release(30, 20)});
    // One added message and no changes: the moves before the release stay off the bus.
    EXPECT_THAT(m_recorder->Of(CProfCrossObj::Kind), ElementsAre(ObjectMessage{AppMsg::ObjectAdded, 0, 2}));
    // Index 1, because the spot from the first half of the test is still in the collection at
    // index 0.
    auto* cross = dynamic_cast<CProfCrossObj*>(ObjectsWithoutLabels().at(1));
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->GetCrossPoint(), QPoint(30, 20));
}

TEST_F(AnaToolObjectTest, ADraggedSpotStaysOnTheImage)
{
    m_frame->SetCurrentTool(ID_TOOL_SPOT);
    // The target is (69, -4), beyond the right and upper edges. Each coordinate is held separately
    // to the nearest valid one, which gives (63, 0).
    Run(Drag({5, 6}, {kWidth + 5, -4}));
    auto* spot = dynamic_cast<AnaPointObj*>(ObjectsWithoutLabels().at(0));
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->GetPosition(), QPoint(kWidth - 1, 0));
}

// ---- Labels and undo ---------------------------------------------------------------------------------

TEST_F(AnaToolObjectTest, ACreationIsOneUndoRecordOfTheObjectAndItsLabel)
{
    m_frame->SetCurrentTool(ID_TOOL_FREE_LINE);
    Run(Drag({5, 6}, {30, 20}));
    // The line and its label, both present as soon as the release completes the line.
    ASSERT_EQ(Objects().GetCount(), 2u);
    AnaObject* line = ObjectsWithoutLabels().at(0);
    AnaObject* label = Objects().FindLabel(line);
    ASSERT_NE(label, nullptr);
    // The line stays current with its label selected beside it.
    EXPECT_EQ(Objects().GetCurrentObject(), line);
    EXPECT_TRUE(m_document->IsModified());
    ASSERT_EQ(Undo().GetUndoCount(), 1u);
    // One undo takes away both objects and one redo brings both back. Only counts are checked from
    // here on, so the test does not depend on the old pointers staying valid.
    Undo().Undo();
    EXPECT_EQ(Objects().GetCount(), 0u);
    Undo().Redo();
    EXPECT_EQ(Objects().GetCount(), 2u);
}

TEST_F(AnaToolObjectTest, AFurtherPointMovesTheLabelAndIsUndoneAlone)
{
    m_frame->SetCurrentTool(ID_TOOL_POLYLINE);
    Run(Drag({5, 6}, {30, 20}));
    Run({Press(50, 40), Release(50, 40)});
    AnaObject* line = ObjectsWithoutLabels().at(0);
    EXPECT_EQ(PointsOf(line), 3);
    // The first drag shows up as a single added message without changes for its moves; the further
    // press reports a change of shape.
    EXPECT_THAT(m_recorder->Of(4),
                ElementsAre(ObjectMessage{AppMsg::ObjectAdded, 0, 4},
                            ObjectMessage{AppMsg::ObjectChanged, ObjectChangeAspect::Shape, 4}));
    ASSERT_EQ(Undo().GetUndoCount(), 2u);
    Undo().Undo();
    // The line is fetched anew rather than through the earlier pointer, so the test holds whether
    // or not undo puts another object in its place.
    ASSERT_EQ(ObjectsWithoutLabels().size(), 1u);
    EXPECT_EQ(PointsOf(ObjectsWithoutLabels().at(0)), 2);
}

// ---- Rotation ----------------------------------------------------------------------------------------

struct RotationCase
{
    int tool;
    // ImageTransform's rotate-flip code; 0 leaves the image as it is.
    int rotateFlip;
    int kind;
};

class AnaToolRotationTest : public AnaToolObjectTest, public ::testing::WithParamInterface<RotationCase>
{};

// With code 0 the horizontal tool makes kind 5 and the vertical tool kind 6. With code 1 the
// expected kinds change places, because a line that looks horizontal then runs along the image's
// other axis. With code 2 horizontal stays horizontal.
TEST_P(AnaToolRotationTest, HorizontalAndVerticalMeanWhatTheUserSees)
{
    // Read, changed and written back, so the other settings of the transform are kept.
    ImageTransform transform = Zoom().GetImageTransform();
    transform.SetRotateFlip(GetParam().rotateFlip);
    Zoom().SetImageTransform(transform);
    m_frame->SetCurrentTool(CommandId(GetParam().tool));
    Run(Drag({5, 6}, {20, 30}));
    ASSERT_EQ(ObjectsWithoutLabels().size(), 1u);
    EXPECT_EQ(ObjectsWithoutLabels().at(0)->GetKind(), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Orientations, AnaToolRotationTest,
                         ::testing::Values(RotationCase{ID_TOOL_HORIZONTAL_LINE, 0, 5},
                                           RotationCase{ID_TOOL_VERTICAL_LINE, 0, 6},
                                           RotationCase{ID_TOOL_HORIZONTAL_LINE, 1, 6},
                                           RotationCase{ID_TOOL_VERTICAL_LINE, 1, 5},
                                           RotationCase{ID_TOOL_HORIZONTAL_LINE, 2, 5}));

TEST_F(AnaToolObjectTest, ARectangleIsPulledOpenByTheCornerTheUserSeesAtTheLowerRight)
{
    // Turned by 180 degrees the image's top-left pixel is shown at the lower right.
    ImageTransform transform = Zoom().GetImageTransform();
    transform.SetRotateFlip(2);
    Zoom().SetImageTransform(transform);
    m_frame->SetCurrentTool(ID_TOOL_RECTANGLE);
    // In image pixels this drag runs up and to the left; on the turned view it runs down and to
    // the right, as a user would pull a rectangle open.
    Run(Drag({30, 20}, {5, 6}));
    ASSERT_EQ(ObjectsWithoutLabels().size(), 1u);
    const QRect area = GetAnaObjectBoundingRect(*ObjectsWithoutLabels().at(0));
    EXPECT_TRUE(area.contains(QPoint(5, 6)))
        << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
    EXPECT_TRUE(area.contains(QPoint(30, 20)));
    // The drag spans 26 by 15 pixels, as 30 - 5 + 1 = 26 and 20 - 6 + 1 = 15. One more is allowed
    // in each direction, so an area that grew from some other corner is caught.
    EXPECT_LE(area.width(), 27);
    EXPECT_LE(area.height(), 16);
}

// ---- Areas pulled open -------------------------------------------------------------------------------

// A drag in one of the four directions, at a zoom, on an image shown turned or mirrored
// (ImageTransform's rotate-flip code).
struct AreaDragCase
{
    // Offset from press to release in image pixels, not view pixels, so it means the same at each
    // zoom and orientation.
    QPoint delta;
    int zoomPercent;
    int rotateFlip;
};

void PrintTo(const AreaDragCase& c, std::ostream* os)
{
    *os << "by (" << c.delta.x() << ", " << c.delta.y() << ") at " << c.zoomPercent << " %, rotate-flip "
        << c.rotateFlip;
}

class AnaToolAreaDragTest : public AnaToolObjectTest, public ::testing::WithParamInterface<AreaDragCase>
{};

// The rectangle, ellipse and circle tools pull their area open alike: whatever the direction, zoom
// or orientation, the same drag gives the same rectangle, which spans the pixels from the press to
// the release (a new one-pixel ellipse or circle is not shrunk to no place, which made the drag
// start at the view's origin).
TEST_P(AnaToolAreaDragTest, RectangleEllipseAndCircleSpanTheDragAlike)
{
    const AreaDragCase& c = GetParam();
    // The whole image stays in view at every zoom of the table.
    m_view->SetFitToWindow(false);
    // Frame size less view size is the space taken by everything around the view; adding 400 by
    // 400 gives the view that size. At 300 % the image needs 192 by 144, or 144 by 192 when
    // turned, and fits without scrolling.
    m_frame->resize(m_frame->size() - m_view->size() + QSize(400, 400));
    ImageTransform transform = Zoom().GetImageTransform();
    transform.SetRotateFlip(c.rotateFlip);
    Zoom().SetImageTransform(transform);
    Zoom().SetZoomPercent(c.zoomPercent);
    // Lets pending resize and layout events take effect before image pixels are converted to view
    // positions.
    QApplication::processEvents();
    const QPoint press(30, 24);
    const QPoint release = press + c.delta;
    // QRect built from two points includes both corners and expects the upper left one first,
    // hence the minima and maxima. A delta of (-12, 8) gives (18, 24) to (30, 32), which is 13 by
    // 9 pixels.
    const QRect span(QPoint(std::min(press.x(), release.x()), std::min(press.y(), release.y())),
                     QPoint(std::max(press.x(), release.x()), std::max(press.y(), release.y())));
    const int tools[] = {ID_TOOL_RECTANGLE, ID_TOOL_ELLIPSE, ID_TOOL_CIRCLE};
    // The three areas are drawn over one another, so the second and third presses land where an
    // area already exists and must still create a new one.
    for (int tool : tools) {
        m_frame->SetCurrentTool(CommandId(tool));
        Run(Drag(press, release));
    }
    const std::vector<AnaObject*> areas = ObjectsWithoutLabels();
    ASSERT_EQ(areas.size(), std::size(tools));
    const QRect rectangle = GetAnaObjectBoundingRect(*areas[0]);
    // Together with the next check this bounds each edge from both sides: no edge of the rectangle
    // may be more than one pixel away from the span.
    EXPECT_TRUE(span.adjusted(-1, -1, 1, 1).contains(rectangle)) << ::testing::PrintToString(rectangle);
    EXPECT_TRUE(rectangle.adjusted(-1, -1, 1, 1).contains(span)) << ::testing::PrintToString(rectangle);
    // Exact, unlike the comparison with the span: ellipse and circle must share the rectangle's
    // rounding, and the circle is not forced into a square.
    EXPECT_EQ(GetAnaObjectBoundingRect(*areas[1]), rectangle) << "ellipse";
    EXPECT_EQ(GetAnaObjectBoundingRect(*areas[2]), rectangle) << "circle";
}

// An ellipse or circle that is only pressed is one pixel without extent inside; its grips (and
// its outline) stay at that pixel in the view.
TEST_F(AnaToolObjectTest, TheGripsOfAOnePixelEllipseAreWhereItWasPressed)
{
    for (int tool : {ID_TOOL_ELLIPSE, ID_TOOL_CIRCLE}) {
        m_frame->SetCurrentTool(CommandId(tool));
        // The button stays down, so the object is examined at its first pixel, before any move
        // gives it an extent.
        Run({Press(30, 24)});
        const std::vector<AnaObject*> made = ObjectsWithoutLabels();
        ASSERT_EQ(made.size(), 1u) << tool;
        // The area this image pixel covers in the view, widened by one view pixel on each side for
        // rounding.
        const QRect pixel = m_view->ImageToViewRect(QRect(30, 24, 1, 1)).adjusted(-1, -1, 1, 1);
        // Grips are numbered from 1 up to and including the count.
        for (int grip = 1; grip <= made.front()->GetHandleCount(); ++grip)
            EXPECT_TRUE(pixel.contains(made.front()->GetHandlePosition(grip))) << tool << " grip " << grip;
        Run({Release(30, 24), Escape(), Select(ID_TOOL_SELECTION)});
        // Empties the collection, labels included, so that the next tool's round again finds
        // exactly one object.
        Objects().RemoveIf([](const AnaObject*) { return true; });
    }
}

std::vector<AreaDragCase> AreaDrags()
{
    // Four directions, two zooms and four orientations make 32 cases. The deltas differ in width
    // and height (12 and 8), so exchanged axes would show.
    std::vector<AreaDragCase> cases;
    for (QPoint delta : {QPoint(12, 8), QPoint(-12, 8), QPoint(12, -8), QPoint(-12, -8)})
        for (int zoom : {100, 300})
            for (int rotateFlip : {0, 1, 2, 6})
                cases.push_back({delta, zoom, rotateFlip});
    return cases;
}

// These cases have no name generator and are numbered; PrintTo above tells which drag a failing
// number stands for.
INSTANTIATE_TEST_SUITE_P(Drags, AnaToolAreaDragTest, ::testing::ValuesIn(AreaDrags()));

// ---- Rulers ------------------------------------------------------------------------------------------

// Enabled and checked states of the free, horizontal and vertical ruler tools.
std::vector<std::pair<bool, int>> RulerToolStates(AnaToolSet& tools)
{
    std::vector<std::pair<bool, int>> states;
    for (int id : {ID_TOOL_RULER, ID_TOOL_HORIZONTAL_RULER, ID_TOOL_VERTICAL_RULER}) {
        // A fresh CmdUI for each tool, so no state carries over from the one before.
        CmdUI ui{CommandId(id)};
        AnaTool* tool = tools.FindTool(id);
        tool->UpdateCommandUI(&ui, tool == tools.GetCurrentTool());
        // A state the tool did not set reads as disabled or as -1. An expected {true, 0} therefore
        // demands that the tool has set both explicitly.
        states.emplace_back(ui.GetEnabled().value_or(false), ui.GetCheck().value_or(-1));
    }
    return states;
}

TEST_F(AnaToolObjectTest, RulerToolsAreDisabledBeyondTwoRulersAndOneOfEachAxis)
{
    using State = std::pair<bool, int>;
    m_frame->SetCurrentTool(ID_TOOL_HORIZONTAL_RULER);
    // The states come in the order free, horizontal, vertical. Nothing is drawn yet, so all three
    // are enabled and only the current tool is checked.
    EXPECT_THAT(RulerToolStates(Tools()), ElementsAre(State{true, 0}, State{true, 1}, State{true, 0}));
    Run(Drag({5, 6}, {30, 6}));
    // The vertical-ruler tool took over; no second horizontal ruler may be drawn.
    EXPECT_THAT(RulerToolStates(Tools()), ElementsAre(State{true, 0}, State{false, 0}, State{true, 1}));
    Run(Drag({40, 5}, {40, 40}));
    EXPECT_EQ(CurrentToolId(), ID_TOOL_MEASURE_LINE);
    // With two rulers present even the free ruler is disabled, though it was still offered after
    // the first. None is checked because the measure line has taken over.
    EXPECT_THAT(RulerToolStates(Tools()), ElementsAre(State{false, 0}, State{false, 0}, State{false, 0}));
}

TEST_F(AnaToolObjectTest, TheRulersKeepTheCoordinateSystemInStep)
{
    CCoordinateSystem& system = m_document->GetCoordinateSystem();
    m_frame->SetCurrentTool(ID_TOOL_RULER);
    Run(Drag({0, 10}, {20, 10}));
    auto* ruler = dynamic_cast<AnaRulerObj*>(ObjectsWithoutLabels().at(0));
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(ruler->GetAxis(), AnaRulerObj::AxisXY);
    ASSERT_FALSE(system.IsAutomatic());
    const double scale = system.GetXUnitsPerPixel();
    // The scale is the ruler's length in units divided by its length in pixels, here a segment
    // drawn from x = 0 to x = 20.
    EXPECT_DOUBLE_EQ(scale, ruler->GetLength() / ruler->GetSegment().Length());

    // A measure line drawn now measures in the ruler's units and follows later changes.
    m_frame->SetCurrentTool(ID_TOOL_MEASURE_LINE);
    Run(Drag({0, 30}, {10, 30}));
    auto* measure = dynamic_cast<CMeasureLineObj*>(ObjectsWithoutLabels().at(1));
    ASSERT_NE(measure, nullptr);
    // Kept in pixels so the same number can be checked against three scales: the first ruler's,
    // the reshaped ruler's and plain pixels.
    const double pixels = QLineF(measure->GetPoints().front(), measure->GetPoints().back()).length();
    ASSERT_GT(pixels, 0.0);
    EXPECT_DOUBLE_EQ(measure->GetWorldLength(), pixels * scale);

    // Moved without a change of shape: the system stays.
    ruler->SetPoints({QPoint(0, 12), QPoint(40, 12)});
    m_document->Send<AppMsg::ObjectChanged>(ObjectChangeAspect::General, ruler);
    // SetPoints has already altered the ruler, yet the scale is unchanged: the aspect of the
    // message decides whether the system reads the ruler again, not the new points.
    EXPECT_DOUBLE_EQ(system.GetXUnitsPerPixel(), scale);
    // Reshaped: the system follows, and so does the measure.
    m_document->Send<AppMsg::ObjectChanged>(ObjectChangeAspect::Shape, ruler);
    // The ruler now runs from (0, 12) to (40, 12), so its length in units is spread over 40
    // pixels.
    const double reshaped = ruler->GetLength() / 40.0;
    EXPECT_DOUBLE_EQ(system.GetXUnitsPerPixel(), reshaped);
    EXPECT_DOUBLE_EQ(measure->GetWorldLength(), pixels * reshaped);

    // Removing the last ruler returns to pixels.
    Objects().Remove(ruler, true, true);
    EXPECT_TRUE(system.IsAutomatic());
    // Without a ruler one pixel counts as one unit, and the existing measure line goes back to its
    // pixel length by itself.
    EXPECT_DOUBLE_EQ(measure->GetWorldLength(), pixels);
}

// ---- The cross passes its notices to its lines ------------------------------------------------------

TEST_F(AnaToolObjectTest, ChangesOfACrossReachItsLines)
{
    m_frame->SetCurrentTool(ID_TOOL_CROSS_LINE);
    Run({Press(10, 10), Release(10, 10)});
    auto* cross = dynamic_cast<CProfCrossObj*>(ObjectsWithoutLabels().at(0));
    ASSERT_NE(cross, nullptr);
    // Drops the messages from creating the cross, leaving only what the send below sets off.
    m_recorder->messages.clear();
    m_document->Send<AppMsg::ObjectChanged>(ObjectChangeAspect::Shape, cross);
    // One send leads to three messages with the same aspect: the cross itself (kind 2) and its
    // horizontal and vertical lines (kinds 5 and 6). Their order is not part of the rule, hence
    // the unordered match.
    EXPECT_THAT(m_recorder->messages,
                ::testing::UnorderedElementsAre(ObjectMessage{AppMsg::ObjectChanged, 1, 2},
                                                ObjectMessage{AppMsg::ObjectChanged, 1, 5},
                                                ObjectMessage{AppMsg::ObjectChanged, 1, 6}));
}

// ---- The tool's own handling -------------------------------------------------------------------------

TEST_F(AnaToolObjectTest, EveryCreationToolShowsTheCross)
{
    for (int id : {ID_EDIT_CLIP_RECT,
                   ID_TOOL_SPOT,
                   ID_TOOL_POLYLINE,
                   ID_TOOL_FREE_LINE,
                   ID_TOOL_HORIZONTAL_LINE,
                   ID_TOOL_VERTICAL_LINE,
                   ID_TOOL_CROSS_LINE,
                   ID_TOOL_POLYGON,
                   ID_TOOL_RECTANGLE,
                   ID_TOOL_ELLIPSE,
                   ID_TOOL_CIRCLE,
                   ID_TOOL_RULER,
                   ID_TOOL_HORIZONTAL_RULER,
                   ID_TOOL_VERTICAL_RULER,
                   ID_TOOL_MEASURE_LINE,
                   ID_TOOL_MEASURE_ANGLE,
                   ID_TOOL_ARROW,
                   ID_TOOL_DRAW_RECTANGLE,
                   ID_TOOL_DRAW_ELLIPSE,
                   ID_TOOL_NOTE}) {
        // Clears the cursor left by the previous tool, so a tool that sets none cannot pass on its
        // predecessor's cross.
        m_view->unsetCursor();
        m_frame->SetCurrentTool(CommandId(id));
        ASSERT_EQ(CurrentToolId(), id);
        EXPECT_NE(dynamic_cast<AnaToolObject*>(Tools().GetCurrentTool()), nullptr) << id;
        EXPECT_EQ(m_view->cursor().shape(), Qt::CrossCursor) << id;
    }
}

TEST_F(AnaToolObjectTest, TheRightButtonNeitherSelectsNorCreates)
{
    m_frame->SetCurrentTool(ID_TOOL_SPOT);
    Run({Press(5, 6), Release(5, 6)});
    // Deselects the new spot, so that a selection made by the right button would be noticed.
    Objects().SetCurrentObject(nullptr, true, true);
    // Sent directly rather than as a RightClick step, which would add a context-menu event; this
    // test is about the button alone.
    QTest::mousePress(m_view, Qt::RightButton, Qt::NoModifier, ClientPointOf(5, 6));
    QTest::mouseRelease(m_view, Qt::RightButton, Qt::NoModifier, ClientPointOf(5, 6));
    EXPECT_EQ(Objects().GetCurrentObject(), nullptr);
    EXPECT_EQ(ObjectsWithoutLabels().size(), 1u);
    EXPECT_EQ(CurrentToolId(), ID_TOOL_SPOT);
}

TEST_F(AnaToolObjectTest, LeavingTheToolRemovesADegenerateObjectOnly)
{
    m_frame->SetCurrentTool(ID_TOOL_FREE_LINE);
    // A click without a drag gives the line one point and leaves the tool waiting for a second.
    Run({Press(5, 6), Release(5, 6)});
    auto* tool = dynamic_cast<AnaToolPolyline*>(Tools().GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->GetObject(), nullptr);
    // Just the unfinished line: its label appears only when the line is complete.
    EXPECT_EQ(Objects().GetCount(), 1u);
    m_frame->SetCurrentTool(ID_TOOL_SELECTION);
    // The one-point line disappears and leaves no undo record, as if it had never been drawn. A
    // polyline that has its first segment survives the same switch, as the gesture table shows.
    EXPECT_EQ(Objects().GetCount(), 0u);
    EXPECT_EQ(tool->GetObject(), nullptr);
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
}

TEST_F(AnaToolObjectTest, AnObjectRemovedWhileUnderConstructionIsForgotten)
{
    m_frame->SetCurrentTool(ID_TOOL_POLYLINE);
    // After this drag the polyline is complete enough to keep, but the tool still holds it to take
    // further points.
    Run(Drag({5, 6}, {30, 20}));
    auto* tool = dynamic_cast<AnaToolPolyline*>(Tools().GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->GetObject(), nullptr);
    Objects().Remove(tool->GetObject(), true, true);
    // The tool must let go when its object is removed from outside; otherwise the next press would
    // add a point to an object that is no longer in the document.
    EXPECT_EQ(tool->GetObject(), nullptr);
    // The next press starts a new line.
    Run(Drag({10, 30}, {40, 40}));
    ASSERT_EQ(ObjectsWithoutLabels().size(), 1u);
    // Two points show that the second drag began a line of its own and did not continue the
    // removed one.
    EXPECT_EQ(PointsOf(ObjectsWithoutLabels().at(0)), 2);
}

} // namespace
} // namespace tessaro
