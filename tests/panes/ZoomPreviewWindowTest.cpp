// The view finder: the frame of the part a zoomed view shows, no frame while the whole picture is
// visible, scrolling the view by dragging the frame, one repaint for a burst of changes, and only
// the background once the sequence is cleared.
#include "document/ThermoViewTestSupport.h"

#include "app/AppMessageTypes.h"
#include "document/ThermoDocPainter.h"
#include "panes/ZoomPreviewWindow.h"

#include "common/QtPrinters.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace tessaro {
namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

class ZoomPreviewWindowTest : public test::ImageWindowFixture
{
protected:
    void SetUp() override
    {
        OpenImage();
        m_preview = std::make_unique<ZoomPreviewWindow>();
        m_preview->resize(250, 250);
        m_preview->show();
        // The window takes the document with its next new picture.
        ASSERT_TRUE(m_document->SelectFrame(0));
        ASSERT_EQ(m_preview->GetDocument(), m_document.get());
        ASSERT_EQ(m_preview->GetView(), m_view);
    }
    void TearDown() override
    {
        m_preview.reset();
        ImageWindowFixture::TearDown();
    }
    // Zooms the view in so that it shows only a part of the picture, scrolled away from the corner.
    void ZoomIn()
    {
        Zoom().SetZoomPercent(800);
        QApplication::processEvents();
        m_view->ScrollToPosition(QPoint(100, 60));
    }
    QRect FittedImage() const { return ThermoDocPainter(*m_document).GetFittedImageRect(m_preview->rect()); }
    QImage Painted() const { return m_preview->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<ZoomPreviewWindow> m_preview;
};

TEST_F(ZoomPreviewWindowTest, NoFrameWhileTheWholePictureIsVisibleAndNoDragStarts)
{
    Zoom().SetZoomPercent(10);
    QApplication::processEvents();
    EXPECT_TRUE(m_preview->GetVisibleFrame().isEmpty());
    const QPoint scroll = m_view->GetScrollPosition();
    QTest::mousePress(m_preview.get(), Qt::LeftButton, {}, FittedImage().center());
    EXPECT_FALSE(m_preview->IsDragging());
    QTest::mouseMove(m_preview.get(), FittedImage().center() + QPoint(20, 20));
    QTest::mouseRelease(m_preview.get(), Qt::LeftButton, {}, FittedImage().center() + QPoint(20, 20));
    EXPECT_EQ(m_view->GetScrollPosition(), scroll);
}

TEST_F(ZoomPreviewWindowTest, FramesThePartAZoomedViewShows)
{
    ZoomIn();
    // The image part the view shows, mapped into the fitted picture by hand.
    const QRect visibleImage =
        Zoom().ViewToImageRect(m_view->Client2View(QRect(QPoint(0, 0), m_view->GetClientSize())));
    const QSize imageSize = Zoom().GetImageTransform().GetImageSize();
    const QRect fitted = FittedImage();
    const double ratio = double(fitted.width()) / imageSize.width();
    const QRect frame = m_preview->GetVisibleFrame();
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_NEAR(frame.left(), fitted.left() + visibleImage.left() * ratio, 1.5);
    EXPECT_NEAR(frame.top(), fitted.top() + visibleImage.top() * ratio, 1.5);
    EXPECT_NEAR(frame.width(), visibleImage.width() * ratio, 2.0);
    EXPECT_NEAR(frame.height(), visibleImage.height() * ratio, 2.0);
    EXPECT_TRUE(fitted.contains(frame));

    // Painted: a black outline with a white one inside it, the picture around it.
    const QImage image = Painted();
    EXPECT_EQ(image.pixel(frame.topLeft()), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(frame.bottomRight()), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(frame.topLeft() + QPoint(1, 1)), qRgb(255, 255, 255));
}

TEST_F(ZoomPreviewWindowTest, DraggingTheFrameScrollsTheViewByTheRatioOfTheZooms)
{
    ZoomIn();
    const QRect frame = m_preview->GetVisibleFrame();
    ASSERT_FALSE(frame.isEmpty());
    const QPoint start = frame.center();
    const QPoint scrollStart = m_view->GetScrollPosition();
    QTest::mousePress(m_preview.get(), Qt::LeftButton, {}, start);
    ASSERT_TRUE(m_preview->IsDragging());

    const QPoint distance(6, 4);
    QTest::mouseMove(m_preview.get(), start + distance);
    // The view's zoom over the preview's fit zoom.
    ImageTransform fit(1000, 1000);
    QPoint origin;
    ThermoDocPainter(*m_document).FitTransform(m_preview->rect(), fit, origin);
    const double zoomRatio = Zoom().GetImageTransform().GetScaleRatioX() / fit.GetScaleRatioX();
    EXPECT_EQ(m_view->GetScrollPosition(),
              scrollStart + QPoint(int(distance.x() * zoomRatio), int(distance.y() * zoomRatio)));
    EXPECT_FALSE(m_preview->IsRedrawPending()) << "both windows were redrawn at once";
    // The frame moved with the pointer.
    EXPECT_NEAR(m_preview->GetVisibleFrame().left(), frame.left() + distance.x(), 1.5);

    QTest::mouseRelease(m_preview.get(), Qt::LeftButton, {}, start + distance);
    EXPECT_FALSE(m_preview->IsDragging());
    // Moving after the release scrolls no more.
    const QPoint scrollEnd = m_view->GetScrollPosition();
    QTest::mouseMove(m_preview.get(), start + distance * 2);
    EXPECT_EQ(m_view->GetScrollPosition(), scrollEnd);
}

TEST_F(ZoomPreviewWindowTest, ABurstOfChangesRepaintsOnce)
{
    // The repaint of taking the document (the timer's handler, called here).
    m_preview->OnRedrawTimer();
    QApplication::processEvents();
    PaintCounter paints(*m_preview);
    for (int i = 0; i < 5; ++i) {
        m_document->Send(AppMsg::VisibleAreaChanged, 0, nullptr);
        m_document->Send(AppMsg::ObjectChanged, 0, nullptr);
    }
    EXPECT_TRUE(m_preview->IsRedrawPending());
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    m_preview->OnRedrawTimer();
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
    EXPECT_FALSE(m_preview->IsRedrawPending());
    // Other messages schedule nothing.
    m_document->Send(AppMsg::ZoomChanged, 0, nullptr);
    EXPECT_FALSE(m_preview->IsRedrawPending());
}

TEST_F(ZoomPreviewWindowTest, AfterTheSequenceIsClearedOnlyTheBackgroundIsPainted)
{
    EXPECT_NE(Painted().pixel(FittedImage().center()), m_preview->palette().color(QPalette::Button).rgb());
    m_document->Send(AppMsg::SequenceClearing, 0, nullptr);
    EXPECT_EQ(m_preview->GetDocument(), nullptr);
    EXPECT_TRUE(m_preview->GetVisibleFrame().isEmpty());
    const QImage image = Painted();
    const QRgb background = m_preview->palette().color(QPalette::Button).rgb();
    for (const QPoint point : {QPoint(0, 0), QPoint(125, 125), QPoint(249, 249)})
        EXPECT_EQ(image.pixel(point), background) << point.x();
}

} // namespace
} // namespace tessaro
