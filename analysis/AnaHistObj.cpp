/*
 * Measures the pixels of a rectangle, ellipse, circle or polygon and shows, edits and stores that
 * area. UpdateGeometry turns the shape into row spans, UpdateMask narrows them by the area's own
 * pixel mask and the owner's range of interest, and Calculate fills the histogram from what is
 * left; they have to run in that order, because each reads the result of the one before. GetValue,
 * the label and the painting then read this stored state. The object listens to its mask, so a
 * change there starts a new measurement through the owner. Polygons also get a rotation grip,
 * numbered after the handles of the base class.
 */
#include "analysis/AnaHistObj.h"

#include "analysis/AnaCommandState.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AreaPixelRegion.h"
#include "analysis/AreaPixels.h"
#include "analysis/GraphicRepository.h"
#include "app/SharedHelpers.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/IDynamicEA.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/Geometry.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/ImageTransform.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ValueText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace tessaro {

namespace {

// One class record per area kind; all areas share one numbering.
const AnaObjectClassInfoImpl<AnaHistObj> s_rectClass("histogram_rect", 8, IsAreaObject);
const AnaObjectClassInfoImpl<AnaHistObj> s_ellipseClass("histogram_ellipse", 9, IsAreaObject);
const AnaObjectClassInfoImpl<AnaHistObj> s_circleClass("histogram_circle", 10, IsAreaObject);
const AnaObjectClassInfoImpl<AnaHistObj> s_polygonClass("histogram_polygon", 11, IsAreaObject);

// Flags of the values (AnaObjectValue bits).
constexpr std::uint32_t kFlagsMinMax = 47;
constexpr std::uint32_t kFlagsAverage = 39;
constexpr std::uint32_t kFlagsDeviation = 36;
constexpr std::uint32_t kFlagsArea = 5;
constexpr std::uint32_t kFlagsAreaPixels = 4;
constexpr std::uint32_t kFlagsRelativeArea = 68;

// The rotation grip lies this many view pixels from its vertex; sides shorter than the square
// root of kMinSideSquared image pixels carry none.
constexpr double kGripDistance = 15.0;
// Compared with squared lengths, so no root is needed: a side of (3, 2) gives 13 and is too short,
// one of (4, 0) gives 16 and is long enough.
constexpr long long kMinSideSquared = 15;

// Without a coordinate system areas are measured in image pixels: one pixel has the area 1 px².
const char* const kLengthUnit = "px";
const char* const kSquareSign = "\xC2\xB2";

// The opaque background behind hint texts drawn on the image.
const QColor kHintBackground(64, 64, 64);

// The coordinates are widened before the subtraction, so points far apart don't overflow an int.
long long SquaredDistance(const QPoint& a, const QPoint& b)
{
    const long long dx = (long long)(a.x()) - b.x();
    const long long dy = (long long)(a.y()) - b.y();
    return dx * dx + dy * dy;
}

// The mean of the vertices, not the centroid of the surface. The division truncates toward zero:
// (0, 0), (5, 0), (5, 5) gives (10 / 3, 5 / 3) = (3, 1). An empty list gives (0, 0).
QPoint MeanPoint(const std::vector<QPoint>& points)
{
    if (points.empty())
        return QPoint();
    long long x = 0;
    long long y = 0;
    for (const QPoint& p : points) {
        x += p.x();
        y += p.y();
    }
    const long long n = (long long)(points.size());
    return QPoint(int(x / n), int(y / n));
}

// Assembles the value byte by byte, so neither the alignment of the record nor the byte order of
// the machine matters. Each byte is widened to unsigned first, because shifting a high byte by 24
// as a signed int could overflow. The bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. The caller ensures
// that four bytes are there.
std::uint32_t ReadLittle32(const unsigned char* data)
{
    return std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16 |
           std::uint32_t(data[3]) << 24;
}

std::int32_t ReadLittleInt(const unsigned char* data)
{
    return std::int32_t(ReadLittle32(data));
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------------

AnaHistObj::AnaHistObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaRectObj(info, owner, index), m_pixelMask(std::make_shared<CPixelMaskAuto>())
{
    // Every constructor registers the object with its mask; ListenTo and the destructor rely on
    // that registration when they remove it.
    m_pixelMask->Events().AddSink(*this);
}

AnaHistObj::AnaHistObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect)
    : AnaRectObj(owner, index, kind, rect), m_pixelMask(std::make_shared<CPixelMaskAuto>())
{
    m_pixelMask->Events().AddSink(*this);
}

AnaHistObj::AnaHistObj(AnaObjectOwner* owner, std::vector<QPoint> points)
    : AnaRectObj(owner, KindPolygon, std::move(points)), m_pixelMask(std::make_shared<CPixelMaskAuto>())
{
    m_pixelMask->Events().AddSink(*this);
}

AnaHistObj::~AnaHistObj()
{
    // The mask is shared and may outlive this object, so it must not keep a sink that is gone.
    m_pixelMask->Events().RemoveSink(*this);
}

// A null mask is replaced by a fresh CPixelMaskAuto, so m_pixelMask is never null and the other
// methods use it without a check.
void AnaHistObj::SetPixelMask(PixelMaskPtr mask)
{
    ListenTo(mask ? std::move(mask) : std::make_shared<CPixelMaskAuto>());
}

void AnaHistObj::ListenTo(const PixelMaskPtr& mask)
{
    if (mask == m_pixelMask)
        return;
    // The old mask is left before its pointer is overwritten: the assignment may drop the last
    // reference to it. Setting the same mask again has returned above, so the object isn't
    // registered twice.
    m_pixelMask->Events().RemoveSink(*this);
    m_pixelMask = mask;
    m_pixelMask->Events().AddSink(*this);
}

// Called by the mask that ListenTo registered with. Without `notify` or an owner nothing is
// measured or posted.
void AnaHistObj::OnPixelMaskChanged(PixelMask&, bool notify)
{
    AnaObjectOwner* owner = GetOwner();
    if (!notify || !owner)
        return;
    // An area outside its owner's collection (made but not added yet, or taken out) is measured
    // when it is added again.
    const std::vector<AnaObject*>& objects = owner->GetObjects();
    if (std::find(objects.begin(), objects.end(), this) == objects.end())
        return;
    // The mask has changed already: the change is measured and shown, but it is no step of its
    // own to undo.
    const ObjectsUpdateArea area = owner->BeginChange(this);
    owner->EndChange(area, false, this, ObjectChangeAspect::General);
    owner->PostObjectMessage(AppMsg::ObjectChanged, ObjectChangeAspect::General, this);
}

// Drops the result of the last UpdateMask. From here until the next restricted mask is applied,
// GetRegion and GetPixelSpans answer the plain outline.
void AnaHistObj::FreeRegionData()
{
    m_regionBlock.reset();
    m_maskedSpans.clear();
    m_maskedRegion = QRegion();
    m_hasMaskedRegion = false;
}

// ---- Regions -----------------------------------------------------------------------------------------

const QRegion& AnaHistObj::GetRegion(bool outline) const
{
    // The flag decides, not whether the masked region is empty: a mask that accepts no pixel must
    // give an empty region here and not fall back to the whole outline.
    return !outline && m_hasMaskedRegion ? m_maskedRegion : m_outlineRegion;
}

const std::vector<PixelSpan>& AnaHistObj::GetPixelSpans(bool outline) const
{
    return !outline && m_hasMaskedRegion ? m_maskedSpans : m_outlineSpans;
}

void AnaHistObj::GetRowSpans(std::vector<FilterRowSpan>& spans, bool outline) const
{
    spans.clear();
    // A PixelSpan ends one past its last pixel, while a FilterRowSpan includes its last one: x0 =
    // 3, x1 = 7 becomes 3 to 6.
    for (const PixelSpan& span : GetPixelSpans(outline))
        spans.push_back({span.y, span.x0, span.x1 - 1});
}

void AnaHistObj::GetRowSpans(std::vector<FilterRowSpan>& spans) const
{
    GetRowSpans(spans, false);
}

QRect AnaHistObj::GetRowSpanBounds() const
{
    // The rows GetRowSpans lists, without listing them.
    RowSpanBounds bounds;
    // Uses the same inclusive ends as GetRowSpans, so both describe the same pixels.
    for (const PixelSpan& span : GetPixelSpans(false))
        bounds.Add(span.y, span.x0, span.x1 - 1);
    return bounds.Get();
}

// The measured share of the outline, from 0 upward: 100 pixels counted in an outline of 400 give
// 0.25, which GetValue shows as 25 %. An outline without pixels answers 1.0 and so avoids a
// division by zero.
double AnaHistObj::GetRelativeArea() const
{
    if (m_outlinePixelCount == 0)
        return 1.0;
    return double(m_histogram.GetPixelCount()) / double(m_outlinePixelCount);
}

// The shape clipped to the image, as row spans. A circle is an ellipse in the squared rectangle,
// hence the fall through; a polygon uses its points and ignores the rectangle. A kind outside
// these four has no pixels.
std::vector<PixelSpan> AnaHistObj::BuildOutline(const QRect& imageRect) const
{
    QRect shape = GetRect().normalized();
    switch (GetKind()) {
    case KindRect:
        return RectangleSpans(shape, imageRect);
    case KindCircle:
        shape = MakeSquareRect(shape);
        [[fallthrough]];
    case KindEllipse:
        return EllipseSpans(shape, imageRect);
    case KindPolygon:
        return PolygonSpans(GetPoints(), imageRect);
    default:
        return {};
    }
}

// Caches the outline with the inputs it was built from. The points are compared for polygons only,
// since a vertex can move inside an unchanged bounding box; the other shapes follow from the
// rectangle alone. The masked spans aren't touched here, so UpdateMask has to follow when the
// outline was rebuilt.
void AnaHistObj::UpdateGeometry(const QRect& imageRect)
{
    // Rebuilt whenever the image or the shape differs from what the outline was made for.
    const bool same = m_hasGeometry && imageRect == m_geometryRect && GetRect() == m_geometryShapeRect &&
                      (!IsPolygon() || GetPoints() == m_geometryPoints);
    if (same)
        return;
    m_geometryRect = imageRect;
    m_geometryShapeRect = GetRect();
    m_geometryPoints = IsPolygon() ? GetPoints() : std::vector<QPoint>();
    m_outlineSpans = BuildOutline(imageRect);
    m_outlineRegion = RegionFromSpans(m_outlineSpans);
    m_outlinePixelCount = SpanPixelCount(m_outlineSpans);
    m_hasGeometry = true;
}

// Combines the owner's range of interest with the area's own mask and keeps the accepted outline
// pixels. It reads m_outlineSpans and m_outlineRegion, so UpdateGeometry must have run for the
// same image.
void AnaHistObj::UpdateMask(CThermo& image)
{
    // The old result goes first, so that the early return for an unrestricted pair leaves the area
    // on its plain outline.
    FreeRegionData();
    AnaObjectOwner* owner = GetOwner();
    const PixelMaskPair pair(owner ? owner->GetRangeOfInterest() : nullptr, m_pixelMask);
    if (pair.IsUnrestricted())
        return;
    // Only outline pixels are tested: the outline's bounds, clipped to the image.
    const QRect bounds = m_outlineRegion.boundingRect().intersected(image.GetImageRect());
    m_regionBlock = std::make_unique<AreaPixelRegion>(image, m_outlineSpans, bounds, pair);
    // The accepted pixels lie within the outline already: they are the masked region.
    m_maskedSpans = m_regionBlock->GetSpans();
    m_maskedRegion = m_regionBlock->GetRegion();
    m_hasMaskedRegion = true;
}

// Counts the pixels of the masked region, or of the outline without one, into the histogram.
// UpdateGeometry and UpdateMask come before it.
void AnaHistObj::Calculate(CThermo& image)
{
    const QRect box = GetRegion(false).boundingRect();
    const long long cells = (long long)(box.width()) * box.height();
    // The number of bins follows the square root of the bounding box area, kept within 16 to 128:
    // a box of 50 x 40 has 2000 cells and gets 44 bins, one of 10 x 10 gets 16, and one of 200 x
    // 200 gets 128. The product is formed in 64 bits because two large sides would overflow an
    // int.
    const int n = int(std::min<long long>(128, (long long)(std::sqrt(double(std::max(0LL, cells))))));
    m_histogram.Clear(n <= 16 ? 16 : n);
    const std::vector<PixelSpan>& spans = GetPixelSpans(false);
    // With a result array the spans index it directly; without one, CalculateHistogramT goes over
    // the region with the image itself.
    const PixelValue* values = std::as_const(image).GetResultArray();
    HistogramModifiers modifiers;
    modifiers.bins = m_binsCounted;
    if (values) {
        m_histogram.Calculate(values, image.GetWidth(), spans, modifiers);
        return;
    }
    CalculateHistogramT(m_histogram, GetRegion(false), image, modifiers);
}

// Copies just the pixels of the area and leaves the rest of `target` as it was. Both buffers hold
// width * height values, row after row.
void AnaHistObj::CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const
{
    if (!source || !target)
        return;
    for (const PixelSpan& span : GetPixelSpans(false)) {
        if (span.y < 0 || span.y >= height)
            continue;
        // The spans may stem from an image of another size, so each is cut to the buffer: with a
        // width of 10, a span from 8 to 13 copies the two values at 8 and 9.
        const int x0 = std::clamp(span.x0, 0, width);
        const int x1 = std::clamp(span.x1, 0, width);
        if (x0 >= x1)
            continue;
        const std::size_t offset = std::size_t(span.y) * std::size_t(width) + std::size_t(x0);
        std::memcpy(target + offset, source + offset, std::size_t(x1 - x0) * sizeof(PixelValue));
    }
}

// True when the measured pixels are exactly the given rectangle. It expects the spans from top to
// bottom; a row split in two by the mask already changes the number of spans and gives false.
// QRect::right() is the last column itself, so the open end of a span is compared with right() +
// 1.
bool AnaHistObj::PixelsFillRect(const QRect& rect) const
{
    // One span per row of the rectangle, each as wide as it.
    const std::vector<PixelSpan>& spans = GetPixelSpans(false);
    if (rect.isEmpty() || spans.size() != std::size_t(rect.height()))
        return false;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const PixelSpan& span = spans[i];
        if (span.y != rect.top() + int(i) || span.x0 != rect.left() || span.x1 != rect.right() + 1)
            return false;
    }
    return true;
}

