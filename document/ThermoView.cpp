/*
 * Shows a document's thermogram in a scrollable, zoomable window and turns mouse, keyboard and
 * command input into scrolling, zooming and printing. Three coordinate systems meet here: client
 * pixels, view pixels of the whole zoomed image, and image pixels; the scroll position links the
 * first two, the document's zoom the last two. OnUpdate takes in document changes, renews the
 * scroll sizes, informs the frame's panes and asks for a repaint. The frame's current tool sees
 * events before the view does, and commands too while the view has focus.
 */
#include "document/ThermoView.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "app/IVisualTheme.h"
#include "document/ImageSequence.h"
#include "document/ThermoCommandTarget.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoDocPicturePalScaleEventRelay.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoFrame.h"
#include "document/ThermoPicture.h"
#include "document/ThermoPrintPreview.h"
#include "document/ZoomAnchor.h"
#include "platform/framework/CommandMap.h"
#include "platform/framework/ModalRunner.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// Whether the document shows one of its frames (its place and zoom follow that frame's size; the
// placeholder picture shown before the first frame is selected does not count).
bool ShowsFrame(const ThermoDoc* document)
{
    return document && document->GetImageSequence().GetCount() > 0 && document->GetCurrentFrame() >= 0 &&
           !document->IsPlaceholderImage();
}

// Room around an object's rectangle that its marks take, in pixels at 96 dots per inch.
constexpr int kMarkMargin = 6;
// Scroll step of the arrow keys and the wheel's scrolling, in pixels.
constexpr int kLineStep = 16;

} // namespace

ThermoView::ThermoView(QWidget* parent)
    : View(parent), m_commandTarget(std::make_unique<ThermoCommandTarget>(*this))
{
    // Move events are needed without a pressed button too, because the pixel panes follow the bare
    // cursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt then does not erase the background, so paintEvent has to lay down the panel colour
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_hBar->hide();
    m_vBar->hide();
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        bar->setSingleStep(kLineStep);
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            update();
            // LayoutScrollBars changes ranges, which can clamp a value and land here while the
            // other bar still has its old range. The message is held back then; resizeEvent sends
            // it once the layout is complete.
            if (!m_layingOut)
                NotifyVisibleAreaChanged();
        });
    }
    // Starting a running timer restarts it, so a burst of resizes ends in one fit after the last
    // of them.
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(kFitDelayMs);
    connect(&m_fitTimer, &QTimer::timeout, this, &ThermoView::FitZoomToWindow);
}

ThermoView::~ThermoView()
{
    if (m_paletteRelay)
        m_paletteRelay->RemoveSink(*this);
}

std::unique_ptr<View> ThermoView::Create()
{
    return std::make_unique<ThermoView>();
}

ThermoDoc* ThermoView::GetThermoDoc() const
{
    return qobject_cast<ThermoDoc*>(GetDocument());
}

ThermoFrame* ThermoView::GetThermoFrame() const
{
    return dynamic_cast<ThermoFrame*>(GetParentFrame());
}

QSize ThermoView::GetImageSize() const
{
    ThermoDoc* document = GetThermoDoc();
    ThermoPicture* picture = document ? document->GetPicture() : nullptr;
    // The returned default QSize is invalid and counts as empty; a rectangle built from it
    // contains no point, which callers rely on when there is no picture.
    if (!picture || picture->IsEmpty())
        return {};
    return {picture->GetWidth(), picture->GetHeight()};
}

// ---- Zoom ----------------------------------------------------------------------------------

ThermoDocZoom* ThermoView::GetZoom() const
{
    ThermoDoc* document = GetThermoDoc();
    return document ? &ThermoDocZoom::Of(*document) : nullptr;
}

int ThermoView::GetZoomPercent() const
{
    ThermoDocZoom* zoom = GetZoom();
    return zoom ? zoom->GetZoomPercent() : 100;
}

