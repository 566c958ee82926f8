/*
 * Paints the two source images and their difference in rectangles supplied by the document, and
 * turns mouse, key and menu input into calls on the document. A press picks the active selection,
 * moves drag it, and the release has the document recompute the difference; the arrow keys split
 * the work in the same way between key down and key up. The active selection is a borrowed pointer
 * to a tracker owned by the document, and together with the drag state it decides how a source
 * image is painted. From the initial update until it closes or is destroyed, the view listens to
 * both palette scales and repaints when either changes.
 */
#include "modes/CSubtractView.h"

#include "app/CApplicationMode.h"
#include "app/CommandIds.h"
#include "document/ThermoPicture.h"
#include "modes/CSubtractDoc.h"
#include "panes/DialogTemperatureScale.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandMap.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tessaro {

namespace {

QColor WorkspaceColour()
{
    return QColor(171, 171, 171);
}

} // namespace

CSubtractView::CSubtractView(QWidget* parent) : CSDIPreviewView(parent)
{
    setObjectName("SubtractView");
}

CSubtractView::~CSubtractView()
{
    // The pointer is null when OnCloseView has already unsubscribed or the document was destroyed
    // first, so the sinks are removed at most once and never through a dead document.
    if (CSubtractDoc* document = m_subscribed) {
        document->GetSourceFrontEnd().GetPalScale().RemoveSink(*this);
        document->GetResultFrontEnd().GetPalScale().RemoveSink(*this);
    }
}

CSubtractDoc* CSubtractView::GetDocument() const
{
    // Yields null both without a document and for a document of another class, which is why
    // callers test the result.
    return qobject_cast<CSubtractDoc*>(View::GetDocument());
}

// Offers the scale shared by the source images; the scale of the difference is reached through
// ShowScale(1).
PalScaleFrontEnd* CSubtractView::GetPalScaleFrontEnd()
{
    CSubtractDoc* document = GetDocument();
    return document ? &document->GetSourceFrontEnd() : nullptr;
}

void CSubtractView::OnInitialUpdate()
{
    CSDIPreviewView::OnInitialUpdate();
    AddFrameMenu("M0000", "File",
                 {{ID_SUBTRACT_OPEN_FIRST, "M0111", "Open First"},
                  {ID_SUBTRACT_OPEN_SECOND, "M0112", "Open Second"},
                  {},
                  {ID_MODE_SAVE, "M0003", "Save"},
                  {ID_MODE_SAVE_AS, "M0004", "Save As"},
                  {ID_SUBTRACT_CLEAR, "M0115", "Clear"},
                  {},
                  {ID_MODE_CLOSE, "M0014", "Close"}});
    AddFrameMenu("M0034", "View",
                 {{ID_SUBTRACT_SOURCE_SCALE, "TA002014", "Source Temp. Scale"},
                  {ID_SUBTRACT_RESULT_SCALE, "TA002015", "Result Temp. Scale"},
                  {},
                  {ID_SUBTRACT_IMAGE, "M0118", "Subtract Image"},
                  {ID_SUBTRACT_AREA, "M0119", "Subtract Area"}});
    AddFrameMenu("M0105", "Help", {{ID_HELP, nullptr, "Contents"}, {ID_APP_ABOUT, "M0107", "About"}});
    AddFrameToolBar("S0019", "Subtraction",
                    {{ID_SUBTRACT_OPEN_FIRST, "M0111", "Open First", "open"},
                     {ID_SUBTRACT_OPEN_SECOND, "M0112", "Open Second", "open"},
                     {ID_MODE_SAVE, "M0003", "Save", "save"},
                     {},
                     {ID_SUBTRACT_IMAGE, "M0118", "Subtract Image"},
                     {ID_SUBTRACT_AREA, "M0119", "Subtract Area"},
                     {},
                     {ID_SUBTRACT_SOURCE_SCALE, "TA002014", "Source Temp. Scale"},
                     {ID_SUBTRACT_RESULT_SCALE, "TA002015", "Result Temp. Scale"},
                     {},
                     {ID_MODE_CLOSE, "D0003", "Close", "close"}});
    if (CSubtractDoc* document = GetDocument()) {
        document->GetSourceFrontEnd().GetPalScale().AddSink(*this);
        document->GetResultFrontEnd().GetPalScale().AddSink(*this);
        // Remembers the document that was actually subscribed to, so that the sinks are later
        // removed from the same scales they were added to.
        m_subscribed = document;
        // The areas are laid out for this widget's resolution here and again on every resize.
        document->SetDpi(logicalDpiX());
    }
    SetApplicationMode(CApplicationMode::Subtraction);
}

