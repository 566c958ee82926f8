/*
 * Provides a cross made of a horizontal and a vertical profile line that span the whole image and
 * meet in one pixel. The cross point is the leading state: SetCrossPoint limits it to the image
 * and derives the end points of both lines, so moving, dragging and loading all end there. Hit
 * tests, pixels, statistics and markers come from the two lines, and the cross forwards calls to
 * them and combines their answers. Only the cross point is added to the saved record, since the
 * lines follow from it.
 */
#include "analysis/CProfCrossObj.h"

#include "analysis/AnaCommandState.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/GraphicRepository.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/Geometry.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ValueText.h"

#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace tessaro {

namespace {

AnaObjectClassInfoImpl<CProfCrossObj> s_crossClass("profile_cross", CProfCrossObj::Kind, IsLineObject);

// The combination of two statistics that ignores a missing one.
double Smaller(double a, double b)
{
    // If both are missing the result is missing too, because b is then returned as it is.
    return IsNoValue(a) ? b : IsNoValue(b) ? a : std::min(a, b);
}

double Larger(double a, double b)
{
    return IsNoValue(a) ? b : IsNoValue(b) ? a : std::max(a, b);
}

} // namespace

CProfCrossObj::CProfCrossObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaProfObj(info, owner, index), m_horizontal(owner, index, KindHorizontal, QRect()),
      m_vertical(owner, index, KindVertical, QRect())
{
    SetRect(QRect());
    // Gives both lines their end points at once, so they never stay on the empty rectangles they
    // were created with.
    SetCrossPoint(0, 0);
}

CProfCrossObj::CProfCrossObj(AnaObjectOwner* owner, const QPoint& p)
    : AnaProfObj(owner, -1, Kind, QRect()), m_horizontal(owner, -1, KindHorizontal, QRect()),
      m_vertical(owner, -1, KindVertical, QRect())
{
    SetRect(QRect());
    SetCrossPoint(p.x(), p.y());
}

CProfCrossObj::~CProfCrossObj() = default;

QSize CProfCrossObj::GetImageSize() const
{
    const CThermo* thermo = GetThermo();
    // Without a thermogram the size is 0 x 0, which puts the cross point at (0, 0) and leaves both
    // lines without length.
    return thermo ? QSize(thermo->GetWidth(), thermo->GetHeight()) : QSize(0, 0);
}

void CProfCrossObj::SetCrossPoint(int x, int y)
{
    const QSize size = GetImageSize();
    // The lower limit is applied last, so an empty image gives 0 and not -1. With a width of 640,
    // x = 700 becomes 639 and x = -5 becomes 0.
    m_x = std::max(0, std::min(x, size.width() - 1));
    m_y = std::max(0, std::min(y, size.height() - 1));
    // The lines end at the exclusive edge, at width and height, and not at the last pixel.
    m_horizontal.SetEndPoints(QPoint(0, m_y), QPoint(size.width(), m_y));
    m_vertical.SetEndPoints(QPoint(m_x, 0), QPoint(m_x, size.height()));
}

void CProfCrossObj::SetIndex(int index)
{
    AnaProfObj::SetIndex(index);
    // The lines carry the index of the cross, so all three have to change together.
    m_horizontal.SetIndex(index);
    m_vertical.SetIndex(index);
}

AnaObject* CProfCrossObj::GetPart(int n)
{
    // Part 0 is the horizontal line and part 1 the vertical one; null marks the end. The parts are
    // members of the cross, so a caller must not delete them.
    if (n == 0)
        return &m_horizontal;
    if (n == 1)
        return &m_vertical;
    return nullptr;
}

// ---- Geometry -------------------------------------------------------------------------------------

bool CProfCrossObj::HitTest(const QPoint& viewPoint, int& distance) const
{
    // Where both lines are hit, near the crossing, the distance reported is that of the horizontal
    // one.
    if (m_horizontal.HitTest(viewPoint, distance))
        return true;
    return m_vertical.HitTest(viewPoint, distance);
}

bool CProfCrossObj::IsOutside(const QRect& imageRect) const
{
    // One line outside is enough for the whole cross to count as outside.
    return m_horizontal.IsOutside(imageRect) || m_vertical.IsOutside(imageRect);
}

QRect CProfCrossObj::GetRect() const
{
    // Centred on the cross point and reaching every edge of the image, in image pixels: the select
    // tool takes its centre as the cross point, and the filter runs and update areas take it as the
    // pixels the lines cover.
    const QSize size = GetImageSize();
    // The longer way to an edge is used on both sides, so the rectangle usually sticks out of the
    // image. For 640 x 480 and the cross at (100, 400), a is 540 and b is 400, giving left -440,
    // top 0, width 1080 and height 800.
    const int a = std::max(m_x, size.width() - m_x);
    const int b = std::max(m_y, size.height() - m_y);
    return QRect(m_x - a, m_y - b, 2 * a, 2 * b);
}

