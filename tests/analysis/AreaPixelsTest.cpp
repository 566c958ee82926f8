// Which pixels rectangles, ellipses and polygons cover, checked against hand-counted shapes, and
// the pixel region builder's result independent of the thread count.
#include "analysis/AreaPixels.h"
#include "analysis/AreaPixelRegion.h"
#include "filters/PixelMask.h"
#include "platform/norvaly/CThermo.h"
#include "tests/common/TestImages.h"

#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>

#include <set>
#include <string>

namespace tessaro {
namespace {

// The covered pixels drawn as rows of '#' and '.', for the rectangle `frame`.
std::string Picture(const std::vector<PixelSpan>& spans, const QRect& frame)
{
    // A set of (x, y) pairs, so a pixel covered by two spans is drawn once and the order of the
    // spans does not matter.
    std::set<std::pair<int, int>> covered;
    for (const PixelSpan& span : spans)
        for (int x = span.x0; x < span.x1; ++x)
            covered.insert({x, span.y});
    std::string text;
    // The bottom and right of a QRect are its last row and column, hence the comparison with <=
    // here and below.
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        for (int x = frame.left(); x <= frame.right(); ++x)
            text += covered.count({x, y}) ? '#' : '.';
        text += '\n';
    }
    return text;
}

// A clip rectangle far larger than the shapes, so that clipping plays no part in the results.
const QRect kLarge(-1000, -1000, 4000, 4000);

// A pixel centre lies at a half coordinate. For 4 by 4 the centre of the ellipse is (2, 2) with
// radius 2, and the corner pixel at (0.5, 0.5) has a squared distance of 4.5, above 4, so the four
// corners drop out and 12 remain. For 3 by 3 the corner has 2 against 2.25 and stays. A rectangle
// without width covers nothing.
TEST(AreaPixelsTest, EllipsesCoverThePixelsWhoseCentreLiesInside)
{
    const struct
    {
        QRect rect;
        std::int64_t count;
    } cases[] = {
        {QRect(0, 0, 1, 1), 1},  {QRect(0, 0, 2, 2), 4},  {QRect(0, 0, 3, 3), 9},  {QRect(0, 0, 4, 4), 12},
        {QRect(0, 0, 5, 5), 21}, {QRect(0, 0, 6, 2), 12}, {QRect(3, 7, 5, 5), 21}, {QRect(0, 0, 0, 5), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpanPixelCount(EllipseSpans(c.rect, kLarge)), c.count)
            << c.rect.width() << "x" << c.rect.height();
    EXPECT_EQ(Picture(EllipseSpans(QRect(0, 0, 5, 5), kLarge), QRect(0, 0, 5, 5)), ".###.\n"
                                                                                   "#####\n"
                                                                                   "#####\n"
                                                                                   "#####\n"
                                                                                   ".###.\n");
    EXPECT_EQ(Picture(EllipseSpans(QRect(0, 0, 7, 3), kLarge), QRect(0, 0, 7, 3)), ".#####.\n"
                                                                                   "#######\n"
                                                                                   ".#####.\n");
}

TEST(AreaPixelsTest, PolygonsCoverThePixelsWhoseCentreLiesInside)
{
    // In row 0 the slanted edge is at x 3.5 for y 0.5, so the centres 0.5, 1.5 and 2.5 are inside,
    // while 3.5 lies on the edge and is left out. In row 3 the edge passes through the only
    // candidate, at 0.5, and the row stays empty.
    const std::vector<QPoint> triangle{{0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(Picture(PolygonSpans(triangle, kLarge), QRect(0, 0, 4, 4)), "###.\n"
                                                                          "##..\n"
                                                                          "#...\n"
                                                                          "....\n");
    // A rectangle given as a polygon covers the same pixels as the rectangle.
    const std::vector<QPoint> box{{2, 1}, {6, 1}, {6, 4}, {2, 4}};
    EXPECT_EQ(PolygonSpans(box, kLarge), RectangleSpans(QRect(2, 1, 4, 3), kLarge));
    // Even-odd: the inner square of a self-overlapping outline is left out.
    const std::vector<QPoint> ring{{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0},
                                   {2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}};
    EXPECT_EQ(SpanPixelCount(PolygonSpans(ring, kLarge)), 36 - 4);
    // Two points enclose no area, so there are no spans.
    EXPECT_TRUE(PolygonSpans({{0, 0}, {5, 5}}, kLarge).empty());
}

TEST(AreaPixelsTest, ShapesAreClippedToTheImage)
{
    const QRect image(0, 0, 10, 8);
    // The rectangle spans x -3 to 2 and y 6 to 10. Inside the image only columns 0 to 2 and rows 6
    // and 7 are left.
    EXPECT_EQ(SpanPixelCount(RectangleSpans(QRect(-3, 6, 6, 5), image)), 3 * 2);
    // The visible part is the lower right 3 by 3 block of the 5 by 5 ellipse drawn above, with its
    // missing corner at the bottom right. Clipping therefore cuts the finished shape and does not
    // fit a new ellipse into the image.
    EXPECT_EQ(Picture(EllipseSpans(QRect(-2, -2, 5, 5), image), QRect(0, 0, 3, 3)), "###\n"
                                                                                    "###\n"
                                                                                    "##.\n");
    const std::vector<PixelSpan> spans = PolygonSpans({{-5, -5}, {20, -5}, {20, 20}, {-5, 20}}, image);
    EXPECT_EQ(SpanPixelCount(spans), 80);
    // Going through a region and back must give equal spans, including their order.
    EXPECT_EQ(SpansFromRegion(RegionFromSpans(spans), image), spans);
}

// Accepts the pixels whose temperature is at least the limit.
class AtLeast final : public PixelMask
{
public:
    explicit AtLeast(double limit) : m_limit(limit) {}
    class Data final : public PixelInData
    {
    public:
        // Does not own the image, which has to outlive the prepared data.
        const CThermo* thermo = nullptr;
    };
    std::unique_ptr<PixelInData> CreatePixelInData(const CThermo& thermo) const override
    {
        // Counts the preparations, which must happen once for a region and not once for each
        // thread or pixel. The counter is mutable since this method is const.
        ++prepared;
        auto data = std::make_unique<Data>();
        data->thermo = &thermo;
        return data;
    }
    bool IsPixelIn(const PixelInData* data, const QPoint& pixel) const override
    {
        // The cast is unchecked, so the data must come from CreatePixelInData of this class.
        return static_cast<const Data*>(data)->thermo->D(pixel.x(), pixel.y()) >= m_limit;
    }
    bool IsUnrestricted() const override { return false; }
    CString GetPersistID() const override { return CString(); }
    mutable int prepared = 0;

protected:
    void SaveImpl(IOStream&) const override {}
    bool LoadImpl(IIStream&, const CString&) override { return false; }

private:
    double m_limit;
};

TEST(AreaPixelRegionTest, TheRegionHoldsTheAcceptedOutlinePixelsWhateverTheThreadCount)
{
    const CThermoPtr thermo =
        test::TemperatureImage(300, 200, [](int x, int y) { return double((x * 7 + y * 13) % 50); });
    const std::vector<PixelSpan> outline = EllipseSpans(QRect(10, 5, 270, 180), thermo->GetImageRect());
    const AtLeast mask(25.0);
    std::vector<PixelSpan> single;
    {
        // The limit to one thread holds only while this object lives. The block ends its scope so
        // that the second region is built without it.
        tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        single = AreaPixelRegion(*thermo, outline, thermo->GetImageRect(), mask).GetSpans();
    }
    const AreaPixelRegion parallel(*thermo, outline, thermo->GetImageRect(), mask);
    EXPECT_EQ(parallel.GetSpans(), single);
    std::int64_t expected = 0;
    for (const PixelSpan& span : outline)
        for (int x = span.x0; x < span.x1; ++x)
            expected += thermo->D(x, span.y) >= 25.0 ? 1 : 0;
    EXPECT_EQ(SpanPixelCount(parallel.GetSpans()), expected);
    // Two regions were built with this mask, one preparation each, also for the parallel one.
    EXPECT_EQ(mask.prepared, 2);
}

TEST(AreaPixelRegionTest, AnEmptyOutlinePreparesNothingAndTheViewRegionIsCachedPerTransform)
{
    const CThermoPtr thermo = test::TemperatureImage(20, 10, test::Constant(30.0));
    const AtLeast mask(0.0);
    AreaPixelRegion empty(*thermo, {}, thermo->GetImageRect(), mask);
    EXPECT_EQ(mask.prepared, 0);
    EXPECT_TRUE(empty.GetRegion().isEmpty());

    // Half outside the image: only the clipped pixels are tested.
    AreaPixelRegion block(*thermo, RectangleSpans(QRect(15, 2, 10, 3), thermo->GetImageRect()),
                          thermo->GetImageRect(), mask);
    // The rectangle covers columns 15 to 24, of which 15 to 19 are in the image: 5 columns by 3
    // rows. The limit of 0 accepts every pixel of the constant image.
    EXPECT_EQ(SpanPixelCount(block.GetSpans()), 15);
    ImageTransform transform(20, 10);
    transform.SetScale(2, 1);
    const QRegion* first = &block.GetDrawingRegion(transform);
    // Scale 2 doubles the place and size of the clipped block: (15, 2) with 5 by 3 becomes (30, 4)
    // with 10 by 6.
    EXPECT_EQ(first->boundingRect(), QRect(30, 4, 10, 6));
    // The same address for the same transform shows that the stored region is returned. After the
    // change of scale below, the rectangle must follow, so the stored one may not be reused.
    EXPECT_EQ(&block.GetDrawingRegion(transform), first);
    transform.SetScale(3, 1);
    EXPECT_EQ(block.GetDrawingRegion(transform).boundingRect(), QRect(45, 6, 15, 9));
    QRegion border;
    EXPECT_TRUE(block.GetBorderRegion(transform, border));
    EXPECT_EQ(border.boundingRect(), QRect(45, 6, 15, 9));
}

} // namespace
} // namespace tessaro