// ---- Values --------------------------------------------------------------------------------------------

void AnaHistObj::GetMinMaxAvg(double& minimum, double& maximum, double& average) const
{
    m_histogram.GetMinMaxValueUnchecked(minimum, maximum, average);
}

void AnaHistObj::GetValueIds(std::vector<CString>& ids) const
{
    for (const char* id : {"max", "min", "avr", "mma_dev", "std_dev", "area", "area_px", "rel_area"})
        ids.emplace_back(id);
    AnaRectObj::GetValueIds(ids);
}

// Fills `value` for one of the ids listed by GetValueIds and passes other ids on to the base
// class. The numbers come from the last Calculate; nothing is measured here.
bool AnaHistObj::GetValue(const CString& id, AnaObjectValue& value) const
{
    double minimum = NoValue;
    double maximum = NoValue;
    double average = NoValue;
    m_histogram.GetMinMaxValueUnchecked(minimum, maximum, average);
    const CString unit = ValueUnit(GetThermo());
    // Always returns true, so that a branch can fill the value and answer in one statement.
    auto fill = [&](const char* captionKey, const char* caption, const char* shortKey,
                    const char* shortCaption, QVariant number, const CString& valueUnit,
                    std::uint32_t flags) {
        value.id = id;
        value.caption = TranslateText(captionKey, caption);
        value.shortCaption = TranslateText(shortKey, shortCaption);
        value.value = std::move(number);
        value.unit = valueUnit;
        value.flags = flags;
        return true;
    };
    if (id == "min")
        return fill("S0194", "Minimum", "S0053", "Min", minimum, unit, kFlagsMinMax);
    if (id == "avr")
        return fill("S0195", "Average", "S0054", "Avg", average, unit, kFlagsAverage);
    if (id == "max")
        return fill("S0196", "Maximum", "S0055", "Max", maximum, unit, kFlagsMinMax);
    if (id == "mma_dev")
        return fill("TA001674", "Deviation", "TA001670", "Dev", GetMaxDeviation(minimum, maximum, average),
                    unit, kFlagsDeviation);
    if (id == "std_dev")
        return fill("TA001675", "Std. deviation", "TA001671", "SD", m_histogram.GetStdDev(), unit,
                    kFlagsDeviation);
    if (id == "area" || id == "area_px") {
        const bool pixels = id == "area_px";
        // The owner's coordinate system gives the area of one pixel and the length unit.
        const CCoordinateSystem* system = GetOwner() ? GetOwner()->GetCoordinateSystem() : nullptr;
        const CString lengthUnit = system ? system->GetUnit(-1).GetName(true) : CString(kLengthUnit);
        // Scales the pixel count to an area: 250 pixels of 0.04 square units each give 10. Without
        // a coordinate system the factor is 1 and the number equals the pixel count.
        const double onePixelArea = system ? system->OnePixelArea() : 1.0;
        const CString areaUnit = pixels ? TranslateText("ID014", "px") : lengthUnit + CString(kSquareSign);
        const std::int64_t count = m_histogram.GetAreaPixelCount();
        // The count is 64 bits wide but is handed out as an int, so it stops at INT32_MAX instead
        // of wrapping.
        const QVariant number = pixels ? QVariant(int(std::min<std::int64_t>(count, INT32_MAX)))
                                       : QVariant(double(count) * onePixelArea);
        fill("S0122", "Area", "S0122", "Area", number, areaUnit, pixels ? kFlagsAreaPixels : kFlagsArea);
        // Replaces the caption that fill has just set, to put the unit in brackets behind it; the
        // short caption stays without a unit.
        value.caption = value.shortCaption + CString(" (") + areaUnit + CString(")");
        return true;
    }
    if (id == "rel_area")
        return fill("TA001676", "Rel. Area", "TA001676", "Rel. Area", GetRelativeArea() * 100.0, CString("%"),
                    kFlagsRelativeArea);
    return AnaRectObj::GetValue(id, value);
}

