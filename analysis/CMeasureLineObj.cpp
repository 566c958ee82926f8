/*
 * Implements two measuring objects: a line labelled with the distance between its ends, and a
 * three-point figure labelled with the angle at its middle point. The value is kept in a member
 * and refreshed by the virtual UpdateWorldLength, which has to run after every change of the
 * points or of the coordinate system; the label text only reads the kept value. Labels are short
 * by default, and a scope object switches them to the long form while the object is drawn or its
 * label box is measured.
 */
#include "analysis/CMeasureLineObj.h"

#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectOwner.h"
#include "app/AppMessageTypes.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/Geometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

bool IsMeasureObject(const AnaObject* object)
{
    return GetAnaObjectFamily(object) == AnaFamilyMeasure;
}

const AnaObjectClassInfoImpl<CMeasureLineObj> s_measureLine("measure_line", CMeasureLineObj::Kind,
                                                            IsMeasureObject);
const AnaObjectClassInfoImpl<CMeasureAngleObj> s_measureAngle("measure_angle", CMeasureAngleObj::Kind,
                                                              IsMeasureObject);

constexpr const char* DegreeSign = "\xC2\xB0";

// The direction from `from` to `to` in degrees.
double Direction(const CGeoPoint& from, const CGeoPoint& to)
{
    // The result lies between -180 and 180, and two equal points give 0. With y pointing down,
    // positive angles run clockwise on the screen.
    return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / M_PI;
}

} // namespace

// ---- CMeasureLineObj --------------------------------------------------------------------------------------

CMeasureLineObj::CMeasureLineObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaBaseLineObj(info, owner, index)
{}

CMeasureLineObj::CMeasureLineObj(AnaObjectOwner* owner, const QRect& rect)
    : CMeasureLineObj(owner, Kind, rect)
{}

CMeasureLineObj::CMeasureLineObj(AnaObjectOwner* owner, int kind, const QRect& rect)
    : AnaBaseLineObj(owner, -1, kind, rect)
{
    // During construction the version of this class runs, even when an angle object is being
    // built. The angle constructors therefore call their own version afterwards.
    CMeasureLineObj::UpdateWorldLength(OwnerSystem());
}

const CCoordinateSystem* CMeasureLineObj::OwnerSystem() const
{
    AnaObjectOwner* owner = GetOwner();
    return owner ? owner->GetCoordinateSystem() : nullptr;
}

void CMeasureLineObj::UpdateWorldLength(const CCoordinateSystem* system)
{
    // A default coordinate system takes the place of a missing one, so an object without an owner
    // still gets a value, in pixels.
    const CCoordinateSystem pixels;
    const CCoordinateSystem& used = system ? *system : pixels;
    // Set before the point count is tested, so the label has a unit even while the length is 0.
    m_unitText = used.GetUnit(-1).GetName(true);
    if (m_points.size() < 2) {
        m_worldLength = 0.0;
        return;
    }
    // Both ends are mapped to world coordinates before the distance is taken, and points between
    // the first and the last do not count.
    m_worldLength =
        Distance(used.TPO2World(CGeoPoint(m_points.front())), used.TPO2World(CGeoPoint(m_points.back())));
}

bool CMeasureLineObj::MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                                 const QPoint& current)
{
    const bool moved = AnaBaseLineObj::MoveHandle(handle, handleStart, dragStart, current);
    // A virtual call: dragging a grip of an angle object refreshes its angle here.
    if (moved)
        UpdateWorldLength(OwnerSystem());
    return moved;
}

void CMeasureLineObj::Draw(QPainter& painter, int paintOption, bool withoutLabel) const
{
    // Must be a named variable: a temporary would restore the short label at once. The flag is a
    // mutable member of the object, so label texts requested elsewhere during the scope are long
    // too.
    const LongLabelScope scope(*this);
    AnaBaseLineObj::Draw(painter, paintOption, withoutLabel);
}

QRect CMeasureLineObj::GetLabelBoxRect() const
{
    // Uses the same long text as Draw, so the box fits the label that is shown on the image.
    const LongLabelScope scope(*this);
    return AnaBaseLineObj::GetLabelBoxRect();
}

