/*
 * Draws a text box showing measured values of another object, with an arrow to the nearest point
 * on that object. The label stores an anchor point in image coordinates and an offset from it to
 * the box centre; box, arrow and handles are derived from these through the owner's image
 * transform. The link to the target is held by the owner, so the label looks it up when needed and
 * must cope with having none. Text lines and their sizes are cached for one zoom and one dpi, and
 * changes to text or appearance invalidate them. Messages from the application drop the cache or
 * put the anchor back on the target. After loading, the anchor may stay provisional until the
 * target is known.
 */
#include "analysis/AnaLabelObj.h"

#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectEditors.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectOwner.h"
#include "app/AppMessage.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/ImageTransform.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

const AnaObjectClassInfoImpl<AnaLabelObj> s_labelClass("label", AnaLabelObj::Kind, IsLabelObject);

// The type tag of a stored point of two doubles.
constexpr int kGeoPointTag = 5;
// Stored coordinates stay far inside the range the view conversions handle.
constexpr double kMaxCoordinate = 1.0e6;
// Lines are set this part of the font's height apart.
constexpr double kLineFactor = 0.8;
// The arrow starts this far outside the box.
constexpr double kArrowLead = 4.0;
// The dart at the arrow's tip, in pen widths: tip at the origin, y pointing back along the line.
constexpr QPointF kDart[] = {{0.0, 0.0}, {-2.0, -6.0}, {0.0, -4.0}, {2.0, -6.0}};
// An arrow shorter than this is drawn without its dart.
constexpr double kMinDartedArrow = 10.0;

// The point is stored as 16 bytes, x then y, each a little-endian double, so the data does not
// depend on the byte order of the machine.
void WriteGeoPoint(IOStream& out, const char* key, const QPointF& point)
{
    char data[16];
    qToLittleEndian<double>(point.x(), data);
    qToLittleEndian<double>(point.y(), data + 8);
    out.WriteKey(key);
    out.WriteTyped(kGeoPointTag, data, sizeof(data));
}

// Used for coordinates read from a stream and for points a target reports, so NaN and infinity
// never reach the conversion to int. The limit itself, 1.0e6, is accepted.
bool IsSaneCoordinate(double value)
{
    return std::isfinite(value) && std::abs(value) <= kMaxCoordinate;
}

QPointF ReadGeoPoint(IIStream& in)
{
    std::int32_t tag = 0;
    const QByteArray data = in.ReadTyped(tag);
    // The size is checked before the conversions because they read 16 bytes straight from the
    // buffer.
    in.Check(tag == kGeoPointTag && data.size() == 16, "label point: a point of two doubles");
    const QPointF point(qFromLittleEndian<double>(data.constData()),
                        qFromLittleEndian<double>(data.constData() + 8));
    in.Check(IsSaneCoordinate(point.x()) && IsSaneCoordinate(point.y()),
             "label point: far outside any image");
    return point;
}

double ReadCoordinate(IIStream& in)
{
    const double value = in.ReadDbl();
    in.Check(IsSaneCoordinate(value), "label point: far outside any image");
    return value;
}

// A stored text cut to `length` characters (never inside a character).
CString LimitText(const CString& text, int length)
{
    const QString string = text.toQString();
    return string.size() <= length ? text : CString(string.left(length));
}

// One line of text, as labels show it: line breaks become blanks.
QString SingleLine(const CString& text)
{
    QString line = text.toQString();
    // The pair must be replaced before the single characters, or a CR LF break would become two
    // blanks.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

// Text at (x, y) (top of the line) in `textColor`; with an outline width, framed in `outlineColor`.
void DrawLabelText(QPainter& painter, const QFont& font, int x, int y, const CString& text,
                   const QColor& textColor, const QColor& outlineColor, int outlineWidth)
{
    const QString string = SingleLine(text);
    if (string.isEmpty())
        return;
    const QFontMetrics metrics(font);
    QPainterPath path;
    // addText places the baseline, so the ascent is added to make y the top of the line.
    path.addText(QPointF(x, y + metrics.ascent()), font, string);
    if (outlineWidth > 0) {
        QPainterPathStroker stroker;
        // A stroke is centred on the glyph's edge, so half of it lies inside. Doubling the width
        // leaves outlineWidth pixels visible outside; the text filled afterwards covers the inner
        // half.
        stroker.setWidth(2.0 * outlineWidth);
        stroker.setJoinStyle(Qt::RoundJoin);
        painter.fillPath(stroker.createStroke(path), outlineColor);
    }
    painter.fillPath(path, textColor);
}

// The parameter at which the segment from `a` (inside the box) to `b` leaves the box.
double ExitParameter(const QRectF& box, const QPointF& a, const QPointF& b)
{
    // Each side the segment heads for limits t to distance / delta, and the smallest limit wins.
    // With a at x = 50, b at x = 150 and the right side at x = 100, t is 50 / 100 = 0.5. If b lies
    // inside the box, t stays 1.
    double t = 1.0;
    const QPointF d = b - a;
    // Leftward and upward moves are passed with their sign reversed, so one test serves all four
    // sides. A delta of zero is skipped, which also avoids dividing by it.
    auto limit = [&t](double delta, double distance) {
        if (delta > 0.0)
            t = std::min(t, distance / delta);
    };
    limit(d.x(), box.right() - a.x());
    limit(-d.x(), a.x() - box.left());
    limit(d.y(), box.bottom() - a.y());
    limit(-d.y(), a.y() - box.top());
    return std::clamp(t, 0.0, 1.0);
}

} // namespace

