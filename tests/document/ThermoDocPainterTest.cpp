// Fitting a document's picture into a target: the fitted rectangle for landscape, portrait and
// rotated pictures, and the fitted rendering against the picture's display colours.
#include "ThermoDocDrawTestSupport.h"
#include "ZoomTestSupport.h"

#include "common/QtPrinters.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoDocZoom.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(ThermoDocPainterTest, FitsThePictureIntoTheTargetAtItsAspectRatio)
{
    ThermoDoc document;
    test::ShowThermoOfSize(document, 320, 240);
    ThermoDocZoom::Of(document).SetZoomPercent(300);
    const ThermoDocPainter painter(document);
    struct Case
    {
        QRect target;
        QRect fitted;
    };
    for (const Case& c :
         {Case{QRect(0, 0, 160, 240), QRect(0, 60, 160, 120)},
          Case{QRect(10, 20, 640, 240), QRect(170, 20, 320, 240)}, Case{QRect(0, 0, 0, 50), QRect()}})
        EXPECT_EQ(painter.GetFittedImageRect(c.target), c.fitted);

    ImageTransform fitted;
    QPoint origin;
    painter.FitTransform(QRect(10, 20, 640, 240), fitted, origin);
    EXPECT_EQ(origin, QPoint(170, 20));
    EXPECT_DOUBLE_EQ(fitted.GetScaleRatioX(), 1.0);
    // The document's own zoom stays.
    EXPECT_EQ(ThermoDocZoom::Of(document).GetZoomPercent(), 300);

    // An upright picture under a quarter turn fits as a landscape one.
    ImageTransform turned = ThermoDocZoom::Of(document).GetImageTransform();
    turned.SetRotateFlip(1);
    ThermoDocZoom::Of(document).SetImageTransform(turned);
    EXPECT_EQ(painter.GetFittedImageRect(QRect(0, 0, 480, 480)), QRect(60, 0, 360, 480));
}

TEST(ThermoDocPainterTest, RendersTheFittedPicture)
{
    ThermoDoc document;
    test::ShowThermo(document, test::TemperatureImage(
                                   48, 32, [](int x, int y) { return 1.0 * x + 2.0 * y; },
                                   test::TemperatureArrays::SourceAndComputed));
    const QImage out = ThermoDocPainter(document).RenderFitted(QSize(96, 96), Qt::white, 96, 0);
    const QImage display = document.GetPicture()->GetDisplayImage();
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 96; x += 5)
            ASSERT_EQ(test::Rgb(out, x, 16 + y), test::Rgb(display, x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(test::Rgb(out, 50, 5), 0xFFFFFFu);
}

} // namespace
} // namespace tessaro
