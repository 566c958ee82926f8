// The shared outline geometry of point-list and rectangle objects: bounding edges, outline hit
// tests (open and closed), keyboard constraints, line pixels, label boxes beside lines and
// rectangles, the rectangle grips with their view numbering and the edge swaps while dragging.
#include "analysis/AnaOutlineGeometry.h"
#include "common/QtPrinters.h"
#include "platform/dravune/ImageTransform.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(AnaOutlineGeometry, BoundingEdgesReachOnePastTheLargestPoint)
{
    EXPECT_EQ(BoundingEdgesOfPoints({{0, 0}, {9, 4}}), (AnaEdges{0, 0, 10, 5}));
    EXPECT_EQ(BoundingEdgesOfPoints({{9, 4}, {0, 0}}), (AnaEdges{0, 0, 10, 5}));
    EXPECT_EQ(BoundingEdgesOfPoints({}), (AnaEdges{}));
}

TEST(AnaOutlineGeometry, CoincidingPointsAreDegenerate)
{
    EXPECT_TRUE(ArePointsDegenerate({{3, 3}, {3, 3}}));
    EXPECT_TRUE(ArePointsDegenerate({{3, 3}}));
    EXPECT_TRUE(ArePointsDegenerate({}));
    EXPECT_FALSE(ArePointsDegenerate({{3, 3}, {4, 3}}));
}

TEST(AnaOutlineGeometry, OpenPolylineIsNotClosedByItsGap)
{
    const std::vector<QPoint> points{{0, 0}, {100, 0}, {100, 100}};
    int distance = -1;
    EXPECT_FALSE(HitTestOutline(points, false, 5, QPoint(50, 50), distance));
    EXPECT_EQ(distance, 50);
    EXPECT_TRUE(HitTestOutline(points, true, 5, QPoint(60, 40), distance));
    EXPECT_TRUE(HitTestOutline(points, false, 5, QPoint(50, 4), distance));
    EXPECT_EQ(distance, 4);
    EXPECT_FALSE(HitTestOutline(points, false, 5, QPoint(50, 6), distance));
    EXPECT_FALSE(HitTestOutline({{1, 1}}, false, 5, QPoint(1, 1), distance));
}

TEST(AnaOutlineGeometry, ConstraintsKeepTheNeighboursCoordinates)
{
    const QPoint neighbour(10, 20);
    const QPoint target(30, 40);
    EXPECT_EQ(ConstrainPoint(target, neighbour, true, false), QPoint(30, 20));
    EXPECT_EQ(ConstrainPoint(target, neighbour, false, true), QPoint(10, 40));
    EXPECT_EQ(ConstrainPoint(target, neighbour, true, true), QPoint(10, 20));
    EXPECT_EQ(ConstrainPoint(target, neighbour, false, false), target);
}

TEST(AnaOutlineGeometry, LinePixelsIncludeTheLastPointAndFollowTheClip)
{
    EXPECT_EQ(CollectPolylinePixels({{0, 0}, {3, 0}}, QRect(0, 0, 10, 10)),
              (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(CollectPolylinePixels({{0, 0}, {3, 0}}, QRect(0, 0, 3, 1)),
              (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}}));
    // Two segments: the shared corner is reported once, by the second segment.
    EXPECT_EQ(CollectPolylinePixels({{0, 0}, {2, 0}, {2, 2}}, QRect(0, 0, 10, 10)),
              (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}));
}

TEST(AnaOutlineGeometry, OutlineOutsideTheImageOnlyWhenNoSegmentMeetsIt)
{
    const QRect image(0, 0, 100, 80);
    EXPECT_FALSE(IsOutlineOutside({{-10, 10}, {10, 10}}, false, image));
    EXPECT_TRUE(IsOutlineOutside({{-10, 10}, {-5, 50}}, false, image));
    EXPECT_TRUE(IsOutlineOutside({{5, 5}}, false, image));
    // The closing segment of a closed outline crosses the image.
    EXPECT_TRUE(IsOutlineOutside({{-10, -10}, {-10, 200}, {-20, 200}}, false, image));
    EXPECT_FALSE(IsOutlineOutside({{-10, -10}, {200, 90}, {-20, 200}}, true, image));
}