AnaLabelObj::AnaLabelObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaObject(info, owner, index), m_appearance(GetLabelDefaults())
{
    // The defaults may have labels switched off, but a label that exists starts visible; otherwise
    // Paint would skip it and DeleteSwitchedOffLabels would collect it.
    m_appearance.showLabel = true;
}

AnaLabelObj::AnaLabelObj(AnaObjectOwner* owner, const QPointF& position, const QPointF& boxOffset)
    : AnaObject(owner, -1, Kind, QRect()), m_appearance(GetLabelDefaults()), m_position(position),
      m_boxOffset(boxOffset)
{
    m_appearance.showLabel = true;
    // The base class got an empty rectangle, so the real one is derived once the position is set.
    UpdateAnchorRect();
}

// Builds a label for a target it is not linked to yet. The target is therefore passed on
// explicitly, since GetTarget cannot find it here.
AnaLabelObj::AnaLabelObj(AnaObjectOwner* owner, const AnaObject& target)
    : AnaObject(owner, -1, Kind, QRect()), m_appearance(GetLabelDefaults())
{
    m_appearance.showLabel = true;
    // The values the target offers for labels, in its order.
    std::vector<CString> ids;
    target.GetValueIds(ids);
    std::vector<AnaObjectValue> values;
    CollectAnaObjectValues(target, ids, values);
    // Both bits are required: a value that is present but not meant for labels is left out, and so
    // is one meant for labels but absent.
    constexpr std::uint32_t wanted = AnaObjectValue::FlagPresent | AnaObjectValue::FlagInLabel;
    for (const AnaObjectValue& value : values)
        if ((value.flags & wanted) == wanted)
            m_displayed.push_back(value.id);
    // Not linked yet, so the box has its smallest size; placed where the target puts its label.
    const QSize size = GetBoxSize();
    QRect box(QPoint(0, 0), size);
    target.PlaceLabel(box);
    // Half the size is taken in whole pixels, as GetBoxRect does, so that the box later computed
    // from this centre lands in the same place.
    const QPointF centre =
        ViewToAnchor(QPointF(box.left() + size.width() / 2, box.top() + size.height() / 2));
    const AnaNearestPoint nearest = NearestOnTarget(target, centre);
    m_position = nearest.point;
    m_posPixelCenter = nearest.pixelCenters;
    // The offset is what remains between the anchor and the wanted centre, so moving the anchor
    // onto the target does not move the box.
    m_boxOffset = centre - m_position;
    UpdateAnchorRect();
}

// Returns null when the object has no values to show. The caller receives ownership; the owner is
// only told which label belongs to which object. Linking comes after construction because the
// owner needs the finished label's pointer.
std::unique_ptr<AnaObject> AnaObject::CreateLabel()
{
    if (!HasLabelValues())
        return nullptr;
    auto label = std::make_unique<AnaLabelObj>(GetOwner(), *this);
    if (AnaObjectOwner* owner = GetOwner())
        owner->LinkLabel(this, label.get());
    return label;
}

// The automatic label depends on the label defaults; CreateLabel itself does not look at them.
std::unique_ptr<AnaObject> AnaObject::GetAutoLabel()
{
    return GetLabelDefaults().showLabel ? CreateLabel() : nullptr;
}

// Keeps the base class rectangle at the one pixel that holds the anchor. It must follow a direct
// change of m_position. Rounding down rather than towards zero matters left of and above the
// image: -0.3 belongs to pixel -1, not 0.
void AnaLabelObj::UpdateAnchorRect()
{
    SetRect(QRect(QPoint(int(std::floor(m_position.x())), int(std::floor(m_position.y()))), QSize(1, 1)));
}

