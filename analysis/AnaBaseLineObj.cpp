/*
 * Holds a chain of image points and gives line-like analysis objects their editing, hit testing,
 * storage and painting. The points are the primary data; the rectangle of the base class follows
 * from them and must be renewed when they change, through UpdateRect or, in MoveBy, through the
 * base class's move. Mouse positions come in view coordinates and are converted to image points,
 * while handles, label and painting convert back through ImageToViewPoint. IsClosed decides
 * whether the last point is joined to the first.
 */
#include "analysis/AnaBaseLineObj.h"

#include "analysis/AnaOutlineGeometry.h"
#include "analysis/GraphicRepository.h"
#include "analysis/LinePixelWalk.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CThermo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace tessaro {

AnaBaseLineObj::AnaBaseLineObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaObject(info, owner, index)
{}

AnaBaseLineObj::AnaBaseLineObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect)
    : AnaObject(owner, index, kind, rect)
{
    // The second point is the last pixel inside the rectangle: left 10 and width 5 give x = 14.
    m_points = {rect.topLeft(), QPoint(rect.left() + rect.width() - 1, rect.top() + rect.height() - 1)};
    UpdateRect();
}

AnaBaseLineObj::AnaBaseLineObj(AnaObjectOwner* owner, int kind, std::vector<QPoint> points)
    : AnaObject(owner, -1, kind, QRect())
{
    m_points = std::move(points);
    UpdateRect();
}

AnaBaseLineObj::~AnaBaseLineObj() = default;

void AnaBaseLineObj::SetPoints(std::vector<QPoint> points)
{
    m_points = std::move(points);
    UpdateRect();
}

void AnaBaseLineObj::UpdateRect()
{
    SetRect(BoundingEdgesOfPoints(m_points).ToRect());
}

// Every view position of a point has to come from here, so that handles, hit test and painted line
// agree on whether a point means a pixel's centre.
QPoint AnaBaseLineObj::ImageToViewPoint(const QPoint& imagePoint) const
{
    return UsesPixelCenters() ? ImageToViewPixel(imagePoint) : ImageToView(imagePoint);
}

QPoint AnaBaseLineObj::ViewToImagePoint(const QPoint& viewPoint) const
{
    return UsesPixelCenters() ? ViewToImagePixel(viewPoint) : ViewToImage(viewPoint);
}

std::vector<QPoint> AnaBaseLineObj::GetViewPoints() const
{
    std::vector<QPoint> view;
    view.reserve(m_points.size());
    for (const QPoint& p : m_points)
        view.push_back(ImageToViewPoint(p));
    return view;
}

QRect AnaBaseLineObj::GetCurrentImageRect() const
{
    const CThermo* thermo = GetThermo();
    return thermo ? thermo->GetImageRect() : QRect();
}

void AnaBaseLineObj::SetEndPoints(const QPoint& first, const QPoint& second)
{
    m_points = {first, second};
    UpdateRect();
    const QRect image = GetCurrentImageRect();
    // Only the rectangle is cut to the image; the points stay as given. A line from x = -5 to x =
    // 10 keeps its start at -5 while the rectangle begins at 0.
    if (!image.isNull())
        SetRect(GetRect().intersected(image));
}

int AnaBaseLineObj::AppendPoint(const QPoint& viewPoint)
{
    QPoint point = ViewToImage(viewPoint);
    // The constraint is taken relative to the previous point, so the first point is free.
    if (!m_points.empty())
        point = ConstrainPoint(point, m_points.back(), IsHorizontalConstraint(), IsVerticalConstraint());
    m_points.push_back(point);
    UpdateRect();
    // The new count is also the number of the added point's handle, as handles count from 1.
    return static_cast<int>(m_points.size());
}

bool AnaBaseLineObj::IsVerticalConstraint() const
{
    // Read at the time of the call, so pressing or releasing the key during a drag takes effect
    // with the next mouse event.
    return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
}

