/*
 * Draws the document's pictures scaled by m_zoom and turns mouse and key input into new picture
 * offsets. Activate makes the picture under the pointer the document's last one and records where
 * it was grabbed; MoveActive then computes the offset and offers it to the document, which may
 * refuse it. Arrow keys use the same route by pretending to grab the picture at its centre.
 * Document changes come back through OnUpdate and palette changes through OnPalScaleChanged, for
 * which the view registers as a sink; m_subscribed remembers that registration so that it can be
 * undone.
 */
#include "modes/CComposeView.h"

#include "app/CApplicationMode.h"
#include "app/CommandIds.h"
#include "app/SharedHelpers.h"
#include "modes/CComposeDoc.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CommandMap.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>

namespace tessaro {

namespace {

QColor WorkspaceColour()
{
    return QColor(171, 171, 171);
}

} // namespace

CComposeView::CComposeView(QWidget* parent) : CSDIPreviewView(parent)
{
    setObjectName("ComposeView");
}

CComposeView::~CComposeView()
{
    // Covers a view destroyed without OnCloseView having run to its end. m_subscribed is a
    // QPointer, so it reads as null if the document went first.
    if (CComposeDoc* document = m_subscribed)
        document->GetFrontEnd().GetPalScale().RemoveSink(*this);
}

CComposeDoc* CComposeView::GetDocument() const
{
    // Gives null for a missing document as well as for one of another class, hence the checks in
    // the callers.
    return qobject_cast<CComposeDoc*>(View::GetDocument());
}

PalScaleFrontEnd* CComposeView::GetPalScaleFrontEnd()
{
    CComposeDoc* document = GetDocument();
    return document ? &document->GetFrontEnd() : nullptr;
}

void CComposeView::OnPalScaleChanged(PalScale&, unsigned, const void*)
{
    update();
}

void CComposeView::OnInitialUpdate()
{
    CSDIPreviewView::OnInitialUpdate();
    AddFrameMenu("M0125", "Compose",
                 {{ID_COMPOSE_OPEN, "M0126", "Open"},
                  {ID_MODE_SAVE, "M0003", "Save"},
                  {ID_MODE_SAVE_AS, "M0004", "Save As"},
                  {},
                  {ID_COMPOSE_DELETE_ACTIVE, "M0129", "Delete Active Image"},
                  {},
                  {ID_MODE_CLOSE, "M0014", "Close"}});
    AddFrameMenu("M0105", "Help", {{ID_HELP, nullptr, "Contents"}, {ID_APP_ABOUT, "M0107", "About"}});
    QToolBar* bar = AddFrameToolBar("S0018", "Zoom",
                                    {{ID_COMPOSE_OPEN, "M0126", "Open", "open"},
                                     {ID_MODE_SAVE, "M0003", "Save", "save"},
                                     {ID_COMPOSE_DELETE_ACTIVE, "M0129", "Delete Active Image"},
                                     {},
                                     {ID_MODE_CLOSE, "D0003", "Close", "close"}});
    if (bar) {
        m_zoomBox = new QComboBox(bar);
        m_zoomBox->setObjectName("ZoomBox");
        m_zoomBox->setEditable(false);
        m_zoomBox->setFixedWidth(100);
        m_zoomBox->addItems({"100%", "50%", "25%"});
        m_zoomBox->setCurrentIndex(0);
        // The box goes in front of the first action; a null position makes insertWidget append
        // instead.
        bar->insertWidget(bar->actions().isEmpty() ? nullptr : bar->actions().front(), m_zoomBox);
        // activated fires on a user's choice, not on setCurrentIndex, so setting up the box does
        // not trigger a zoom.
        connect(m_zoomBox, &QComboBox::activated, this, [this] { OnZoomBox(); });
    }
    CComposeDoc* document = GetDocument();
    if (!document)
        return;
    SetScrollSizes(document->GetCanvasSize());
    // Cancelling the first file dialog closes the view through the base class, which bypasses this
    // class's save prompt. The view is not yet a sink and the application mode is unchanged at
    // this point, so there is nothing to undo.
    if (!document->OpenImages(this)) {
        CSDIPreviewView::OnCloseView();
        return;
    }
    document->GetFrontEnd().GetPalScale().AddSink(*this);
    m_subscribed = document;
    SetApplicationMode(CApplicationMode::Composition);
}

void CComposeView::OnUpdate(View*, long, void*)
{
    // The hint is ignored: changes of content and of order both get a canvas check and a full
    // repaint.
    UpdateCanvas();
    update();
}

void CComposeView::OnCloseView()
{
    CComposeDoc* document = GetDocument();
    // Nothing may be torn down before this question, because a refusal leaves the view open and
    // working.
    if (document && !document->QuerySaveResult())
        return;
    if (m_subscribed) {
        m_subscribed->GetFrontEnd().GetPalScale().RemoveSink(*this);
        // Cleared so that the destructor does not remove the sink a second time.
        m_subscribed = nullptr;
    }
    CSDIPreviewView::OnCloseView();
    SetApplicationMode(CApplicationMode::Analysis);
}

QPoint CComposeView::ToLogical(const QPoint& device) const
{
    const double factor = m_zoom / 100.0;
    // Converts by division and truncates: at 25 % the view point (10, 6) becomes (40, 24).
    return QPoint(int(device.x() / factor), int(device.y() / factor));
}

QPoint CComposeView::ToDevice(const QPoint& logical) const
{
    const double factor = m_zoom / 100.0;
    return QPoint(int(logical.x() * factor), int(logical.y() * factor));
}

QRect CComposeView::ToDevice(const QRect& logical) const
{
    const QRect ordered = logical.normalized();
    const QPoint topLeft = ToDevice(ordered.topLeft());
    // Both corners are converted and the size is their difference, so edges are truncated the same
    // way as points. The corner is x + width, since QRect::bottomRight() lies one pixel further
    // in. At 50 %, x = 10 with width 101 gives 5 to 55, a width of 50.
    const QPoint bottomRight =
        ToDevice(QPoint(ordered.x() + ordered.width(), ordered.y() + ordered.height()));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

ComposedPicture* CComposeView::GetActivePicture() const
{
    CComposeDoc* document = GetDocument();
    return document && !document->GetPictures().empty() ? document->GetPictures().back().Get() : nullptr;
}

ComposedPicture* CComposeView::HitTestPicture(const QPoint& logical) const
{
    CComposeDoc* document = GetDocument();
    if (!document)
        return nullptr;
    const auto& pictures = document->GetPictures();
    // Searches backwards because later pictures are painted over earlier ones, so the first hit is
    // the one the user sees.
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it)
        if ((*it)->GetRect().contains(logical))
            return it->Get();
    return nullptr;
}

void CComposeView::SetZoom(int percent)
{
    if (percent <= 0)
        return;
    m_zoom = percent;
    UpdateCanvas();
    update();
}

void CComposeView::UpdateCanvas()
{
    CComposeDoc* document = GetDocument();
    if (!document)
        return;
    const QSize logical = document->ComputeCanvasSize();
    // Multiplying before dividing keeps the integer arithmetic accurate: 641 at 50 % gives 320.
    const QSize scaled(logical.width() * m_zoom / 100, logical.height() * m_zoom / 100);
    const QSize client = GetClientSize();
    // The stored canvas covers at least the client area, while the scroll sizes receive just the
    // scaled extent of the pictures.
    const QSize candidate = scaled.expandedTo(client);
    if (candidate == document->GetCanvasSize())
        return;
    document->SetCanvasSize(candidate);
    SetScrollSizes(scaled);
}

void CComposeView::resizeEvent(QResizeEvent* event)
{
    if (CComposeDoc* document = GetDocument()) {
        const QSize logical = document->ComputeCanvasSize();
        document->SetCanvasSize(logical.expandedTo(size()));
        SetScrollSizes(QSize(logical.width() * m_zoom / 100, logical.height() * m_zoom / 100));
    }
    CSDIPreviewView::resizeEvent(event);
    update();
}

void CComposeView::OnDraw(QPainter& painter)
{
    painter.fillRect(rect(), WorkspaceColour());
    CComposeDoc* document = GetDocument();
    if (!document)
        return;
    const ComposedPicture* active = GetActivePicture();
    for (const ComposedPicturePtr& picture : document->GetPictures()) {
        const QPoint origin(picture->GetOffset().x() * m_zoom / 100, picture->GetOffset().y() * m_zoom / 100);
        const QRect target(origin,
                           QSize(picture->GetWidth() * m_zoom / 100, picture->GetHeight() * m_zoom / 100));
        picture->Draw(painter, target, false);
        if (picture.Get() != active)
            continue;
        // Four inverted markers at the middles of the edges.
        painter.save();
        // This mode inverts what is already painted, so the markers show on light and dark
        // pictures alike. save and restore keep the mode from affecting the next picture.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        const int left = target.left();
        const int top = target.top();
        const int right = target.left() + target.width();
        const int bottom = target.top() + target.height();
        // Subtracting the marker size of 6 before halving centres the square: edges at 0 and 100
        // give 47, so the marker covers 47 to 52.
        const int midX = (left + right - 6) / 2;
        const int midY = (top + bottom - 6) / 2;
        for (const QPoint& marker :
             {QPoint(midX, top), QPoint(left, midY), QPoint(right - 6, midY), QPoint(midX, bottom - 6)})
            painter.fillRect(QRect(marker, QSize(6, 6)), Qt::white);
        painter.restore();
    }
}

void CComposeView::Activate(const QPoint& point, bool drag)
{
    CComposeDoc* document = GetDocument();
    if (!document)
        return;
    const QPoint logical = ToLogical(point);
    ComposedPicture* previous = GetActivePicture();
    // Taken before MoveToEnd, after which GetActivePicture would return the new picture and the
    // old markers' place would be lost.
    const QRect previousRect = previous ? ToDevice(previous->GetRect()) : QRect();
    if (ComposedPicture* hit = HitTestPicture(logical)) {
        if (drag)
            m_dragged = hit;
        document->MoveToEnd(hit);
        // The vector from the grab point to the picture's top-left corner. A picture at (100, 50)
        // grabbed at (120, 60) gives (-20, -10), so dragging to (150, 80) puts it at (130, 70).
        m_dragOffset = hit->GetOffset() - logical;
        update(ToDevice(hit->GetRect()));
        update(previousRect);
    }
}

void CComposeView::OnLButtonDown(const QPoint& point)
{
    Activate(point, true);
}

void CComposeView::OnMouseMove(const QPoint& point)
{
    // m_dragged serves as a flag here: MoveActive moves the document's last picture, which is the
    // dragged one because Activate put it there.
    if (m_dragged)
        MoveActive(point);
    const bool overPicture = HitTestPicture(ToLogical(point)) != nullptr;
    if (overPicture)
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
}

void CComposeView::OnLButtonUp()
{
    m_dragged = nullptr;
}

void CComposeView::OnRButtonDown(const QPoint& point)
{
    Activate(point, false);
}

void CComposeView::MoveActive(const QPoint& point)
{
    CComposeDoc* document = GetDocument();
    ComposedPicture* active = GetActivePicture();
    if (!document || !active)
        return;
    const QPoint logical = ToLogical(point);
    const QRect before = active->GetRect();
    // Clamping at 0 lets the picture stop at the left or top edge while the pointer goes on.
    const QPoint offset(std::max(0, logical.x() + m_dragOffset.x()),
                        std::max(0, logical.y() + m_dragOffset.y()));
    // Returning here keeps a move without effect from marking the document as unsaved.
    if (offset == active->GetOffset())
        return;
    if (!document->SetPictureOffset(*active, offset)) {
        // The drag ends before the message box opens, so mouse moves that follow do not bring up
        // the same message again.
        m_dragged = nullptr;
        PEMessageBox(
            TranslateText("CV0650", "The composed picture cannot be larger than 65535 pixels on a side."),
            PE_MB_ICONWARNING);
        return;
    }
    // SetPictureOffset does not notify the views, so canvas and repaint are handled here. The
    // united rectangle covers both the place left and the place taken.
    UpdateCanvas();
    update(ToDevice(before.united(active->GetRect()).adjusted(-1, -1, 1, 1)));
}

void CComposeView::OnKeyDown(int key)
{
    ComposedPicture* active = GetActivePicture();
    if (!active)
        return;
    QPoint step;
    // End and Home are the large horizontal steps, ten view pixels to the right and left.
    switch (key) {
    case Qt::Key_End:
        step = QPoint(10, 0);
        break;
    case Qt::Key_Home:
        step = QPoint(-10, 0);
        break;
    case Qt::Key_Left:
        step = QPoint(-1, 0);
        break;
    case Qt::Key_Right:
        step = QPoint(1, 0);
        break;
    case Qt::Key_Up:
        step = QPoint(0, -1);
        break;
    case Qt::Key_Down:
        step = QPoint(0, 1);
        break;
    default:
        return;
    }
    m_dragged = active;
    const QPoint half(active->GetWidth() / 2, active->GetHeight() / 2);
    const QPoint centre = ToDevice(active->GetOffset() + half);
    // With the centre as grab point, minus half the size leads back to the top-left corner. The
    // step is added in view pixels, so it grows as the zoom shrinks: at 25 % a centre x of 420
    // maps to 105, one step right gives 106, which is 424, a move of 4 canvas pixels.
    m_dragOffset = -half;
    MoveActive(centre + step);
    m_dragged = nullptr;
}

void CComposeView::OnKeyUp(int key)
{
    // Deletion waits for the key release, and keyReleaseEvent drops auto-repeat, so holding the
    // key down removes one picture.
    if (key == Qt::Key_Delete)
        if (CComposeDoc* document = GetDocument())
            document->RemoveLast();
}

void CComposeView::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event->position().toPoint());
}

void CComposeView::mouseMoveEvent(QMouseEvent* event)
{
    // Ends a drag whose button release never reached this view.
    if (!(event->buttons() & Qt::LeftButton))
        m_dragged = nullptr;
    OnMouseMove(event->position().toPoint());
}

void CComposeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
}

void CComposeView::keyPressEvent(QKeyEvent* event)
{
    OnKeyDown(event->key());
}

void CComposeView::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        OnKeyUp(event->key());
}

void CComposeView::OnZoomBox()
{
    // atoi stops at the percent sign, so "50%" yields 50. Text without a leading number would
    // yield 0, which SetZoom ignores.
    if (m_zoomBox)
        SetZoom(std::atoi(m_zoomBox->currentText().toLatin1().constData()));
}

bool CComposeView::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    return CSDIPreviewView::DispatchCmdMsg(id, code, ui);
}

} // namespace tessaro