// Adds the name of the emissivity filter's dynamic source in brackets when there is a source and
// it isn't empty; otherwise the text is that of the base class.
CString AnaHistObj::GetLabelText(bool withFilterMark) const
{
    CString text = AnaRectObj::GetLabelText(withFilterMark);
    const auto* filter = dynamic_cast<const AnaFilterEmissivity*>(GetFilters()->GetEmissivityFilter());
    IDynamicEAPtr source;
    if (filter && filter->GetDynamicEA(source) && source && !source->IsEmpty()) {
        CString name;
        source->GetName(name);
        text = text + CString(" (") + name + CString(")");
    }
    return text;
}

// ---- Attributes and connections ------------------------------------------------------------------------

bool AnaHistObj::TestAttribute(int attribute) const
{
    if (attribute == AttrMovable) {
        // The base class has the first say. After that, an emissivity filter that carries a map
        // pins the area in place. HitTestHandle and MoveBy both ask this attribute, so it blocks
        // dragging a handle as well as moving the whole area.
        if (!AnaRectObj::TestAttribute(attribute))
            return false;
        const auto* filter = dynamic_cast<const AnaFilterEmissivity*>(GetFilters()->GetEmissivityFilter());
        return !filter || filter->IsWithoutMap();
    }
    if (attribute == AttributeValueDependentMask) {
        if (!m_pixelMask->IsUnrestricted())
            return true;
        AnaObjectOwner* owner = GetOwner();
        const PixelMaskPtr range = owner ? owner->GetRangeOfInterest() : nullptr;
        const bool rangeUnrestricted = !range || range->IsUnrestricted();
        // True when the range of interest restricts pixels or a masked region is still held from
        // the last UpdateMask, even if the masks are unrestricted by now.
        return !(rangeUnrestricted && !m_hasMaskedRegion);
    }
    return AnaRectObj::TestAttribute(attribute);
}