// Null without an owner or without a link, so callers have to test the result.
AnaObject* AnaLabelObj::GetTarget() const
{
    AnaObjectOwner* owner = GetOwner();
    return owner ? owner->GetLabeledObject(this) : nullptr;
}

void AnaLabelObj::UpdateView()
{
    if (AnaObjectOwner* owner = GetOwner())
        if (AnaObjectView* view = owner->GetView())
            view->UpdateObject(this, false);
}

void AnaLabelObj::SetCaption(const CString& caption)
{
    if (caption != m_caption) {
        m_caption = caption;
        InvalidateLayout();
    }
}

// An equal list keeps the measured layout, which saves collecting and formatting the values again.
void AnaLabelObj::SetDisplayedValues(const std::vector<CString>& ids)
{
    if (ids != m_displayed) {
        m_displayed = ids;
        InvalidateLayout();
    }
}

void AnaLabelObj::SetAppearance(const LabelAppearance& appearance)
{
    m_appearance = appearance;
    InvalidateLayout();
}

// Returns the percentage in force before the call, whether or not it changed.
int AnaLabelObj::SetScalePercent(int percent)
{
    const int previous = GetScalePercent();
    if (percent != previous) {
        m_appearance.SetScalePercent(percent);
        InvalidateLayout();
    }
    return previous;
}

// When the anchor counts in pixel centres, coordinate 3 means the middle of pixel 3 and is
// converted as 3.5. Without an owner, image and view coordinates are taken as equal.
QPointF AnaLabelObj::AnchorToView(const QPointF& imagePoint) const
{
    AnaObjectOwner* owner = GetOwner();
    const QPointF point = m_posPixelCenter ? imagePoint + QPointF(0.5, 0.5) : imagePoint;
    return owner ? owner->GetImageTransform().Image2ViewF(point) : point;
}

// The inverse of AnchorToView: the half pixel comes off after the transform, where the other adds
// it before. Both must change together, or a label would creep each time it is placed.
QPointF AnaLabelObj::ViewToAnchor(const QPointF& viewPoint) const
{
    AnaObjectOwner* owner = GetOwner();
    const QPointF point = owner ? owner->GetImageTransform().View2ImageF(viewPoint) : viewPoint;
    return m_posPixelCenter ? point - QPointF(0.5, 0.5) : point;
}

AnaNearestPoint AnaLabelObj::NearestOnTarget(const AnaObject& target, const QPointF& imagePoint) const
{
    AnaNearestPoint nearest;
    // Preset with the asked point, which stays the answer if the target supplies none. An unusable
    // result is replaced by it too, while the pixelCenters flag is kept as reported.
    nearest.point = imagePoint;
    target.GetNearestPoint(imagePoint, nearest);
    if (!IsSaneCoordinate(nearest.point.x()) || !IsSaneCoordinate(nearest.point.y()))
        nearest.point = imagePoint;
    return nearest;
}

void AnaLabelObj::PlaceAtObject(const AnaObject& target)
{
    // No position was loaded, so the target's own anchor point stands in for it. That point is in
    // view coordinates and has to be converted first.
    if (m_positionPending) {
        m_position = ViewToAnchor(QPointF(target.GetAnchorPoint()));
        m_positionPending = false;
    }
    // The centre is computed before the anchor changes, so that it can be preserved. With position
    // 10 and offset 5 the centre is 15; if the nearest point is 12, the offset becomes 3.
    const QPointF centre = m_position + m_boxOffset;
    const AnaNearestPoint nearest = NearestOnTarget(target, centre);
    m_position = nearest.point;
    m_posPixelCenter = nearest.pixelCenters;
    m_boxOffset = centre - m_position;
    UpdateAnchorRect();
}

void AnaLabelObj::Refresh()
{
    if (!GetTarget())
        return;
    // The view is told twice because new values can change the size of the box: first for the area
    // it occupied, then for the area it will occupy.
    UpdateView();
    InvalidateLayout();
    UpdateView();
}

// ---- Layout -----------------------------------------------------------------------------------------------

QFont AnaLabelObj::GetFont() const
{
    QFont font = AnaObject::GetFont();
    const double size = font.pixelSize() * GetZoomRatio() * m_appearance.scale;
    // The size follows the zoom and the label's scale: 12 pixels at zoom 2 and scale 1.5 give 36.
    // The result is kept within 1 to 2000 because setPixelSize needs a positive size; a size that
    // is not finite becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(std::isfinite(size) ? std::min(size, 2000.0) : 1.0))));
    return font;
}