void CSubtractView::OnUpdate(View*, long, void*)
{
    // The scroll extent is a constant 1 x 1 whatever the images measure; painting and hit testing
    // use the document's rectangles directly, with no scroll offset added here.
    SetScrollSizes(QSize(1, 1));
    update();
}

// Serves both scales without asking which one changed, so the whole view is repainted.
void CSubtractView::OnPalScaleChanged(PalScale&, unsigned, const void*)
{
    update();
}

void CSubtractView::OnCloseView()
{
    CSubtractDoc* document = GetDocument();
    // A refused close must return before anything is undone: the view stays subscribed and the
    // application stays in subtraction mode.
    if (document && !document->QuerySaveResult())
        return;
    if (m_subscribed) {
        m_subscribed->GetSourceFrontEnd().GetPalScale().RemoveSink(*this);
        m_subscribed->GetResultFrontEnd().GetPalScale().RemoveSink(*this);
        // Clearing the pointer tells the destructor that the sinks are already gone.
        m_subscribed = nullptr;
    }
    CSDIPreviewView::OnCloseView();
    SetApplicationMode(CApplicationMode::Analysis);
}

void CSubtractView::resizeEvent(QResizeEvent* event)
{
    // Setting the resolution makes the document lay out its areas again, and the selections
    // follow, so this comes before the repaint is requested.
    if (CSubtractDoc* document = GetDocument())
        document->SetDpi(logicalDpiX());
    CSDIPreviewView::resizeEvent(event);
    update();
}

// ---- drawing ----------------------------------------------------------------------------------

void CSubtractView::OnDraw(QPainter& painter)
{
    painter.fillRect(rect(), WorkspaceColour());
    CSubtractDoc* document = GetDocument();
    if (!document)
        return;
    SubtractRect rects[3];
    document->GetImageRects(rects[0], rects[1], rects[2]);

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int index = 0; index < 3; ++index) {
        CString name;
        if (index < 2) {
            if (const ThermoPicturePtr picture = document->GetPicture(index))
                name = CString(QFileInfo(picture->GetPath().toQString()).fileName());
        } else if (document->GetPicture(2)) {
            // The difference is named after its result path, and only while a difference exists.
            name = CString(QFileInfo(document->GetResultPath().toQString()).fileName());
        }
        // The text baseline is raised by the font's descent, so the lowest strokes end about 2
        // pixels above the image. With top 40 and descent 4 the baseline lies at 34.
        if (!name.IsEmpty())
            painter.drawText(
                QPoint(rects[index].left, rects[index].top - 2 - painter.fontMetrics().descent()),
                name.toQString());
    }

    const bool both = document->GetPicture(0) && document->GetPicture(1);
    // The half-toned display needs all three conditions: no drag in progress, region mode 1 and
    // both pictures loaded. DrawImageArea relies on the last one when it draws the picture without
    // a null test.
    const bool idleSelections = m_dragState == DragIdle && document->GetRegionMode() == 1 && both;
    for (int index = 0; index < 3; ++index)
        DrawImageArea(painter, index, rects[index], idleSelections);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The frame lies just outside the image and covers none of its pixels. For an area with left
    // 10 and width 320 the image fills columns 10 to 329, and the vertical lines fall on 9 and
    // 330.
    for (const SubtractRect& area : rects)
        painter.drawRect(QRect(area.left - 1, area.top - 1, area.Width() + 1, area.Height() + 1));
}

