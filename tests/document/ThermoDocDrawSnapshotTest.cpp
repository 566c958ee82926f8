// The drawing's snapshot and its fusion with the visual picture: every blend mode checked at a
// pixel, MSX edge detail, and the same output from a worker thread while the document moves on.
#include "ThermoDocDrawTestSupport.h"
#include "ZoomTestSupport.h"

#include "common/QtPrinters.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocDrawSnapshot.h"
#include "document/ThermoDocZoom.h"

#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <optional>
#include <thread>
#include <vector>

namespace tessaro {
namespace {

using test::Blend;
using test::Rgb;

// Pictures whose temperatures are known per column get a visual picture of known colours and
// become snapshots, either straight from the picture with hand-made layer settings or through a
// document's draw context. The renderings are compared with the picture's display image, with
// computed blends or with a second rendering. A snapshot holds what it needs once made, so the
// document may change afterwards and the pixels must stay the same. The last test paints into a
// device that only records, to see which image object reaches the paint engine.
constexpr int W = 8;
constexpr int H = 6;
constexpr QRgb Visual = 0x0AC81E; // (10, 200, 30)
constexpr QRgb Red = 0xFF0000;
constexpr QRgb Blue = 0x0000FF;
constexpr QRgb Yellow = 0xFFFF00;

// An 8 x 6 picture valued 10 x column, with a plain visual picture laid exactly over it.
CRefcountPtr<ThermoPicture> FusionPicture()
{
    CThermoPtr thermo = test::TemperatureImage(
        W, H, [](int x, int) { return 10.0 * x; }, test::TemperatureArrays::SourceAndComputed);
    thermo->SetVisualImage(test::PlainVisual(W, H, Visual));
    return ThermoPicture::CreateFromThermo(thermo.Get());
}

// The output has the picture's size and no scroll, so with a fresh transform view pixel (x, y) is
// image pixel (x, y) and compares directly with the display image. Black would show wherever the
// drawing left a pixel unpainted.
QImage Render(const ThermoDocDrawSnapshot& snapshot)
{
    return snapshot.RenderToImage(QSize(W, H), QPoint(0, 0), Qt::black);
}

struct BlendCase
{
    const char* name;
    // Weight of the infrared or alarm colour, 0 to 255: 255 shows it alone, 0 leaves only the
    // visual picture.
    int opacity;
    // 0 is no range, 1 above the upper limit, 2 below the lower, 3 outside both, 4 between them.
    // With a range set, columns that miss it show the pure visual picture whatever the opacity.
    int alarmType;
    // 0 keeps the infrared colours where the range matches; 1 paints a solid colour there: red
    // above, blue below, yellow inside.
    int colourMode;
    double lower;
    double upper;
    // 7 lets the layer settings fuse the pictures; 24 gives the plain infrared picture even with
    // an alarm range set.
    int options;
    // False passes a null layer, which must paint plainly although the case's opacity of 128 would
    // ask for a blend.
    bool withLayer;
    // The expected colour at column x (row 2) given the infrared colour there.
    std::function<QRgb(int x, QRgb infrared)> expected;
};

class FusionBlendTest : public ::testing::TestWithParam<BlendCase>
{};

// Column x holds the value 10 x, so a single row runs from 0 to 70 and crosses the limits; a wrong
// comparison shows as a wrong column. Expected colours start from the display image, which keeps
// the cases independent of the palette.
TEST_P(FusionBlendTest, BlendsAsTheLayerSettingsSay)
{
    const BlendCase& c = GetParam();
    CRefcountPtr<ThermoPicture> picture = FusionPicture();
    const QImage display = picture->GetDisplayImage();
    CNorvalyVisualLayerInfo info;
    info.opacity = std::uint8_t(c.opacity);
    info.alarmRangeType = c.alarmType;
    info.alarmColorMode = c.colourMode;
    info.lowerLimit = c.lower;
    info.upperLimit = c.upper;
    const ImageTransform transform(W, H);
    const ThermoDocDrawSnapshot snapshot =
        ThermoDocDrawSnapshot::FromPicture(*picture, transform, c.withLayer ? &info : nullptr, 96, c.options);
    const QImage out = Render(snapshot);
    for (int x = 0; x < W; ++x)
        EXPECT_EQ(Rgb(out, x, 2), c.expected(x, Rgb(display, x, 2))) << "column " << x << " value " << 10 * x;
}

// Limits lie between two column values or exactly on one, to pin down the comparisons. With 15 and
// 45, columns 0 and 1 are below, 2 to 4 inside and 5 to 7 above. An upper limit of 40 leaves
// column 4 visual for type 1, while type 4 with 20 to 40 includes columns 2 and 4. AboveColour
// mixes red over (10, 200, 30) at 200: the red channel is (255 * 200 + 10 * 55 + 127) / 255 = 202,
// green 43, blue 6.
INSTANTIATE_TEST_SUITE_P(
    Modes, FusionBlendTest,
    ::testing::Values(
        BlendCase{"OpacityOnly", 128, 0, 0, 0, 0, 7, true,
                  [](int, QRgb ir) { return Blend(ir, Visual, 128); }},
        BlendCase{"AboveInfraredOnly", 255, 1, 0, 0, 40, 7, true,
                  [](int x, QRgb ir) { return x * 10 > 40 ? ir : Visual; }},
        BlendCase{"BelowInfraredHalf", 100, 2, 0, 25, 0, 7, true,
                  [](int x, QRgb ir) { return x * 10 < 25 ? Blend(ir, Visual, 100) : Visual; }},
        BlendCase{"OutsideInfrared", 255, 3, 0, 15, 45, 7, true,
                  [](int x, QRgb ir) { return (x * 10 < 15 || x * 10 > 45) ? ir : Visual; }},
        BlendCase{"InsideInfraredLimitsIncluded", 255, 4, 0, 20, 40, 7, true,
                  [](int x, QRgb ir) { return (x * 10 >= 20 && x * 10 <= 40) ? ir : Visual; }},
        BlendCase{"AboveColour", 200, 1, 1, 0, 40, 7, true,
                  [](int x, QRgb) { return x * 10 > 40 ? Blend(Red, Visual, 200) : Visual; }},
        BlendCase{"OutsideColours", 255, 3, 1, 15, 45, 7, true,
                  [](int x, QRgb) { return x * 10 < 15 ? Blue : (x * 10 > 45 ? Red : Visual); }},
        BlendCase{"InsideColour", 255, 4, 1, 20, 40, 7, true,
                  [](int x, QRgb) { return (x * 10 >= 20 && x * 10 <= 40) ? Yellow : Visual; }},
        BlendCase{"BelowColour", 255, 2, 1, 25, 0, 7, true,
                  [](int x, QRgb) { return x * 10 < 25 ? Blue : Visual; }},
        BlendCase{"NothingAskedIsPlain", 255, 0, 0, 0, 0, 7, true, [](int, QRgb ir) { return ir; }},
        BlendCase{"NoFusionOption", 128, 1, 1, 0, 40, 24, true, [](int, QRgb ir) { return ir; }},
        BlendCase{"LayerNotSet", 128, 0, 0, 0, 0, 7, false, [](int, QRgb ir) { return ir; }}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

TEST(ThermoDocDrawSnapshotTest, MsxAddsTheVisualEdgesToTheInfraredPicture)
{
    CThermoPtr thermo = test::TemperatureImage(
        W, H, [](int x, int) { return 10.0 * x; }, test::TemperatureArrays::SourceAndComputed);
    // Black left half, white right half: one vertical edge between columns 3 and 4.
    QImage visual(W, H, QImage::Format_RGB32);
    visual.fill(Qt::black);
    for (int y = 0; y < H; ++y)
        for (int x = 4; x < W; ++x)
            visual.setPixel(x, y, qRgb(255, 255, 255));
    thermo->SetVisualImage(CVisualImage::FromImage(visual));
    CRefcountPtr<ThermoPicture> picture = ThermoPicture::CreateFromThermo(thermo.Get());
    const QImage display = picture->GetDisplayImage();
    CNorvalyVisualLayerInfo info;
    // The only setting changed from the defaults, so the edge detail alone has to make the
    // snapshot a fused one.
    info.msxAmount = 0.5;
    const ThermoDocDrawSnapshot snapshot =
        ThermoDocDrawSnapshot::FromPicture(*picture, ImageTransform(W, H), &info, 96, 7);
    ASSERT_TRUE(snapshot.IsFused());
    const QImage out = Render(snapshot);
    // Far from the edge the detail is zero; beside it the dark side darkens, the bright side brightens.
    EXPECT_EQ(Rgb(out, 1, 2), Rgb(display, 1, 2));
    // Columns 1 and 6 are three columns from the nearest pixel of the other colour, so an edge
    // filter reaching two columns still sees a flat area there.
    EXPECT_EQ(Rgb(out, 6, 2), Rgb(display, 6, 2));
    // The comparison is strict, so the infrared colours need room to move both ways; columns 3 and
    // 4 hold 30 and 40, the middle of the 0 to 70 range.
    EXPECT_LT(qGray(out.pixel(3, 2)), qGray(display.pixel(3, 2)));
    EXPECT_GT(qGray(out.pixel(4, 2)), qGray(display.pixel(4, 2)));
}

TEST(ThermoDocDrawSnapshotTest, FusedPictureIsPlacedByTheLayerOffsetAndScale)
{
    CThermoPtr thermo = test::TemperatureImage(
        W, H, [](int x, int) { return 10.0 * x; }, test::TemperatureArrays::SourceAndComputed);
    // A 2 x 2 visual picture scaled by 2 and moved to (4, 2): it covers pixels 4..7 x 2..5.
    thermo->SetVisualImage(test::PlainVisual(2, 2, Visual));
    CRefcountPtr<ThermoPicture> picture = ThermoPicture::CreateFromThermo(thermo.Get());
    CNorvalyVisualLayerInfo info;
    // No infrared at all, so the visual picture's own colour and the fusion background can be
    // checked unmixed.
    info.opacity = 0;
    info.offsetX = 4;
    info.offsetY = 2;
    info.scale = 2;
    const QImage out =
        Render(ThermoDocDrawSnapshot::FromPicture(*picture, ImageTransform(W, H), &info, 96, 7));
    // Pixel (5, 3) is visual pixel ((5 - 4) / 2, (3 - 2) / 2) = (0, 0).
    EXPECT_EQ(Rgb(out, 5, 3), Visual);
    // Outside the visual picture the fusion background (white) shows.
    EXPECT_EQ(Rgb(out, 1, 1), 0xFFFFFFu);
}

TEST(ThermoDocDrawSnapshotTest, RendersIdenticallyOnAWorkerThreadWhileTheDocumentMovesOn)
{
    ThermoDoc document;
    CThermoPtr thermo = SyntheticScenes::TemperatureGradient(64, 48);
    QImage visual(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            visual.setPixel(x, y, qRgb(4 * x, 5 * y, 128));
    thermo->SetVisualImage(CVisualImage::FromImage(visual));
    test::ShowThermo(document, thermo);
    CNorvalyVisualLayerInfo info;
    info.opacity = 180;
    info.alarmRangeType = NorvalyAlarmOutside;
    info.lowerLimit = 15;
    info.upperLimit = 25;
    info.msxAmount = 0.3;
    document.SetVisualLayerInfo(info, false);
    ThermoDocZoom::Of(document).SetZoomPercent(500);

    // Taken before the document moves on: picture, layer settings and 500 % zoom are fixed from
    // here.
    const ThermoDocDrawSnapshot snapshot = ThermoDocDrawContext(document, 96, 7).MakeSnapshot();
    ASSERT_TRUE(snapshot.IsFused());
    // At 500 % the picture is 320 x 240 view pixels, so this window at (37, 21) lies wholly inside
    // it. The scroll is no multiple of 5, so the window starts in the middle of a pixel block.
    const QSize size(200, 150);
    const QPoint scroll(37, 21);
    const QImage onUiThread = snapshot.RenderToImage(size, scroll, Qt::gray);
    // The draw context paints the same as its snapshot.
    QImage direct(size, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::gray);
    {
        QPainter painter(&direct);
        // Draw takes view coordinates; the shift brings view point (37, 21) to the image's corner,
        // as the scroll argument does for RenderToImage.
        painter.translate(-scroll);
        ThermoDocDrawContext(document, 96, 7).Draw(painter, QRect(scroll, size));
    }
    EXPECT_EQ(direct, onUiThread);

    std::optional<QImage> onWorker;
    std::optional<QImage> fittedOnWorker;
    // The lambda works on the locals by reference, so they must outlive the thread and the results
    // may be read only after join. No fatal assertion may stand before the join: it would return
    // with a joinable thread, which ends the program.
    std::thread worker([&] {
        onWorker = snapshot.RenderToImage(size, scroll, Qt::gray);
        fittedOnWorker = snapshot.RenderFitted(QSize(120, 120), Qt::white);
    });
    // Meanwhile the document shows another picture at another zoom.
    test::ShowThermoOfSize(document, 32, 32);
    ThermoDocZoom::Of(document).SetZoomPercent(100);
    worker.join();

    ASSERT_TRUE(onWorker.has_value());
    EXPECT_EQ(*onWorker, onUiThread);
    // The reference is rendered only now, after the document has changed, so it also shows that
    // the snapshot does not follow the document.
    EXPECT_EQ(*fittedOnWorker, snapshot.RenderFitted(QSize(120, 120), Qt::white));
}

TEST(ThermoDocDrawSnapshotTest, EmptySnapshotPaintsNothing)
{
    ThermoDocDrawSnapshot snapshot;
    EXPECT_TRUE(snapshot.IsEmpty());
    // The blue fill must survive, since an empty snapshot has nothing to paint over it.
    const QImage out = snapshot.RenderToImage(QSize(4, 4), QPoint(0, 0), Qt::blue);
    EXPECT_EQ(Rgb(out, 1, 1), 0x0000FFu);
    ImageTransform unchanged(10, 10);
    ImageTransform out2 = unchanged;
    QPoint origin(5, 5);
    // An empty target cannot be fitted into, so the call must leave both outputs as they were; (5,
    // 5) would reveal a written origin.
    ThermoDocDrawSnapshot::FitTransform(unchanged, QRect(), out2, origin);
    EXPECT_EQ(origin, QPoint(5, 5));
    EXPECT_EQ(out2, unchanged);
}

// A paint device that keeps the images handed to drawImage and draws nothing.
class ImageRecordingDevice : public QPaintDevice
{
public:
    explicit ImageRecordingDevice(QSize size) : m_engine(*this), m_size(size) {}
    ~ImageRecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    // QImage is implicitly shared, so storing one keeps the caller's pixel buffer and cache key.
    std::vector<QImage> images;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this metric as the ratio times its fixed scale; the ratio here is 1.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // Claiming all features makes QPainter hand over scaled images as they are instead of
        // emulating the transform itself.
        explicit Engine(ImageRecordingDevice& device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // Pixmaps are not recorded, so painting by way of a pixmap would leave the list empty and
        // fail the test's count.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override
        {
            m_device.images.push_back(image);
        }
        Type type() const override { return User; }

    private:
        ImageRecordingDevice& m_device;
    };
    // Mutable because paintEngine is const but must return a non-const engine.
    mutable Engine m_engine;
    QSize m_size;
};

// A large picture fitted into a small window (the view finder) is painted from its 8-bit display
// image itself: no 32-bit copy of the whole image is made for the painter.
TEST(ThermoDocDrawSnapshotTest, PaintsALargePictureFittedFromItsDisplayImageWithoutACopy)
{
    // About 4 million pixels: 4 MiB at 8 bits, 16 MiB as a 32-bit copy.
    constexpr int Side = 2048;
    CRefcountPtr<ThermoPicture> picture = ThermoPicture::CreateFromThermo(
        test::TemperatureImage(Side, Side, test::HorizontalGradient(20.0, 40.0, Side)).Get());
    const QImage display = picture->GetDisplayImage();
    const ThermoDocDrawSnapshot snapshot =
        ThermoDocDrawSnapshot::FromPicture(*picture, ImageTransform(Side, Side), nullptr, 96, 0);
    ImageRecordingDevice device(QSize(200, 200));
    {
        QPainter painter(&device);
        snapshot.RenderFittedInto(painter, QRect(0, 0, 200, 200));
    }
    ASSERT_EQ(device.images.size(), 1u);
    // Key and buffer address stay equal only while both images share the same data; a conversion
    // or detach would change them. constBits is used because bits could itself detach.
    EXPECT_EQ(device.images.front().cacheKey(), display.cacheKey());
    EXPECT_EQ(device.images.front().constBits(), display.constBits());
}

} // namespace
} // namespace tessaro