bool CProfCrossObj::MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to)
{
    // Read before the cross is put back to its start below, so a direction that is not dragged
    // keeps its present value.
    int x0 = m_x;
    int y0 = m_y;
    const QPoint f = ViewToImage(from);
    const QPoint t = ViewToImage(to);
    // Left plus exclusive right, halved, recovers the cross point that GetRect was built around:
    // (-440 - 440 + 1080) / 2 = 100. QRect::center() would give 99 there.
    const int centreX = (startRect.left() + startRect.left() + startRect.width()) / 2;
    const int centreY = (startRect.top() + startRect.top() + startRect.height()) / 2;
    const QPoint proposed(t.x() + centreX - f.x(), t.y() + centreY - f.y());
    // The lines return to where the drag began, because the hit tests below ask which of them was
    // under the starting point.
    SetCrossPoint(centreX, centreY);
    int distance = 0;
    // Each line is tested on its own, unlike in HitTest: grabbing one line moves only that line,
    // and grabbing the crossing moves both.
    const bool horizontalHit = m_horizontal.HitTest(from, distance);
    const bool verticalHit = m_vertical.HitTest(from, distance);
    const QSize size = GetImageSize();
    if (horizontalHit) {
        m_horizontal.SetEndPoints(QPoint(0, proposed.y()), QPoint(size.width(), proposed.y()));
        y0 = proposed.y();
    }
    if (verticalHit) {
        m_vertical.SetEndPoints(QPoint(proposed.x(), 0), QPoint(proposed.x(), size.height()));
        x0 = proposed.x();
    }
    // Settles the result: it limits the position to the image and sets both lines again, including
    // one that was only put back for the hit test. If neither line was hit, the cross is where it
    // was before the call.
    SetCrossPoint(x0, y0);
    return true;
}

QPoint CProfCrossObj::GetHandlePosition(int n) const
{
    const QPoint c = ImageToViewPixel(QPoint(m_x, m_y));
    const CThermo* thermo = GetThermo();
    const QRect r = thermo ? ImageToViewRect(thermo->GetImageRect()) : QRect();
    const int w = r.width();
    const int h = r.height();
    // Handle 1 is the crossing; 2 and 4 are the left and right ends of the horizontal line, 3 and
    // 5 the top and bottom ends of the vertical one. Cursor, dragging and painting depend on the
    // same numbers.
    switch (n) {
    case 2:
        return QPoint(0, c.y());
    case 3:
        return QPoint(c.x(), 0);
    case 4:
        return QPoint(w - 1, c.y());
    case 5:
        return QPoint(c.x(), h - 1);
    default:
        return c;
    }
}

Qt::CursorShape CProfCrossObj::GetHandleCursor(int n) const
{
    // An end of the horizontal line can only move the line up or down, and an end of the vertical
    // line only sideways.
    switch (n) {
    case 2:
    case 4:
        return Qt::SizeVerCursor;
    case 3:
    case 5:
        return Qt::SizeHorCursor;
    default:
        return Qt::SizeAllCursor;
    }
}

bool CProfCrossObj::MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                               const QPoint& current)
{
    // The drag offset is added to the handle's own starting position, so grabbing a grip off its
    // middle does not make the cross jump, and repeated calls do not add up.
    const QPoint image = ViewToImagePixel(handleStart - dragStart + current);
    int x = m_x;
    int y = m_y;
    switch (handle) {
    case 1:
        x = image.x();
        y = image.y();
        break;
    case 2:
    case 4:
        y = image.y();
        break;
    case 3:
    case 5:
        x = image.x();
        break;
    default:
        break;
    }
    // An unknown handle number leaves the position as it is, and the call still reports success.
    SetCrossPoint(x, y);
    return true;
}

QPoint CProfCrossObj::GetAnchorPoint() const
{
    return ImageToViewPoint(QPoint(m_x, m_y));
}

void CProfCrossObj::GetNearestPoint(const QPointF& imagePoint, AnaNearestPoint& out) const
{
    AnaNearestPoint horizontal;
    AnaNearestPoint vertical;
    m_horizontal.GetNearestPoint(imagePoint, horizontal);
    m_vertical.GetNearestPoint(imagePoint, vertical);
    const CGeoPoint p(imagePoint.x(), imagePoint.y());
    const double dh = Distance(p, CGeoPoint(horizontal.point.x(), horizontal.point.y()));
    const double dv = Distance(p, CGeoPoint(vertical.point.x(), vertical.point.y()));
    // At equal distance, as on the crossing itself, the vertical line's point is taken.
    out = dh < dv ? horizontal : vertical;
}

