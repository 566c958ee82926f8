// Measured areas: statistics on hand-checked images, the range of interest, the no-value marker
// for areas without a valid pixel, the bin counts, the record and the legacy binary record.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObjectRecord.h"
#include "analysis/AreaPixels.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "tests/analysis/AnaObjectTestSupport.h"
#include "tests/common/TestImages.h"

#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>

#include <cmath>
#include <cstring>

namespace tessaro {
namespace {

// Accepts the pixels whose value is at least the limit.
class AtLeastMask final : public PixelMask
{
public:
    explicit AtLeastMask(double limit) : m_limit(limit) {}
    // The per-image half of the mask: it carries the image, so the mask object itself stays
    // unchanged while pixels are tested. The image is borrowed and must outlive this data.
    class Data final : public PixelInData
    {
    public:
        const CThermo* thermo = nullptr;
    };
    std::unique_ptr<PixelInData> CreatePixelInData(const CThermo& thermo) const override
    {
        auto data = std::make_unique<Data>();
        data->thermo = &thermo;
        return data;
    }
    bool IsPixelIn(const PixelInData* data, const QPoint& p) const override
    {
        // The cast is unchecked: the data has to come from this mask's own CreatePixelInData. A
        // pixel equal to the limit is accepted.
        return static_cast<const Data*>(data)->thermo->D(p.x(), p.y()) >= m_limit;
    }
    bool IsUnrestricted() const override { return false; }
    CString GetPersistID() const override { return CString(); }

protected:
    void SaveImpl(IOStream&) const override {}
    bool LoadImpl(IIStream&, const CString&) override { return false; }

private:
    double m_limit;
};

// An owner over a thermogram with an optional range of interest.
class ImageOwner : public test::TestObjectOwner
{
public:
    // The size is taken from the parameter because the base class is built before the thermo
    // member is set.
    explicit ImageOwner(CThermoPtr image)
        : test::TestObjectOwner(1, image->GetImageRect().size()), thermo(image)
    {}
    CThermo* GetThermo() override { return thermo.Get(); }
    std::shared_ptr<PixelMask> GetRangeOfInterest() override { return range; }
    CThermoPtr thermo;
    std::shared_ptr<PixelMask> range;
};

// Runs the owner's three steps as the document does.
void Recompute(AnaHistObj& area, CThermo& image)
{
    // The order matters: the outline is fitted to the image first, then a mask that depends on
    // pixel values is brought up to date, then the statistics run over what is left. Without the
    // middle step such a mask would still describe an earlier image or outline.
    area.UpdateGeometry(image.GetImageRect());
    if (area.TestAttribute(AnaFilterObject::AttributeValueDependentMask))
        area.UpdateMask(image);
    area.Calculate(image);
}

double Value(const AnaHistObj& area, const char* id)
{
    AnaObjectValue value;
    EXPECT_TRUE(area.GetValue(CString(id), value)) << id;
    return value.value.toDouble();
}

// v(x, y) = x + 10 y on a 6 x 4 image.
CThermoPtr Ramp()
{
    // x stays below 10, so each pixel has a value of its own, from 0 to 35, and a minimum or
    // maximum tells exactly which pixel was counted.
    return test::TemperatureImage(6, 4, [](int x, int y) { return double(x + 10 * y); });
}

TEST(AnaHistObjTest, StatisticsOfARectangleAreThoseOfItsPixels)
{
    ImageOwner owner(Ramp());
    AnaHistObj area(&owner, 0, AnaHistObj::KindRect, QRect(1, 1, 3, 2)); // 11 12 13 / 21 22 23
    Recompute(area, *owner.thermo);
    EXPECT_DOUBLE_EQ(Value(area, "min"), 11.0);
    EXPECT_DOUBLE_EQ(Value(area, "max"), 23.0);
    // The sum is 102 over 6 pixels. The deviations are -6, -5, -4, 4, 5 and 6, so the largest is 6
    // and their squares add up to 154. The standard deviation divides by 6, the number of pixels,
    // not by 5.
    EXPECT_DOUBLE_EQ(Value(area, "avr"), 17.0);
    EXPECT_DOUBLE_EQ(Value(area, "mma_dev"), 6.0);
    EXPECT_NEAR(Value(area, "std_dev"), std::sqrt(154.0 / 6.0), 1e-12);
    EXPECT_DOUBLE_EQ(Value(area, "area_px"), 6.0);
    EXPECT_DOUBLE_EQ(Value(area, "area"), 6.0);
    EXPECT_DOUBLE_EQ(Value(area, "rel_area"), 100.0);
    EXPECT_FALSE(area.HasMaskedRegion());
    AnaObjectValue value;
    ASSERT_TRUE(area.GetValue(CString("area"), value));
    EXPECT_EQ(value.caption, CString("Area (px\xC2\xB2)"));
    EXPECT_EQ(value.flags, 5u);
}

// A calibrated coordinate system gives the area in its unit; the pixel count stays in pixels.
TEST(AnaHistObjTest, TheAreaIsMeasuredInTheCoordinateSystemsUnit)
{
    ImageOwner owner(Ramp());
    CCoordinateSystem system;
    // One pixel is 2 by 3 mm, so 6 pixels cover 6 * 6 = 36 square millimetres.
    ASSERT_TRUE(system.SetCoordinateSystem(2.0, 3.0, CCoordinateSystem::unitMillimeter));
    owner.coordinateSystem = &system;
    AnaHistObj area(&owner, 0, AnaHistObj::KindRect, QRect(1, 1, 3, 2));
    Recompute(area, *owner.thermo);
    EXPECT_DOUBLE_EQ(Value(area, "area"), 36.0);
    EXPECT_DOUBLE_EQ(Value(area, "area_px"), 6.0);
    AnaObjectValue value;
    ASSERT_TRUE(area.GetValue(CString("area"), value));
    EXPECT_EQ(value.caption, CString("Area (mm\xC2\xB2)"));
}

TEST(AnaHistObjTest, EllipsesAndPolygonsMeasureTheirCoveredPixels)
{
    ImageOwner owner(Ramp());
    // The 5 x 3 ellipse at (0, 0): rows .###. / ##### / .###.
    AnaHistObj ellipse(&owner, 0, AnaHistObj::KindEllipse, QRect(0, 0, 5, 3));
    Recompute(ellipse, *owner.thermo);
    // 3 + 5 + 3 pixels. The minimum is 1 because the corner pixel (0, 0) lies outside the ellipse;
    // the maximum 23 is pixel (3, 2).
    EXPECT_DOUBLE_EQ(Value(ellipse, "area_px"), 11.0);
    EXPECT_DOUBLE_EQ(Value(ellipse, "min"), 1.0);
    EXPECT_DOUBLE_EQ(Value(ellipse, "max"), 23.0);
    // The triangle (0,0) (4,0) (0,4): 0 1 2 / 10 11 / 20, rows 0..2.
    AnaHistObj triangle(&owner, {{0, 0}, {4, 0}, {0, 4}});
    Recompute(triangle, *owner.thermo);
    EXPECT_DOUBLE_EQ(Value(triangle, "area_px"), 6.0);
    // The sum is 44. Pixels cut by the slanted side are left out: 3 from row 0, 12 from row 1 and
    // 21 from row 2.
    EXPECT_DOUBLE_EQ(Value(triangle, "avr"), (0 + 1 + 2 + 10 + 11 + 20) / 6.0);
    // A rectangle reaching past the image is clipped to it.
    AnaHistObj clipped(&owner, 0, AnaHistObj::KindRect, QRect(4, 2, 10, 10));
    Recompute(clipped, *owner.thermo);
    EXPECT_EQ(clipped.GetOutlinePixelCount(), 4);
    EXPECT_DOUBLE_EQ(Value(clipped, "area_px"), 4.0);
}

// The bounds of the rows an area lists for the filters, taken without listing them, are those of
// the listed rows: for each kind, clipped, under a range of interest, and with no pixel at all.
TEST(AnaHistObjTest, TheRowSpanBoundsAreThoseOfTheListedRows)
{
    ImageOwner owner(Ramp());
    const auto listed = [](const AnaHistObj& area) {
        std::vector<FilterRowSpan> spans;
        area.GetRowSpans(spans);
        QRect bounds;
        // An empty QRect is the neutral start for united, so an area without rows yields an empty
        // rectangle. The corner form of QRect counts both ends in, which is why span.right is
        // taken as the last pixel of the span.
        for (const FilterRowSpan& span : spans)
            bounds = bounds.united(QRect(QPoint(span.left, span.y), QPoint(span.right, span.y)));
        return bounds;
    };
    struct Case
    {
        const char* what;
        std::unique_ptr<AnaHistObj> area;
        std::shared_ptr<PixelMask> range;
        QRect bounds;
    };
    Case cases[] = {
        {"ellipse", std::make_unique<AnaHistObj>(&owner, 0, AnaHistObj::KindEllipse, QRect(0, 0, 5, 3)),
         nullptr, QRect(0, 0, 5, 3)},
        {"triangle", std::make_unique<AnaHistObj>(&owner, std::vector<QPoint>{{0, 0}, {4, 0}, {0, 4}}),
         nullptr, QRect(0, 0, 3, 3)},
        {"clipped rectangle",
         std::make_unique<AnaHistObj>(&owner, 0, AnaHistObj::KindRect, QRect(4, 2, 10, 10)), nullptr,
         QRect(4, 2, 2, 2)},
        // Values 12 and up: x + 10 y >= 12 keeps (2..5, 1) and rows 2 and 3 whole.
        {"range of interest",
         std::make_unique<AnaHistObj>(&owner, 0, AnaHistObj::KindRect, QRect(0, 0, 6, 4)),
         std::make_shared<AtLeastMask>(12.0), QRect(0, 1, 6, 3)},
        {"outside the image",
         std::make_unique<AnaHistObj>(&owner, 0, AnaHistObj::KindRect, QRect(20, 20, 3, 3)), nullptr,
         QRect()},
    };
    for (Case& c : cases) {
        owner.range = c.range;
        Recompute(*c.area, *owner.thermo);
        EXPECT_EQ(c.area->GetRowSpanBounds(), listed(*c.area)) << c.what;
        // The comparison with the listed rows would also hold if both were wrong alike, so the
        // bounds are checked against rectangles worked out by hand too.
        EXPECT_EQ(c.area->GetRowSpanBounds(), c.bounds) << c.what;
    }
}

TEST(AnaHistObjTest, TheRangeOfInterestRestrictsThePixelsWhateverTheThreadCount)
{
    ImageOwner owner(test::TemperatureImage(
        400, 300, [](int x, int y) { return 20.0 + std::fmod(x * 0.37 + y * 0.11, 15.0); }));
    owner.range = std::make_shared<AtLeastMask>(27.5);
    AnaHistObj area(&owner, 0, AnaHistObj::KindEllipse, QRect(20, 10, 350, 270));
    double single[5];
    {
        // Limits TBB to one thread as long as the object lives. The second area below is computed
        // after the block, with the limit lifted.
        tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        Recompute(area, *owner.thermo);
        single[0] = Value(area, "min");
        single[1] = Value(area, "max");
        single[2] = Value(area, "avr");
        single[3] = Value(area, "std_dev");
        single[4] = Value(area, "rel_area");
    }
    AnaHistObj again(&owner, 0, AnaHistObj::KindEllipse, QRect(20, 10, 350, 270));
    Recompute(again, *owner.thermo);
    EXPECT_TRUE(again.HasMaskedRegion());
    EXPECT_GE(Value(again, "min"), 27.5);
    // Bit-identical, not merely close.
    EXPECT_EQ(Value(again, "min"), single[0]);
    // EXPECT_EQ compares doubles exactly. Floating-point sums depend on the order of the
    // additions, so equal averages and deviations need pixels grouped and partial sums joined in a
    // way that does not depend on the number of threads.
    EXPECT_EQ(Value(again, "max"), single[1]);
    EXPECT_EQ(Value(again, "avr"), single[2]);
    EXPECT_EQ(Value(again, "std_dev"), single[3]);
    EXPECT_EQ(Value(again, "rel_area"), single[4]);
    // Counts the accepted pixels a second way, from the spans of the ellipse and without the mask.
    // A span covers x0 up to but not including x1.
    std::int64_t accepted = 0;
    for (const PixelSpan& span : EllipseSpans(QRect(20, 10, 350, 270), owner.thermo->GetImageRect()))
        for (int x = span.x0; x < span.x1; ++x)
            accepted += owner.thermo->D(x, span.y) >= 27.5 ? 1 : 0;
    EXPECT_DOUBLE_EQ(Value(again, "area_px"), double(accepted));
    EXPECT_DOUBLE_EQ(Value(again, "rel_area"),
                     100.0 * double(accepted) / double(again.GetOutlinePixelCount()));
}

TEST(AnaHistObjTest, AnAreaWithoutAValidPixelReportsTheNoValueMarker)
{
    ImageOwner owner(Ramp());
    owner.range = std::make_shared<AtLeastMask>(1000.0);
    AnaHistObj area(&owner, 0, AnaHistObj::KindRect, QRect(0, 0, 6, 4));
    Recompute(area, *owner.thermo);
    for (const char* id : {"min", "max", "avr", "mma_dev", "std_dev"})
        EXPECT_TRUE(IsNoValue(Value(area, id))) << id;
    EXPECT_DOUBLE_EQ(Value(area, "rel_area"), 0.0);
    double minimum = 0.0;
    double maximum = 0.0;
    double average = 0.0;
    area.GetMinMaxAvg(minimum, maximum, average);
    EXPECT_TRUE(IsNoValue(average));

    // Pixels holding the marker themselves are no valid pixels either.
    ImageOwner holes(test::TemperatureImage(4, 4, test::Constant(NoValue)));
    AnaHistObj hollow(&holes, 0, AnaHistObj::KindRect, QRect(0, 0, 4, 4));
    Recompute(hollow, *holes.thermo);
    EXPECT_TRUE(IsNoValue(Value(hollow, "avr")));
    EXPECT_TRUE(IsNoValue(Value(hollow, "mma_dev")));
    // The pixel count is of covered pixels, not valid ones: with no range set, all 4 * 4 count
    // although none has a value.
    EXPECT_DOUBLE_EQ(Value(hollow, "area_px"), 16.0);
}

TEST(AnaHistObjTest, TheBinCountFollowsTheRegionsBoundingBox)
{
    ImageOwner owner(test::TemperatureImage(256, 256, test::Constant(30.0)));
    const struct
    {
        QSize size;
        // The three results fit the square root of the box area held between 16 and 128: 10 is
        // raised to 16, sqrt(30 * 40) = 34.6 gives 34, and 200 is cut to 128. The image is
        // constant, so the spread of the values plays no part.
        int bins;
    } cases[] = {{{10, 10}, 16}, {{30, 40}, 34}, {{200, 200}, 128}};
    for (const auto& c : cases) {
        AnaHistObj area(&owner, 0, AnaHistObj::KindRect, QRect(QPoint(5, 5), c.size));
        Recompute(area, *owner.thermo);
        EXPECT_EQ(area.GetHistogram().GetBinCount(), c.bins) << c.size.width();
    }
}

TEST(AnaHistObjTest, TheFourAreaKindsAreRegisteredAndRoundTripWithTheirMask)
{
    for (const char* key : {"histogram_rect", "histogram_ellipse", "histogram_circle", "histogram_polygon"}) {
        const AnaObjectClassInfo* info = FindAnaObjectClass(CString(key));
        ASSERT_NE(info, nullptr) << key;
        EXPECT_NE(dynamic_cast<AnaHistObj*>(info->Create(nullptr, 0).get()), nullptr) << key;
    }
    test::TestObjectOwner owner;
    // A circle given a rectangle of 20 x 10, so the check below shows that the record keeps the
    // rectangle as it was and does not square it.
    AnaHistObj area(&owner, 3, AnaHistObj::KindCircle, QRect(2, 3, 20, 10));
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(area, stream));
    stream.Rewind();
    std::unique_ptr<AnaObject> copy;
    ASSERT_TRUE(LoadAnaObject(copy, &owner, stream));
    auto* loaded = dynamic_cast<AnaHistObj*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetKind(), AnaHistObj::KindCircle);
    EXPECT_EQ(loaded->GetRect(), QRect(2, 3, 20, 10));
    EXPECT_NE(dynamic_cast<CPixelMaskAuto*>(loaded->GetPixelMask().get()), nullptr);
}

