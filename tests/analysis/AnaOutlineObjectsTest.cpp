// The point-list objects (AnaBaseLineObj, AnaLineObj) and the rectangle outlines (AnaRectObj,
// AnaClipRectObj) as objects of an owner: their rectangles, hit tests, handles and constrained
// drags, moves refused off the image, records written and read back (and refused when hostile),
// grips under a rotated view, and the clip rectangle's drawing and flags.
#include "AnaObjectTestSupport.h"

#include "analysis/AnaClipRectObj.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectRecord.h"
#include "analysis/AnaRectObj.h"
#include "common/QtPrinters.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"

#include <QImage>
#include <QPainter>

#include <climits>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::TestObjectOwner;

// An owner whose current thermogram is a 64 x 48 image and whose view may be rotated.
class ImageOwner : public TestObjectOwner
{
public:
    // The zoom goes both to the base owner and to the transform, so that the two agree on the
    // scale of the view.
    explicit ImageOwner(int zoom = 1) : TestObjectOwner(zoom), m_thermo(CThermo::Create(64, 48))
    {
        transform.SetImageSize(64, 48);
        transform.SetScale(zoom, 1);
    }
    // The raw pointer stays owned by m_thermo and must not be used once the owner is gone.
    CThermo* GetThermo() override { return m_thermo.Get(); }
    const ImageTransform& GetImageTransform() override { return transform; }

    // Public so that a test can rotate the view. GetImageTransform hands out a reference to this
    // member, so callers see the change without a new owner.
    ImageTransform transform{64, 48};

private:
    CThermoPtr m_thermo;
};

// A line whose closing and keyboard constraints the test chooses.
class TestLine : public AnaLineObj
{
public:
    // The base constructor runs before m_closed is set, and a virtual call made in it would not
    // reach the overrides below. Nothing worked out there can depend on the chosen closing.
    TestLine(AnaObjectOwner* owner, std::vector<QPoint> points, bool closed = false)
        : AnaLineObj(owner, 0, 3, std::move(points)), m_closed(closed)
    {}
    bool IsClosed() const override { return m_closed; }
    bool IsHorizontalConstraint() const override { return shift; }
    bool IsVerticalConstraint() const override { return ctrl; }

    // shift keeps the neighbour's y and ctrl keeps its x; with both set the point lands on the
    // neighbour itself.
    bool shift = false;
    bool ctrl = false;

private:
    bool m_closed;
};

// Writes the object's block under `key` and reads it back into `target`.
template <class Object>
void RoundTrip(const AnaObject& source, Object& target)
{
    CStreamMemory memory;
    // Save writes the block but not its key, so the key has to go in first.
    memory.WriteKey("record");
    ASSERT_TRUE(source.Save(memory));
    memory.Rewind();
    CString key;
    // Load expects the stream to stand behind the key. A failed ASSERT leaves this helper but not
    // the calling test, which then goes on with an unloaded target.
    ASSERT_TRUE(memory.ReadKey(key));
    target.Load(memory);
}

// The rectangle spans whole pixels: points 0 and 9 give a width of 10. SetPoints has to refresh
// both the rectangle and the degenerate flag, and coinciding points still give a rectangle of one
// pixel, not an empty one.
TEST(AnaBaseLineObj, RectIsTheBoundingBoxOfThePoints)
{
    TestObjectOwner owner;
    TestLine line(&owner, {{0, 0}, {9, 4}});
    EXPECT_EQ(line.GetRect(), QRect(0, 0, 10, 5));
    EXPECT_FALSE(line.TestAttribute(AnaObject::AttrDegenerate));
    line.SetPoints({{3, 3}, {3, 3}});
    EXPECT_TRUE(line.TestAttribute(AnaObject::AttrDegenerate));
    EXPECT_EQ(line.GetRect(), QRect(3, 3, 1, 1));
}

