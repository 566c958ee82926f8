/*
 * Draws a line as a scaled ruler and turns rulers into the calibration of a coordinate system.
 * RulerTransform maps a horizontal frame, with the first point at its origin, onto the line in the
 * view; Paint and GetBoundingRect both work in that frame, so a change to the extent of the
 * drawing concerns both. CalibrateCoordinateSystem takes at most two rulers, assigns their axes
 * and a common unit, and hands their segments and lengths to the system.
 */
#include "analysis/AnaRulerObj.h"

#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectEditors.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/GraphicRepository.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

bool IsRulerObject(const AnaObject* object)
{
    return GetAnaObjectFamily(object) == AnaFamilyRuler;
}

const AnaObjectClassInfoImpl<AnaRulerObj> s_freeRuler("ruler", AnaRulerObj::KindFree, IsRulerObject);
const AnaObjectClassInfoImpl<AnaRulerObj> s_horizontalRuler("ruler_horizontal", AnaRulerObj::KindHorizontal,
                                                            IsRulerObject);
const AnaObjectClassInfoImpl<AnaRulerObj> s_verticalRuler("ruler_vertical", AnaRulerObj::KindVertical,
                                                          IsRulerObject);

// The arrow head at the end of the line, in view pixels: tip at the origin, pointing along +x.
constexpr QPointF kHead[] = {{0.0, 0.0}, {-6.0, -2.0}, {-4.0, 0.0}, {-6.0, 2.0}};

CString FormatNumber(double value)
{
    CString text;
    text.Format("%g", value);
    return text;
}

} // namespace

AnaRulerObj::AnaRulerObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaBaseLineObj(info, owner, index), m_unit(DefaultUnit())
{}

AnaRulerObj::AnaRulerObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect)
    : AnaBaseLineObj(owner, index, kind, rect), m_unit(DefaultUnit())
{}

int AnaRulerObj::DefaultUnit() const
{
    // The constructors call this from their initializer lists, where the base with its owner is
    // complete but m_unit is not yet set. Without a system, or with one that still counts in
    // pixels, the ruler starts in meters.
    AnaObjectOwner* owner = GetOwner();
    const CCoordinateSystem* system = owner ? owner->GetCoordinateSystem() : nullptr;
    if (!system || system->GetUnit(-1).IsPixel())
        return CCoordinateSystem::unitMeter;
    return system->GetSelectedUnit();
}

CGeoSegment AnaRulerObj::GetSegment() const
{
    if (m_points.empty())
        return {};
    return {CGeoPoint(m_points.front()), CGeoPoint(m_points.back())};
}

bool AnaRulerObj::CanCalibrate() const
{
    return std::isfinite(m_length) && m_length != 0.0 && GetSegment().Length() > 0.0;
}

double AnaRulerObj::TickValue(int i, int intervals, double length)
{
    // The last tick shows the exact length, unrounded; the same return keeps a zero interval count
    // out of the division.
    if (i >= intervals || intervals <= 0)
        return length;
    const double v = double(i) * length / double(intervals);
    if (!(length > 0.0))
        return v;
    // The number of decimals follows the size of the length. For 100, log10 - 2 is 0 and e = 0, so
    // tick 1 of 3 reads 33; for 0.5 it is -2.3, cut to -2, so e = 2 and the tick reads 0.17.
    const int e = std::max(0, -int(std::trunc(std::log10(length) - 2.0)));
    const double c = std::pow(10.0, e);
    // Rounds half away from zero; the first tick (0) stays +0 so that it never reads "-0".
    return c * v >= 0.0 ? std::trunc(c * v + 0.5) / c : std::trunc(c * v - 0.5) / c;
}

int AnaRulerObj::IntervalCount(double viewLength)
{
    // One interval per 60 full view pixels: 250 gives 4, while 59 would give 0 and is raised to 1
    // so that the scale keeps both ends.
    return std::max(1, int(std::trunc(viewLength / 60.0)));
}

CString AnaRulerObj::GetLabelText(bool) const
{
    switch (m_axis) {
    case AxisX:
        return TranslateText("S0061", "x");
    case AxisY:
        return TranslateText("S0062", "y");
    case AxisXY:
        return TranslateText("S0063", "xy");
    default:
        return CString();
    }
}

bool AnaRulerObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    return GetPropertiesCommand(command, textKey, defaultText, state);
}

void AnaRulerObj::GetDefaultCommand(int& command) const
{
    command = AnaCommandProperties;
}