bool AnaBaseLineObj::IsHorizontalConstraint() const
{
    return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

void AnaBaseLineObj::CollectLinePixels(const QRect& clip, std::vector<QPoint>& out) const
{
    out.clear();
    WalkLinePixels(m_points, clip, out);
}

bool AnaBaseLineObj::HitTest(const QPoint& viewPoint, int& distance) const
{
    return HitTestOutline(GetViewPoints(), IsClosed(), GetHitTolerance(), viewPoint, distance);
}

bool AnaBaseLineObj::MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to)
{
    if (from == to)
        return true;
    const QPoint offset = ViewToImage(to) - ViewToImage(from);
    const std::vector<QPoint> saved = m_points;
    const QRect savedRect = GetRect();
    // The offset covers the whole drag, but earlier steps may have moved the points already. With
    // a start at x = 10, an offset of 8 and the rectangle now at 15, the points move by 8 + 10 -
    // 15 = 3.
    const QPoint shift = offset + startRect.normalized().topLeft() - savedRect.topLeft();
    for (QPoint& p : m_points)
        p += shift;
    if (!AnaObject::MoveBy(startRect, from, to)) {
        m_points = saved;
        return false;
    }
    const QRect image = GetCurrentImageRect();
    // By now the base class has moved the rectangle too, so points and rectangle are both put
    // back.
    if (!image.isNull() && IsOutside(image)) {
        m_points = saved;
        SetRect(savedRect);
        return false;
    }
    return true;
}

bool AnaBaseLineObj::MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                                const QPoint& current)
{
    // Handles are numbered from 1, so handle n belongs to m_points[n - 1].
    const int n = handle;
    if (n < 1 || n > static_cast<int>(m_points.size()) || m_points.size() < 2)
        return false;
    QPoint target = ViewToImage(handleStart + (current - dragStart));
    // The first point is constrained against the second, any other against the one before it:
    // handle 3 uses m_points[1].
    const QPoint& neighbour = n == 1 ? m_points[1] : m_points[n - 2];
    target = ConstrainPoint(target, neighbour, IsHorizontalConstraint(), IsVerticalConstraint());
    const QPoint old = m_points[n - 1];
    m_points[n - 1] = target;
    const QRect image = GetCurrentImageRect();
    if (!image.isNull() && IsOutside(image)) {
        // Restoring the point is enough, because the rectangle is renewed only after this check.
        m_points[n - 1] = old;
        return false;
    }
    UpdateRect();
    return true;
}

void AnaBaseLineObj::GetNearestPoint(const QPointF& imagePoint, AnaNearestPoint& out) const
{
    const CGeoPoint nearest =
        NearestPointOnOutline(m_points, IsClosed(), CGeoPoint(imagePoint.x(), imagePoint.y()));
    out.point = QPointF(nearest.x, nearest.y);
    // Tells the caller which of the two view conversions fits the point.
    out.pixelCenters = UsesPixelCenters();
}

// Puts the label 20 view units right of and below the anchor, or straight below it with Shift and
// straight to the right with Ctrl. With both keys held, Shift decides.
void AnaBaseLineObj::PlaceLabel(QRect& labelRect) const
{
    QPoint offset(20, 20);
    if (IsHorizontalConstraint())
        offset = QPoint(0, 20);
    else if (IsVerticalConstraint())
        offset = QPoint(20, 0);
    labelRect.moveTopLeft(GetAnchorPoint() + offset);
}

QPoint AnaBaseLineObj::GetHandlePosition(int n) const
{
    if (n < 1 || n > static_cast<int>(m_points.size()))
        return QPoint();
    return ImageToViewPoint(m_points[n - 1]);
}

Qt::CursorShape AnaBaseLineObj::GetHandleCursor(int) const
{
    return Qt::SizeFDiagCursor;
}

bool AnaBaseLineObj::TestAttribute(int attribute) const
{
    if (attribute == AttrDegenerate)
        return ArePointsDegenerate(m_points);
    return AnaObject::TestAttribute(attribute);
}