// QRect's right and bottom are inclusive: left 10 and width 20 end at pixel 29, top 20 and height
// 20 at pixel 39. Taking the corners as pixels lets the same rectangle come back from the two
// points.
TEST(AnaBaseLineObj, ARectangleGivesItsTwoCornerPixels)
{
    TestObjectOwner owner;
    AnaLineObj line(&owner, 2, 3, QRect(10, 20, 20, 20));
    EXPECT_EQ(line.GetPoints(), (std::vector<QPoint>{{10, 20}, {29, 39}}));
    EXPECT_EQ(line.GetRect(), QRect(10, 20, 20, 20));
    EXPECT_EQ(line.GetIndex(), 2);
}

// (50, 50) is 50 away from both segments of the open outline, so it misses. The closed one gains
// the diagonal back to (0, 0), and (60, 40) lies in the triangle because its x is greater than its
// y.
TEST(AnaBaseLineObj, OpenOutlinesAreHitNearTheirSegmentsClosedOnesInside)
{
    TestObjectOwner owner;
    TestLine open(&owner, {{0, 0}, {100, 0}, {100, 100}});
    TestLine closed(&owner, {{0, 0}, {100, 0}, {100, 100}}, true);
    int distance = -1;
    EXPECT_FALSE(open.HitTest(QPoint(50, 50), distance));
    EXPECT_TRUE(closed.HitTest(QPoint(60, 40), distance));
    EXPECT_TRUE(open.HitTest(QPoint(50, 5), distance));
    EXPECT_EQ(distance, 5);
}

// Handles count from 1 and sit half a zoomed pixel in: at zoom 4, pixel 10 starts at 40 and has
// its centre at 42. The anchor works out to (30, 18).
TEST(AnaBaseLineObj, HandlesSitOnThePixelCentresAtTheZoom)
{
    TestObjectOwner owner(4);
    TestLine line(&owner, {{1, 2}, {10, 2}, {10, 8}});
    ASSERT_EQ(line.GetHandleCount(), 3);
    EXPECT_EQ(line.GetHandlePosition(1), QPoint(6, 10));
    EXPECT_EQ(line.GetHandlePosition(3), QPoint(42, 34));
    EXPECT_EQ(line.HitTestHandle(QPoint(42, 34), true), 3);
    // The same position gives 0, the result for no grip, when the flag is false.
    EXPECT_EQ(line.HitTestHandle(QPoint(42, 34), false), 0);
    EXPECT_EQ(line.GetHandleCursor(2), Qt::SizeFDiagCursor);
    // The anchor is the mean of the handles.
    EXPECT_EQ(line.GetAnchorPoint(), QPoint((6 + 42 + 42) / 3, (10 + 10 + 34) / 3));
}

// One combination of the two constraints, with the place where a point aimed at (30, 40) must end
// when its neighbour is (10, 20).
struct ConstraintCase
{
    bool shift;
    bool ctrl;
    QPoint expected;
};

TEST(AnaBaseLineObj, DraggedAndAppendedPointsFollowTheKeyboardConstraints)
{
    const ConstraintCase cases[] = {
        {false, false, {30, 40}}, {true, false, {30, 20}}, {false, true, {10, 40}}, {true, true, {10, 20}}};
    for (const ConstraintCase& c : cases) {
        ImageOwner owner;
        // The dragged point starts at (5, 5), so the move by (25, 35) aims it at (30, 40) before
        // the constraints apply.
        TestLine line(&owner, {{10, 20}, {5, 5}});
        line.shift = c.shift;
        line.ctrl = c.ctrl;
        // MoveHandle takes the number by reference because a rectangle's grip can change during a
        // drag. A point of a line keeps its number.
        int handle = 2;
        // Handle 2's neighbour is point 1; the drag moves it by (25, 35) from its start.
        ASSERT_TRUE(line.MoveHandle(handle, QPoint(5, 5), QPoint(100, 100), QPoint(125, 135)));
        EXPECT_EQ(line.GetPoints()[1], c.expected) << c.shift << c.ctrl;
        EXPECT_EQ(handle, 2);

        // An appended point obeys the same constraints, with the point before it as the neighbour,
        // and so gives the same results as the drag.
        TestLine appended(&owner, {{10, 20}});
        appended.shift = c.shift;
        appended.ctrl = c.ctrl;
        EXPECT_EQ(appended.AppendPoint(QPoint(30, 40)), 2);
        EXPECT_EQ(appended.GetPoints()[1], c.expected);
    }
}