void CProfCrossObj::PlaceLabel(QRect& labelRect) const
{
    labelRect.moveTopLeft(ImageToViewPixel(QPoint(m_x, m_y)) + QPoint(15, 25));
}

QRect CProfCrossObj::GetLabelBoxRect() const
{
    const QSize size = GetLabelTextSize(CString());
    const QPoint c = ImageToViewPixel(QPoint(m_x, m_y));
    const QSize view = GetImageViewRect().size();
    // The label goes to the side of the cross with more room. In a view 800 wide with a label of
    // 60, a cross at 500 puts its left edge at 434, and a cross at 300 puts it at 306.
    const int left = c.x() > view.width() / 2 ? c.x() - size.width() - 6 : c.x() + 6;
    const int top = c.y() > view.height() / 2 ? c.y() - size.height() - 6 : c.y() + 6;
    return QRect(QPoint(left, top), size);
}

// ---- Measurement (forwarded to the lines)
// ------------------------------------------------------------------

void CProfCrossObj::Invalidate()
{
    AnaProfObj::Invalidate();
    // The statistics are read from the lines, so invalidating the cross alone would leave theirs
    // standing.
    m_horizontal.Invalidate();
    m_vertical.Invalidate();
}

void CProfCrossObj::UpdateGeometry(const QRect& imageRect)
{
    // The lines have to be updated first, because the cross takes over their pixel lists. The
    // lists are joined without removing duplicates, so a pixel on both lines is listed twice.
    m_horizontal.UpdateGeometry(imageRect);
    m_vertical.UpdateGeometry(imageRect);
    std::vector<QPoint> pixels = m_horizontal.GetPixels();
    pixels.insert(pixels.end(), m_vertical.GetPixels().begin(), m_vertical.GetPixels().end());
    SetPixels(std::move(pixels), imageRect);
}

void CProfCrossObj::UpdateMask(CThermo& image)
{
    m_horizontal.UpdateMask(image);
    m_vertical.UpdateMask(image);
}

void CProfCrossObj::Calculate(CThermo& image)
{
    // Nothing is stored in the cross itself; GetMinMaxAvg combines the results of the lines on
    // request.
    m_horizontal.Calculate(image);
    m_vertical.Calculate(image);
}

void CProfCrossObj::CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const
{
    m_horizontal.CopyPixels(source, target, width, height);
    m_vertical.CopyPixels(source, target, width, height);
}

void CProfCrossObj::CollectLinePixels(const QRect& clip, std::vector<QPoint>& out) const
{
    std::vector<QPoint> part;
    m_horizontal.CollectLinePixels(clip, part);
    out.insert(out.end(), part.begin(), part.end());
    m_vertical.CollectLinePixels(clip, part);
    out.insert(out.end(), part.begin(), part.end());
}

void CProfCrossObj::GetMinMaxAvg(double& minimum, double& maximum, double& average) const
{
    // Starting from NoValue makes a line that sets nothing count as missing.
    double hMin = NoValue, hMax = NoValue, hAvg = NoValue;
    double vMin = NoValue, vMax = NoValue, vAvg = NoValue;
    m_horizontal.GetMinMaxAvg(hMin, hMax, hAvg);
    m_vertical.GetMinMaxAvg(vMin, vMax, vAvg);
    // A statistic missing on one line is taken from the other. Averages of 20 over 640 pixels and
    // 30 over 480 pixels give 25, not the weighted 24.3.
    minimum = Smaller(hMin, vMin);
    maximum = Larger(hMax, vMax);
    // The mean of the two averages, not weighted by the lines' lengths.
    if (IsNoValue(hAvg) || IsNoValue(vAvg))
        average = IsNoValue(hAvg) ? vAvg : hAvg;
    else
        average = (hAvg + vAvg) * 0.5;
}

bool CProfCrossObj::Connect(AnaObject*, bool)
{
    return false;
}

bool CProfCrossObj::TestAttribute(int attribute) const
{
    if (attribute == AttrDegenerate)
        return m_horizontal.TestAttribute(AttrDegenerate) || m_vertical.TestAttribute(AttrDegenerate);
    // Goes to AnaObject directly, past AnaProfObj, so the cross does not take over that class's
    // answers.
    return AnaObject::TestAttribute(attribute);
}

// ---- Values and commands
// -------------------------------------------------------------------------------------