void AnaRulerObj::RunCommand(int command)
{
    if (command == AnaCommandProperties)
        RunAnaObjectEditor("AnaRulerObj", *this);
}

bool AnaRulerObj::IsVerticalConstraint() const
{
    return GetKind() == KindVertical || AnaBaseLineObj::IsVerticalConstraint();
}

bool AnaRulerObj::IsHorizontalConstraint() const
{
    return GetKind() == KindHorizontal || AnaBaseLineObj::IsHorizontalConstraint();
}

void AnaRulerObj::SaveBody(IOStream& out) const
{
    AnaBaseLineObj::SaveBody(out);
    out.WriteDbl("length", m_length, -1);
    out.WriteInt("unit", m_unit);
}

bool AnaRulerObj::LoadKey(IIStream& in, const CString& key)
{
    if (AnaBaseLineObj::LoadKey(in, key))
        return true;
    if (key == "length") {
        // An infinite or NaN length becomes 0, which CanCalibrate refuses.
        const double length = in.ReadDbl();
        m_length = std::isfinite(length) ? length : 0.0;
    } else if (key == "unit") {
        // An index outside the unit list falls back to the meter.
        const int unit = in.ReadInt();
        m_unit = unit > CCoordinateSystem::unitPixel && unit < CCoordinateSystem::GetUnitCount()
                     ? unit
                     : int(CCoordinateSystem::unitMeter);
    } else {
        return false;
    }
    return true;
}

QTransform AnaRulerObj::RulerTransform(double& viewLength) const
{
    viewLength = 0.0;
    if (m_points.size() < 2)
        return QTransform();
    const std::vector<QPoint> view = GetViewPoints();
    const QPointF a(view.front());
    const QPointF b(view.back());
    viewLength = std::hypot(b.x() - a.x(), b.y() - a.y());
    const double degrees = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / M_PI;
    // Points are rotated first and shifted afterwards, though the calls stand the other way round:
    // for a line from (10, 10) to (10, 110) the angle is 90 degrees, and (100, 0) lands on (10,
    // 110).
    QTransform transform;
    transform.translate(a.x(), a.y());
    transform.rotate(degrees);
    return transform;
}

void AnaRulerObj::Paint(QPainter& painter, int, bool withoutLabel) const
{
    if (withoutLabel || m_points.size() < 2)
        return;
    double length = 0.0;
    const QTransform transform = RulerTransform(length);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Combined with the painter's current transform instead of replacing it; from here on x runs
    // along the ruler.
    painter.setTransform(transform, true);
    const QColor color(Qt::white);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    const int end = int(std::trunc(length));
    painter.drawLine(QPoint(0, 0), QPoint(end, 0));
    if (length > 20.0) {
        QPolygonF head;
        for (const QPointF& p : kHead)
            head << QPointF(end + p.x(), p.y());
        painter.setBrush(color);
        painter.drawPolygon(head);
        painter.setBrush(Qt::NoBrush);
    }
    // The scale: ticks from the end back to the start; numbers that would overlap are skipped.
    const int intervals = IntervalCount(length);
    const QFontMetrics metrics(painter.font());
    bool first = true;
    int lastLeft = 0;
    for (int i = intervals; i >= 0; --i) {
        const double v = TickValue(i, intervals, m_length);
        // The tick stands where its rounded number belongs, not at an even division: on a 200
        // pixel ruler of length 100, tick 2 of 3 reads 67 and stands at 134, not 133. With a zero
        // length, which cannot be divided by, all ticks fall on 0.
        const int x = m_length != 0.0 ? int(std::trunc(v / m_length * length)) : 0;
        const bool endTick = i == 0 || i == intervals;
        painter.drawLine(QPoint(x, endTick ? -5 : 0), QPoint(x, 5));
        const QString number = QString::fromUtf8(FormatNumber(v).GetString());
        const int width = GetLabelTextSize(FormatNumber(v)).width();
        const int left = x - width / 2;
        // The number at the end is drawn first and unconditionally. Each later one must end more
        // than 3 pixels before the last drawn: with lastLeft = 230, left + width must be below
        // 227.
        if (first || left + width < lastLeft - 3) {
            // drawText takes a baseline, so the ascent is added to put the top of the text at y =
            // 5, where the ticks end.
            painter.drawText(QPoint(left, 5 + metrics.ascent()), number);
            lastLeft = left;
            first = false;
        }
    }
    // The axis letter at the start, the unit's name near the end, both above the line.
    const QSize letter = GetLabelTextSize(CString());
    const CString unitName = CCoordinateSystem().GetUnit(m_unit).GetName(true);
    const QSize unit = GetLabelTextSize(unitName);
    // Both captions are drawn or neither: a letter 8 wide and a unit 30 wide need a line longer
    // than 54 pixels.
    if (length - 16.0 > unit.width() + letter.width()) {
        painter.drawText(QPoint(0, -letter.height() - 2 + metrics.ascent()),
                         QString::fromUtf8(GetLabelText(false).GetString()));
        painter.drawText(QPoint(int(length) - unit.width() - 4, -unit.height() - 2 + metrics.ascent()),
                         QString::fromUtf8(unitName.GetString()));
    }
    painter.restore();
}