// A move is the difference of its last two arguments applied to the rectangle given first. When it
// would leave the outline off the 64 x 48 image, it returns false and both the points and the
// rectangle must stay as they were.
TEST(AnaBaseLineObj, MovesAndDragsOffTheImageAreRefused)
{
    ImageOwner owner;
    TestLine line(&owner, {{10, 10}, {20, 10}});
    const QRect start = line.GetRect();
    EXPECT_TRUE(line.MoveBy(start, QPoint(0, 0), QPoint(5, 3)));
    EXPECT_EQ(line.GetPoints(), (std::vector<QPoint>{{15, 13}, {25, 13}}));
    EXPECT_EQ(line.GetRect(), QRect(15, 13, 11, 1));
    const QRect moved = line.GetRect();
    // The left end would land at x = 215, far beyond the image's last column, 63.
    EXPECT_FALSE(line.MoveBy(moved, QPoint(0, 0), QPoint(200, 0)));
    EXPECT_EQ(line.GetPoints(), (std::vector<QPoint>{{15, 13}, {25, 13}}));
    EXPECT_EQ(line.GetRect(), moved);
    // Partly on the image is accepted.
    EXPECT_TRUE(line.MoveBy(moved, QPoint(0, 0), QPoint(45, 0)));

    // A line reaching into the image from outside: dragging its inner end out is refused.
    int handle = 2;
    TestLine dragged(&owner, {{-5, -5}, {10, 10}});
    // The drag takes the inner end to (-100, -100), so the whole segment would lie above and left
    // of the image.
    EXPECT_FALSE(dragged.MoveHandle(handle, QPoint(10, 10), QPoint(0, 0), QPoint(-110, -110)));
    EXPECT_EQ(dragged.GetPoints()[1], QPoint(10, 10));
    EXPECT_EQ(dragged.GetRect(), QRect(-5, -5, 16, 16));
}

TEST(AnaBaseLineObj, LinePixelsAndNearestPoint)
{
    TestObjectOwner owner;
    TestLine line(&owner, {{0, 0}, {3, 0}});
    std::vector<QPoint> pixels;
    // The clip is three pixels wide, so the line's last pixel at x = 3 drops out.
    line.CollectLinePixels(QRect(0, 0, 3, 1), pixels);
    EXPECT_EQ(pixels, (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}}));
    AnaNearestPoint nearest;
    line.GetNearestPoint(QPointF(2, 5), nearest);
    EXPECT_EQ(nearest.point, QPointF(2, 0));
    EXPECT_TRUE(nearest.pixelCenters);
}

TEST(AnaBaseLineObj, RecordKeepsPointsAndMarkers)
{
    TestObjectOwner owner;
    TestLine line(&owner, {{1, 2}, {30, 2}, {30, 20}});
    line.SetIndex(4);
    line.AddMarker(3);
    line.AddMarker(17);
    // The copy starts without points, markers or the index 4, so whatever matches afterwards came
    // from the record.
    TestLine copy(&owner, {});
    RoundTrip(line, copy);
    EXPECT_EQ(copy.GetPoints(), line.GetPoints());
    EXPECT_EQ(copy.GetRect(), line.GetRect());
    EXPECT_EQ(copy.GetMarkerPositions(), (std::vector<int>{3, 17}));
    EXPECT_EQ(copy.GetIndex(), 4);
    CString key;
    CString text;
    int state = -1;
    // The command is offered with and without markers; the state tells the cases apart, 0 with
    // markers and 2 without.
    EXPECT_TRUE(copy.GetContextCommand(AnaLineObj::CommandClearCursors, key, text, state));
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(copy.GetContextCommand(1016, key, text, state));
    // A line without markers stores none and reads back without any.
    TestLine plain(&owner, {{0, 0}, {5, 5}});
    // The copy still holds the markers 3 and 17 here, so loading must clear the old ones even
    // though the record has none.
    RoundTrip(plain, copy);
    EXPECT_EQ(copy.GetMarkerCount(), 0u);
    EXPECT_TRUE(copy.GetContextCommand(AnaLineObj::CommandClearCursors, key, text, state));
    EXPECT_EQ(state, 2);
}

