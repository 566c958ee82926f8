#pragma once
// AnaBaseLineObj: the analysis object defined by a list of points in image coordinates: lines and
// profiles, polylines, rulers, measure lines and angles, arrows, and (through the rectangle and
// area classes) rectangles, ellipses, circles, polygons and boxes. It keeps the object's rectangle
// as the bounding box of its points and implements for all of them hit testing, moving, handle
// dragging with the keyboard constraints (Shift keeps a neighbour's y, Ctrl its x), the outline
// drawing, the label box beside the line, the "position" key of the object record and the pixels
// along the line. The derived classes choose their behaviour through the eight virtual operations
// added here.
//
// Points are image pixels; they become view points through the owner's pixel-centre conversion
// when UsesPixelCenters is true, else through the plain conversion. An object in use has at least
// two points; a stored object without two points fails to read. User-interface thread only.
#include "analysis/AnaObject.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace tessaro {

class AnaBaseLineObj : public AnaObject
{
public:
    // A record holds at most this many points unless the class allows fewer.
    static constexpr int MaxStoredPoints = 1 << 16;

    // No points.
    AnaBaseLineObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // Two points: the rectangle's top-left and bottom-right pixels.
    AnaBaseLineObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect);
    // Index -1 and the given points in order.
    AnaBaseLineObj(AnaObjectOwner* owner, int kind, std::vector<QPoint> points);
    ~AnaBaseLineObj() override;

    // ---- Operations added by point-list objects --------------------------------------------------
    // Replaces the points by the two image points; the rect (not the points) is bounded to the image.
    virtual void SetEndPoints(const QPoint& first, const QPoint& second);
    // Appends the image point under the view point, constrained against the last point; answers
    // the new number of points.
    virtual int AppendPoint(const QPoint& viewPoint);
    // View pixels within which the line is hit.
    virtual int GetHitTolerance() const { return 5; }
    virtual bool IsClosed() const { return false; }
    // Ctrl held: a dragged or appended point keeps its neighbour's x.
    virtual bool IsVerticalConstraint() const;
    // Shift held: a dragged or appended point keeps its neighbour's y.
    virtual bool IsHorizontalConstraint() const;
    virtual bool UsesPixelCenters() const { return true; }
    // The most points a record of this class may hold (outside input).
    virtual int GetMaxStoredPoints() const { return MaxStoredPoints; }
    // The pixels along the segments (never the closing one), inside the clip rectangle.
    virtual void CollectLinePixels(const QRect& clip, std::vector<QPoint>& out) const;

    // ---- AnaObject ----------------------------------------------------------------------------------
    bool HitTest(const QPoint& viewPoint, int& distance) const override;
    bool MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to) override;
    bool MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                    const QPoint& current) override;
    void GetNearestPoint(const QPointF& imagePoint, AnaNearestPoint& out) const override;
    void PlaceLabel(QRect& labelRect) const override;
    int GetHandleCount() const override { return static_cast<int>(m_points.size()); }
    QPoint GetHandlePosition(int n) const override;
    Qt::CursorShape GetHandleCursor(int n) const override;
    bool TestAttribute(int attribute) const override;
    QPoint GetAnchorPoint() const override;
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    void AfterLoad(IIStream& in) override;
    QRect GetLabelBoxRect() const override;
    bool IsOutside(const QRect& imageRect) const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;

    const std::vector<QPoint>& GetPoints() const { return m_points; }
    // Replaces the points and updates the rect.
    void SetPoints(std::vector<QPoint> points);

    // The "position" value: the points as pairs of 32-bit little-endian integers x, y.
    static QByteArray EncodePoints(const std::vector<QPoint>& points);
    // Reads them back; false (points untouched) when the length is not a multiple of 8 or holds
    // fewer than two points. The points are not checked against any bound.
    static bool DecodePoints(const QByteArray& data, std::vector<QPoint>& points);

protected:
    // The rect from the points: empty without points, else their bounding box (one past the largest).
    void UpdateRect();
    QPoint ImageToViewPoint(const QPoint& imagePoint) const;
    QPoint ViewToImagePoint(const QPoint& viewPoint) const;
    std::vector<QPoint> GetViewPoints() const;
    // The current thermogram's image rectangle, or null without one.
    QRect GetCurrentImageRect() const;

    std::vector<QPoint> m_points;
};

} // namespace tessaro