// The anchor is the mean of the points in view coordinates. The sums are 64 bits wide so that many
// large coordinates do not overflow, and the division truncates: x values 10, 20 and 25 give 55 /
// 3 = 18. An empty chain leaves early, as it would divide by zero.
QPoint AnaBaseLineObj::GetAnchorPoint() const
{
    if (m_points.empty())
        return AnaObject::GetAnchorPoint();
    long long sumX = 0;
    long long sumY = 0;
    for (const QPoint& p : m_points) {
        const QPoint view = ImageToViewPoint(p);
        sumX += view.x();
        sumY += view.y();
    }
    const auto count = static_cast<long long>(m_points.size());
    return QPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
}

// Each point takes 8 bytes, x then y as signed 32-bit little-endian numbers, whatever the byte
// order of the machine. DecodePoints has to mirror any change made here.
QByteArray AnaBaseLineObj::EncodePoints(const std::vector<QPoint>& points)
{
    QByteArray data(static_cast<qsizetype>(points.size() * 8), Qt::Uninitialized);
    char* out = data.data();
    for (const QPoint& p : points) {
        qToLittleEndian<std::int32_t>(p.x(), out);
        qToLittleEndian<std::int32_t>(p.y(), out + 4);
        out += 8;
    }
    return data;
}

bool AnaBaseLineObj::DecodePoints(const QByteArray& data, std::vector<QPoint>& points)
{
    // Accepts whole points only and at least two of them: 16 bytes pass, 8 and 20 do not. On
    // refusal the caller's vector stays untouched.
    if (data.size() % 8 != 0 || data.size() <= 15)
        return false;
    std::vector<QPoint> read;
    read.reserve(static_cast<std::size_t>(data.size() / 8));
    for (qsizetype i = 0; i < data.size(); i += 8) {
        const int x = qFromLittleEndian<std::int32_t>(data.constData() + i);
        const int y = qFromLittleEndian<std::int32_t>(data.constData() + i + 4);
        read.emplace_back(x, y);
    }
    points = std::move(read);
    return true;
}

void AnaBaseLineObj::SaveBody(IOStream& out) const
{
    AnaObject::SaveBody(out);
    out.WriteBin("position", EncodePoints(m_points), 0);
}

bool AnaBaseLineObj::LoadKey(IIStream& in, const CString& key)
{
    if (AnaObject::LoadKey(in, key))
        return true;
    if (key == "position") {
        // Outside input: the count and every coordinate are checked before the points become the
        // object's, since its rectangle and every later conversion work on them.
        const QByteArray data = in.ReadBin();
        // Comes before decoding, so an oversized list is turned away before memory is reserved for
        // its points.
        in.Check(data.size() / 8 <= GetMaxStoredPoints(), "position: too many points");
        std::vector<QPoint> points;
        in.Check(DecodePoints(data, points), "position: at least two points of 8 bytes");
        in.Check(std::all_of(points.begin(), points.end(), IsStoredPointInBounds),
                 "position: a point far outside any image");
        SetPoints(std::move(points));
        return true;
    }
    return false;
}

void AnaBaseLineObj::AfterLoad(IIStream& in)
{
    AnaObject::AfterLoad(in);
    // Catches a stream without a "position" key, for which the checks in LoadKey never run.
    in.Check(m_points.size() >= 2, "position: at least two points");
}

QRect AnaBaseLineObj::GetLabelBoxRect() const
{
    if (m_points.empty())
        return QRect();
    const QSize text = GetLabelTextSize(CString());
    return LineLabelBox(GetViewPoints(), text.width(), text.height(), GetImageViewRect());
}

bool AnaBaseLineObj::IsOutside(const QRect& imageRect) const
{
    return IsOutlineOutside(m_points, IsClosed(), imageRect);
}

void AnaBaseLineObj::Paint(QPainter& painter, int, bool) const
{
    // Below two points there is no line to draw, and the closing step needs a first point to
    // repeat.
    if (m_points.size() < 2)
        return;
    std::vector<QPoint> view = GetViewPoints();
    if (IsClosed())
        view.push_back(view.front());
    // The contour goes first so that the line itself is painted on top of it.
    DrawContourPolyline(painter, view, GetZoomRatio(), GetDpi());
    painter.drawPolyline(view.data(), static_cast<int>(view.size()));
}

} // namespace tessaro