void AnaLabelObj::BuildLines(const AnaObject& target, LabelLayout& layout) const
{
    layout.lines.clear();
    AnaObjectOwner* owner = GetOwner();
    const CReferenceTemperature* reference = owner ? owner->GetReferenceTemperature() : nullptr;
    const CThermo* thermo = GetThermo();
    // Objects brought up to date by a load, or computed with values to show, list their values.
    if (target.TestAttribute(AttrValidated) || target.HasLabelValues()) {
        std::vector<AnaObjectValue> values;
        CollectAnaObjectValues(target, m_displayed, values);
        // A value flagged to stand alone is shown without its caption, but only while it is the
        // single one; next to others it needs the caption to be told apart.
        if (values.size() == 1 && (values[0].flags & AnaObjectValue::FlagLoneValue)) {
            layout.lines.emplace_back(CString(), FormatAnaObjectValue(thermo, values[0], reference, true));
            return;
        }
        for (const AnaObjectValue& value : values) {
            const CString& caption = value.shortCaption.IsEmpty() ? value.caption : value.shortCaption;
            layout.lines.emplace_back(caption + CString(": "),
                                      FormatAnaObjectValue(thermo, value, reference, true));
        }
        return;
    }
    // A target that is neither validated nor has values to show is represented by its own caption.
    layout.lines.emplace_back(CString(), GetAnaObjectCaption(&target, false));
}

void AnaLabelObj::MeasureLayout(LabelLayout& layout) const
{
    const QFontMetrics metrics(GetFont());
    const double height = metrics.height() * kLineFactor;
    layout.titleWidth = 0;
    layout.titleHeight = 0;
    if (!m_caption.IsEmpty()) {
        layout.titleWidth = metrics.horizontalAdvance(SingleLine(m_caption));
        layout.titleHeight = int(std::ceil(height));
    }
    layout.widestCaption = 0;
    layout.widestValue = 0;
    layout.linePitch = 0.0;
    double total = 0.0;
    for (const auto& [caption, value] : layout.lines) {
        layout.widestCaption = std::max(layout.widestCaption, metrics.horizontalAdvance(SingleLine(caption)));
        // An empty value is measured as a blank, so its column keeps some width.
        const QString text = value.IsEmpty() ? QStringLiteral(" ") : SingleLine(value);
        layout.widestValue = std::max(layout.widestValue, metrics.horizontalAdvance(text));
        layout.linePitch = std::max(layout.linePitch, height);
        // Heights are summed unrounded and rounded once, so the error does not grow with the
        // number of lines. A font height of 16 gives 12.8 per line, and three lines make 38.4,
        // rounded to 38.
        total += height;
    }
    layout.totalHeight = int(std::lround(total));
}

const LabelLayout& AnaLabelObj::GetLayout() const
{
    // The sizes are in view pixels, so they hold for this zoom and dpi only. The returned
    // reference is to the cached member, whose contents a later call can replace.
    const double zoom = GetZoomRatio();
    const int dpi = GetDpi().dpi;
    if (zoom == m_cachedZoom && dpi == m_cachedDpi)
        return m_layout;
    // Without a target the last layout stays, and is measured again next time.
    if (const AnaObject* target = GetTarget()) {
        // Lines come before measuring, which reads them. The cache key is set only on this path,
        // so a label without a target does not pass for up to date.
        BuildLines(*target, m_layout);
        MeasureLayout(m_layout);
        m_cachedZoom = zoom;
        m_cachedDpi = dpi;
    } else if (m_layout.lines.empty() && !m_caption.IsEmpty()) {
        // A lone label still shows its caption.
        MeasureLayout(m_layout);
    }
    return m_layout;
}

std::vector<CString> AnaLabelObj::GetLines() const
{
    std::vector<CString> lines;
    if (!m_caption.IsEmpty())
        lines.push_back(m_caption);
    for (const auto& [caption, value] : GetLayout().lines)
        lines.push_back(caption + value);
    return lines;
}

QSize AnaLabelObj::GetBoxSize() const
{
    // Title and lines are stacked with 2 pixels between them when both exist: 13 and 38 give a
    // height of 53. If both extents are under 10, each becomes 10, which leaves something to grab.
    // The 4 extra pixels of width are the side margins; Paint starts the text 2 in.
    const LabelLayout& layout = GetLayout();
    int height = layout.titleHeight + layout.totalHeight;
    if (layout.titleHeight > 0 && layout.totalHeight > 0)
        height += 2;
    int width = std::max(layout.titleWidth, layout.widestCaption + layout.widestValue);
    if (width < 10 && height < 10)
        width = height = 10;
    return QSize(width + 4, height);
}