// Only another area can be connected. Disconnecting, or a null object, skips that test and goes
// straight to SetConnected.
bool AnaHistObj::Connect(AnaObject* other, bool connect)
{
    if (connect && other && !IsAreaObject(other))
        return false;
    return SetConnected(other, connect);
}

// ---- Handles and moves ------------------------------------------------------------------------------------

bool AnaHistObj::GetRotationGrip(int& vertex, QPoint& grip) const
{
    const std::vector<QPoint>& points = GetPoints();
    if (!IsPolygon() || points.size() < 3)
        return false;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before the modulo keeps the index of the previous vertex from going below zero:
        // for i = 0 and n = 4 it is 3.
        const QPoint& p = points[(i + n - 1) % n];
        const QPoint& v = points[i];
        const QPoint& q = points[(i + 1) % n];
        if (SquaredDistance(v, p) <= kMinSideSquared || SquaredDistance(v, q) <= kMinSideSquared ||
            SquaredDistance(p, q) <= kMinSideSquared)
            continue;
        const QPointF vp = ImageToViewPoint(p);
        const QPointF vv = ImageToViewPoint(v);
        const QPointF vq = ImageToViewPoint(q);
        const QPointF a = vp - vv;
        const QPointF b = vq - vv;
        const double la = std::hypot(a.x(), a.y());
        const double lb = std::hypot(b.x(), b.y());
        QPointF direction;
        if (la > 0.0 && lb > 0.0) {
            // The bisector of the two sides; for collinear sides the perpendicular of the first.
            direction = a / la + b / lb;
            // A cross product of zero means that the sides are collinear. If they point opposite
            // ways their unit vectors cancel out and could not be normalised below, so the
            // perpendicular takes over.
            const double cross = a.x() * b.y() - a.y() * b.x();
            if (std::abs(cross) < 1e-9 || std::hypot(direction.x(), direction.y()) < 1e-9)
                direction = QPointF(-a.y() / la, a.x() / la);
        } else {
            continue;
        }
        const double length = std::hypot(direction.x(), direction.y());
        direction /= length;
        const QPoint plus = (vv + direction * kGripDistance).toPoint();
        const QPoint minus = (vv - direction * kGripDistance).toPoint();
        const QPoint centre = MeanPoint(GetViewPoints());
        // Of the two points on the bisector the one farther from the mean of the vertices is
        // taken, which puts the grip outside a convex shape. For a view square from (0, 0) to
        // (100, 100) and the vertex (0, 0), the candidates are (11, 11) and (-11, -11); the centre
        // is (50, 50), so (-11, -11) wins.
        grip = SquaredDistance(plus, centre) > SquaredDistance(minus, centre) ? plus : minus;
        vertex = int(i);
        return true;
    }
    return false;
}