QRect CMeasureLineObj::GetHandleRect(int n) const
{
    const QPoint p = GetHandlePosition(n);
    // Both corners belong to the rectangle, which makes the grip 11 x 11 pixels with the point in
    // the middle.
    return QRect(QPoint(p.x() - 5, p.y() - 5), QPoint(p.x() + 5, p.y() + 5));
}

void CMeasureLineObj::DrawHandles(QPainter& painter, const QColor& color) const
{
    painter.save();
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    // Handles are numbered from 1, not 0.
    for (int n = 1, count = GetHandleCount(); n <= count; ++n)
        if (IsHandleVisible(n))
            painter.drawRect(GetHandleRect(n).adjusted(1, 1, 0, 0));
    painter.restore();
}

CString CMeasureLineObj::GetLabelText(bool) const
{
    CString text;
    // The number shown starts at 1; an object still at index -1 reads "M0".
    if (m_shortLabel)
        text.Format("M%d", GetIndex() + 1);
    else
        text.Format("M%d: %.2f %s", GetIndex() + 1, m_worldLength, m_unitText.GetString());
    return text;
}

void CMeasureLineObj::Load(IIStream& in)
{
    // The points have to be loaded first, since the length is derived from them.
    AnaBaseLineObj::Load(in);
    UpdateWorldLength(OwnerSystem());
}

void CMeasureLineObj::Paint(QPainter& painter, int paintOption, bool withoutLabel) const
{
    AnaBaseLineObj::Paint(painter, paintOption, withoutLabel);
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    for (int n = 1, count = GetHandleCount(); n <= count; ++n) {
        // One pixel smaller on each side than the grip, so the black cross reaches 4 pixels from
        // the point in each direction. It is painted for every handle, without asking
        // IsHandleVisible.
        const QRect r = GetHandleRect(n).adjusted(1, 1, -1, -1);
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(QPoint(r.left(), r.bottom()), QPoint(r.right(), r.top()));
    }
    painter.restore();
}

void CMeasureLineObj::OnAppMessage(const AppMessage& message)
{
    if (message.type != AppMsg::CoordinateSystemChanged)
        return;
    // The value is refreshed before the view and the listeners are told, so that both find the new
    // label. Without an owner there is nobody to tell and only the value changes.
    UpdateWorldLength(OwnerSystem());
    if (AnaObjectOwner* owner = GetOwner()) {
        if (AnaObjectView* view = owner->GetView())
            view->UpdateObject(this, false);
        owner->PostObjectMessage(AppMsg::ObjectChanged, ObjectChangeAspect::Geometry, this);
    }
}

// ---- CMeasureAngleObj -------------------------------------------------------------------------------------

CMeasureAngleObj::CMeasureAngleObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : CMeasureLineObj(info, owner, index)
{
    CMeasureAngleObj::UpdateWorldLength(OwnerSystem());
}

CMeasureAngleObj::CMeasureAngleObj(AnaObjectOwner* owner, const QRect& rect)
    : CMeasureLineObj(owner, Kind, rect)
{
    // The rectangle supplies just two points, so the angle stays 0 until AppendPoint adds a third.
    CMeasureAngleObj::UpdateWorldLength(OwnerSystem());
}

double CMeasureAngleObj::AngleAt(const CGeoPoint& w0, const CGeoPoint& w1, const CGeoPoint& w2)
{
    // The difference of two directions can reach 360 either way, so it is wrapped to [0, 360) and
    // then folded. Arms at 170 and -170 differ by 340, which folds to 20; swapped, -340 wraps to
    // 20 as well.
    double angle = Direction(w1, w0) - Direction(w1, w2);
    angle = std::fmod(angle, 360.0);
    if (angle < 0.0)
        angle += 360.0;
    return angle > 180.0 ? 360.0 - angle : angle;
}

void CMeasureAngleObj::UpdateWorldLength(const CCoordinateSystem* system)
{
    // Replaces the line's version completely: the length and unit text are not refreshed here, and
    // the angle's label uses neither.
    if (m_points.size() < 3) {
        m_angle = 0.0;
        return;
    }
    const CCoordinateSystem pixels;
    const CCoordinateSystem& used = system ? *system : pixels;
    m_angle = AngleAt(used.TPO2World(CGeoPoint(m_points[0])), used.TPO2World(CGeoPoint(m_points[1])),
                      used.TPO2World(CGeoPoint(m_points[2])));
}