QRect AnaLabelObj::GetBoxRect() const
{
    const QSize size = GetBoxSize();
    // The offset is added in image coordinates, so the distance between box and anchor scales with
    // the zoom.
    const QPointF centre = AnchorToView(m_position + m_boxOffset);
    const QPoint c(int(std::floor(centre.x())), int(std::floor(centre.y())));
    return QRect(QPoint(c.x() - size.width() / 2, c.y() - size.height() / 2), size);
}

// Returns the tail near the box and the tip near the anchor, in view coordinates. Two equal points
// mean that there is no arrow, which Paint tests for.
std::pair<QPoint, QPoint> AnaLabelObj::GetArrowPoints() const
{
    const QRect box = GetBoxRect();
    const QPoint start = box.center();
    const QPointF endF = AnchorToView(m_position);
    const QPoint end(int(std::floor(endF.x())), int(std::floor(endF.y())));
    if (box.contains(start) && box.contains(end))
        return {start, start};
    // Built from width and height because QRect::right() is the last pixel inside, one less than
    // the true edge.
    const QRectF area(box.left(), box.top(), box.width(), box.height());
    const QPointF a(start);
    const QPointF b(end);
    const QPointF from = a + (b - a) * ExitParameter(area, a, b);
    const QPointF rest = b - from;
    const double length = std::hypot(rest.x(), rest.y());
    const double gap = std::max(m_posOffset, MinArrowGap);
    // The arrow needs room for its lead and its gap. If the anchor is 50 from the box edge and the
    // gap is 6, the tail lies 4 from the edge and the tip 44; if the anchor is only 9 away, no
    // arrow is drawn.
    if (gap + kArrowLead > length)
        return {start, start};
    const QPointF tail = from + rest * (kArrowLead / length);
    const QPointF tip = from + rest * (1.0 - gap / length);
    return {QPoint(int(std::floor(tail.x())), int(std::floor(tail.y()))),
            QPoint(int(std::floor(tip.x())), int(std::floor(tip.y())))};
}

// ---- Colours ----------------------------------------------------------------------------------------------

void GetLabelAlarmColors(const AnaObject& target, QRgb& fill, QRgb& text)
{
    // Without an attached and active actuator both colours stay as passed in, so callers preset
    // them. The alpha bits are forced on, which makes an alarm visible even on a label with a
    // transparent fill.
    const AnaActuatorStatus& status = target.GetActuatorStatus();
    if (status.attached && status.active) {
        fill = status.activeColor | 0xFF000000u;
        text = status.activeTextColor | 0xFF000000u;
    }
}

// ---- Hit tests and handles --------------------------------------------------------------------------------

bool AnaLabelObj::HitTest(const QPoint& viewPoint, int& distance) const
{
    // Only the box can be hit, not the arrow. The distance is that to the nearest edge, zero on
    // the edge itself, and it is left untouched on a miss.
    const QRect box = GetBoxRect().normalized();
    if (!box.contains(viewPoint))
        return false;
    distance = std::min({viewPoint.x() - box.left(), box.right() - viewPoint.x(), viewPoint.y() - box.top(),
                         box.bottom() - viewPoint.y()});
    return true;
}

QPoint AnaLabelObj::GetHandlePosition(int n) const
{
    const QRect box = GetBoxRect();
    // The corner grips sit outside the box by an amount that grows with the resolution: 2 pixels
    // at 96 dpi. Numbers 1 to 4 run clockwise from the top left; any other number gives the
    // centre.
    const int d = GetDpi().dpi / 48;
    const QRect grips = box.adjusted(-d, -d, d, d);
    switch (n) {
    case 1:
        return grips.topLeft();
    case 2:
        return QPoint(grips.left() + grips.width() - 1, grips.top());
    case 3:
        return QPoint(grips.left() + grips.width() - 1, grips.top() + grips.height() - 1);
    case 4:
        return QPoint(grips.left(), grips.top() + grips.height() - 1);
    default:
        return box.center();
    }
}

Qt::CursorShape AnaLabelObj::GetHandleCursor(int) const
{
    return Qt::SizeAllCursor;
}

QRect AnaLabelObj::GetHandleRect(int n) const
{
    // Handle 5 covers the whole box, so the label can be dragged from any point in it.
    return n == 5 ? GetBoxRect() : AnaObject::GetHandleRect(n);
}