void ThermoView::ZoomAround(int percent, QPoint clientPoint)
{
    ThermoDoc* document = GetThermoDoc();
    if (!document)
        return;
    // The order matters: the anchor records the place under the old zoom, and Restore can only
    // bring it back once the new zoom is set.
    ZoomAnchor anchor(*document, *this);
    anchor.Capture(clientPoint.x(), clientPoint.y());
    anchor.GetZoom().SetZoomPercent(percent);
    anchor.Restore();
}

void ThermoView::SetFitToWindow(bool fit)
{
    m_fitToWindow = fit;
    FitZoomToWindow();
}

void ThermoView::FitZoomToWindow()
{
    // A direct call makes a pending delayed fit superfluous.
    m_fitTimer.stop();
    ThermoDocZoom* zoom = GetZoom();
    if (!m_fitToWindow || !zoom)
        return;
    const QSize size = GetImageSize();
    if (size.isEmpty())
        return;
    // The displayed size at 100 %: the image with its orientation only.
    const QRect shown =
        zoom->GetImageTransform().Image2View(QRect(QPoint(0, 0), size), ImageTransform::ModeOrientation);
    if (shown.isEmpty())
        return;
    // The smaller ratio wins so that both sides fit. At 96 dots per inch the margin is 20: an 820
    // x 500 window and a 320 x 240 image give 480 / 240 = 2.0 and 800 / 320 = 2.5, so the factor
    // is 2.0.
    const int margin = GetDpi() * 20 / 96;
    const double factor =
        std::min(double(height() - margin) / shown.height(), double(width() - margin) / shown.width());
    // A window no larger than the margin gives zero or a negative factor; the zoom then stays as
    // it is.
    if (factor <= 0.0)
        return;
    zoom->SetZoomFactor(factor);
}

void ThermoView::StartFitTimer()
{
    if (m_fitToWindow)
        m_fitTimer.start();
}

// ---- Scrolling and coordinates ----------------------------------------------------------------

QPoint ThermoView::GetScrollPosition() const
{
    // An image smaller than the window is centred: the origin then lies inside the window.
    const QRect viewport = GetViewportRect();
    // Negative while centred: a viewport 800 wide with an image 600 wide gives -(200) / 2 = -100,
    // so the image's left edge is drawn at client x 100.
    const int x = m_totalSize.width() < viewport.width() ? -(viewport.width() - m_totalSize.width()) / 2
                                                         : m_hBar->value();
    const int y = m_totalSize.height() < viewport.height() ? -(viewport.height() - m_totalSize.height()) / 2
                                                           : m_vBar->value();
    return {x, y};
}

void ThermoView::ScrollToPosition(const QPoint& position)
{
    // The bars clamp to their ranges, so callers may pass positions beyond the ends; along a side
    // that fits, the range is 0 to 0 and nothing moves.
    m_hBar->setValue(position.x());
    m_vBar->setValue(position.y());
}

QRect ThermoView::GetViewportRect() const
{
    // isVisibleTo also answers correctly while the view itself is not shown yet; isVisible would
    // report both bars as hidden then and the viewport would come out too large.
    return QRect(0, 0, width() - (m_vBar->isVisibleTo(this) ? m_vBar->width() : 0),
                 height() - (m_hBar->isVisibleTo(this) ? m_hBar->height() : 0));
}

QPoint ThermoView::ViewToImage(QPoint point) const
{
    ThermoDocZoom* zoom = GetZoom();
    return zoom ? zoom->ViewToImage(point) : point;
}

QPoint ThermoView::ImageToView(QPoint point) const
{
    ThermoDocZoom* zoom = GetZoom();
    return zoom ? zoom->ImageToView(point) : point;
}

QRect ThermoView::ImageToViewRect(const QRect& rect) const
{
    ThermoDocZoom* zoom = GetZoom();
    // The rectangle is normalized first because one dragged up or to the left has a negative size.
    return zoom ? zoom->ImageToViewRect(rect.normalized()) : rect.normalized();
}