TEST(AnaOutlineGeometry, NearestOutlinePointPrefersTheFirstSegmentOnTies)
{
    const CGeoPoint nearest = NearestPointOnOutline({{0, 0}, {10, 0}, {10, 10}}, false, CGeoPoint(4, 3));
    EXPECT_DOUBLE_EQ(nearest.x, 4.0);
    EXPECT_DOUBLE_EQ(nearest.y, 0.0);
    const CGeoPoint corner = NearestPointOnOutline({{0, 0}, {10, 0}, {10, 10}}, false, CGeoPoint(12, -2));
    EXPECT_DOUBLE_EQ(corner.x, 10.0);
    EXPECT_DOUBLE_EQ(corner.y, 0.0);
}

TEST(AnaOutlineGeometry, LabelOfAHorizontalLineSitsBesideItsCentre)
{
    const int w = 20;
    const int h = 10;
    const std::vector<QPoint> line{{100, 100}, {200, 100}};
    const QRect box = LineLabelBox(line, w, h, QRect(0, 0, 400, 300));
    // Side +1 of a left-to-right line is below it (y grows downwards), (h + 6) / 2 away.
    EXPECT_EQ(box.center().x(), 150);
    EXPECT_EQ(box.top() + box.height() / 2, 100 + (h + 6) / 2);
    EXPECT_EQ(box.size(), QSize(2 * (w / 2 + 1) + 1, 2 * (h / 2 + 1) + 1));
    // Near the bottom edge of the view the label goes to the other side.
    const std::vector<QPoint> low{{100, 295}, {200, 295}};
    const QRect above = LineLabelBox(low, w, h, QRect(0, 0, 400, 300));
    EXPECT_EQ(above.top() + above.height() / 2, 295 - (h + 6) / 2);
    EXPECT_TRUE(LineLabelBox({}, w, h, QRect(0, 0, 400, 300)).isNull());
}