// A position that cannot be decoded has to stop the load with a format exception, and so does a
// missing one. The decoder itself reports failure by returning false.
TEST(AnaBaseLineObj, HostilePositionsFailTheRead)
{
    const QByteArray cases[] = {QByteArray(12, '\0'), QByteArray(8, '\0'), QByteArray(17, '\0')};
    for (const QByteArray& position : cases) {
        std::vector<QPoint> points{{7, 7}, {8, 8}};
        EXPECT_FALSE(AnaBaseLineObj::DecodePoints(position, points));
        // The caller's two points are still there after the failed decode.
        EXPECT_EQ(points.size(), 2u);
        CStreamMemory memory;
        // The block is put together by hand to hold bytes of a bad length. BeginBlock also writes
        // the name, which ReadKey takes off again before Load.
        memory.BeginBlock("record");
        memory.WriteBin("position", position);
        memory.EndBlock();
        memory.Rewind();
        CString key;
        ASSERT_TRUE(memory.ReadKey(key));
        TestObjectOwner owner;
        TestLine line(&owner, {});
        EXPECT_THROW(line.Load(memory), CFormatException) << position.size();
    }
    // A record without any position fails too.
    CStreamMemory memory;
    memory.BeginBlock("record");
    memory.WriteInt("index", 1);
    memory.EndBlock();
    memory.Rewind();
    CString key;
    ASSERT_TRUE(memory.ReadKey(key));
    TestObjectOwner owner;
    TestLine line(&owner, {});
    EXPECT_THROW(line.Load(memory), CFormatException);
}

// The point-list objects of every family read from outside: a coordinate past the stored bound
// (on either axis, either sign, up to the integer limits) or more points than the class allows
// fail the read with the format error, before the object takes the points (its points and rect
// stay as they were). Points on the bound itself read.
TEST(AnaBaseLineObj, StoredPointsOutsideTheBoundsFailTheReadBeforeTheObjectTakesThem)
{
    // The bound is inclusive on both sides: -bound and bound read, one step further does not.
    constexpr int bound = AnaObject::MaxStoredCoordinate;
    const char* kinds[] = {"histogram_rect", "histogram_polygon", "draw_arrow",      "draw_rect",
                           "ruler",          "measure_line",      "profile_polyline"};
    struct Case
    {
        const char* name;
        std::vector<QPoint> points;
        bool reads;
    };
    // Each row has three points, a count that the first row shows to be readable, so a refusal
    // comes from the coordinate. INT_MAX matters because bounding edges lie one past the largest
    // point, a sum that an int cannot hold.
    const std::vector<Case> cases = {
        {"on the bound", {{-bound, -bound}, {bound, bound}, {0, bound}}, true},
        {"x past the bound", {{0, 0}, {bound + 1, 3}, {4, 4}}, false},
        {"y past the negative bound", {{0, 0}, {3, -bound - 1}, {4, 4}}, false},
        {"x at the integer top", {{0, 0}, {INT_MAX, 0}, {4, 4}}, false},
        {"y at the integer bottom", {{INT_MIN, 2}, {0, INT_MIN}, {4, 4}}, false},
    };
    TestObjectOwner owner;
    for (const char* kind : kinds) {
        const AnaObjectClassInfo* info = FindAnaObjectClass(CString(kind));
        ASSERT_NE(info, nullptr) << kind;
        // Each class gets its own copy of the table, since the rows added below depend on its
        // point limit.
        std::vector<Case> table = cases;
        // One point more than the class allows (its own count must read).
        std::unique_ptr<AnaObject> probe = info->Create(&owner, 0);
        // The cast to a reference throws if a listed class is not a point list, so a wrong entry
        // in kinds cannot pass unnoticed.
        const int cap = dynamic_cast<AnaBaseLineObj&>(*probe).GetMaxStoredPoints();
        std::vector<QPoint> many(std::size_t(cap) + 1);
        // Points are laid out in rows of 50, for example i = 123 gives (23, 2). Coordinates stay
        // small, so the count alone decides whether the record reads.
        for (std::size_t i = 0; i < many.size(); ++i)
            many[i] = QPoint(int(i % 50), int(i / 50));
        table.push_back({"one point over the cap", many, false});
        // The row above holds its own copy of the points, so removing one here affects just the
        // row at the limit.
        many.pop_back();
        table.push_back({"as many points as the cap", many, true});
        for (const Case& c : table) {
            // A fresh object for each row keeps an earlier load from influencing the next.
            std::unique_ptr<AnaObject> object = info->Create(&owner, 0);
            auto& line = dynamic_cast<AnaBaseLineObj&>(*object);
            // Known points to compare with after a refusal: a load that stored points before
            // checking them would overwrite these.
            line.SetPoints({{5, 6}, {9, 8}, {5, 8}});
            const QRect rect = line.GetRect();
            CStreamMemory memory;
            memory.BeginBlock(kind);
            memory.WriteBin("position", AnaBaseLineObj::EncodePoints(c.points));
            memory.EndBlock();
            memory.Rewind();
            CString key;
            ASSERT_TRUE(memory.ReadKey(key));
            if (c.reads) {
                EXPECT_NO_THROW(object->Load(memory)) << kind << ": " << c.name;
                EXPECT_EQ(line.GetPoints(), c.points) << kind << ": " << c.name;
                continue;
            }
            EXPECT_THROW(object->Load(memory), CFormatException) << kind << ": " << c.name;
            EXPECT_EQ(line.GetPoints(), (std::vector<QPoint>{{5, 6}, {9, 8}, {5, 8}}))
                << kind << ": " << c.name;
            EXPECT_EQ(line.GetRect(), rect) << kind << ": " << c.name;
        }
    }
}