// Handle numbers above those of the base class belong to the grip. GetHandleCount,
// GetHandlePosition and MoveHandle use the same boundary and have to change together with this
// one.
bool AnaHistObj::IsRotationGrip(int n) const
{
    int vertex = 0;
    QPoint grip;
    return n > AnaRectObj::GetHandleCount() && GetRotationGrip(vertex, grip);
}

int AnaHistObj::GetHandleCount() const
{
    int vertex = 0;
    QPoint grip;
    return AnaRectObj::GetHandleCount() + (GetRotationGrip(vertex, grip) ? 1 : 0);
}

// The grip is reported as not visible because PaintRotationGrip draws it in its own form.
bool AnaHistObj::IsHandleVisible(int n) const
{
    return IsRotationGrip(n) ? false : AnaRectObj::IsHandleVisible(n);
}

QPoint AnaHistObj::GetHandlePosition(int n) const
{
    int vertex = 0;
    QPoint grip;
    if (n > AnaRectObj::GetHandleCount() && GetRotationGrip(vertex, grip))
        return grip;
    return AnaRectObj::GetHandlePosition(n);
}

Qt::CursorShape AnaHistObj::GetHandleCursor(int n) const
{
    return IsRotationGrip(n) ? Qt::OpenHandCursor : AnaRectObj::GetHandleCursor(n);
}