void ThermoView::UpdateScrollSizes()
{
    ThermoDocZoom* zoom = GetZoom();
    const QSize total =
        zoom && !GetImageSize().isEmpty() ? zoom->GetImageViewRect().normalized().size() : QSize();
    // Laying out depends on the total size and the window size only; resizeEvent covers the
    // second, so an unchanged total needs no work here.
    if (total != m_totalSize) {
        m_totalSize = total;
        LayoutScrollBars();
    }
}

void ThermoView::LayoutScrollBars()
{
    // Silences the visible-area message of the bars' valueChanged handler until both bars agree
    // again.
    m_layingOut = true;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int w = width();
    int h = height();
    // Each bar takes room from the other direction, so one can make the other necessary. In a 500
    // x 400 window with 16-pixel bars, a 495 x 500 image needs only the vertical bar at first;
    // that leaves 484 pixels of width, less than 495, so the horizontal bar appears too.
    bool needH = m_totalSize.width() > w;
    bool needV = m_totalSize.height() > h;
    if (needH)
        needV = m_totalSize.height() > h - extent;
    if (needV)
        needH = m_totalSize.width() > w - extent;
    if (needH)
        h -= extent;
    if (needV)
        w -= extent;
    m_hBar->setGeometry(0, h, w, extent);
    m_vBar->setGeometry(w, 0, extent, h);
    // From here w and h are the viewport's size. In the example above they are 484 and 384, so the
    // ranges end at 495 - 484 = 11 and 500 - 384 = 116.
    m_hBar->setRange(0, std::max(0, m_totalSize.width() - w));
    m_vBar->setRange(0, std::max(0, m_totalSize.height() - h));
    // At least 1, as a window smaller than a bar would give zero or a negative page step.
    m_hBar->setPageStep(std::max(1, w));
    m_vBar->setPageStep(std::max(1, h));
    m_hBar->setVisible(needH);
    m_vBar->setVisible(needV);
    m_layingOut = false;
}

void ThermoView::NotifyVisibleAreaChanged()
{
    if (ThermoDoc* document = GetThermoDoc())
        document->Send(AppMsg::VisibleAreaChanged, 0, nullptr);
}

// ---- Framework -------------------------------------------------------------------------------

void ThermoView::OnInitialUpdate()
{
    View::OnInitialUpdate();
    // Remembered here so that a later OnUpdate starts a delayed fit only when the size really
    // differs from this one.
    m_lastImageSize = GetImageSize();
    ThermoDoc* document = GetThermoDoc();
    // The relay is made once; a repeated initial update would otherwise register the view a second
    // time.
    if (document && !m_paletteRelay) {
        m_paletteRelay = std::make_unique<ThermoDocPicturePalScaleEventRelay>(*document);
        m_paletteRelay->AddSink(*this);
    }
    ThermoFrame* frame = GetThermoFrame();
    if (frame)
        frame->OnViewInitialUpdate(*this);
    // With a real frame on show, the frame decides place and zoom; otherwise the zoom is simply
    // fitted to the window.
    if (frame && ShowsFrame(document))
        frame->ApplyInitialPlace();
    else
        FitZoomToWindow();
    if (frame && frame->GetToolSet())
        frame->GetToolSet()->SetView(this);
}

void ThermoView::OnUpdate(View*, long hint, void*)
{
    if (hint != 0 && hint != HintPictureFull && hint != HintPictureNotFull && hint != HintVisualLayer)
        return;
    // Comes first, because the steps below and the repaint work with the new total size and scroll
    // ranges.
    UpdateScrollSizes();
    ThermoFrame* frame = GetThermoFrame();
    if (frame && hint != HintVisualLayer)
        if (ThermoDoc* document = GetThermoDoc())
            frame->UpdateTimePanes(document->GetThermo(false));
    // A document whose first frame arrives after the view's first update gets its initial place
    // now (it does nothing once a place was applied).
    if (frame && hint == HintPictureFull && !frame->IsPlaceApplied() && ShowsFrame(GetThermoDoc()))
        frame->ApplyInitialPlace();
    if (hint == HintPictureFull || hint == HintVisualLayer) {
        const QSize size = GetImageSize();
        // A picture of another size needs a new fit, left to the timer; one of the same size keeps
        // the zoom.
        if (size != m_lastImageSize) {
            m_lastImageSize = size;
            StartFitTimer();
        }
        // Sent explicitly, since a layout done by UpdateScrollSizes above kept the bars' own
        // message back.
        NotifyVisibleAreaChanged();
        if (frame)
            frame->UpdateCursorPanes(GetThermoDoc());
    }
    update();
}