TEST(AnaHistObjTest, APixelMaskBlockCreatesOnlyPixelMasks)
{
    test::TestObjectOwner owner;
    // Unknown key, then a key of another family, then a mask: only the mask is made.
    CStreamMemory stream;
    stream.WriteKey("histogram_rect");
    stream.BeginBlock();
    stream.WriteInt("index", 0);
    stream.WriteBin(CString("position"), AnaBaseLineObj::EncodePoints({{1, 1}, {4, 4}}));
    stream.BeginBlock(CString("pixel_mask"));
    // Neither this block nor the next may make the load fail: what cannot become a mask is passed
    // over, and reading goes on with the block after it.
    stream.BeginBlock(CString("no_such_mask"));
    stream.EndBlock();
    stream.BeginBlock(CString("labeled_object"));
    stream.EndBlock();
    stream.BeginBlock(CString("pixel_mask_auto"));
    stream.EndBlock();
    stream.EndBlock();
    stream.EndBlock();
    stream.Rewind();
    std::unique_ptr<AnaObject> copy;
    ASSERT_TRUE(LoadAnaObject(copy, &owner, stream));
    auto* area = dynamic_cast<AnaHistObj*>(copy.get());
    ASSERT_NE(area, nullptr);
    EXPECT_NE(dynamic_cast<CPixelMaskAuto*>(area->GetPixelMask().get()), nullptr);
}

