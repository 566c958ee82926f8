// The standard display zoom of an image size at a display scale.
#include "platform/norvaly/ImageStandardZoom.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(ImageStandardZoomTest, MagnifiesSmallImagesByWholeFactorsAndReducesLargeOnes)
{
    struct Case
    {
        QSize size;
        double scale;
        double zoom;
    };
    // The scale multiplies the whole factor: 240x320 is doubled, then 2 * 1.5 = 3.0. 300x200 gets
    // 2.0 just like 320x240. An empty size gives 1.0, and a scale of -2.0 gives the same result as
    // 1.0.
    const Case cases[] = {
        {QSize(640, 480), 1.0, 1.0}, {QSize(320, 240), 1.0, 2.0},   {QSize(160, 120), 1.0, 4.0},
        {QSize(300, 200), 1.0, 2.0}, {QSize(1280, 1024), 1.0, 0.5}, {QSize(240, 320), 1.5, 3.0},
        {QSize(640, 480), 1.5, 1.5}, {QSize(0, 0), 1.0, 1.0},       {QSize(320, 240), -2.0, 2.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetImageStandardZoom(c.size, c.scale), c.zoom)
            << c.size.width() << "x" << c.size.height() << " at " << c.scale;
}

} // namespace
} // namespace tessaro