void ThermoView::OnPalScaleChanged(PalScale&, unsigned, const void*)
{
    update();
}

QRect ThermoView::GetObjectViewRect(const AnaObject& object) const
{
    // The mark margin scales with the resolution: 6 pixels at 96 dots per inch, 144 * 6 / 96 = 9
    // at 144.
    const int margin = GetDpi() * kMarkMargin / 96;
    QRect shown =
        ImageToViewRect(GetAnaObjectBoundingRect(object)).adjusted(-margin, -margin, margin, margin);
    // An object of the document also covers its handles and its label box.
    if (object.GetOwner())
        shown |= object.GetBoundingRect();
    return shown;
}

void ThermoView::RefreshObjects(const std::vector<AnaObject*>& objects, bool redrawNow)
{
    if (objects.empty())
        return;
    QRect area;
    // A null entry stands for the whole image. The areas are united in view coordinates and only
    // then converted to client pixels and cut to the window.
    for (const AnaObject* object : objects)
        area |= object ? GetObjectViewRect(*object) : QRect(QPoint(0, 0), m_totalSize);
    const QRect client = View2Client(area) & rect();
    if (client.isEmpty())
        return;
    // repaint draws before it returns, for callers that must see the result at once; update only
    // queues the area and lets Qt merge it with others.
    if (redrawNow)
        repaint(client);
    else
        update(client);
}

void ThermoView::RefreshObject(AnaObject* object, bool redrawNow)
{
    RefreshObjects({object}, redrawNow);
}

bool ThermoView::EnsureVisible(const QPoint& viewPoint)
{
    const QRect visible = Client2View(GetViewportRect());
    if (visible.contains(viewPoint))
        return false;
    // The smallest shift that brings the point to the nearest edge. With visible x from 100 to
    // 499, a point at 520 gives 520 - 499 = 21, and the window then shows 121 to 520.
    QPoint shift;
    if (viewPoint.x() < visible.left())
        shift.rx() = viewPoint.x() - visible.left();
    else if (viewPoint.x() > visible.right())
        shift.rx() = viewPoint.x() - visible.right();
    if (viewPoint.y() < visible.top())
        shift.ry() = viewPoint.y() - visible.top();
    else if (viewPoint.y() > visible.bottom())
        shift.ry() = viewPoint.y() - visible.bottom();
    const QPoint before = GetScrollPosition();
    ScrollToPosition(before + shift);
    // Compared after the fact, because the bars may have clamped the move; true means that the
    // view really scrolled.
    return GetScrollPosition() != before;
}

void ThermoView::EnsureObjectVisible(const AnaObject& object)
{
    const QRect visible = Client2View(GetViewportRect());
    const QRect shown = GetObjectViewRect(object);
    const QPoint centre((shown.left() + shown.right()) / 2, (shown.top() + shown.bottom()) / 2);
    // Only the centre counts: an object that is partly cut off but has its centre in sight causes
    // no scrolling. Otherwise its centre is moved to the middle of the viewport, as far as the
    // scroll ranges allow.
    if (visible.contains(centre))
        return;
    const QPoint visibleCentre((visible.left() + visible.right()) / 2,
                               (visible.top() + visible.bottom()) / 2);
    ScrollToPosition(GetScrollPosition() + centre - visibleCentre);
}