int AnaHistObj::HitTestHandle(const QPoint& viewPoint, bool enabled) const
{
    // An area that can't be moved answers 0, so no handle, the rotation grip included, can be
    // picked up.
    if (!TestAttribute(AttrMovable))
        return 0;
    return AnaRectObj::HitTestHandle(viewPoint, enabled);
}

bool AnaHistObj::MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to)
{
    if (!TestAttribute(AttrMovable))
        return false;
    return AnaRectObj::MoveBy(startRect, from, to);
}

void AnaHistObj::BeginHandleDrag(int handle)
{
    // MoveHandle turns this copy and not the current points. It has to be taken here, before the
    // first movement changes them.
    if (IsRotationGrip(handle))
        m_savedPoints = GetPoints();
    AnaRectObj::BeginHandleDrag(handle);
}

bool AnaHistObj::MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                            const QPoint& current)
{
    // Ordinary handles go to the base class, and so does the grip when BeginHandleDrag has saved
    // no points.
    if (!(handle > AnaRectObj::GetHandleCount() && IsPolygon() && !m_savedPoints.empty()))
        return AnaRectObj::MoveHandle(handle, handleStart, dragStart, current);
    // Rotates the saved points about their centre by the angle the pointer turned.
    std::vector<QPoint> viewPoints;
    for (const QPoint& p : m_savedPoints)
        viewPoints.push_back(ImageToViewPoint(p));
    // The centre comes from the saved points, so it stays fixed during the drag although the
    // polygon turns.
    const QPointF centre = QPointF(ViewToImagePoint(MeanPoint(viewPoints)));
    const QPointF p0 = QPointF(ViewToImagePoint(dragStart)) - centre;
    const QPointF p1 = QPointF(ViewToImagePoint(current)) - centre;
    // The whole turn since the start of the drag, not the step since the last call. Each call
    // starts from the saved points again, so the rounding to whole pixels doesn't add up over many
    // small movements.
    const double angle = std::atan2(p1.y(), p1.x()) - std::atan2(p0.y(), p0.x());
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    std::vector<QPoint> rotated;
    for (const QPoint& p : m_savedPoints) {
        const QPointF d = QPointF(p) - centre;
        // A plain rotation about the centre. With the centre (10, 10), the point (14, 10) and a
        // quarter turn, d is (4, 0), c is 0 and s is 1, which gives (10, 14): clockwise on screen,
        // as y grows downward.
        rotated.emplace_back(int(std::lround(centre.x() + d.x() * c - d.y() * s)),
                             int(std::lround(centre.y() + d.x() * s + d.y() * c)));
    }
    SetPoints(std::move(rotated));
    return true;
}