// Composes one area in an off-screen bitmap and copies it to the view in a single step. Inside the
// bitmap the area's top-left corner is (0, 0), so the trackers and the overlay paint in
// coordinates relative to the image, not to the view.
void CSubtractView::DrawImageArea(QPainter& painter, int index, const SubtractRect& area, bool idleSelections)
{
    if (area.IsEmpty())
        return;
    CSubtractDoc* document = GetDocument();
    QImage bitmap(area.Width(), area.Height(), QImage::Format_RGB32);
    bitmap.fill(WorkspaceColour());
    const ThermoPicturePtr picture = document->GetPicture(index);
    // The index test is needed because GetTracker returns tracker 0 for any index other than 1,
    // which would put the first selection on the difference. Tracker 0 stands for both, as neither
    // exists before both images are loaded.
    SubtractRegionTracker* tracker =
        index < 2 && document->GetTracker(0) ? document->GetTracker(index) : nullptr;
    const QRect target(0, 0, area.Width(), area.Height());
    QPainter bits(&bitmap);
    if (idleSelections && tracker) {
        // Outside the selection the image is half-toned; inside it shows unchanged.
        bits.fillRect(target, Qt::white);
        // The bitmap first becomes a black and white mask: a half-dense black pattern on white,
        // into which the tracker then draws its selection.
        bits.fillRect(target, QBrush(Qt::black, Qt::Dense4Pattern));
        tracker->Draw(logicalDpiX(), bits, false);
        if (tracker == m_activeTracker)
            tracker->DrawGrips(logicalDpiX(), bits);
        // From here on painting combines bits with AND: a white mask pixel keeps the image's
        // colour and a black one stays black. The mask must therefore be complete before the
        // picture is drawn over it.
        bits.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        picture->Draw(bits, target, false);
    } else {
        if (picture)
            picture->Draw(bits, target, false);
        if (tracker) {
            // Only the selection being dragged gets the checkerboard and, in this branch, the
            // grips; its partner is just drawn in its own image. The overlay goes on after the
            // picture, which would otherwise cover it, and before the grips, which it would cover.
            if (tracker == m_activeTracker && m_dragState != DragIdle) {
                DrawComparisonOverlay(bits, area);
                tracker->DrawGrips(logicalDpiX(), bits);
            }
            tracker->Draw(logicalDpiX(), bits, true);
        }
    }
    // The painter has to finish with the bitmap before the bitmap itself is drawn.
    bits.end();
    painter.drawImage(QPoint(area.left, area.top), bitmap);
}