TEST(AnaHistObjTest, BinaryAreaRecordsAreCheckedBeforeTheirPointsAreRead)
{
    auto put = [](std::vector<unsigned char>& record, std::size_t offset, std::int32_t value) {
        // The record grows to the last field written, so the area record below ends up at exactly
        // 24 bytes and 23 is one short.
        if (record.size() < offset + 4)
            record.resize(offset + 4);
        std::memcpy(record.data() + offset, &value, 4); // little-endian host
    };
    std::vector<unsigned char> rect;
    put(rect, 0, 9);
    // Left, top, right and bottom follow at offsets 4 to 16. Right and bottom lie just past the
    // area: 11 - 1 = 10 wide and 7 - 2 = 5 high.
    put(rect, 4, 1);
    put(rect, 8, 2);
    put(rect, 12, 11);
    put(rect, 16, 7);
    put(rect, 20, 0);
    const auto ellipse = CreateAreaObjectFromRecord(nullptr, rect.data(), rect.size());
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->GetRect(), QRect(1, 2, 10, 5));
    EXPECT_EQ(CreateAreaObjectFromRecord(nullptr, rect.data(), 23), nullptr);

    // 24 bytes before the points and 5 points of 8 bytes need 64. A length of 60 cuts into the
    // last point and is refused; 68 leaves 4 to spare.
    std::vector<unsigned char> polygon(68, 0);
    put(polygon, 0, 11);
    put(polygon, 20, 5);
    for (int i = 0; i < 5; ++i) {
        put(polygon, std::size_t(24 + 8 * i), i * 3);
        put(polygon, std::size_t(28 + 8 * i), i * i);
    }
    EXPECT_EQ(CreateAreaObjectFromRecord(nullptr, polygon.data(), 60), nullptr);
    const auto made = CreateAreaObjectFromRecord(nullptr, polygon.data(), 68);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPoints().size(), 5u);
    put(polygon, 20, -1); // 4294967295 points: refused, nothing read
    EXPECT_EQ(CreateAreaObjectFromRecord(nullptr, polygon.data(), polygon.size()), nullptr);
    put(polygon, 0, 12);
    EXPECT_EQ(CreateAreaObjectFromRecord(nullptr, polygon.data(), polygon.size()), nullptr);
}

