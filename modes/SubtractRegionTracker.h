#pragma once
// SubtractRegionTracker: a selection rectangle with eight grips on one source image of the
// image-subtraction window. Two trackers (one per image) are partners: moving or resizing one
// moves or resizes the other on its image, so both selections always have the same size, and
// neither may leave its image. Coordinates are view coordinates (scroll position included);
// rectangles have exclusive right and bottom edges. During a drag the edges may be inverted;
// Normalize orders them again.
// Threads: user-interface thread only. Owned by the subtraction document, two per document.
#include <QCursor>
#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

class QPainter;

namespace tessaro {

// A rectangle given by its edges (left, top, right, bottom), right and bottom exclusive.
struct SubtractRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    SubtractRect Normalized() const;
    SubtractRect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    SubtractRect Grown(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    SubtractRect Intersected(const SubtractRect& other) const;
    SubtractRect United(const SubtractRect& other) const;
    bool Contains(const QPoint& point) const;
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    static SubtractRect FromQRect(const QRect& rect);
    friend bool operator==(const SubtractRect&, const SubtractRect&) = default;
};

class SubtractRegionTracker
{
public:
    // Drag indexes besides the grips 0..7.
    static constexpr int DragNone = -1;
    static constexpr int DragMove = -2;

    SubtractRegionTracker(const SubtractRect& rect, const SubtractRect& bounds);
    SubtractRegionTracker(const SubtractRegionTracker&) = delete;
    SubtractRegionTracker& operator=(const SubtractRegionTracker&) = delete;

    void SetPartner(SubtractRegionTracker* partner) { m_partner = partner; }
    SubtractRegionTracker* GetPartner() const { return m_partner; }

    void SetRect(const SubtractRect& rect) { m_rect = rect; }
    const SubtractRect& GetRect() const { return m_rect; }
    void SetBounds(const SubtractRect& bounds) { m_bounds = bounds; }
    const SubtractRect& GetBounds() const { return m_bounds; }
    // Multiplies the selection's coordinates by the factor, truncating (bounds unchanged).
    void Scale(double factor);

    // The selection relative to its image's top-left.
    SubtractRect GetRectInBounds() const;
    // The ordered selection grown by 4 pixels on each side (what a change repaints).
    SubtractRect GetInvalidRect() const;
    // Grip i's position: its place in halves of the rectangle.
    QPoint GetGripPosition(int grip) const;
    // The grip's square: the position grown by dpi/48 on each side.
    SubtractRect GetGripRect(int dpi, int grip) const;
    // With testGrips, i + 1 for the first grip whose square grown by dpi*3/96 holds the point;
    // otherwise -1 inside the selection, 0 outside.
    int HitTest(int dpi, const QPoint& point, bool testGrips) const;

    // Starts a drag at a point that hits the tracker; the partner gets the same drag.
    void BeginDrag(int dpi, const QPoint& point);
    // Drags to the point (constrained); nothing when no drag is in progress.
    void Drag(const QPoint& point);
    // Orders the edges of this selection and of the partner's.
    void Normalize();

    // The cursor for a point (or for the drag in progress); none when neither a grip nor the
    // selection is under it.
    std::optional<QCursor> GetCursor(int dpi, const QPoint& point, bool testGrips, bool dragging) const;

    QPoint SetAnchor(const QPoint& anchor);
    QPoint GetAnchor() const { return m_anchor; }
    int SetDragIndex(int index);
    int GetDragIndex() const { return m_dragIndex; }
    QPoint GetPartnerOffset() const { return m_partnerOffset; }

    // Paints the selection into the image's own bitmap: a white dash-dot frame on black, filled
    // white unless hollow.
    void Draw(int dpi, QPainter& painter, bool hollow) const;
    // Paints the grips black into the image's own bitmap.
    void DrawGrips(int dpi, QPainter& painter) const;
    // The rectangles of the selection's region: the ordered selection, none when it is empty.
    std::vector<SubtractRect> GetRegionData() const;

private:
    QPoint ConstrainPoint(int index, const QPoint& point);
    void DragTo(int index, const QPoint& point);

    SubtractRegionTracker* m_partner = nullptr; // not owned
    SubtractRect m_rect;
    SubtractRect m_bounds;
    int m_dragIndex = DragNone;
    QPoint m_anchor;
    QPoint m_partnerOffset;
};

} // namespace tessaro
