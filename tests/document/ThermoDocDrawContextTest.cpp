// Painting a document: its picture at 100 %, 200 %, scrolled and fitted into a target (pixels
// checked against the picture's display image), the fallbacks to plain painting, and the pixel
// grid and composite frames of the view's paint options.
#include "ThermoDocDrawTestSupport.h"
#include "ZoomTestSupport.h"

#include "common/QtPrinters.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocZoom.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::Canvas;
using test::CanvasColour;
using test::Rgb;

// The smallest picture usable at 100 % (48 x 32 view pixels).
constexpr int W = 48;
constexpr int H = 32;

// A document showing a 48 x 32 picture whose pixels have many colours.
struct DrawFixture
{
    DrawFixture()
    {
        test::ShowThermo(document, test::TemperatureImage(
                                       W, H, [](int x, int y) { return 10.0 * x + 3.0 * y; },
                                       test::TemperatureArrays::SourceAndComputed));
        display = document.GetPicture()->GetDisplayImage();
    }
    QRgb Display(int x, int y) const { return Rgb(display, x, y); }

    ThermoDoc document;
    QImage display;
};

TEST(ThermoDocDrawContextTest, PaintsThePictureAtOneHundredAndTwoHundredPercent)
{
    DrawFixture fixture;
    ASSERT_NE(fixture.Display(0, 0), fixture.Display(W - 1, H - 1));
    for (int percent : {100, 200, 300}) {
        ThermoDocZoom::Of(fixture.document).SetZoomPercent(percent);
        const int factor = percent / 100;
        ASSERT_EQ(ThermoDocZoom::Of(fixture.document).GetZoomPercent(), percent);
        QImage out = Canvas(W * factor, H * factor);
        {
            QPainter painter(&out);
            ThermoDocDrawContext(fixture.document, 96, 7).Draw(painter, out.rect());
        }
        if (getenv("DBG")) {
            for (int y = 0; y < out.height(); ++y) {
                for (int x = 0; x < out.width(); ++x)
                    printf("%06x/%06x ", Rgb(out, x, y), fixture.Display(x / factor, y / factor));
                printf("\n");
            }
        }
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_EQ(Rgb(out, x, y), fixture.Display(x / factor, y / factor))
                    << "at " << percent << "% view pixel " << x << "," << y;
    }
}

TEST(ThermoDocDrawContextTest, PaintsTheUpdateAreaOfAScrolledView)
{
    DrawFixture fixture;
    ThermoDocZoom::Of(fixture.document).SetZoomPercent(400);
    // A 10 x 6 client area scrolled to view (13, 9); only the left half is updated.
    const QPoint scroll(13, 9);
    QImage out = Canvas(10, 6);
    {
        QPainter painter(&out);
        painter.setClipRect(QRect(0, 0, 5, 6));
        painter.translate(-scroll);
        ThermoDocDrawContext(fixture.document, 96, 3).Draw(painter, QRect(scroll, QSize(5, 6)));
    }
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Rgb(out, x, y), fixture.Display((x + scroll.x()) / 4, (y + scroll.y()) / 4))
                << x << "," << y;
        EXPECT_EQ(Rgb(out, 7, y), CanvasColour);
    }
}