TEST(AnaOutlineGeometry, GripNumbersAndCellsAreInverse)
{
    const QPoint cells[9] = {{1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {0, 0}, {0, 1}, {0, 2}, {1, 0}};
    for (int handle = 0; handle <= 8; ++handle) {
        if (handle > 0) {
            EXPECT_EQ(HandleToGrid(handle), cells[handle]) << handle;
        }
        EXPECT_EQ(GridToHandle(cells[handle].x(), cells[handle].y()), handle);
    }
}

TEST(AnaOutlineGeometry, ViewGripsFollowTheOrientation)
{
    ImageTransform plain(640, 480);
    for (int handle = 1; handle <= 8; ++handle)
        EXPECT_EQ(ViewHandleOf(handle, plain), handle);
    EXPECT_EQ(DragStartHandleOf(plain), 4);
    ImageTransform rotated(640, 480);
    rotated.SetRotateFlip(1);
    // The image's left edge is shown at the top: its middle grip is the view's top-middle grip.
    EXPECT_EQ(ViewHandleOf(6, rotated), 8);
    const int shownBottomRight = DragStartHandleOf(rotated);
    EXPECT_EQ(ViewHandleOf(shownBottomRight, rotated), 4);
}

struct HandleDragCase
{
    int handle;
    QPoint to;
    int expectedHandle;
    AnaEdges expected;
};

TEST(AnaOutlineGeometry, DraggedGripsSwapCrossedEdges)
{
    const AnaEdges start{10, 10, 20, 20};
    const HandleDragCase cases[] = {
        {5, {12, 13}, 5, {12, 13, 20, 20}}, // inside: no swap
        {5, {25, 15}, 2, {20, 15, 25, 20}}, // past the right edge
        {5, {25, 25}, 4, {20, 20, 25, 25}}, // past the right edge and below the bottom
        {5, {15, 25}, 7, {15, 20, 20, 25}}, // below the bottom only
        {1, {15, 5}, 8, {10, 5, 20, 10}},   // bottom above the top
        {8, {15, 30}, 1, {10, 20, 20, 30}}, // top below the bottom
        {3, {5, 15}, 6, {5, 10, 10, 20}},   // right left of the left
        {6, {30, 15}, 3, {20, 10, 30, 20}}, // left right of the right
        {2, {5, 15}, 5, {5, 15, 10, 20}},   // top right past the left
        {2, {5, 25}, 7, {5, 20, 10, 25}},   // ... and below the bottom
        {4, {5, 25}, 7, {5, 10, 10, 25}},   // bottom right past the left
        {4, {15, 5}, 2, {10, 5, 15, 10}},   // bottom right above the top
        {7, {25, 25}, 4, {20, 10, 25, 25}}, // bottom left past the right
        {7, {15, 5}, 5, {15, 5, 20, 10}},   // bottom left above the top
    };
    for (const HandleDragCase& c : cases) {
        AnaEdges edges = start;
        EXPECT_EQ(MoveRectHandle(edges, c.handle, c.to), c.expectedHandle) << "grip " << c.handle;
        EXPECT_EQ(edges, c.expected) << "grip " << c.handle;
    }
}

TEST(AnaOutlineGeometry, GripPositionsSitOnTheInclusiveRectangle)
{
    const AnaEdges r{10, 20, 30, 40};
    EXPECT_EQ(RectHandlePosition(r, 1), QPoint(20, 39));
    EXPECT_EQ(RectHandlePosition(r, 2), QPoint(29, 20));
    EXPECT_EQ(RectHandlePosition(r, 4), QPoint(29, 39));
    EXPECT_EQ(RectHandlePosition(r, 5), QPoint(10, 20));
    EXPECT_EQ(RectHandlePosition(r, 6), QPoint(10, 30));
    EXPECT_EQ(RectHandlePosition(r, 8), QPoint(20, 20));
}

TEST(AnaOutlineGeometry, NarrowRectanglesAreWidenedForTheHitTest)
{
    int distance = -1;
    const AnaEdges narrow{10, 10, 13, 40};
    EXPECT_TRUE(HitTestRectShape(narrow, false, QPoint(8, 20), distance));
    EXPECT_EQ(distance, 0);
    EXPECT_TRUE(HitTestRectShape(narrow, false, QPoint(14, 20), distance));
    EXPECT_FALSE(HitTestRectShape(narrow, false, QPoint(7, 20), distance));
    EXPECT_FALSE(HitTestRectShape(narrow, false, QPoint(15, 20), distance));
    const AnaEdges wide{10, 10, 15, 40};
    EXPECT_FALSE(HitTestRectShape(wide, false, QPoint(9, 20), distance));
    EXPECT_TRUE(HitTestRectShape(wide, false, QPoint(12, 20), distance));
    EXPECT_EQ(distance, 2);
}

TEST(AnaOutlineGeometry, EllipseHitTestAtTheCentreAndOnTheAxes)
{
    const AnaEdges ellipse{0, 0, 100, 50};
    int distance = 77;
    EXPECT_TRUE(HitTestRectShape(ellipse, true, QPoint(50, 25), distance));
    EXPECT_EQ(distance, 77); // the centre leaves the distance unchanged
    EXPECT_TRUE(HitTestRectShape(ellipse, true, QPoint(50, 5), distance));
    EXPECT_EQ(distance, 5);
    EXPECT_TRUE(HitTestRectShape(ellipse, true, QPoint(90, 25), distance));
    EXPECT_FALSE(HitTestRectShape(ellipse, true, QPoint(95, 45), distance));
    // An ellipse of no width is widened to 4 pixels, whose centre is hit but nothing far from it.
    EXPECT_FALSE(HitTestRectShape(AnaEdges{20, 0, 20, 50}, true, QPoint(30, 25), distance));
}

TEST(AnaOutlineGeometry, NearestEllipsePointLiesOnTheEllipse)
{
    const CGeoPoint right = NearestPointOnEllipse(AnaEdges{0, 0, 100, 50}, CGeoPoint(200, 25));
    EXPECT_NEAR(right.x, 100.0, 1e-9);
    EXPECT_NEAR(right.y, 25.0, 1e-9);
    const CGeoPoint top = NearestPointOnEllipse(AnaEdges{0, 0, 100, 50}, CGeoPoint(50, -30));
    EXPECT_NEAR(top.x, 50.0, 1e-9);
    EXPECT_NEAR(top.y, 0.0, 1e-9);
}

TEST(AnaOutlineGeometry, RectangleLabelsGoInsideOrToTheRoomierSide)
{
    const AnaEdges image{0, 0, 400, 300};
    const int w = 20;
    const int h = 10;
    const int m = 4;
    // A big rectangle holds its label in its centre.
    EXPECT_EQ(RectLabelBox({100, 100, 200, 200}, image, w, h, m), QRect(140, 145, 20, 10));
    // A small rectangle in the upper half: the label goes below it (more room there).
    const QRect below = RectLabelBox({100, 50, 110, 55}, image, w, h, m);
    EXPECT_EQ(below.center().x(), 104);
    EXPECT_GE(below.top(), 55);
    // In the lower half it goes above.
    const QRect above = RectLabelBox({100, 250, 110, 255}, image, w, h, m);
    EXPECT_LE(above.bottom(), 250);
    // At the image's top edge with no room above or below for a tall label: beside it.
    const QRect beside = RectLabelBox({0, 0, 10, 300}, image, w, h, m);
    EXPECT_GE(beside.left(), 10);
}

} // namespace
} // namespace tessaro