bool AnaLabelObj::MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                             const QPoint& current)
{
    // The corner grips do not resize anything; only the box handle moves the label.
    if (handle != 5)
        return false;
    const AnaObject* target = GetTarget();
    if (!target)
        return true;
    // The centre comes from where the handle was at the start plus the whole drag so far, so
    // rounding does not add up over many mouse moves. The anchor then slides along the target
    // while the box follows the mouse.
    const QPointF centre = ViewToAnchor(QPointF(handleStart + (current - dragStart)));
    const AnaNearestPoint nearest = NearestOnTarget(*target, centre);
    m_position = nearest.point;
    m_posPixelCenter = nearest.pixelCenters;
    m_boxOffset = centre - m_position;
    UpdateAnchorRect();
    return true;
}

bool AnaLabelObj::MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to)
{
    const QRect before = GetRect();
    if (!AnaObject::MoveBy(startRect, from, to))
        return false;
    // The base class moves a whole-pixel rectangle, so its actual shift is added to keep the
    // fraction: with the rectangle going from 10 to 13, 10.4 becomes 13.4. The box follows because
    // its offset is unchanged.
    m_position += QPointF(GetRect().topLeft() - before.topLeft());
    return true;
}

bool AnaLabelObj::TestAttribute(int attribute) const
{
    return attribute == AttrNudgeable ? false : AnaObject::TestAttribute(attribute);
}

CString AnaLabelObj::GetLabelText(bool) const
{
    return CString();
}

// ---- Commands and messages --------------------------------------------------------------------------------

bool AnaLabelObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    return GetPropertiesCommand(command, textKey, defaultText, state);
}

void AnaLabelObj::GetDefaultCommand(int& command) const
{
    command = CommandProperties;
}

void AnaLabelObj::RunCommand(int command)
{
    if (command != CommandProperties)
        return;
    // The owner is fetched before the editor runs, since the label may be gone when it returns.
    // Accepting the dialog with the label switched off is what deletes it here.
    AnaObjectOwner* owner = GetOwner();
    const int result = RunAnaObjectEditor("AnaLabelObj", *this);
    // The label may be deleted now: nothing of it is used after this.
    if (result == AnaEditorAccepted && owner)
        DeleteSwitchedOffLabels(*owner);
}

void AnaLabelObj::OnAppMessage(const AppMessage& message)
{
    AnaObjectOwner* owner = GetOwner();
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
    case AppMsg::ZoomChanged:
        InvalidateLayout();
        break;
    case AppMsg::ObjectAdded: {
        // The target arriving, or this label arriving after its target (a collection read in any
        // order), places the label on it.
        AnaObject* added = message.DataOf<AppMsg::ObjectAdded>();
        AnaObject* target = GetTarget();
        if (!owner || !added || !target || (added != this && !owner->IsLabelOf(added, this)))
            break;
        UpdateView();
        InvalidateLayout();
        PlaceAtObject(*target);
        UpdateView();
        break;
    }
    case AppMsg::ObjectChanged:
    case AppMsg::ObjectDragging: {
        const AnaObject* object = message.type == AppMsg::ObjectChanged
                                      ? message.DataOf<AppMsg::ObjectChanged>()
                                      : message.DataOf<AppMsg::ObjectDragging>();
        // A message without an object concerns every label; one with an object only the label
        // linked to it.
        if (!object || (owner && owner->IsLabelOf(object, this)))
            Refresh();
        break;
    }
    case AppMsg::ActuatorStatusChanged:
        // The status decides the alarm colours that Paint takes from the target.
        if (owner && owner->IsLabelOf(message.DataOf<AppMsg::ActuatorStatusChanged>(), this)) {
            UpdateView();
            InvalidateLayout();
            UpdateView();
        }
        break;
    case AppMsg::ObjectValuesRecomputed: // the target's values may be new
    case AppMsg::ReferenceTemperatureSet:
    case AppMsg::SubFrameMaskChanged:
        Refresh();
        break;
    default:
        break;
    }
}

// ---- Persistence ------------------------------------------------------------------------------------------