TEST(AnaHistObjTest, PolygonsOfTinySidesHaveNoRotationGripAndOnlyPolygonsFlip)
{
    test::TestObjectOwner owner;
    // Sides of 2 to 2.3 pixels leave the three corners alone; with sides of 25 to 30 pixels one
    // more handle, the rotation grip, is added.
    AnaHistObj tiny(&owner, {{10, 10}, {12, 10}, {11, 12}});
    EXPECT_EQ(tiny.GetHandleCount(), 3);
    AnaHistObj large(&owner, {{10, 10}, {40, 10}, {25, 30}});
    EXPECT_EQ(large.GetHandleCount(), 4);
    EXPECT_FALSE(large.IsHandleVisible(4));
    CString key;
    CString text;
    int state = -1;
    ASSERT_TRUE(large.GetContextCommand(1016, key, text, state));
    EXPECT_EQ(state, 0);
    AnaHistObj rect(&owner, 0, AnaHistObj::KindRect, QRect(0, 0, 5, 5));
    // The command is known for a rectangle too, but comes back with state 2 instead of the 0 a
    // polygon gives.
    ASSERT_TRUE(rect.GetContextCommand(1016, key, text, state));
    EXPECT_EQ(state, 2);
    large.RunCommand(1016);
    // Each x is mirrored inside the bounding box, 10 + 40 - x, so 10 becomes 40 and 25 stays. The
    // y values and the order of the points do not change.
    EXPECT_EQ(large.GetPoints(), (std::vector<QPoint>{{40, 10}, {10, 10}, {25, 30}}));
}

} // namespace
} // namespace tessaro