// Fills the dragged selection with alternating pixels of both images, each taken at the same
// offset from its own selection's top-left corner. Both pictures are rendered at the size of this
// area, since every image is shown at one common size.
void CSubtractView::DrawComparisonOverlay(QPainter& painter, const SubtractRect& area)
{
    CSubtractDoc* document = GetDocument();
    SubtractRegionTracker* active = m_activeTracker;
    SubtractRegionTracker* partner = active ? active->GetPartner() : nullptr;
    if (!partner)
        return;
    const int activeIndex = active == document->GetTracker(0) ? 0 : 1;
    const ThermoPicturePtr activePicture = document->GetPicture(activeIndex);
    const ThermoPicturePtr partnerPicture = document->GetPicture(1 - activeIndex);
    if (!activePicture || !partnerPicture)
        return;
    const QRect full(0, 0, area.Width(), area.Height());
    const auto render = [&full](ThermoPicture& picture) {
        QImage image(full.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        picture.Draw(painter, full, false);
        return image;
    };
    const QImage activeImage = render(*activePicture);
    const QImage partnerImage = render(*partnerPicture);
    // The rectangle may be reversed in the middle of a drag, so it is normalized first and then
    // clipped; this keeps every read of the active image inside its bounds.
    const SubtractRect own =
        active->GetRectInBounds().Normalized().Intersected({0, 0, full.width(), full.height()});
    const SubtractRect other = partner->GetRectInBounds().Normalized();
    // A QImage with a zero side is null, so the size is at least 1 x 1. For an empty selection the
    // loops do not run and the overlay is not drawn.
    QImage overlay(std::max(1, own.Width()), std::max(1, own.Height()), QImage::Format_RGB32);
    for (int y = 0; y < own.Height(); ++y) {
        for (int x = 0; x < own.Width(); ++x) {
            const QPoint mine(own.left + x, own.top + y);
            const QPoint theirs(other.left + x, other.top + y);
            // White squares of the checkerboard show the active image, black ones its partner.
            const bool white = ((own.left + x) + (own.top + y)) % 2 == 0;
            // The active image's colour is the default and also fills in where the partner's pixel
            // would lie outside its image. With own at (10, 20), the first pixel has the sum 30
            // and shows the active image; the next has 31 and shows the partner's pixel at
            // other.left + 1.
            QRgb colour = activeImage.pixel(mine);
            if (!white && partnerImage.rect().contains(theirs))
                colour = partnerImage.pixel(theirs);
            overlay.setPixel(x, y, colour);
        }
    }
    if (!own.IsEmpty())
        painter.drawImage(QPoint(own.left, own.top), overlay);
}

// ---- mouse and keys ---------------------------------------------------------------------------

SubtractRegionTracker* CSubtractView::HitTracker(const QPoint& point) const
{
    CSubtractDoc* document = GetDocument();
    if (!document || document->GetRegionMode() != 1 || !document->GetTracker(0))
        return nullptr;
    for (int index = 0; index < 2; ++index) {
        SubtractRegionTracker* tracker = document->GetTracker(index);
        // The hit test is told whether the tracker is the active one, the state in which its grips
        // are drawn.
        if (tracker->HitTest(logicalDpiX(), point, tracker == m_activeTracker) != 0)
            return tracker;
    }
    return nullptr;
}

// In region mode 1 a hit makes the selection active and starts a drag, while a miss deselects. In
// mode 0 the press only ends any drag state and repaints.
void CSubtractView::OnLButtonDown(const QPoint& point)
{
    m_dragState = DragIdle;
    CSubtractDoc* document = GetDocument();
    if (document && document->GetRegionMode() == 1) {
        SubtractRegionTracker* hit = HitTracker(point);
        const bool hadActive = m_activeTracker != nullptr;
        if (hit) {
            m_activeTracker = hit;
            // The state records which image's selection is moving; painting and mouse moves only
            // ask whether it is idle.
            m_dragState = hit == document->GetTracker(0) ? DragFirst : DragSecond;
            hit->BeginDrag(logicalDpiX(), point);
        } else {
            m_activeTracker = nullptr;
            if (hadActive)
                update();
            return;
        }
    }
    update();
}

void CSubtractView::OnMouseMove(const QPoint& point)
{
    if (m_dragState != DragIdle && m_activeTracker) {
        SubtractRegionTracker* partner = m_activeTracker->GetPartner();
        // Both invalid rectangles are read before Drag, because moving one selection can change
        // its linked partner as well. Repainting the union of old and new position erases the old
        // outline without redrawing the whole view.
        const SubtractRect oldRect = m_activeTracker->GetInvalidRect();
        const SubtractRect oldPartner = partner ? partner->GetInvalidRect() : SubtractRect{};
        m_activeTracker->Drag(point);
        if (!(oldRect == m_activeTracker->GetInvalidRect()))
            update(oldRect.United(m_activeTracker->GetInvalidRect()).ToQRect());
        if (partner && !(oldPartner == partner->GetInvalidRect()))
            update(oldPartner.United(partner->GetInvalidRect()).ToQRect());
    }
    // Runs with and without a drag, so the cursor also follows the pointer while it merely hovers.
    UpdateCursor(point);
}

void CSubtractView::OnLButtonUp()
{
    if (m_dragState != DragIdle && m_activeTracker) {
        // The rectangle is put in order before the document reads it for the difference.
        m_activeTracker->Normalize();
        m_activeTracker->SetDragIndex(SubtractRegionTracker::DragNone);
        if (SubtractRegionTracker* partner = m_activeTracker->GetPartner())
            partner->SetDragIndex(SubtractRegionTracker::DragNone);
        // The difference is recomputed once here and not on each mouse move, so it keeps its
        // previous values during a drag.
        if (CSubtractDoc* document = GetDocument())
            document->OnTrackerChanged();
        update();
    }
    m_dragState = DragIdle;
}

// Selects without starting a drag. The result decides which menu the button's release opens: the
// alignment menu after a hit, an image's own menu after a miss.
void CSubtractView::OnRButtonDown(const QPoint& point)
{
    m_activeTracker = HitTracker(point);
    if (m_activeTracker)
        update();
}

void CSubtractView::UpdateCursor(const QPoint& point)
{
    CSubtractDoc* document = GetDocument();
    if (document && document->GetRegionMode() == 1 && document->GetTracker(0)) {
        std::optional<QCursor> cursor;
        // The active selection has priority, also outside its image. Only when it offers no cursor
        // is the tracker of the source image under the pointer asked, and if that gives none
        // either, the default cursor returns.
        if (m_activeTracker)
            cursor = m_activeTracker->GetCursor(logicalDpiX(), point, true, m_dragState != DragIdle);
        if (!cursor) {
            SubtractRect rects[3];
            document->GetImageRects(rects[0], rects[1], rects[2]);
            for (int index = 0; index < 2 && !cursor; ++index)
                if (rects[index].Contains(point))
                    cursor = document->GetTracker(index)->GetCursor(logicalDpiX(), point, false, false);
        }
        if (cursor) {
            setCursor(*cursor);
            return;
        }
    }
    unsetCursor();
}

// Nudges the active selection by one view pixel by simulating a move drag. The difference is left
// alone until the key is released.
void CSubtractView::OnKeyDown(int key)
{
    if (!m_activeTracker)
        return;
    QPoint step;
    switch (key) {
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
    SubtractRegionTracker* partner = m_activeTracker->GetPartner();
    const SubtractRect before = m_activeTracker->GetRect();
    const SubtractRect oldInvalid = m_activeTracker->GetInvalidRect();
    const SubtractRect oldPartner = partner ? partner->GetInvalidRect() : SubtractRect{};
    // With the anchor at (0, 0), the point given to Drag stands for the new top-left corner. A
    // selection at (100, 50) and the left key give Drag(99, 50). The previous anchor and drag
    // index are kept and put back afterwards.
    const QPoint anchor = m_activeTracker->SetAnchor(QPoint(0, 0));
    const int index = m_activeTracker->SetDragIndex(SubtractRegionTracker::DragMove);
    m_activeTracker->Drag(QPoint(before.left, before.top) + step);
    m_activeTracker->SetAnchor(anchor);
    m_activeTracker->SetDragIndex(index);
    // If the drag left the rectangle where it was, nothing needs repainting.
    if (!(before == m_activeTracker->GetRect())) {
        update(oldInvalid.United(m_activeTracker->GetInvalidRect()).ToQRect());
        if (partner)
            update(oldPartner.United(partner->GetInvalidRect()).ToQRect());
    }
}

void CSubtractView::OnKeyUp()
{
    if (CSubtractDoc* document = GetDocument())
        document->OnTrackerChanged();
    update();
}

// Compares the distances of the two selections from the edges of their own images and moves the
// active one by the gap. With the partner at 330 in bounds starting at 310 and the active one at
// 50 in bounds starting at 10, dx is 20 - 40 = -20 and the new left is 30. An axis that is not
// requested keeps a shift of 0.
void CSubtractView::Align(bool horizontal, bool vertical)
{
    if (!m_activeTracker || !m_activeTracker->GetPartner())
        return;
    const SubtractRegionTracker& partner = *m_activeTracker->GetPartner();
    const SubtractRect rect = m_activeTracker->GetRect();
    const SubtractRect bounds = m_activeTracker->GetBounds();
    int dx = 0;
    int dy = 0;
    if (horizontal)
        dx = (partner.GetRect().left - partner.GetBounds().left) - (rect.left - bounds.left);
    if (vertical)
        dy = (partner.GetRect().top - partner.GetBounds().top) - (rect.top - bounds.top);
    m_activeTracker->SetRect(rect.Moved(dx, dy));
    if (CSubtractDoc* document = GetDocument())
        document->OnTrackerChanged();
    update();
}

// Runs on the release of the right button, after the press has set or cleared the active
// selection. With an active selection the alignment menu opens wherever the point lies; otherwise
// the image under the point decides, and outside all three images no menu opens.
void CSubtractView::ShowContextMenuAt(const QPoint& point)
{
    m_dragState = DragIdle;
    CSubtractDoc* document = GetDocument();
    if (!document)
        return;
    const QPoint global = mapToGlobal(point);
    if (m_activeTracker) {
        ShowContextMenu(global, {{ID_SUBTRACT_ALIGN_HORIZONTAL, "M0174", "Align Horizontal"},
                                 {ID_SUBTRACT_ALIGN_VERTICAL, "M0175", "Align Vertical"},
                                 {ID_SUBTRACT_ALIGN_BOTH, "M0176", "Align Both"}});
        return;
    }
    SubtractRect rects[3];
    document->GetImageRects(rects[0], rects[1], rects[2]);
    if (rects[2].Contains(point))
        ShowContextMenu(global, {{ID_SUBTRACT_RESULT_SCALE, "CV0651", "Temp. Scale"},
                                 {ID_SUBTRACT_SAVE_RESULT, "M0003", "Save"}});
    else if (rects[0].Contains(point))
        ShowContextMenu(global, {{ID_SUBTRACT_SOURCE_SCALE, "CV0651", "Temp. Scale"},
                                 {ID_SUBTRACT_OPEN_FIRST, "M0002", "Open"}});
    else if (rects[1].Contains(point))
        ShowContextMenu(global, {{ID_SUBTRACT_SOURCE_SCALE, "CV0651", "Temp. Scale"},
                                 {ID_SUBTRACT_OPEN_SECOND, "M0002", "Open"}});
}

void CSubtractView::mousePressEvent(QMouseEvent* event)
{
    // Without the keyboard focus the arrow keys would not reach this view.
    setFocus();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event->position().toPoint());
}

void CSubtractView::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->position().toPoint());
}