// A polygon area of many points: its bounding rectangle, handles, anchor, label box and hit test
// each convert every point to the view a bounded number of times, not once per handle (counted,
// not timed).
TEST(AnaHistObj, APolygonOfManyPointsConvertsEachPointABoundedNumberOfTimes)
{
    // Counts conversions through either view function and then passes them on, so the polygon gets
    // the same coordinates as from the plain owner.
    struct CountingOwner : TestObjectOwner
    {
        QPoint ImageToViewPixel(const QPoint& point) override
        {
            ++conversions;
            return TestObjectOwner::ImageToViewPixel(point);
        }
        QPoint ImageToView(const QPoint& point) override
        {
            ++conversions;
            return TestObjectOwner::ImageToView(point);
        }
        long long conversions = 0;
    } owner;
    constexpr int count = 1000;
    std::vector<QPoint> points;
    for (int i = 0; i < count; ++i) // a star: every vertex has long sides, so a rotation grip exists
        points.emplace_back(i % 2 ? 300 + i / 4 : 100 + i / 3, i % 2 ? 50 : 250);
    AnaHistObj polygon(&owner, points);
    // Without this check the limits below could hold merely because the object had kept few
    // points.
    ASSERT_TRUE(polygon.IsPolygon());
    // Resets the counter before the operation, so each result covers that one call.
    const auto conversionsOf = [&](const auto& operation) {
        owner.conversions = 0;
        operation();
        return owner.conversions;
    };
    QImage image(64, 64, QImage::Format_ARGB32);
    // Declared after the image so that it is destroyed first; a painter must not outlive what it
    // paints on.
    QPainter painter(&image);
    int distance = 0;
    // The limit is ten conversions per point, 10,000 here. Converting the whole list again for
    // each of the 1000 handles would take 1,000,000.
    EXPECT_LE(conversionsOf([&] { polygon.GetBoundingRect(); }), 10 * count);
    EXPECT_LE(conversionsOf([&] { polygon.DrawHandles(painter, Qt::white); }), 10 * count);
    EXPECT_LE(conversionsOf([&] { polygon.HitTestHandle(QPoint(5, 5), true); }), 10 * count);
    EXPECT_LE(conversionsOf([&] { polygon.GetAnchorPoint(); }), 10 * count);
    EXPECT_LE(conversionsOf([&] { polygon.HitTest(QPoint(5, 5), distance); }), 10 * count);
}

