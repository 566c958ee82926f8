// Plane geometry of the core library: line stepping without the end point, segment distances and
// nearest points, sides of a line, segment-rectangle intersection, angles folded and added, and
// the square and centring helpers.
#include "platform/dravune/Geometry.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tessaro {
namespace {

// Collects the points in the order the stepping reports them, so the comparisons check direction
// as well as coverage.
std::vector<QPoint> Stepped(int x1, int y1, int x2, int y2)
{
    std::vector<QPoint> points;
    LineDDA(x1, y1, x2, y2, [&points](int x, int y) { points.emplace_back(x, y); });
    return points;
}

TEST(Geometry, LineSteppingLeavesOutTheEndPoint)
{
    EXPECT_EQ(Stepped(0, 0, 3, 0), (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(Stepped(0, 0, 0, -2), (std::vector<QPoint>{{0, 0}, {0, -1}}));
    // The major axis is x with 4 steps, and y rises by 0.5 per step. The halves go up here: 0.5
    // gives 1 and 1.5 gives 2. The end point (4, 2) is left out.
    EXPECT_EQ(Stepped(0, 0, 4, 2), (std::vector<QPoint>{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
    EXPECT_TRUE(Stepped(5, 5, 5, 5).empty());
    // One pixel per step of the major axis.
    EXPECT_EQ(Stepped(10, 10, 13, 20).size(), 10u);
}

TEST(Geometry, NearestPointsAndDistances)
{
    const CGeoSegment segment({0, 0}, {10, 0});
    EXPECT_DOUBLE_EQ(Distance(CGeoPoint(5, 3), segment), 3.0);
    // The foot of the perpendicular would fall outside the segment, so the distance is taken to
    // the end (0, 0): the root of 9 + 16 is 5, not the 4 to the unbounded line.
    EXPECT_DOUBLE_EQ(Distance(CGeoPoint(-3, 4), segment), 5.0);
    // A point inside the rectangle is taken to its border, not returned unchanged. The edge y = 0
    // is 4 away, the sides x = 0 and x = 10 are 5 away, and y = 10 is 6 away.
    const CGeoPoint onRect = TheNearestPoint(CGeoPoint(5, 4), CGeoRect(0, 0, 10, 10));
    EXPECT_DOUBLE_EQ(onRect.x, 5.0);
    EXPECT_DOUBLE_EQ(onRect.y, 0.0);
    const CGeoPoint outside = TheNearestPoint(CGeoPoint(15, 5), CGeoRect(0, 0, 10, 10));
    EXPECT_DOUBLE_EQ(outside.x, 10.0);
    EXPECT_DOUBLE_EQ(outside.y, 5.0);
}

TEST(Geometry, SidesOfALineAndThePerpendicular)
{
    const CGeoSegment rightwards({0, 0}, {10, 0});
    EXPECT_EQ(CGeoRightLine(rightwards).Side(CGeoPoint(5, 5)), 1);
    EXPECT_EQ(CGeoRightLine(rightwards).Side(CGeoPoint(5, -5)), -1);
    // The point lies past the segment's end but still on the line through it, so the side is 0.
    EXPECT_EQ(CGeoRightLine(rightwards).Side(CGeoPoint(20, 0)), 0);
    const CGeoPoint side = rightwards.CenterPerpendicular(4);
    EXPECT_DOUBLE_EQ(side.x, 5.0);
    EXPECT_DOUBLE_EQ(side.y, 4.0);
    EXPECT_EQ(CGeoRightLine(rightwards).Side(side), 1);
}

TEST(Geometry, SegmentsMeetRectanglesWhenTheyTouchOrCross)
{
    const CGeoRect rect(0, 0, 10, 10);
    EXPECT_TRUE(Intersect(CGeoSegment({-5, 5}, {15, 5}), rect));
    // A segment wholly inside crosses no edge and still counts as meeting the rectangle.
    EXPECT_TRUE(Intersect(CGeoSegment({2, 2}, {3, 3}), rect));
    // Touching the corner (10, 0) with an end point is enough.
    EXPECT_TRUE(Intersect(CGeoSegment({10, -5}, {10, 0}), rect));
    EXPECT_FALSE(Intersect(CGeoSegment({-5, -5}, {-1, 20}), rect));
    EXPECT_FALSE(Intersect(CGeoSegment({11, 0}, {20, 10}), rect));
}

TEST(Geometry, AnglesFoldIntoTheFirstQuadrantAndAdd)
{
    // The vector (-3, -4) has length 5, so its cosine is -0.6 and its sine -0.8; folding drops
    // both signs.
    const CGeoAngle down(CGeoSegment({0, 0}, {-3, -4}));
    const CGeoAngle folded = down.MapToFirstQuadrant();
    EXPECT_DOUBLE_EQ(folded.Cos(), 0.6);
    EXPECT_DOUBLE_EQ(folded.Sin(), 0.8);
    const CGeoAngle sum = CGeoAngle::FromRadians(M_PI / 6) + CGeoAngle::FromRadians(M_PI / 3);
    EXPECT_NEAR(sum.Cos(), 0.0, 1e-12);
    EXPECT_NEAR(sum.Sin(), 1.0, 1e-12);
}

TEST(Geometry, SquaresAndCentredRectangles)
{
    // The shorter side, 4, becomes the side of the square, and the spare 6 is split evenly, giving
    // the offset 3.
    EXPECT_EQ(MakeSquareRect(QRect(0, 0, 10, 4)), QRect(3, 0, 4, 4));
    EXPECT_EQ(MakeSquareRect(QRect(0, 0, 4, 10)), QRect(0, 3, 4, 4));
    // The centre coordinate replaces the old position: 50 - 10 / 2 = 45 across, and 50 - 4 / 2 =
    // 48 down in the next check. The other axis is left alone.
    EXPECT_EQ(CenterRectH(QRect(0, 0, 10, 4), 50), QRect(45, 0, 10, 4));
    EXPECT_EQ(CenterRectV(QRect(0, 0, 10, 4), 50), QRect(0, 48, 10, 4));
}

} // namespace
} // namespace tessaro