void CSubtractView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
    else if (event->button() == Qt::RightButton)
        ShowContextMenuAt(event->position().toPoint());
}

// The second press of a double click does not pass through OnLButtonDown, so it starts no drag; it
// only opens the scale belonging to the image under the pointer.
void CSubtractView::mouseDoubleClickEvent(QMouseEvent* event)
{
    CSubtractDoc* document = GetDocument();
    if (!document || event->button() != Qt::LeftButton)
        return;
    SubtractRect rects[3];
    document->GetImageRects(rects[0], rects[1], rects[2]);
    const QPoint point = event->position().toPoint();
    if (rects[0].Contains(point) || rects[1].Contains(point))
        ShowScale(0);
    else if (rects[2].Contains(point))
        ShowScale(1);
}

void CSubtractView::keyPressEvent(QKeyEvent* event)
{
    OnKeyDown(event->key());
}

void CSubtractView::keyReleaseEvent(QKeyEvent* event)
{
    // A held key sends auto-repeat releases too. Ignoring them means one recomputation when the
    // key is really let go, not one per step.
    if (!event->isAutoRepeat())
        OnKeyUp();
}

// ---- commands ---------------------------------------------------------------------------------

bool CSubtractView::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // Built on first use and shared by all views of this class: it holds only member function
    // pointers, and the object is supplied at dispatch.
    static const auto map = CommandMap<CSubtractView>()
                                .On(ID_SUBTRACT_OPEN_FIRST, &CSubtractView::OnOpenFirst)
                                .On(ID_SUBTRACT_OPEN_SECOND, &CSubtractView::OnOpenSecond)
                                .On(ID_SUBTRACT_CLEAR, &CSubtractView::OnClear)
                                .OnUpdate(ID_SUBTRACT_CLEAR, &CSubtractView::OnUpdateClear)
                                .On(ID_SUBTRACT_IMAGE, &CSubtractView::OnSubtractImage)
                                .OnUpdate(ID_SUBTRACT_IMAGE, &CSubtractView::OnUpdateSubtractImage)
                                .On(ID_SUBTRACT_AREA, &CSubtractView::OnSubtractArea)
                                .OnUpdate(ID_SUBTRACT_AREA, &CSubtractView::OnUpdateSubtractArea)
                                .On(ID_SUBTRACT_SOURCE_SCALE, &CSubtractView::OnSourceScale)
                                .OnUpdate(ID_SUBTRACT_SOURCE_SCALE, &CSubtractView::OnUpdateSourceScale)
                                .On(ID_SUBTRACT_RESULT_SCALE, &CSubtractView::OnResultScale)
                                .OnUpdate(ID_SUBTRACT_RESULT_SCALE, &CSubtractView::OnUpdateResultScale)
                                .On(ID_SUBTRACT_ALIGN_HORIZONTAL, &CSubtractView::OnAlignHorizontal)
                                .On(ID_SUBTRACT_ALIGN_VERTICAL, &CSubtractView::OnAlignVertical)
                                .On(ID_SUBTRACT_ALIGN_BOTH, &CSubtractView::OnAlignBoth);
    // Commands missing from the map, such as ID_MODE_SAVE and ID_MODE_CLOSE, are passed on to the
    // base class.
    return map.Dispatch(*this, id, code, ui) || CSDIPreviewView::DispatchCmdMsg(id, code, ui);
}