void AnaLabelObj::SaveBody(IOStream& out) const
{
    // The layout is brought up to date first (measured without a window when there is none).
    GetLayout();
    // Fields at their default (gap 0, scale 100, arrow shown, no caption) are left out of the
    // stream. BeforeLoad sets the same defaults, so the two must be changed together.
    AnaObject::SaveBody(out);
    WriteGeoPoint(out, "position", m_position);
    if (m_posOffset != 0)
        out.WriteInt("pos_offset", m_posOffset);
    out.WriteBool("pos_pixel_center", m_posPixelCenter);
    WriteGeoPoint(out, "box_offset", m_boxOffset);
    if (GetScalePercent() != 100)
        out.WriteInt("scale", GetScalePercent());
    // The 32 colour bits are stored as a signed integer, so opaque black, 0xFF000000, appears as
    // -16777216. LoadKey casts back through the unsigned type.
    out.WriteInt("color_arrow", std::int32_t(m_appearance.arrowColor));
    out.WriteInt("color_fill", std::int32_t(m_appearance.fillColor));
    out.WriteInt("color_text", std::int32_t(m_appearance.textColor));
    if (!m_appearance.showArrow)
        out.WriteBool("show_arrow", false);
    if (!m_caption.IsEmpty())
        out.WriteStr("text_caption", m_caption);
    CString joined;
    for (std::size_t i = 0; i < m_displayed.size(); ++i)
        joined = i == 0 ? m_displayed[i] : joined + CString(",") + m_displayed[i];
    out.WriteStr("displayed_props", joined);
}

void AnaLabelObj::BeforeLoad(IIStream& in)
{
    AnaObject::BeforeLoad(in);
    // Stays set until a position key is read; if none comes, PlaceAtObject takes the anchor from
    // the target.
    m_positionPending = true;
    m_appearance.scale = 1.0;
    m_appearance.showLabel = true;
    m_appearance.showArrow = true;
    m_caption.Empty();
    m_posOffset = 0;
}

void AnaLabelObj::Load(IIStream& in)
{
    AnaObject::Load(in);
    InvalidateLayout();
    // LoadKey writes the position directly, so the rectangle is derived again after the load.
    UpdateAnchorRect();
}

bool AnaLabelObj::LoadKey(IIStream& in, const CString& key)
{
    // The base class gets the first chance at each key. A key that neither knows returns false
    // without its value being read here.
    if (AnaObject::LoadKey(in, key))
        return true;
    if (key == "position") {
        m_position = ReadGeoPoint(in);
        m_positionPending = false;
    } else if (key == "object_position_x") {
        // The point may also come as two separate numbers, in either order. Each sets its own
        // coordinate and leaves the other as it is.
        m_position.setX(ReadCoordinate(in));
        m_positionPending = false;
    } else if (key == "object_position_y") {
        m_position.setY(ReadCoordinate(in));
        m_positionPending = false;
    } else if (key == "pos_offset") {
        // Gaps beyond any view are taken as the largest sensible one.
        m_posOffset = std::clamp(int(in.ReadInt()), 0, 10000);
    } else if (key == "pos_pixel_center") {
        m_posPixelCenter = in.ReadBool();
    } else if (key == "box_offset") {
        m_boxOffset = ReadGeoPoint(in);
    } else if (key == "label_offset_x") {
        m_boxOffset.setX(ReadCoordinate(in));
    } else if (key == "label_offset_y") {
        m_boxOffset.setY(ReadCoordinate(in));
    } else if (key == "scale") {
        // Out-of-range percentages are brought to the nearest limit: 1000 loads as 500, and 5 as
        // 20.
        SetScalePercent(std::clamp(int(in.ReadInt()), 20, 500));
    } else if (key == "color_arrow") {
        m_appearance.arrowColor = QRgb(std::uint32_t(in.ReadInt()));
    } else if (key == "color_fill") {
        m_appearance.fillColor = QRgb(std::uint32_t(in.ReadInt()));
    } else if (key == "color_text") {
        m_appearance.textColor = QRgb(std::uint32_t(in.ReadInt()));
    } else if (key == "show_arrow") {
        m_appearance.showArrow = in.ReadBool();
    } else if (key == "text_caption") {
        m_caption = LimitText(in.ReadStr(), MaxCaptionLength);
    } else if (key == "displayed_props") {
        // Reading stops at the first empty id.
        m_displayed.clear();
        const QString list = LimitText(in.ReadStr(), MaxDisplayedLength).toQString();
        // "a,b,,c" yields a and b. Splitting an empty text gives one empty id, so an empty list
        // ends up with no values.
        for (const QString& id : list.split(QLatin1Char(','))) {
            if (id.isEmpty())
                break;
            m_displayed.emplace_back(id);
        }
    } else {
        return false;
    }
    return true;
}

// ---- Drawing ----------------------------------------------------------------------------------------------