TEST(AnaRectObj, RecordStoresTheCornerPixelsAndTheScanDirection)
{
    TestObjectOwner owner;
    AnaRectObj rect(&owner, 0, 8, QRect(QPoint(10, 20), QPoint(29, 39)));
    rect.SetVerticalScan(true);
    EXPECT_EQ(rect.GetPoints(), (std::vector<QPoint>{{10, 20}, {29, 39}}));
    // Starts with a different rectangle, so the expected one can come only from the record.
    AnaRectObj copy(&owner, 0, 8, QRect(0, 0, 2, 2));
    RoundTrip(rect, copy);
    EXPECT_EQ(copy.GetRect(), QRect(10, 20, 20, 20));
    EXPECT_TRUE(copy.GetVerticalScan());
}

// Unlike the point-list handles, these sit on the outer view pixels of the rectangle. At zoom 2,
// pixels 10 to 19 cover view pixels 20 to 39, which puts grip 5 at (20, 20) and grip 4 at (39,
// 39).
TEST(AnaRectObj, EightGripsOnTheRectangleAndSwapsWhileDragging)
{
    TestObjectOwner owner(2);
    AnaRectObj rect(&owner, 0, 8, QRect(10, 10, 10, 10));
    ASSERT_EQ(rect.GetHandleCount(), 8);
    EXPECT_EQ(rect.GetHandlePosition(5), QPoint(20, 20));
    EXPECT_EQ(rect.GetHandlePosition(4), QPoint(39, 39));
    EXPECT_EQ(rect.GetHandleCursor(1), Qt::SizeVerCursor);
    EXPECT_EQ(rect.GetHandleCursor(2), Qt::SizeBDiagCursor);
    EXPECT_EQ(rect.GetHandleCursor(6), Qt::SizeHorCursor);
    // The top-left grip dragged past the right edge continues as the top-right grip.
    int handle = 5;
    // The view distance (30, 10) is (15, 5) in image pixels at zoom 2, so the corner goes to (25,
    // 15). That is past the right edge at 20: the edges swap to 20 and 25, and the last pixel
    // column is 24.
    EXPECT_TRUE(rect.MoveHandle(handle, QPoint(20, 20), QPoint(20, 20), QPoint(50, 30)));
    EXPECT_EQ(handle, 2);
    EXPECT_EQ(rect.GetRect(), QRect(QPoint(20, 15), QPoint(24, 19)));
    // The stored corner points must follow the swap too, because the record is written from them.
    EXPECT_EQ(rect.GetPoints(), (std::vector<QPoint>{{20, 15}, {24, 19}}));
}

TEST(AnaRectObj, GripsUnderARotatedViewKeepTheirPlaceAndCursor)
{
    ImageOwner owner;
    owner.transform.SetRotateFlip(1);
    AnaRectObj rect(&owner, 0, 8, QRect(10, 10, 10, 10));
    // The image's left edge is shown at the top: its grip shows the vertical sizing cursor.
    EXPECT_EQ(rect.ViewHandle(6), 8);
    // The cursor follows the grip's place in the view, not its number in the image: unrotated,
    // grip 6 has the horizontal cursor.
    EXPECT_EQ(rect.GetHandleCursor(6), Qt::SizeVerCursor);
    // Under rotation the starting grip is the image grip that the view shows at its bottom right,
    // number 4 there.
    EXPECT_EQ(rect.ViewHandle(rect.DragStartHandle()), 4);
}