void CSubtractView::OnOpenFirst()
{
    if (CSubtractDoc* document = GetDocument())
        document->OpenImage(0, this);
    update();
}

void CSubtractView::OnOpenSecond()
{
    if (CSubtractDoc* document = GetDocument())
        document->OpenImage(1, this);
    update();
}

void CSubtractView::OnClear()
{
    // The document's Clear drops the selections, so the borrowed pointer is let go first.
    m_activeTracker = nullptr;
    if (CSubtractDoc* document = GetDocument())
        document->Clear();
    update();
}

void CSubtractView::OnUpdateClear(CmdUI* ui)
{
    CSubtractDoc* document = GetDocument();
    // A single loaded source image is enough to enable the command.
    ui->Enable(document && document->GetReferencePicture());
}

void CSubtractView::OnSubtractImage()
{
    if (CSubtractDoc* document = GetDocument())
        document->SetRegionMode(0);
    update();
}

void CSubtractView::OnUpdateSubtractImage(CmdUI* ui)
{
    CSubtractDoc* document = GetDocument();
    const bool enabled = document && document->GetPicture(0) && document->GetPicture(1);
    ui->Enable(enabled);
    // Testing enabled first also guards the document pointer, since enabled is false without a
    // document.
    ui->SetCheck(enabled && document->GetRegionMode() == 0);
}

