/*
 * Keeps a fitted picture of the current document on screen and turns drags of its frame into
 * scrolling of the document's view. Bus messages and palette events end in ScheduleRedraw, whose
 * timer leads through OnRedrawTimer to paintEvent. GetVisibleFrame computes the frame afresh from
 * the view on each call, and painting, hit testing and the cursor shape share it, so they agree on
 * where the frame lies. A press records the scroll position and the fitted transform, moves work
 * from those two, and a release, a hidden window or a change of document ends the drag.
 */
#include "panes/ZoomPreviewWindow.h"

#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "app/MainFrameDocking.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoDocPicturePalScaleEventRelay.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace tessaro {

namespace {

// Options of the preview's drawing: no fusion, no handles, no frames of composed images, no grid.
constexpr int kDrawOptions = 24;

// Initialised for its side effect: the maker is registered before the docking code can ask for
// this pane. The frame becomes the window's Qt parent and so deletes it.
[[maybe_unused]] const bool kRegistered = MainFrameDocking::AddPaneWindowMaker(
    MainFrameDocking::paneViewFinder, [](CMainFrame& frame) { return new ZoomPreviewWindow(&frame); });

} // namespace

ZoomPreviewWindow::ZoomPreviewWindow(QWidget* parent)
    : QWidget(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setObjectName(QStringLiteral("ZoomPreviewWindow"));
    setMouseTracking(true); // the cursor shows where the frame can be grabbed
    // Qt no longer erases the background, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(kRedrawDelayMs);
    connect(&m_redrawTimer, &QTimer::timeout, this, &ZoomPreviewWindow::OnRedrawTimer);
    SetEnabled(1);
}

ZoomPreviewWindow::~ZoomPreviewWindow()
{
    SetEnabled(0);
    m_redrawTimer.stop();
    SetDocument(nullptr);
}

QSize ZoomPreviewWindow::sizeHint() const
{
    // 250 pixels at 96 dpi, scaled to the screen: 144 dpi gives 375.
    const int dpi = logicalDpiX();
    return QSize(250 * dpi / 96, 250 * dpi / 96);
}

void ZoomPreviewWindow::SetDocument(ThermoDoc* document)
{
    // The relay is compared too, because m_document is a QPointer that turns null by itself when
    // the document dies: the pointers could then match while an old relay is still held.
    if (document == m_document && (m_paletteRelay != nullptr) == (document != nullptr))
        return;
    if (m_paletteRelay)
        m_paletteRelay->RemoveSink(*this);
    m_paletteRelay.reset();
    // Drops the destroyed handler of the old document, whose later end would otherwise clear the
    // new one.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    EndDrag();
    m_document = document;
    if (!document)
        return;
    m_paletteRelay = std::make_unique<ThermoDocPicturePalScaleEventRelay>(*document);
    m_paletteRelay->AddSink(*this);
    // A document that goes away without clearing its sequence first is forgotten as well.
    connect(document, &QObject::destroyed, this, [this] {
        m_paletteRelay.reset();
        m_document = nullptr;
        EndDrag();
        ScheduleRedraw();
    });
}

ThermoDoc* ZoomPreviewWindow::GetDocument() const
{
    return m_document;
}

ThermoView* ZoomPreviewWindow::GetView() const
{
    if (!m_document)
        return nullptr;
    for (View* view : m_document->GetViews())
        if (auto* thermoView = qobject_cast<ThermoView*>(view))
            return thermoView;
    return nullptr;
}

void ZoomPreviewWindow::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::SequenceClearing:
        SetDocument(nullptr);
        break;
    case AppMsg::NewCurrentPicture:
        // A sender of another type casts to null, which releases the current document.
        SetDocument(dynamic_cast<ThermoDoc*>(message.sender));
        break;
    case AppMsg::ObjectAdded:
    case AppMsg::ObjectChanged:
    case AppMsg::ObjectRemoved:
    case AppMsg::VisibleAreaChanged:
        break;
    default:
        return;
    }
    ScheduleRedraw();
}

void ZoomPreviewWindow::OnPalScaleChanged(PalScale& /*scale*/, unsigned /*flags*/, const void* /*sender*/)
{
    ScheduleRedraw();
}

