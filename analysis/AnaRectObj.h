#pragma once
// AnaRectObj: the analysis object whose geometry is an axis-aligned rectangle of image pixels,
// drawn as the rectangle or as the ellipse inscribed in it (kinds 9, 10 and 19; a circle, kind 10,
// drawn in the square made from it), or, for kind 11, a free polygon through its points. To the
// line object it adds eight grips on the rectangle (numbered in image orientation; the view shows
// each where the user sees it under rotation and mirroring), the hit tests, nearest points, label
// places and painting of rectangles and ellipses, the cursor markers drawn across the rectangle and
// the key "vertical_scan". It is the base of the measured areas, the drawing boxes and the clip
// rectangle.
//
// The rectangle (AnaObject::GetRect, a normalised pixel area) and the two corner points of the
// point list are kept in step for every kind but the polygon. User-interface thread only.
#include "analysis/AnaLineObj.h"

namespace tessaro {

class AnaRectObj : public AnaLineObj
{
public:
    static constexpr int KindPolygon = 11;
    static constexpr int KindClipRect = 21;

    AnaRectObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    AnaRectObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect);
    // A polygon through the points (index -1).
    AnaRectObj(AnaObjectOwner* owner, int kind, std::vector<QPoint> points);
    ~AnaRectObj() override;

    bool IsPolygon() const { return GetKind() == KindPolygon; }
    // Kinds drawn and hit as the ellipse inside the rectangle.
    bool IsEllipse() const;
    bool GetVerticalScan() const { return m_verticalScan; }
    void SetVerticalScan(bool vertical) { m_verticalScan = vertical; }
    // Sets the rectangle (a pixel area) and the corner points.
    void SetImageRect(const QRect& rect);

    // The rectangle in view coordinates; ellipses use the rectangle without its last row and
    // column; with `square` a circle gives the square made from it.
    QRect GetViewRect(bool square) const;
    // The number image grip n carries in the view.
    int ViewHandle(int n) const;
    // The image grip shown at the view's bottom-right grip (dragged while a rectangle is pulled open).
    int DragStartHandle() const;
    // Draws the cursor markers across the rectangle.
    void PaintMarkers(QPainter& painter) const;

    // ---- AnaObject / AnaBaseLineObj --------------------------------------------------------------
    bool HitTest(const QPoint& viewPoint, int& distance) const override;
    bool MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                    const QPoint& current) override;
    void GetNearestPoint(const QPointF& imagePoint, AnaNearestPoint& out) const override;
    void PlaceLabel(QRect& labelRect) const override;
    int GetHandleCount() const override;
    QPoint GetHandlePosition(int n) const override;
    Qt::CursorShape GetHandleCursor(int n) const override;
    bool TestAttribute(int attribute) const override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    QRect GetLabelBoxRect() const override;
    bool IsOutside(const QRect& imageRect) const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;
    bool IsClosed() const override { return true; }

private:
    // The corner points from the rectangle (all kinds but the polygon).
    void SyncPointsFromRect();

    bool m_verticalScan = false;
};

} // namespace tessaro
