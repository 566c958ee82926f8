#include "mousetools/AnaToolZoom.h"

#include "ToolWindowTestSupport.h"

#include "app/CommandIds.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

struct PreviewCase
{
    const char* name;
    QSize client;
    int current;
    int target;
    QPoint point;
    QSize total;
    QRect expected;
};

class ZoomPreviewRectTest : public ::testing::TestWithParam<PreviewCase>
{};

TEST_P(ZoomPreviewRectTest, IsTheWindowAtTheTargetZoomCentredOnThePointAndKeptInsideThePicture)
{
    const PreviewCase& c = GetParam();
    EXPECT_EQ(ComputeZoomPreviewRect(c.client, c.current, c.target, c.point, c.total), c.expected);
}

// A 400 x 300 window over a 1000 x 800 picture zoomed from 100 % to 200 % shows 200 x 150 of it.
const PreviewCase kPreviewCases[] = {
    {"Centred", {400, 300}, 100, 200, {500, 400}, {1000, 800}, QRect(400, 325, 200, 150)},
    {"PushedLeftAndUpAtTheFarCorner",
     {400, 300},
     100,
     200,
     {990, 790},
     {1000, 800},
     QRect(800, 650, 200, 150)},
    {"PushedRightAndDownAtTheOrigin", {400, 300}, 100, 200, {5, 5}, {1000, 800}, QRect(0, 0, 200, 150)},
    {"PushedInOneDirectionOnly", {400, 300}, 100, 200, {500, 2}, {1000, 800}, QRect(400, 0, 200, 150)},
    // Odd sizes: the scaled size is truncated and the centre offset is half of it, truncated.
    {"TruncatedScale", {401, 301}, 150, 200, {500, 400}, {1000, 800}, QRect(350, 288, 300, 225)},
    {"ExactlyThePictureSize", {400, 300}, 100, 100, {10, 10}, {400, 300}, QRect(0, 0, 400, 300)},
    // The window is larger than the zoomed picture: no part of it fills the window.
    {"WiderThanThePicture", {800, 300}, 100, 150, {100, 100}, {500, 800}, QRect(0, 0, 0, 0)},
    {"TallerThanThePicture", {400, 600}, 100, 150, {100, 100}, {1000, 300}, QRect(0, 0, 0, 0)},
    {"NoTarget", {400, 300}, 100, 0, {100, 100}, {1000, 800}, QRect(0, 0, 0, 0)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ZoomPreviewRectTest, ::testing::ValuesIn(kPreviewCases),
                         [](const ::testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

class AnaToolZoomTest : public test::ToolWindowFixture
{
protected:
    AnaToolZoom& Tool() const { return static_cast<AnaToolZoom&>(*Tools().GetCurrentTool()); }
    QSize Viewport() const { return m_view->GetViewportRect().size(); }
    QRect Picture() const { return QRect(QPoint(0, 0), m_view->GetTotalSize()); }
};

// The 320 x 240 sample at 100 % in a smaller window: the pointer near a corner of the picture
// (scrolled there) pushes the preview inside it, and the pixel under the pointer at the release
// is under it again at 150 %.
TEST_F(AnaToolZoomTest, LeftClickPreviewsAndZoomsInKeepingThePixelUnderThePointer)
{
    OpenWithTool(ID_TOOL_ZOOM);
    struct Case
    {
        const char* name;
        QPoint scroll;
        QPoint client; // relative to the viewport's corners as the case says
    };
    const QSize viewport = Viewport();
    const Case cases[] = {
        {"Middle", {10, 10}, {viewport.width() / 2, viewport.height() / 2}},
        {"TopLeftCorner", {0, 0}, {3, 4}},
        {"BottomRightCorner", {10000, 10000}, {viewport.width() - 3, viewport.height() - 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zoom().SetZoomPercent(100);
        m_view->ScrollToPosition(c.scroll);
        const QPoint pixel = PixelAt(c.client);
        const QPoint viewPoint = m_view->Client2View(c.client);

        Press(c.client);
        EXPECT_EQ(Tool().GetTargetZoom(), 150);
        ASSERT_TRUE(m_view->HasSelectionBand());
        EXPECT_EQ(m_view->GetSelectionBandType(), 0);
        const QRect band = m_view->GetSelectionBand();
        EXPECT_EQ(band, ComputeZoomPreviewRect(viewport, 100, 150, viewPoint, Picture().size()));
        EXPECT_EQ(band.size(), QSize(viewport.width() * 100 / 150, viewport.height() * 100 / 150));
        EXPECT_TRUE(Picture().contains(band));
        if (c.scroll.x() == 0) {
            EXPECT_EQ(band.topLeft(), QPoint(0, 0));
        }
        if (c.scroll.x() == 10000) {
            EXPECT_EQ(band.bottomRight(), Picture().bottomRight());
        }
        // The band follows the pointer.
        Move(c.client + QPoint(-1, -1));
        EXPECT_EQ(m_view->GetSelectionBand(),
                  ComputeZoomPreviewRect(viewport, 100, 150, viewPoint - QPoint(1, 1), Picture().size()));

        Release(c.client);
        EXPECT_FALSE(m_view->HasSelectionBand());
        EXPECT_EQ(Tool().GetTargetZoom(), 0);
        EXPECT_EQ(Zoom().GetZoomPercent(), 150);
        EXPECT_FALSE(m_view->IsFitToWindow());
        EXPECT_EQ(PixelAt(c.client), pixel);
    }
}

TEST_F(AnaToolZoomTest, AWindowLargerThanTheZoomedPictureShowsAnEmptyPreviewAndStillZooms)
{
    OpenWithTool(ID_TOOL_ZOOM, 100, QSize(700, 560));
    ASSERT_GT(Viewport().width() * 100 / 150, Picture().width());
    const QPoint client = m_view->View2Client(QPoint(160, 120));
    const QPoint pixel = PixelAt(client);
    Press(client);
    ASSERT_TRUE(m_view->HasSelectionBand());
    EXPECT_EQ(m_view->GetSelectionBand(), QRect(0, 0, 0, 0));
    Release(client);
    EXPECT_EQ(Zoom().GetZoomPercent(), 150);
    EXPECT_EQ(PixelAt(client), pixel);
}

TEST_F(AnaToolZoomTest, RightClickZoomsOutKeepingThePixelUnderThePointer)
{
    OpenWithTool(ID_TOOL_ZOOM, 400);
    // Scrolled into the picture, so that the view can keep the pixel in place at 300 %.
    m_view->ScrollToPosition({400, 300});
    const QPoint client(100, 80);
    const QPoint pixel = PixelAt(client);
    Press(client, Qt::RightButton);
    EXPECT_FALSE(m_view->HasSelectionBand());
    EXPECT_EQ(Zoom().GetZoomPercent(), 400);
    Release(client, Qt::RightButton);
    EXPECT_EQ(Zoom().GetZoomPercent(), 300);
    EXPECT_EQ(PixelAt(client), pixel);
    // The right button opens no context menu and keeps the tool.
    EXPECT_EQ(Tools().GetCurrentTool()->GetToolId(), int(ID_TOOL_ZOOM));
}

TEST_F(AnaToolZoomTest, NoFurtherStepLeavesTheZoomAlone)
{
    OpenWithTool(ID_TOOL_ZOOM, ThermoDocZoom::MaxZoomPercent);
    const QPoint client(50, 50);
    Press(client);
    EXPECT_EQ(Tool().GetTargetZoom(), 0);
    EXPECT_FALSE(m_view->HasSelectionBand());
    Release(client);
    EXPECT_EQ(Zoom().GetZoomPercent(), ThermoDocZoom::MaxZoomPercent);

    Zoom().SetZoomPercent(Zoom().GetMinZoomPercent());
    const int smallest = Zoom().GetZoomPercent();
    Press(client, Qt::RightButton);
    Release(client, Qt::RightButton);
    EXPECT_EQ(Zoom().GetZoomPercent(), smallest);
}

TEST_F(AnaToolZoomTest, EscapeEndsThePreviewAndTheReleaseDoesNotZoom)
{
    OpenWithTool(ID_TOOL_ZOOM);
    const QPoint client(60, 50);
    Press(client);
    ASSERT_TRUE(m_view->HasSelectionBand());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(m_view->HasSelectionBand());
    EXPECT_EQ(Tool().GetTargetZoom(), 0);
    Release(client);
    EXPECT_EQ(Zoom().GetZoomPercent(), 100);
}

} // namespace
} // namespace tessaro
