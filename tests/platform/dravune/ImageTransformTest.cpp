// The image/view transform: the eight orientations against their table, pixel-area conversions at
// whole and fractional zooms, and a rectangle mapped onto a target.
#include "platform/dravune/ImageTransform.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessaro {
namespace {

// The sides differ so that an orientation which swaps the axes also changes the size; with a
// square image a missed swap would go unnoticed in the size checks.
constexpr int W = 4;
constexpr int H = 3;

// The oriented point (x, y) -> image point, as the rotate-flip table states it.
QPointF TableImagePoint(int type, QPointF p)
{
    const double x = p.x();
    const double y = p.y();
    // The odd types swap the axes. For type 1 the oriented point (1, 2) comes from image point (2,
    // 3 - 1) = (2, 2). Coordinates are continuous, running from 0 to W or H inclusive, so
    // mirroring subtracts from the full size and not from size - 1.
    switch (type) {
    case 1:
        return {y, H - x};
    case 2:
        return {W - x, H - y};
    case 3:
        return {W - y, x};
    case 4:
        return {W - x, y};
    case 5:
        return {y, x};
    case 6:
        return {x, H - y};
    case 7:
        return {W - y, H - x};
    default:
        return {x, y};
    }
}

class ImageTransformOrientationTest : public ::testing::TestWithParam<int>
{};

TEST_P(ImageTransformOrientationTest, MapsLikeTheTableAndBack)
{
    const int type = GetParam();
    ImageTransform transform(W, H);
    transform.SetRotateFlip(type);
    const QSize rotated = transform.GetRotatedSize();
    EXPECT_EQ(rotated, transform.IsAxisSwitch() ? QSize(H, W) : QSize(W, H));
    // The far corner depends on the type, since the oriented size is 3 by 4 when the axes swap.
    // The fractional point shows that nothing is rounded in the floating-point conversions.
    for (QPointF oriented :
         {QPointF(0, 0), QPointF(1, 2), QPointF(2.5, 0.5), QPointF(rotated.width(), rotated.height())}) {
        const QPointF image = TableImagePoint(type, oriented);
        const QPointF view = transform.Image2ViewF(image);
        EXPECT_NEAR(view.x(), oriented.x(), 1e-9) << "type " << type;
        EXPECT_NEAR(view.y(), oriented.y(), 1e-9) << "type " << type;
        const QPointF back = transform.View2ImageF(view);
        EXPECT_NEAR(back.x(), image.x(), 1e-9);
        EXPECT_NEAR(back.y(), image.y(), 1e-9);
    }
    // The whole image maps onto the oriented rectangle, and orientation-only mode ignores zoom.
    transform.SetScale(3, 1);
    EXPECT_EQ(transform.Image2View(QRect(0, 0, W, H)), QRect(QPoint(0, 0), rotated * 3));
    EXPECT_EQ(transform.Image2View(QRect(0, 0, W, H), ImageTransform::ModeOrientation),
              QRect(QPoint(0, 0), rotated));
}

// The range excludes its end, so the types run from 0 to 7.
INSTANTIATE_TEST_SUITE_P(AllTypes, ImageTransformOrientationTest, ::testing::Range(0, 8));

TEST(ImageTransformTest, ConvertsPixelAreasAtWholeAndFractionalZooms)
{
    struct Case
    {
        int numerator;
        int denominator;
        QRect image;
        QRect view;       // Image2View(image)
        QRect viewProbe;  // a view area ...
        QRect imageCover; // ... and the image pixels it touches
    };
    // View edges are rounded to whole pixels: at 3/2 the image pixel x = 1 spans 1.5 to 3 and
    // becomes view x = 2 with width 1. The way back takes each image pixel that is touched: at 2/1
    // the view span 3 to 5 is 1.5 to 2.5 in the image, so pixels 1 and 2 are both included.
    const Case cases[] = {
        {1, 1, QRect(1, 1, 2, 1), QRect(1, 1, 2, 1), QRect(2, 0, 1, 1), QRect(2, 0, 1, 1)},
        {2, 1, QRect(1, 1, 2, 1), QRect(2, 2, 4, 2), QRect(3, 3, 1, 1), QRect(1, 1, 1, 1)},
        {2, 1, QRect(0, 0, 4, 3), QRect(0, 0, 8, 6), QRect(3, 3, 2, 2), QRect(1, 1, 2, 2)},
        {1, 2, QRect(0, 0, 4, 2), QRect(0, 0, 2, 1), QRect(1, 0, 1, 1), QRect(2, 0, 2, 2)},
        {3, 2, QRect(1, 0, 1, 1), QRect(2, 0, 1, 2), QRect(0, 0, 2, 2), QRect(0, 0, 2, 2)},
        {150, 100, QRect(0, 0, 2, 2), QRect(0, 0, 3, 3), QRect(2, 2, 1, 1), QRect(1, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        ImageTransform transform(W, H);
        transform.SetScale(c.numerator, c.denominator);
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator);
        EXPECT_EQ(transform.Image2View(c.image), c.view);
        EXPECT_EQ(transform.View2Image(c.viewProbe), c.imageCover);
    }
}

TEST(ImageTransformTest, PointConversionsFindTheContainingPixel)
{
    ImageTransform transform(W, H);
    transform.SetScale(5, 1);
    EXPECT_EQ(transform.View2Image(QPoint(0, 0)), QPoint(0, 0));
    // At zoom 5 this is 0.8 and 1.8 in image units, cut down to pixel (0, 1). The next check lies
    // exactly on a pixel boundary and belongs to the pixel that starts there.
    EXPECT_EQ(transform.View2Image(QPoint(4, 9)), QPoint(0, 1));
    EXPECT_EQ(transform.View2Image(QPoint(5, 10)), QPoint(1, 2));
    EXPECT_EQ(transform.Image2View(QPoint(3, 2)), QPoint(15, 10));
    // Under a mirror the pixel's area starts at its other edge.
    transform.SetRotateFlip(4);
    // Type 4 mirrors x, so the last column, 3, fills view x from 0 to 5 and its area starts at 0.
    // Going back, view x = 1 is 4 - 0.2 = 3.8 in the image, which lies in pixel 3.
    EXPECT_EQ(transform.Image2View(QPoint(3, 2)), QPoint(0, 10));
    EXPECT_EQ(transform.View2Image(QPoint(1, 10)), QPoint(3, 2));
}

TEST(ImageTransformTest, ScaleKeepsItsFractionAndIgnoresNonPositiveParts)
{
    ImageTransform transform;
    transform.SetScale(150, 100);
    int numerator = 0;
    int denominator = 0;
    transform.GetScale(numerator, denominator);
    EXPECT_EQ(numerator, 150);
    EXPECT_EQ(denominator, 100);
    // One bad part is enough to refuse the whole call: the valid 5 in the second call is not taken
    // over either.
    transform.SetScale(0, 100);
    transform.SetScale(5, -1);
    transform.GetScale(numerator, denominator);
    EXPECT_EQ(numerator, 150);
    EXPECT_DOUBLE_EQ(transform.GetScaleRatioY(), 1.5);
    // No type was set before, so the 0 read back shows that 9 is not accepted, but not whether an
    // earlier type would be kept or reset.
    transform.SetRotateFlip(9);
    EXPECT_EQ(transform.GetRotateFlip(), 0);
}

TEST(ImageTransformTest, RectTransformFillsTheTarget)
{
    ImageTransform transform(640, 480);
    // The axes scale separately: 80 / 40 = 2 across and 90 / 30 = 3 down, so one image pixel
    // becomes 2 by 3.
    transform.SetRectTransform(QRect(10, 20, 40, 30), 0, QRect(100, 50, 80, 90));
    EXPECT_EQ(transform.Image2View(QRect(10, 20, 40, 30)), QRect(100, 50, 80, 90));
    EXPECT_EQ(transform.Image2View(QRect(10, 20, 1, 1)), QRect(100, 50, 2, 3));

    // Type 1 swaps the axes, so the 40 by 30 source is 30 by 40 when oriented and both factors are
    // 2.
    transform.SetRectTransform(QRect(0, 0, 40, 30), 1, QRect(0, 0, 60, 80));
    EXPECT_EQ(transform.Image2View(QRect(0, 0, 40, 30)), QRect(0, 0, 60, 80));
}

TEST(ImageTransformTest, EmptyRectanglesStayEmpty)
{
    ImageTransform transform(W, H);
    transform.SetScale(2, 1);
    EXPECT_TRUE(transform.Image2View(QRect()).isEmpty());
    // Zero width alone makes the area empty, although its height is 3; rounding outwards to
    // touched pixels must not turn it into a real area.
    EXPECT_TRUE(transform.View2Image(QRect(5, 5, 0, 3)).isEmpty());
}

} // namespace
} // namespace tessaro