bool ThermoView::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // The current tool gets the command first, but only while the view has the keyboard focus;
    // then come the command target and the base class. The first that returns true ends the
    // search.
    if (hasFocus()) {
        ThermoFrame* frame = GetThermoFrame();
        ThermoViewToolSet* tools = frame ? frame->GetToolSet() : nullptr;
        if (ThermoViewTool* tool = tools ? tools->GetCurrentTool() : nullptr;
            tool && tool->OnCmdMsg(id, code, ui))
            return true;
    }
    if (m_commandTarget->OnCmdMsg(id, code, ui))
        return true;
    return View::OnCmdMsg(id, code, ui);
}

bool ThermoView::event(QEvent* event)
{
    ThermoFrame* frame = GetThermoFrame();
    ThermoViewToolSet* tools = frame ? frame->GetToolSet() : nullptr;
    if (ThermoViewTool* tool = tools ? tools->GetCurrentTool() : nullptr) {
        // The flag is reset before each event, or a tool's answer to an earlier event would
        // swallow this one. When the tool handles the event, the view's own handlers, such as
        // mousePressEvent with its focus change, do not run.
        tool->ClearHandled();
        tool->OnWndMsg(event);
        if (tool->IsHandled())
            return true;
    }
    return View::event(event);
}

// ---- Painting ----------------------------------------------------------------------------------

void ThermoView::OnDraw(QPainter& painter)
{
    if (ThermoDoc* document = GetThermoDoc()) {
        // Printing draws without handles, frames or grid.
        const bool printing = painter.device() && painter.device()->devType() == QInternal::Printer;
        // Draws the whole image from the origin without a scroll offset, while paintEvent draws
        // just the exposed part.
        ThermoDocDrawContext(*document, GetDpi(), printing ? 0 : 3)
            .Draw(painter, QRect(QPoint(0, 0), m_totalSize));
    }
}

void ThermoView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect() & GetViewportRect();
    // Keeps the drawing off the strips that the scroll bars occupy.
    painter.setClipRect(area);
    const bool maximized = parentWidget() && window() && window()->isMaximized();
    painter.fillRect(area, GetVisualTheme().GetPanelColor(maximized));
    ThermoDoc* document = GetThermoDoc();
    if (!document || m_totalSize.isEmpty())
        return;
    const QPoint origin = GetScrollPosition();
    // From here on the painter works in view coordinates, for the tool and the rubber band as
    // well. With the origin at (100, 50), a client area starting at (0, 0) becomes a view area
    // starting at (100, 50).
    painter.translate(-origin);
    ThermoDocDrawContext(*document, GetDpi(), 7).Draw(painter, area.translated(origin));
    if (ThermoFrame* frame = GetThermoFrame(); frame && frame->GetToolSet())
        if (ThermoViewTool* tool = frame->GetToolSet()->GetCurrentTool()) {
            // Saved and restored so that the tool's pen, brush or transform changes do not reach
            // the rubber band below.
            painter.save();
            tool->Paint(painter);
            painter.restore();
        }
    if (m_bandActive) {
        // A dotted line in the inverse of what lies below, as a focus rectangle is drawn.
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(Qt::white, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A line keeps the band's corners as given, because normalizing would turn a rising line
        // into a falling one; for a rectangle the direction is irrelevant.
        if (m_bandType == 1)
            painter.drawLine(m_band.topLeft(), m_band.bottomRight());
        else
            painter.drawRect(m_band.normalized());
        painter.restore();
    }
}

// ---- Rubber band -------------------------------------------------------------------------------

QRect ThermoView::BandClientRect(const QRect& band) const
{
    // Two extra pixels on each side cover the outline, which lies on the edge of the band.
    return View2Client(band.normalized()).adjusted(-2, -2, 2, 2);
}

void ThermoView::BeginSelection(const QRect& rect, int type)
{
    // A band still showing is invalidated at its old place first, or its outline would stay on the
    // screen.
    if (m_bandActive)
        update(BandClientRect(m_band));
    m_band = rect;
    m_bandType = type;
    m_bandActive = true;
    update(BandClientRect(m_band));
}