bool CMeasureAngleObj::TestAttribute(int attribute) const
{
    if (attribute == AttrDegenerate && m_points.size() < 3)
        return true;
    return CMeasureLineObj::TestAttribute(attribute);
}

CString CMeasureAngleObj::GetLabelText(bool) const
{
    CString text;
    if (m_shortLabel)
        text.Format("M%d", GetIndex() + 1);
    else
        text.Format("M%d: %.2f %s", GetIndex() + 1, m_angle, DegreeSign);
    return text;
}

QRect CMeasureAngleObj::GetArcRect() const
{
    const std::vector<QPoint> view = GetViewPoints();
    if (view.empty())
        return QRect();
    if (view.size() == 1)
        return QRect(view[0], QSize(0, 0));
    // Spans the two points in the order they were set, so width or height can be negative;
    // GetBoundingRect normalizes it.
    if (view.size() == 2)
        return QRect(view[0], view[1]);
    const QPoint a = view[0];
    const QPoint v = view[1];
    const QPoint b = view[2];
    const double shorter =
        std::min(std::hypot(b.x() - v.x(), b.y() - v.y()), std::hypot(a.x() - v.x(), a.y() - v.y()));
    // Half the shorter arm, at most 20 pixels, keeps the arc between the arms. Arms of 30 and 100
    // pixels give a radius of 15; a shorter arm of 50 would give 25 and is limited to 20.
    const int r = std::min(20, int(std::trunc(shorter)) / 2);
    return QRect(QPoint(v.x() - r, v.y() - r), QPoint(v.x() + r, v.y() + r));
}

QRect CMeasureAngleObj::GetBoundingRect() const
{
    return CMeasureLineObj::GetBoundingRect().united(GetArcRect().normalized());
}

void CMeasureAngleObj::Paint(QPainter& painter, int paintOption, bool withoutLabel) const
{
    CMeasureLineObj::Paint(painter, paintOption, withoutLabel);
    if (m_points.size() < 3)
        return;
    // The arc follows the arms as they appear in the view, while the label's angle comes from
    // world coordinates.
    const std::vector<QPoint> view = GetViewPoints();
    const CGeoPoint a(view[0]);
    const CGeoPoint v(view[1]);
    const CGeoPoint b(view[2]);
    // Qt's arc angles run counter-clockwise on the screen, where y points down: directions negate.
    // The arc sweeps the inner angle, from the arm through A to the arm through B.
    const double start = -Direction(v, a);
    // Brings the sweep into (-180, 180] so that the arc takes the short way round. From 170 to
    // -170 the raw value is -340, which becomes 20.
    double span = std::fmod(-Direction(v, b) - start, 360.0);
    if (span > 180.0)
        span -= 360.0;
    else if (span <= -180.0)
        span += 360.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // drawArc takes its angles in sixteenths of a degree.
    painter.drawArc(GetArcRect(), int(std::lround(start * 16.0)), int(std::lround(span * 16.0)));
    painter.restore();
}

int CMeasureAngleObj::AppendPoint(const QPoint& viewPoint)
{
    AnaObjectOwner* owner = GetOwner();
    QPoint point = owner ? owner->ViewToImage(viewPoint) : viewPoint;
    int result = 0;
    if (m_points.empty()) {
        m_points.push_back(point);
        result = 1;
    } else if (m_points.size() == 2) {
        // The third point goes to the front, so the point that was first becomes the vertex.
        // Points P, Q, R added in turn are stored as R, P, Q, with the angle at P. The constraints
        // align the new point with P, its neighbour. The result is the new point's position
        // counted from 1: here 1, and 2 for the second point.
        const QPoint reference = m_points.front();
        if (IsHorizontalConstraint())
            point.setY(reference.y());
        if (IsVerticalConstraint())
            point.setX(reference.x());
        m_points.insert(m_points.begin(), point);
        result = 1;
    } else {
        const QPoint reference = m_points.back();
        if (IsHorizontalConstraint())
            point.setY(reference.y());
        if (IsVerticalConstraint())
            point.setX(reference.x());
        m_points.push_back(point);
        result = int(m_points.size());
    }
    UpdateRect();
    // Needed after every added point; the angle leaves 0 only when the third is in place.
    UpdateWorldLength(OwnerSystem());
    return result;
}

} // namespace tessaro
