// Zoom steps around a point of the window: the image point under the pointer (or under the window
// centre) stays where it was for zoom in, zoom out, standard zoom and typed zooms.
#include "ZoomTestSupport.h"

#include "common/QtPrinters.h"
#include "document/ThermoDocZoom.h"
#include "document/ZoomAnchor.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessaro {
namespace {

using test::FakeZoomViewport;
using test::ShowThermoOfSize;

struct StepCase
{
    const char* name;
    int startPercent;
    QPoint startScroll;
    QPoint pointer; // (-1, -1): the window centre
    std::function<void(ThermoDocZoom&)> step;
    int endPercent;
};

class ZoomAnchorStepTest : public ::testing::TestWithParam<StepCase>
{};

TEST_P(ZoomAnchorStepTest, KeepsTheImagePointUnderThePointer)
{
    const StepCase& c = GetParam();
    ThermoDoc document;
    ShowThermoOfSize(document, 320, 240);
    ThermoDocZoom& zoom = ThermoDocZoom::Of(document);
    zoom.SetZoomPercent(c.startPercent);
    FakeZoomViewport view(QSize(400, 300));
    view.scroll = c.startScroll;

    const QPoint client = c.pointer == QPoint(-1, -1) ? QPoint(200, 150) : c.pointer;
    const QPointF imageBefore = zoom.GetImageTransform().View2ImageF(QPointF(client + view.scroll));

    const ImageTransform before = zoom.GetImageTransform();
    ZoomAnchor anchor(document, view);
    anchor.Capture(c.pointer.x(), c.pointer.y());
    c.step(anchor.GetZoom());
    anchor.Restore();
    EXPECT_EQ(zoom.GetZoomPercent(), c.endPercent);

    const QPointF imageAfter = zoom.GetImageTransform().View2ImageF(QPointF(client + view.scroll));
    // Within half a view pixel, expressed in image pixels.
    const double tolerance = 0.5 / zoom.GetZoomFactor() + 1e-9;
    EXPECT_NEAR(imageAfter.x(), imageBefore.x(), tolerance);
    EXPECT_NEAR(imageAfter.y(), imageBefore.y(), tolerance);
    // The same position as the pure computation gives.
    EXPECT_EQ(view.scroll,
              ZoomAnchor::ComputeScrollPosition(before, zoom.GetImageTransform(), c.startScroll, client));
    // Repaints were held during the change and released afterwards.
    EXPECT_EQ(view.lockCalls, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ZoomAnchorStepTest,
    ::testing::Values(StepCase{"InAtPointer", 100, QPoint(0, 0), QPoint(37, 81),
                               [](ThermoDocZoom& z) { z.ZoomIn(); }, 150},
                      StepCase{"InScrolled", 300, QPoint(250, 100), QPoint(399, 0),
                               [](ThermoDocZoom& z) { z.ZoomIn(); }, 400},
                      StepCase{"OutAtPointer", 600, QPoint(900, 700), QPoint(123, 45),
                               [](ThermoDocZoom& z) { z.ZoomOut(); }, 400},
                      StepCase{"OutBetweenLevels", 87, QPoint(10, 10), QPoint(5, 290),
                               [](ThermoDocZoom& z) { z.ZoomOut(); }, 75},
                      StepCase{"StandardAtCentre", 75, QPoint(0, 0), QPoint(-1, -1),
                               [](ThermoDocZoom& z) { z.SetStandardZoom(96); }, 200},
                      StepCase{"TypedAtCentre", 200, QPoint(120, 90), QPoint(-1, -1),
                               [](ThermoDocZoom& z) { z.SetZoomPercent(z.Clamp(5000)); }, 2000},
                      StepCase{"FitLikeFactor", 1000, QPoint(2000, 1500), QPoint(300, 200),
                               [](ThermoDocZoom& z) { z.SetZoomFactor(0.875); }, 87}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(ZoomAnchorTest, ComputesTheScrollForAStepAroundAWidgetPoint)
{
    ImageTransform before(320, 240);
    ImageTransform after(320, 240);
    after.SetScale(2, 1);
    // Image point (50, 40) is under client (50, 40) at 100 %; at 200 % it is at view (100, 80).
    EXPECT_EQ(ZoomAnchor::ComputeScrollPosition(before, after, QPoint(0, 0), QPoint(50, 40)), QPoint(50, 40));
    // Zooming out again from that position returns to the start.
    EXPECT_EQ(ZoomAnchor::ComputeScrollPosition(after, before, QPoint(50, 40), QPoint(50, 40)), QPoint(0, 0));
}

} // namespace
} // namespace tessaro