void CProfCrossObj::GetValueIds(std::vector<CString>& ids) const
{
    ids.emplace_back("max");
    ids.emplace_back("min");
    ids.emplace_back("avr");
    // The fallback in GetValue goes to the same class, so the ids listed here and the ids answered
    // there stay in step.
    AnaObject::GetValueIds(ids);
}

bool CProfCrossObj::GetValue(const CString& id, AnaObjectValue& value) const
{
    double minimum = NoValue, maximum = NoValue, average = NoValue;
    // A missing statistic is still returned as a value: the call succeeds and value.value holds
    // NoValue.
    GetMinMaxAvg(minimum, maximum, average);
    if (id == "min") {
        value.caption = TranslateText("S0194", "Minimum");
        value.shortCaption = TranslateText("S0053", "Min");
        value.value = minimum;
        value.flags = 0x2F;
    } else if (id == "avr") {
        value.caption = TranslateText("S0195", "Average");
        value.shortCaption = TranslateText("S0054", "Avg");
        value.value = average;
        value.flags = 0x27;
    } else if (id == "max") {
        value.caption = TranslateText("S0196", "Maximum");
        value.shortCaption = TranslateText("S0055", "Max");
        value.value = maximum;
        value.flags = 0x2F;
    } else {
        // Returns at once, so the id and unit set below apply only to the three statistics.
        return AnaObject::GetValue(id, value);
    }
    value.id = id;
    value.unit = ValueUnit(GetThermo());
    return true;
}

bool CProfCrossObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    if (command != CommandClearCursors)
        return false;
    textKey = "S0052";
    defaultText = "Clear Cursors";
    // The command is disabled only when neither line has a marker.
    state = m_horizontal.GetMarkerCount() == 0 && m_vertical.GetMarkerCount() == 0 ? AnaCommandDisabled : 0;
    return true;
}

void CProfCrossObj::RunCommand(int command)
{
    m_horizontal.RunCommand(command);
    m_vertical.RunCommand(command);
}

// ---- Record
// ---------------------------------------------------------------------------------------------------

void CProfCrossObj::SaveBody(IOStream& out) const
{
    AnaObject::SaveBody(out);
    // Eight bytes, x before y, little-endian whatever the machine. LoadKey expects exactly this
    // layout.
    char data[8];
    qToLittleEndian<std::int32_t>(m_x, data);
    qToLittleEndian<std::int32_t>(m_y, data + 4);
    out.WriteBin("position", data, sizeof(data), 0);
}

bool CProfCrossObj::LoadKey(IIStream& in, const CString& key)
{
    // The base class sees the key first. A key that neither knows returns false with its data
    // unread.
    if (AnaObject::LoadKey(in, key))
        return true;
    if (key != "position")
        return false;
    const QByteArray data = in.ReadBin();
    // Tested before the two reads below, which need all eight bytes.
    in.Check(data.size() == 8, "position: the cross point as two 32-bit integers");
    // A loaded position is limited to the present image like any other; with no thermogram it
    // becomes (0, 0).
    SetCrossPoint(qFromLittleEndian<std::int32_t>(data.constData()),
                  qFromLittleEndian<std::int32_t>(data.constData() + 4));
    return true;
}

void CProfCrossObj::BeforeLoad(IIStream& in)
{
    // Calls AnaObject's step and skips AnaProfObj, in line with SaveBody and LoadKey.
    AnaObject::BeforeLoad(in);
}

void CProfCrossObj::AfterLoad(IIStream& in)
{
    AnaObject::AfterLoad(in);
}

// ---- Drawing
// ---------------------------------------------------------------------------------------------------

void CProfCrossObj::Paint(QPainter& painter, int, bool) const
{
    const double zoom = GetZoomRatio();
    const DpiSource dpi = GetDpi();
    // The painter arrives with the pen for the object's lines. It is kept here because the contour
    // pen replaces it for a while.
    const QPen objectPen = painter.pen();
    const QPen contour = GraphicRepository::CreateSolidPen(GraphicRepository::GetContourPenWidth(dpi, zoom),
                                                           GetOutlineColor());
    // The contour is drawn first and the object's line over it; in the other order the contour
    // would cover the line. Each call leaves the object's pen set again.
    const auto line = [&](int from, int to) {
        painter.setPen(contour);
        painter.drawLine(GetHandlePosition(from), GetHandlePosition(to));
        painter.setPen(objectPen);
        painter.drawLine(GetHandlePosition(from), GetHandlePosition(to));
    };
    line(2, 4);
    line(3, 5);
    // Markers come last so that they lie on top of both lines.
    m_horizontal.DrawMarkers(painter);
    m_vertical.DrawMarkers(painter);
}

} // namespace tessaro