QRect AnaLabelObj::GetBoundingRect() const
{
    const auto [start, end] = GetArrowPoints();
    // The arrow can point in any direction, so its rectangle is normalised first. The margin of 3
    // covers the dart, which reaches 2 pixels to each side of the line. Without an arrow both
    // points lie in the box and add nothing.
    QRect bounds = QRect(start, end).normalized().adjusted(-3, -3, 3, 3).united(GetBoxRect());
    for (int n = 1; n <= 5; ++n)
        bounds = bounds.united(GetHandleRect(n).normalized());
    return bounds;
}

void AnaLabelObj::Paint(QPainter& painter, int, bool withoutLabel) const
{
    if (withoutLabel || !m_appearance.showLabel)
        return;
    const LabelLayout& layout = GetLayout();
    const QRect box = GetBoxRect();
    QRgb fill = m_appearance.fillColor;
    QRgb text = m_appearance.textColor;
    if (const AnaObject* target = GetTarget())
        GetLabelAlarmColors(*target, fill, text);
    painter.save();
    // On a transparent fill the text gets a one-pixel frame so that it stands out from the image;
    // a filled box needs none. The frame uses the fill's red, green and blue without its alpha.
    int outline = 1;
    if (qAlpha(fill) != 0) {
        painter.fillRect(box, QColor::fromRgba(fill));
        outline = 0;
    }
    const QFont font = GetFont();
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor textColor = QColor::fromRgba(text);
    const QRgb style = m_appearance.fillColor;
    const QColor outlineColor = QColor::fromRgb(qRed(style), qGreen(style), qBlue(style));
    const int left = box.left() + 2;
    // The lines are set closer than the font's height: the text starts a tenth of it higher.
    const double e = layout.linePitch / kLineFactor * (1.0 - kLineFactor) * 0.5;
    const double top = box.top() - e;
    if (!m_caption.IsEmpty())
        DrawLabelText(painter, font, left, int(std::lround(top)), m_caption, textColor, outlineColor,
                      outline);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        // Each row is computed from the top and rounded by itself, so rounding errors do not build
        // up down the box. The 2 pixels match the gap counted in GetBoxSize.
        double y = top + layout.titleHeight + double(i) * layout.linePitch;
        if (layout.titleHeight > 0)
            y += 2;
        const int row = int(std::lround(y));
        DrawLabelText(painter, font, left, row, layout.lines[i].first, textColor, outlineColor, outline);
        // Values start right of the widest caption, which lines them up in a column.
        DrawLabelText(painter, font, left + layout.widestCaption, row, layout.lines[i].second, textColor,
                      outlineColor, outline);
    }
    if (m_appearance.showArrow) {
        const auto [start, end] = GetArrowPoints();
        if (start != end) {
            const QColor arrowColor = QColor::fromRgba(m_appearance.arrowColor);
            const QPointF a(start);
            const QPointF b(end);
            const QPointF d = b - a;
            const double length = std::hypot(d.x(), d.y());
            QPointF lineEnd = b;
            painter.setPen(QPen(arrowColor, 1));
            if (length >= kMinDartedArrow) {
                // The dart at the tip; the line ends in its notch.
                const QPointF along = d / length;
                // Maps the dart onto the arrow's direction. For a tip at (100, 50) and an arrow
                // pointing right, the corners are (100, 50), (94, 48), (96, 50) and (94, 52), and
                // the line stops at x = 96. The length test above also keeps the division away
                // from zero.
                const QPointF across(-along.y(), along.x());
                QPolygonF dart;
                for (const QPointF& p : kDart)
                    dart << b + across * p.x() + along * p.y();
                painter.setBrush(arrowColor);
                // Without a pen the dart keeps its exact size; the pen is set again afterwards for
                // the line.
                painter.setPen(Qt::NoPen);
                painter.drawPolygon(dart);
                painter.setPen(QPen(arrowColor, 1));
                lineEnd = b + along * kDart[2].y();
            }
            painter.drawLine(a, lineEnd);
        }
    }
    painter.restore();
}

void DeleteSwitchedOffLabels(AnaObjectOwner& owner)
{
    // Labels are gathered first and deleted in one call, so the owner's list is not changed while
    // it is being walked. Pointers to these labels must not be used afterwards.
    std::vector<AnaObject*> hidden;
    for (AnaObject* object : owner.GetObjects())
        if (auto* label = dynamic_cast<AnaLabelObj*>(object); label && !label->GetAppearance().showLabel)
            hidden.push_back(label);
    if (!hidden.empty())
        owner.DeleteObjects(hidden);
}

} // namespace tessaro