TEST(ThermoDocDrawContextTest, DrawFittedScalesTheWholePictureIntoTheTarget)
{
    DrawFixture fixture;
    ThermoDocZoom::Of(fixture.document).SetZoomPercent(150);
    // 48 x 32 fits 96 x 96 as 96 x 64, centred: rows 16 .. 79.
    QImage out = Canvas(110, 100);
    {
        QPainter painter(&out);
        ThermoDocDrawContext(fixture.document, 96, 0).DrawFitted(painter, QRect(10, 0, 96, 96));
        ThermoDocDrawContext(fixture.document, 96, 0).DrawFitted(painter, QRect(0, 0, 0, 10));
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_EQ(Rgb(out, 10 + x, 16 + y), fixture.Display(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(Rgb(out, 20, 15), CanvasColour);
    EXPECT_EQ(Rgb(out, 20, 80), CanvasColour);
    EXPECT_EQ(Rgb(out, 9, 20), CanvasColour);
    // The document's own zoom is untouched.
    EXPECT_EQ(ThermoDocZoom::Of(fixture.document).GetZoomPercent(), 150);
}

TEST(ThermoDocDrawContextTest, FusionWithoutAVisualPictureOrWithNothingAskedPaintsPlainly)
{
    DrawFixture fixture;
    CNorvalyVisualLayerInfo info;
    info.opacity = 100;
    fixture.document.SetVisualLayerInfo(info, false);
    // No visual picture stored with the image.
    EXPECT_FALSE(ThermoDocDrawContext(fixture.document, 96, 7).MakeSnapshot().IsFused());

    CThermoPtr thermo = test::TemperatureImage(
        W, H, [](int x, int) { return double(x); }, test::TemperatureArrays::SourceAndComputed);
    thermo->SetVisualImage(test::PlainVisual(W, H, qRgb(10, 200, 30)));
    test::ShowThermo(fixture.document, thermo);
    fixture.document.SetVisualLayerInfo(info, false);
    EXPECT_TRUE(ThermoDocDrawContext(fixture.document, 96, 7).MakeSnapshot().IsFused());
    // The zoom preview's options never fuse.
    EXPECT_FALSE(ThermoDocDrawContext(fixture.document, 96, 24).MakeSnapshot().IsFused());
    // Opacity 255, no alarm range and no MSX detail: plain even though the settings are set.
    fixture.document.SetVisualLayerInfo(CNorvalyVisualLayerInfo(), false);
    EXPECT_FALSE(ThermoDocDrawContext(fixture.document, 96, 7).MakeSnapshot().IsFused());
}

// The pixel grid: 500 % and whole multiples of 100 % above it; view column `step` is a grid line.
class PixelGridTest : public ::testing::TestWithParam<std::pair<int, bool>>
{};

TEST_P(PixelGridTest, DrawsTheGridOnlyAtWholeHighZooms)
{
    const auto [percent, grid] = GetParam();
    DrawFixture fixture;
    ThermoDocZoom::Of(fixture.document).SetZoomPercent(percent);
    const int view = W * percent / 100;
    QImage withGrid = Canvas(view, view);
    QImage withoutGrid = Canvas(view, view);
    {
        QPainter painter(&withGrid);
        ThermoDocDrawContext(fixture.document, 96, 7).Draw(painter, withGrid.rect());
        QPainter plain(&withoutGrid);
        ThermoDocDrawContext(fixture.document, 96, 1).Draw(plain, withoutGrid.rect());
    }
    // Find a pixel column whose colour the grid's masking changes, away from horizontal lines.
    const int step = percent / 100;
    int changed = 0;
    for (int imageX = 1; imageX < W; ++imageX) {
        const int lineX = imageX * percent / 100;
        const QRgb colour = Rgb(withoutGrid, lineX, 2);
        if ((colour & ~0xE5E5E5u & 0xFFFFFF) == 0)
            continue;
        const QRgb expected = grid ? (colour & 0xE5E5E5) : colour;
        EXPECT_EQ(Rgb(withGrid, lineX, 2), expected) << "column " << lineX;
        // Inside a pixel block there is no line.
        EXPECT_EQ(Rgb(withGrid, lineX + 1, 2), Rgb(withoutGrid, lineX + 1, 2));
        ++changed;
    }
    ASSERT_GT(changed, 0) << "no colour shows the grid";
    if (grid) {
        // A horizontal line at row `step`.
        EXPECT_EQ(Rgb(withGrid, 2, step), Rgb(withoutGrid, 2, step) & 0xE5E5E5);
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, PixelGridTest,
                         ::testing::Values(std::pair{400, false}, std::pair{500, true}, std::pair{600, true},
                                           std::pair{550, false}, std::pair{1000, true}));

TEST(ThermoDocDrawContextTest, OutlinesTheFilledPartsOfAComposedImageWhileOneIsEmpty)
{
    const QRgb green = 0x00FF00;
    struct Case
    {
        bool secondPartFilled;
        bool frames;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        ThermoDoc document;
        CThermoPtr thermo = test::TemperatureImage(
            W, H, [](int x, int y) { return double(x + y); }, test::TemperatureArrays::SourceAndComputed);
        CThermoPtr part = test::TemperatureImage(
            W / 2, H, [](int, int) { return 1.0; }, test::TemperatureArrays::SourceAndComputed);
        thermo->SetParts(
            {ThermoLayout(part, QRect(0, 0, W / 2, H), 0),
             ThermoLayout(c.secondPartFilled ? part : CThermoPtr(), QRect(W / 2, 0, W / 2, H), 1)});
        test::ShowThermo(document, thermo);
        ThermoDocZoom::Of(document).SetZoomPercent(1000);
        QImage out = Canvas(W * 10, H * 10);
        {
            QPainter painter(&out);
            ThermoDocDrawContext(document, 96, 7).Draw(painter, out.rect());
        }
        SCOPED_TRACE(c.secondPartFilled);
        // The first part's outline (pen 3 pixels at 96 dpi) lies on its edges: view x 0 .. 239.
        // (Probes avoid the pixel grid's lines, every 10 view pixels, which mask the outline.)
        EXPECT_EQ(Rgb(out, 1, 155) == green, c.frames);
        EXPECT_EQ(Rgb(out, 239, 155) == green, c.frames);
        EXPECT_EQ(Rgb(out, 125, 1) == green, c.frames);
        EXPECT_NE(Rgb(out, 125, 155), green);
        // The empty part is not outlined.
        EXPECT_NE(Rgb(out, 479, 155), green);
        // Without the frame option nothing is outlined.
        QImage plain = Canvas(W * 10, H * 10);
        {
            QPainter painter(&plain);
            ThermoDocDrawContext(document, 96, 1).Draw(painter, plain.rect());
        }
        EXPECT_NE(Rgb(plain, 1, 155), green);
    }
}

} // namespace
} // namespace tessaro