void ThermoView::ChangeSelection(const QRect& rect)
{
    if (!m_bandActive)
        return;
    // Both places need a repaint: the old one to remove the outline, the new one to show it.
    // Without a running selection the call does nothing.
    update(BandClientRect(m_band));
    m_band = rect;
    update(BandClientRect(m_band));
}

void ThermoView::EndSelection()
{
    if (!m_bandActive)
        return;
    m_bandActive = false;
    update(BandClientRect(m_band));
    // Cleared last, because the update above still needs the old rectangle.
    m_band = QRect();
}

// ---- Input -------------------------------------------------------------------------------------

void ThermoView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    // The layout comes before the message, so that receivers find the new scroll ranges; the fit
    // follows later by timer.
    LayoutScrollBars();
    NotifyVisibleAreaChanged();
    StartFitTimer();
}

void ThermoView::UpdatePixelPanesAt(QPoint clientPoint)
{
    ThermoFrame* frame = GetThermoFrame();
    ThermoDoc* document = GetThermoDoc();
    if (!frame || !document)
        return;
    const QPoint image = ViewToImage(Client2View(clientPoint));
    // Both tests are needed: a point can be in the viewport but on the border around a centred
    // image, or map into the image while lying under a scroll bar.
    const bool inside =
        GetViewportRect().contains(clientPoint) && QRect(QPoint(0, 0), GetImageSize()).contains(image);
    frame->UpdatePixelPanes(document, inside, image.x(), image.y());
}

void ThermoView::mouseMoveEvent(QMouseEvent* event)
{
    UpdatePixelPanesAt(event->position().toPoint());
    View::mouseMoveEvent(event);
}

void ThermoView::mousePressEvent(QMouseEvent* event)
{
    // Keys and the routing of commands to the current tool depend on the focus, so a click takes
    // it.
    setFocus(Qt::MouseFocusReason);
    View::mousePressEvent(event);
}

void ThermoView::leaveEvent(QEvent* event)
{
    // No further move event arrives after the cursor has left, so the panes are told here that it
    // is no longer inside.
    if (ThermoFrame* frame = GetThermoFrame())
        frame->UpdatePixelPanes(GetThermoDoc(), false, 0, 0);
    View::leaveEvent(event);
}

void ThermoView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (delta.y() == 0 && delta.x() == 0) {
        View::wheelEvent(event);
        return;
    }
    if ((event->modifiers() & Qt::ShiftModifier) || delta.y() == 0) {
        // Scrolling: Shift or a horizontal wheel moves sideways.
        const int steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120 * 3 * kLineStep;
        // One notch of 120 moves three lines, 120 / 120 * 3 * 16 = 48 pixels; a positive delta
        // moves to the left.
        m_hBar->setValue(m_hBar->value() - steps);
        event->accept();
        return;
    }
    ThermoDocZoom* zoom = GetZoom();
    // Zero means that there is nothing to zoom to, either for lack of a document or because the
    // zoom offers no further step.
    const int next = !zoom ? 0 : delta.y() > 0 ? zoom->GetNextZoomIn() : zoom->GetNextZoomOut();
    if (next != 0) {
        // Zooming by hand ends the fitting; otherwise the next resize would overwrite the chosen
        // zoom. A fit already waiting on the timer finds the flag cleared and returns.
        m_fitToWindow = false;
        ZoomAround(next, event->position().toPoint());
        if (ThermoDoc* document = GetThermoDoc())
            document->SetModifiedFlag(true);
    }
    event->accept();
}