TEST(AnaRectObj, HitTestsOfRectanglesEllipsesAndPolygons)
{
    TestObjectOwner owner;
    int distance = -1;
    // Three pixels are too narrow to hit easily, so the test area is widened to columns 8 to 14.
    AnaRectObj narrow(&owner, 0, 8, QRect(10, 10, 3, 30));
    EXPECT_TRUE(narrow.HitTest(QPoint(8, 20), distance));
    EXPECT_FALSE(narrow.HitTest(QPoint(7, 20), distance));
    AnaRectObj ellipse(&owner, 0, 9, QRect(0, 0, 101, 51));
    // A marker value: a hit at the exact centre of an ellipse leaves the distance alone, so a
    // caller has to initialise it before the call.
    distance = 77;
    EXPECT_TRUE(ellipse.HitTest(QPoint(50, 25), distance));
    EXPECT_EQ(distance, 77);
    EXPECT_FALSE(ellipse.HitTest(QPoint(95, 45), distance));
    // A polygon has one grip per point instead of the eight of a rectangle.
    AnaRectObj polygon(&owner, 11, std::vector<QPoint>{{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    EXPECT_TRUE(polygon.HitTest(QPoint(20, 20), distance));
    EXPECT_FALSE(polygon.HitTest(QPoint(60, 20), distance));
    EXPECT_EQ(polygon.GetHandleCount(), 4);
    EXPECT_FALSE(polygon.TestAttribute(AnaObject::AttrDegenerate));
    // Two distinct points are enough for a line but enclose no area, so a polygon made of them is
    // degenerate.
    AnaRectObj twoPoints(&owner, 11, std::vector<QPoint>{{0, 0}, {40, 0}});
    EXPECT_TRUE(twoPoints.TestAttribute(AnaObject::AttrDegenerate));
    AnaRectObj flat(&owner, 0, 8, QRect(0, 0, 1, 1));
    EXPECT_TRUE(flat.TestAttribute(AnaObject::AttrDegenerate));
}

TEST(AnaRectObj, NearestPointsOnRectanglesAndEllipses)
{
    TestObjectOwner owner;
    AnaNearestPoint nearest;
    AnaRectObj rect(&owner, 0, 8, QRect(10, 10, 10, 10));
    rect.GetNearestPoint(QPointF(15, 0), nearest);
    EXPECT_EQ(nearest.point, QPointF(15, 10));
    // The pixel corners are (0, 0) and (100, 50), so the centre is (50, 25). A point straight to
    // the right of it maps to the end of the axis at x = 100.
    AnaRectObj ellipse(&owner, 0, 9, QRect(0, 0, 101, 51));
    ellipse.GetNearestPoint(QPointF(300, 25), nearest);
    EXPECT_NEAR(nearest.point.x(), 100.0, 1e-9);
    EXPECT_NEAR(nearest.point.y(), 25.0, 1e-9);
}

// The clip rectangle is a temporary mark: saving reports false, cloning gives null, and inverting
// lets a second drawing remove the first without a saved background.
TEST(AnaClipRectObj, IsNeitherStoredNorCopiedAndDrawsByInverting)
{
    ImageOwner owner;
    AnaClipRectObj clip(&owner, QRect(4, 4, 8, 6));
    EXPECT_FALSE(clip.TestAttribute(AnaObject::AttrPersistent));
    EXPECT_FALSE(clip.TestAttribute(AnaObject::AttrCopyable));
    CStreamMemory memory;
    EXPECT_FALSE(SaveAnaObject(clip, memory));
    EXPECT_EQ(clip.Clone(&owner), nullptr);

    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 40));
    // QImage shares its pixels until one side is written to, so painting on image leaves this copy
    // as it was.
    const QImage before = image;
    {
        // The inner scope ends the painter before the image is compared and before another painter
        // opens on it.
        QPainter painter(&image);
        clip.Draw(painter, 0, true);
    }
    EXPECT_EQ(image, before) << "drawn without label: untouched";
    {
        QPainter painter(&image);
        clip.Draw(painter, 0, false);
    }
    // Each channel becomes 255 minus its value: 10, 200, 40 turn into 245, 55, 215. The pixel (1,
    // 1) lies outside the rectangle and keeps its colour.
    EXPECT_EQ(image.pixelColor(6, 6), QColor(245, 55, 215));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(10, 200, 40));
    {
        QPainter painter(&image);
        // Inverting again restores the picture, so drawings must come in pairs; an odd number
        // leaves the mark visible.
        clip.Draw(painter, 0, false);
    }
    EXPECT_EQ(image, before) << "drawn twice: as before";
    EXPECT_TRUE(clip.GrabMarkedPicture().isNull()) << "no palette scale: nothing to copy";
}

} // namespace
} // namespace tessaro