// ---- Commands -------------------------------------------------------------------------------------------

bool AnaHistObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    if (command == 1016) {
        textKey = CString("TA001277");
        defaultText = CString("Flip Horizontal");
        state = IsPolygon() ? 0 : AnaCommandDisabled;
        return true;
    }
    if (command == 1015)
        return AnaRectObj::GetContextCommand(command, textKey, defaultText, state);
    return false;
}

void AnaHistObj::RunCommand(int command)
{
    AnaRectObj::RunCommand(command);
    // The polygon test is repeated because a command may arrive without its state having been
    // asked for.
    if (command == 1016 && IsPolygon())
        FlipHorizontal();
}

// Mirrors the polygon about the vertical line through the mean of its vertices. BeginChange must
// come before the points change and EndChange after, so that the owner sees both states; without
// an owner only the points change.
void AnaHistObj::FlipHorizontal()
{
    AnaObjectOwner* owner = GetOwner();
    ObjectsUpdateArea area;
    if (owner)
        area = owner->BeginChange(this);
    const int cx = ViewToImagePoint(MeanPoint(GetViewPoints())).x();
    std::vector<QPoint> points = GetPoints();
    for (QPoint& p : points)
        p.setX(2 * cx - p.x());
    SetPoints(std::move(points));
    if (owner)
        owner->EndChange(area, true, this, ObjectChangeAspect::Shape);
}

// ---- Persistence ---------------------------------------------------------------------------------------

void AnaHistObj::SaveBody(IOStream& out) const
{
    AnaRectObj::SaveBody(out);
    out.BeginBlock(CString("pixel_mask"));
    m_pixelMask->Save(out);
    out.EndBlock();
}

// The base class tries the key first; false means that neither class knows it.
bool AnaHistObj::LoadKey(IIStream& in, const CString& key)
{
    if (AnaRectObj::LoadKey(in, key))
        return true;
    if (key != "pixel_mask")
        return false;
    PixelMaskPtr loaded;
    in.EnterBlock();
    CString maskKey;
    while (in.ReadKey(maskKey)) {
        // The first mask in the block wins: once one is loaded the factory stays null and the
        // remaining keys are skipped, which still reads the block to its end.
        IPersistentFactory* factory = loaded ? nullptr : IPersistentFactory::Find(maskKey);
        // Only pixel-mask classes are created here; any other key is skipped unread.
        if (!factory || factory->GetFamily() != PersistentFamilyIndex<PixelMask>()) {
            in.SkipValue();
            continue;
        }
        loaded = PixelMaskPtr(IPersistentFactory::Create<PixelMask>(in, maskKey));
    }
    // A block without a usable mask leaves `loaded` null, and SetPixelMask then puts a new
    // CPixelMaskAuto in place. Going through it also moves the registration from the old mask to
    // the new one.
    SetPixelMask(std::move(loaded));
    return true;
}

// ---- Painting -------------------------------------------------------------------------------------------

void AnaHistObj::Paint(QPainter& painter, int paintOption, bool withoutLabel) const
{
    if (!m_pixelMask->IsUnrestricted() && !withoutLabel && m_regionBlock)
        PaintMaskHatching(painter);
    if (paintOption != 0)
        PaintRotationGrip(painter);
    painter.save();
    AnaRectObj::Paint(painter, paintOption, withoutLabel);
    painter.restore();
    if (!withoutLabel)
        PaintMaskDescription(painter);
}

// Needs m_regionBlock, which Paint checks before the call.
void AnaHistObj::PaintMaskHatching(QPainter& painter) const
{
    AnaObjectOwner* owner = GetOwner();
    if (!owner)
        return;
    const ImageTransform& transform = owner->GetImageTransform();
    const QRegion region = m_regionBlock->GetDrawingRegion(transform);
    if (region.isEmpty())
        return;
    painter.save();
    // Intersecting keeps any clip the caller has set, so the hatching can't reach beyond it.
    painter.setClipRegion(region, Qt::IntersectClip);
    painter.setPen(QPen(Qt::white, 1));
    const QRect box = region.boundingRect();
    // The spacing grows with the zoom but not below 10 view pixels: zoom 1 gives 10, zoom 4 gives
    // 16. The lower bound also keeps the loop below moving forward.
    const int step = std::max(10, int(4.0 * owner->GetZoomFactor()));
    // Lines running down to the right, spaced `step` apart along x, covering the box.
    for (int x = box.left() - box.height(); x <= box.right(); x += step)
        painter.drawLine(x, box.top(), x + box.height(), box.bottom() + 1);
    QRegion border;
    if (m_regionBlock->GetBorderRegion(transform, border))
        for (const QRect& rect : border)
            painter.fillRect(rect, Qt::white);
    painter.restore();
}