void ThermoView::keyPressEvent(QKeyEvent* event)
{
    // Page keys scroll a page, arrow keys a line; Home and End go to the corners.
    struct KeyScroll
    {
        int key;
        bool vertical;
        QAbstractSlider::SliderAction action;
    };
    static constexpr KeyScroll kKeyScrolls[] = {
        {Qt::Key_PageUp, true, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_PageDown, true, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Left, false, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Right, false, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_Up, true, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Down, true, QAbstractSlider::SliderSingleStepAdd},
    };
    if (event->key() == Qt::Key_Home)
        ScrollToPosition({0, 0});
    else if (event->key() == Qt::Key_End)
        ScrollToPosition({m_hBar->maximum(), m_vBar->maximum()});
    // The bars do the stepping and clamping themselves: a single step is kLineStep, a page step
    // the viewport size set in LayoutScrollBars.
    for (const KeyScroll& scroll : kKeyScrolls)
        if (scroll.key == event->key())
            (scroll.vertical ? m_vBar : m_hBar)->triggerAction(scroll.action);
    View::keyPressEvent(event);
}

// ---- Printing ----------------------------------------------------------------------------------

bool ThermoView::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // Built on the first call and shared by all views; the base class is asked only for commands
    // that the map does not handle.
    static const auto map = CommandMap<ThermoView>()
                                .On(ID_FILE_PRINT, &ThermoView::OnFilePrint)
                                .On(ID_FILE_PRINT_PREVIEW, &ThermoView::OnFilePrintPreview);
    return map.Dispatch(*this, id, code, ui) || View::DispatchCmdMsg(id, code, ui);
}

bool ThermoView::SetPrintPageRange(CPrintInfo& info)
{
    info.SetMinPage(1);
    info.SetMaxPage(1);
    return true;
}

bool ThermoView::OnPreparePrinting(CPrintInfo& info)
{
    // The page range first, so that the print dialog offers page 1 only.
    SetPrintPageRange(info);
    if (!GetThermoDoc() || !info.printer)
        return false;
    info.printer->setFromTo(info.minPage, info.maxPage);
    // The preview needs just the range and the checks above, not a dialog.
    if (info.preview)
        return true;
    // Without an installed printer the dialog still offers printing into a PDF file.
    QPrintDialog dialog(info.printer, this);
    dialog.setMinMax(info.minPage, info.maxPage);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return ModalRunner::Run(dialog) == QDialog::Accepted;
}

void ThermoView::OnBeginPrinting(QPainter&, CPrintInfo&) {}

void ThermoView::OnPrint(QPainter& painter, CPrintInfo& info)
{
    if (ThermoDoc* document = GetThermoDoc())
        ThermoDocPainter(*document).PrintPage(painter, info.drawRect);
    // Tells the caller that no second page follows.
    info.continuePrinting = false;
}

void ThermoView::OnEndPrinting(QPainter&, CPrintInfo&) {}

bool ThermoView::PrintTo(QPrinter& printer)
{
    ThermoDoc* document = GetThermoDoc();
    if (!document)
        return false;
    CPrintInfo info;
    info.printer = &printer;
    SetPrintPageRange(info);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The order is fixed: the painter must be active before the printing operations, and drawRect
    // must be set before OnPrint hands it to the page painter.
    OnBeginPrinting(painter, info);
    info.drawRect = QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    OnPrint(painter, info);
    OnEndPrinting(painter, info);
    return painter.end();
}

void ThermoView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    CPrintInfo info;
    info.printer = &printer;
    if (ThermoDoc* document = GetThermoDoc())
        printer.setDocName(document->GetImageFileName().toQString());
    // A cancelled dialog returns false and nothing is printed.
    if (OnPreparePrinting(info))
        PrintTo(printer);
}

void ThermoView::OnFilePrintPreview()
{
    QWidget* mainWindow = window();
    if (!mainWindow || !GetThermoDoc())
        return;
    // The preview deletes itself when it ends; one that cannot start is discarded at once.
    auto* preview = new ThermoPrintPreview(*this, *mainWindow);
    // A failed start opened no dialog, so no finished signal would ever trigger the deletion.
    if (!preview->Start())
        delete preview;
}

} // namespace tessaro