void CSubtractView::OnSubtractArea()
{
    if (CSubtractDoc* document = GetDocument())
        document->SetRegionMode(1);
    update();
}

void CSubtractView::OnUpdateSubtractArea(CmdUI* ui)
{
    CSubtractDoc* document = GetDocument();
    const bool enabled = document && document->GetPicture(0) && document->GetPicture(1);
    ui->Enable(enabled);
    ui->SetCheck(enabled && document->GetRegionMode() == 1);
}

// Points the one scale dialog at another front end: 0 selects the source scale, any other value
// that of the difference.
void CSubtractView::ShowScale(int which)
{
    CSubtractDoc* document = GetDocument();
    DialogTemperatureScale* dialog = GetScaleDialog();
    if (!document || !dialog)
        return;
    if (which == 0)
        dialog->SetPalScaleFrontEnd(&document->GetSourceFrontEnd());
    else
        dialog->SetPalScaleFrontEnd(&document->GetResultFrontEnd());
}

void CSubtractView::OnSourceScale()
{
    ShowScale(0);
}

void CSubtractView::OnUpdateSourceScale(CmdUI* ui)
{
    CSubtractDoc* document = GetDocument();
    // The first image is required here; a second image alone leaves the command disabled.
    const bool enabled = document && document->GetPicture(0);
    ui->Enable(enabled);
    DialogTemperatureScale* dialog = GetScaleDialog();
    // The check mark shows which front end the dialog is currently attached to, so at most one of
    // the two scale commands carries it.
    ui->SetCheck(enabled && dialog && dialog->GetPalScaleFrontEnd() == &document->GetSourceFrontEnd());
}

void CSubtractView::OnResultScale()
{
    ShowScale(1);
}

void CSubtractView::OnUpdateResultScale(CmdUI* ui)
{
    CSubtractDoc* document = GetDocument();
    const bool enabled = document && document->GetPicture(2);
    ui->Enable(enabled);
    DialogTemperatureScale* dialog = GetScaleDialog();
    ui->SetCheck(enabled && dialog && dialog->GetPalScaleFrontEnd() == &document->GetResultFrontEnd());
}

void CSubtractView::OnAlignHorizontal()
{
    Align(true, false);
}

void CSubtractView::OnAlignVertical()
{
    Align(false, true);
}

void CSubtractView::OnAlignBoth()
{
    Align(true, true);
}

} // namespace tessaro