void ZoomPreviewWindow::ScheduleRedraw()
{
    // A running timer is not restarted, so steady changes cannot put the repaint off: changes at 0
    // and 400 ms both show at 500 ms.
    if (!m_redrawTimer.isActive())
        m_redrawTimer.start();
}

void ZoomPreviewWindow::OnRedrawTimer()
{
    m_redrawTimer.stop();
    update();
}

QRect ZoomPreviewWindow::GetVisibleFrame() const
{
    ThermoView* view = GetView();
    if (!m_document || !view)
        return QRect();
    ThermoDocZoom& zoom = ThermoDocZoom::Of(*m_document);
    const QRect image(QPoint(0, 0), zoom.GetImageTransform().GetImageSize());
    // The client area goes to view and then to image coordinates, and is cut to the image because
    // the view can show space beyond its edges.
    const QRect visible =
        zoom.ViewToImageRect(view->Client2View(QRect(QPoint(0, 0), view->GetClientSize()))) & image;
    if (visible.isEmpty() || visible == image)
        return QRect();
    ImageTransform fitted(1000, 1000);
    QPoint origin;
    ThermoDocPainter(*m_document).FitTransform(rect(), fitted, origin);
    // Image2View includes the transform's own offset, which is exchanged for the origin in this
    // window: offset (3, 0) and origin (20, 10) move the frame by (17, 10).
    return fitted.Image2View(visible, ImageTransform::ModeAll)
        .translated(origin - fitted.GetOffset().toPoint());
}

void ZoomPreviewWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Button);
    if (!m_document) {
        painter.fillRect(rect(), background);
        return;
    }
    const QRect fitted = ThermoDocPainter(*m_document).GetFittedImageRect(rect());
    // Only the margins around the picture are filled, so its area is not painted twice and does
    // not flicker.
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(fitted)));
    painter.fillRect(rect(), background);
    painter.setClipping(false);
    ThermoDocDrawContext(*m_document, logicalDpiX(), kDrawOptions).DrawFitted(painter, rect());

    const QRect frame = GetVisibleFrame();
    if (frame.isEmpty())
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the -1: a 40
    // x 30 frame covers exactly 40 x 30 pixels.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    if (frame.width() > 2 && frame.height() > 2) {
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame.adjusted(1, 1, -2, -2));
    }
}

void ZoomPreviewWindow::mousePressEvent(QMouseEvent* event)
{
    ThermoView* view = GetView();
    if (event->button() == Qt::LeftButton && view) {
        // An empty frame contains no point, so no drag starts while the whole picture is visible.
        m_dragging = GetVisibleFrame().contains(event->position().toPoint());
        if (m_dragging) {
            m_dragStart = event->position().toPoint();
            m_scrollStart = view->GetScrollPosition();
            QPoint origin;
            ThermoDocPainter(*m_document).FitTransform(rect(), m_dragTransform, origin);
        }
    }
    QWidget::mousePressEvent(event);
}

void ZoomPreviewWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    ThermoView* view = GetView();
    if (m_dragging && view) {
        // The distance dragged over the preview, in the view's zoom.
        const ImageTransform& document = ThermoDocZoom::Of(*m_document).GetImageTransform();
        // Measured from the press, not the previous move, so rounding does not add up. With ratios
        // 0.25 here and 2 in the view, 10 pixels are 40 image pixels and scroll by 80.
        const int x = int((point.x() - m_dragStart.x()) / m_dragTransform.GetScaleRatioX() *
                          document.GetScaleRatioX()) +
                      m_scrollStart.x();
        const int y = int((point.y() - m_dragStart.y()) / m_dragTransform.GetScaleRatioY() *
                          document.GetScaleRatioY()) +
                      m_scrollStart.y();
        view->ScrollToPosition(QPoint(x, y));
        view->repaint();
        // The immediate repaint below covers whatever redraw was pending.
        m_redrawTimer.stop();
        repaint();
    }
    if (m_dragging || GetVisibleFrame().contains(point))
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void ZoomPreviewWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EndDrag();
    QWidget::mouseReleaseEvent(event);
}

void ZoomPreviewWindow::hideEvent(QHideEvent* event)
{
    // A hidden window may miss the button's release, which would leave the drag active when it is
    // shown again.
    EndDrag();
    QWidget::hideEvent(event);
}

void ZoomPreviewWindow::EndDrag()
{
    m_dragging = false;
}

} // namespace tessaro