void AnaHistObj::PaintRotationGrip(QPainter& painter) const
{
    int vertex = 0;
    QPoint grip;
    if (!GetRotationGrip(vertex, grip))
        return;
    painter.save();
    const QPoint from = ImageToViewPoint(GetPoints()[std::size_t(vertex)]);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(from, grip);
    painter.setBrush(QColor(0, 255, 0));
    // A 7 x 7 box with the grip pixel in its middle: one pixel, widened by three on each side.
    painter.drawEllipse(QRect(grip, QSize(1, 1)).adjusted(-3, -3, 3, 3));
    painter.restore();
}

// Writes the mask's description at the bottom left inside the shape's rectangle. The margin of 4
// on each side means that a rectangle up to 8 view pixels wide or high has no room and gets no
// text.
void AnaHistObj::PaintMaskDescription(QPainter& painter) const
{
    const CString description = m_pixelMask->GetDescription(GetThermo());
    if (description.IsEmpty())
        return;
    const QRect box = ImageToViewRect(GetRect().normalized()).adjusted(4, 4, -4, -4);
    if (box.isEmpty())
        return;
    painter.save();
    painter.setFont(GetFont());
    const QFontMetrics metrics(painter.font());
    // The text is shortened before it is measured, so the background fits what is really drawn.
    const QString text = metrics.elidedText(description.toQString(), Qt::ElideRight, box.width());
    QRect textBox = metrics.boundingRect(box, Qt::AlignBottom | Qt::AlignLeft | Qt::TextSingleLine, text);
    textBox = textBox.intersected(box);
    painter.fillRect(textBox, kHintBackground);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignBottom | Qt::AlignLeft | Qt::TextSingleLine, text);
    painter.restore();
}

// ---- Helpers ---------------------------------------------------------------------------------------------

bool IsFullRectArea(const AnaObject* object)
{
    const auto* area = dynamic_cast<const AnaHistObj*>(object);
    return area && area->GetKind() == AnaHistObj::KindRect && area->GetPixelMask()->IsUnrestricted();
}

// Builds an unindexed area from a binary record of little-endian 32-bit fields: the kind at 0,
// left, top, right and bottom from 4 on, the point count at 20 and the points from 24 on. The
// caller owns the result; null means that the record was rejected.
std::unique_ptr<AnaHistObj> CreateAreaObjectFromRecord(AnaObjectOwner* owner, const unsigned char* record,
                                                       std::size_t size)
{
    if (!record || size < 24)
        return nullptr;
    const std::int32_t kind = ReadLittleInt(record);
    // These are the numbers of the four class records at the top of the file.
    if (kind < 8 || kind > 11)
        return nullptr;
    if (kind != AnaRectObj::KindPolygon) {
        const int left = ReadLittleInt(record + 4);
        const int top = ReadLittleInt(record + 8);
        const int right = ReadLittleInt(record + 12);
        const int bottom = ReadLittleInt(record + 16);
        // Right and bottom lie one past the last pixel, so the difference is the size itself: left
        // 10 and right 30 give a width of 20. The 64-bit subtraction lets a reversed or oversized
        // rectangle be detected instead of overflowing.
        const long long width = (long long)(right)-left;
        const long long height = (long long)(bottom)-top;
        if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX)
            return nullptr;
        return std::make_unique<AnaHistObj>(owner, -1, kind, QRect(left, top, int(width), int(height)));
    }
    // The length is checked in 64 bits before any point is read.
    const std::uint64_t count = ReadLittle32(record + 20);
    // For 3 points the record must have at least 28 + 24 = 52 bytes; the loop reads bytes 24 to 47
    // of it. As the test stands before reserve, a huge count in a short record allocates nothing.
    if (count > 0x7FFFFFFFu || std::uint64_t(size) < 28 + 8 * count)
        return nullptr;
    std::vector<QPoint> points;
    points.reserve(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const unsigned char* p = record + 24 + 8 * i;
        points.emplace_back(ReadLittleInt(p), ReadLittleInt(p + 4));
    }
    return std::make_unique<AnaHistObj>(owner, std::move(points));
}

} // namespace tessaro