QRect AnaRulerObj::GetBoundingRect() const
{
    QRect bounds = AnaBaseLineObj::GetBoundingRect();
    if (m_points.size() < 2)
        return bounds;
    double length = 0.0;
    const QTransform transform = RulerTransform(length);
    const QSize text = GetLabelTextSize(FormatNumber(m_length));
    const int w = std::max(text.width(), GetLabelTextSize(CString()).width());
    const int h = text.height();
    // In the ruler's frame, w leaves room for numbers centred on the end ticks, the top for the
    // captions or the end ticks, the bottom for the numbers. All four corners are mapped, so a
    // slanted ruler gets the upright rectangle around them.
    const int top = std::min(-h - 2, -5);
    QPolygon corners;
    corners << QPoint(-w, top) << QPoint(w + int(length), top) << QPoint(-w, h + 5)
            << QPoint(w + int(length), h + 5);
    return bounds.united(transform.map(corners).boundingRect().adjusted(-1, -1, 1, 1));
}

bool CalibrateCoordinateSystem(const std::vector<AnaObject*>& objects, const AnaObject* removed,
                               const AnaRulerObj* unitFrom, CCoordinateSystem& system)
{
    std::vector<AnaRulerObj*> rulers;
    for (AnaObject* object : objects) {
        if (object == removed || !IsRulerObject(object))
            continue;
        if (auto* ruler = dynamic_cast<AnaRulerObj*>(object))
            rulers.push_back(ruler);
        // Rulers after the second neither calibrate nor have their axis or unit changed.
        if (rulers.size() == 2)
            break;
    }
    if (rulers.empty()) {
        system.SetAutoCoordinateSystem(0);
        return false;
    }
    if (rulers.size() == 1) {
        rulers[0]->SetAxis(AnaRulerObj::AxisXY);
    } else {
        const auto tilt = [](const AnaRulerObj* ruler) {
            const CGeoSegment s = ruler->GetSegment();
            // Folding the angle to 0..90 degrees makes the drawing direction irrelevant: a ruler
            // at 170 degrees counts as 10. On equal tilt the strict comparison below keeps the
            // list order, and the first ruler gives x.
            const double degrees = std::fabs(std::atan2(s.b.y - s.a.y, s.b.x - s.a.x) * 180.0 / M_PI);
            return std::min(degrees, 180.0 - degrees);
        };
        if (tilt(rulers[1]) < tilt(rulers[0]))
            std::swap(rulers[0], rulers[1]);
        rulers[0]->SetAxis(AnaRulerObj::AxisX);
        rulers[1]->SetAxis(AnaRulerObj::AxisY);
    }
    // unitFrom counts only when it is one of the chosen rulers; otherwise the first ruler's unit
    // is used, which with two is the x ruler after the swap.
    const bool named = unitFrom && std::find(rulers.begin(), rulers.end(), unitFrom) != rulers.end();
    const int unit = named ? unitFrom->GetUnit() : rulers[0]->GetUnit();
    for (AnaRulerObj* ruler : rulers)
        ruler->SetUnit(unit);
    // Axes and unit are already written to the rulers and stay so when calibration fails.
    // CanCalibrate is asked first, so a zero length or segment does not reach the system.
    bool calibrated = false;
    if (rulers.size() == 1)
        calibrated = rulers[0]->CanCalibrate() &&
                     system.SetCoordinateSystem(rulers[0]->GetSegment(), rulers[0]->GetLength(), unit);
    else
        calibrated = rulers[0]->CanCalibrate() && rulers[1]->CanCalibrate() &&
                     system.SetCoordinateSystem(rulers[0]->GetSegment(), rulers[0]->GetLength(),
                                                rulers[1]->GetSegment(), rulers[1]->GetLength(), unit);
    if (!calibrated)
        system.SetAutoCoordinateSystem(0);
    return calibrated;
}

} // namespace tessaro
