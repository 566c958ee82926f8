/*
 * Implements the shared behaviour of analysis objects laid over a thermal image: geometry, hit
 * tests, drawing, values, connections and records, mostly as defaults that other object kinds can
 * replace. The owner supplies the image, coordinate mapping, zoom and resolution, and each access
 * has a fallback for an object without one. Records are written by Save through SaveBody and read
 * back key by key by Load through LoadKey, and Clone makes its copy by such a round trip. Values
 * flow from an id list through GetValue to FormatAnaObjectValue. The free functions at the end
 * classify kinds, search object lists, unlink objects and forward messages.
 */
#include "analysis/AnaObject.h"

#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaObjectRecord.h"
#include "analysis/GraphicRepository.h"
#include "app/AppMessage.h"
#include "app/AppMessageSender.h"
#include "app/MainFrameAutomation.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterList.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CReferenceTemperature.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ValueText.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace tessaro {

namespace {

// Keys of the attachments an object record may carry; every other factory key met in a record is
// refused, so a hostile record cannot make the reader create unrelated classes.
bool IsAttachmentKey(const CString& key)
{
    // These two keys pass by name alone, whether or not a factory is registered for them. Any
    // other key needs a registered factory of the attachment family, and an unregistered one fails
    // the null test below.
    if (key == "labeled_object" || key == "group_id")
        return true;
    // The attachments of higher subsystems ("chart_data", "histogram_cursor") register their
    // factories in the attachments' family.
    const IPersistentFactory* factory = IPersistentFactory::Find(key);
    return factory && factory->GetFamily() == PersistentFamilyIndex<AnaObjectAttachment>();
}

// Sorts connections by kind, then index.
bool ConnectionBefore(const AnaObject* a, const AnaObject* b)
{
    // Kind decides first, so kind 2 index 9 sorts before kind 3 index 0. Two objects equal in both
    // are neither before the other, which is the strict ordering std::upper_bound needs in
    // SetConnected.
    if (a->GetKind() != b->GetKind())
        return a->GetKind() < b->GetKind();
    return a->GetIndex() < b->GetIndex();
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------------

AnaObject::AnaObject(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : m_classInfo(&info), m_owner(owner), m_kind(info.GetKind()), m_index(index),
      m_filters(std::make_unique<AnaFilterList>(owner ? owner->GetFilterWorkspace() : nullptr))
{}

// The class info is looked up from the kind here, while the other constructor takes the kind from
// the class info. Both create the filter list at once, so Load can use it without a null test;
// without an owner the list gets a null workspace.
AnaObject::AnaObject(AnaObjectOwner* owner, int index, int kind, const QRect& rect)
    : m_classInfo(&GetAnaObjectClassByKind(kind)), m_owner(owner), m_kind(kind), m_index(index), m_rect(rect),
      m_filters(std::make_unique<AnaFilterList>(owner ? owner->GetFilterWorkspace() : nullptr))
{}

// Defined here because unique_ptr needs the complete AnaFilterList type to delete it.
AnaObject::~AnaObject() = default;

// ---- Owner access ------------------------------------------------------------------------------------

CThermo* AnaObject::GetThermo() const
{
    // The result may be null, so callers test it before use.
    return m_owner ? m_owner->GetThermo() : nullptr;
}

QPoint AnaObject::ImageToView(const QPoint& point) const
{
    // Without an owner, view and image coordinates are taken to be the same, so a detached object
    // still yields usable geometry. The other conversions below follow the same rule.
    return m_owner ? m_owner->ImageToView(point) : point;
}

QPoint AnaObject::ViewToImage(const QPoint& point) const
{
    return m_owner ? m_owner->ViewToImage(point) : point;
}

QRect AnaObject::ImageToViewRect(const QRect& rect) const
{
    return m_owner ? m_owner->ImageToViewRect(rect) : rect;
}

QPoint AnaObject::ImageToViewPixel(const QPoint& point) const
{
    return m_owner ? m_owner->ImageToViewPixel(point) : point;
}

QPoint AnaObject::ViewToImagePixel(const QPoint& point) const
{
    return m_owner ? m_owner->ViewToImagePixel(point) : point;
}

DpiSource AnaObject::GetDpi() const
{
    return m_owner ? m_owner->GetDpiSource() : DpiSource();
}

double AnaObject::GetZoomRatio() const
{
    if (!m_owner)
        return 1.0;
    // The ratio is the current zoom relative to the owner's standard zoom: a factor of 3.0 with a
    // standard of 1.5 gives 2.0. A standard that is zero, negative or NaN fails the comparison and
    // gives 1.0 without dividing.
    const double standard = m_owner->GetStandardZoomFactor();
    const double ratio = standard > 0.0 ? m_owner->GetZoomFactor() / standard : 1.0;
    // A zero, negative, infinite or NaN zoom factor ends here as 1.0, so the contour pen receives
    // a finite positive ratio.
    return std::isfinite(ratio) && ratio > 0.0 ? ratio : 1.0;
}

// ---- Copies ---------------------------------------------------------------------------------------------

std::unique_ptr<AnaObject> AnaObject::Clone(AnaObjectOwner* owner) const
{
    // The copy is made by saving and loading a record, so it holds just what the record carries.
    // The index travels along, while connections are not part of what SaveBody writes. An object
    // without the persistent attribute yields null.
    if (!TestAttribute(AttrPersistent))
        return nullptr;
    try {
        CStreamMemory stream;
        if (!SaveAnaObject(*this, stream))
            return nullptr;
        // Saving leaves the stream positioned behind the written record, so it must go back to the
        // start before loading.
        stream.Rewind();
        std::unique_ptr<AnaObject> copy;
        if (!LoadAnaObject(copy, owner, stream))
            return nullptr;
        return copy;
    } catch (const std::exception&) {
        // An exception during saving or loading becomes a null result, and a partly loaded copy is
        // released by its unique_ptr.
        return nullptr;
    }
}

// ---- Hit tests and moves ----------------------------------------------------------------------------------

bool AnaObject::HitTest(const QPoint& viewPoint, int& distance) const
{
    // The extent is normalized so that an object with reversed corners can still be hit; distance
    // stays unchanged on a miss.
    const QRect extent = GetViewExtent().normalized();
    if (!extent.contains(viewPoint))
        return false;
    // Distance is measured to the nearest edge and is 0 on the edge itself. For an extent of x 10
    // to 50 and y 10 to 30, the point (15, 20) gives min(5, 35, 10, 10) = 5.
    distance = std::min({viewPoint.x() - extent.left(), extent.right() - viewPoint.x(),
                         viewPoint.y() - extent.top(), extent.bottom() - viewPoint.y()});
    return true;
}

int AnaObject::HitTestHandle(const QPoint& viewPoint, bool enabled) const
{
    if (!enabled)
        return 0;
    // Handles are numbered from 1, which leaves 0 free to mean that none was hit. The test area is
    // one pixel larger on each side than the handle, and the lowest number wins where handles
    // overlap.
    for (int n = 1, count = GetHandleCount(); n <= count; ++n)
        if (GetHandleRect(n).normalized().adjusted(-1, -1, 1, 1).contains(viewPoint))
            return n;
    return 0;
}

bool AnaObject::MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to)
{
    // Both points are converted before subtracting, so the offset is in image coordinates. The new
    // rectangle is built from startRect and not from the current one, so repeated calls during a
    // drag do not add up rounding errors; from must stay the point that belongs to startRect.
    const QPoint offset = ViewToImage(to) - ViewToImage(from);
    const QRect previous = m_rect;
    m_rect = startRect.translated(offset);
    CThermo* thermo = GetThermo();
    // Leaving the image partly is allowed; the move is undone when IsOutside reports the object
    // fully off it. Without an image there is nothing to test against and the move stands.
    if (thermo && IsOutside(thermo->GetImageRect())) {
        m_rect = previous;
        return false;
    }
    return true;
}

void AnaObject::BeginHandleDrag(int) {}

bool AnaObject::MoveHandle(int&, const QPoint&, const QPoint&, const QPoint&)
{
    return false;
}

bool AnaObject::IsOutside(const QRect& imageRect) const
{
    // One shared pixel is enough to count as inside. A null rectangle intersects nothing and
    // therefore counts as outside.
    return !GetAnaObjectBoundingRect(*this).intersects(imageRect);
}

// ---- Drawing ------------------------------------------------------------------------------------------

void AnaObject::Draw(QPainter& painter, int paintOption, bool withoutLabel) const
{
    // The painter state is saved and restored around the whole call, so Paint and PaintLabel may
    // change pen, brush and font freely. The defaults set here must come before Paint, which
    // starts from them.
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBackground(GetOutlineColor());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const bool state = TestAttribute(AttrObjectColor);
    painter.setPen(CreateContourPen(GetDpi(), GetZoomRatio(), state));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(GetFont());
    Paint(painter, paintOption, withoutLabel);
    // The label is painted after the object so that it lies on top of the object's own lines.
    if (!withoutLabel)
        PaintLabel(painter);
    painter.restore();
}

void AnaObject::DrawHandles(QPainter& painter, const QColor& color) const
{
    painter.save();
    painter.setPen(QPen(GetOutlineColor(), 1));
    painter.setBrush(color);
    for (int n = 1, count = GetHandleCount(); n <= count; ++n) {
        if (!IsHandleVisible(n))
            continue;
        // The outline runs on the rectangle's edge pixels, the fill inside.
        const QRect rect = GetHandleRect(n).normalized();
        // With a one pixel pen, drawRect covers one pixel more than the given width and height. A
        // 5 by 5 handle is therefore passed as 4 by 4 to cover exactly its 5 by 5 pixels.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void AnaObject::Paint(QPainter&, int, bool) const {}

void AnaObject::PaintLabel(QPainter& painter) const
{
    // The default label box is empty, so nothing is drawn until a kind supplies a box.
    const QRect box = GetLabelBoxRect().normalized();
    if (box.isEmpty())
        return;
    DrawStringOutlined(painter, box, GetLabelText(true), GetObjectColor(TestAttribute(AttrObjectColor)),
                       GetOutlineColor(), 2);
}

QFont AnaObject::GetFont() const
{
    // The pixel size set below is 8 * dpi / 72, rounded: 72 dpi gives 8 and 96 dpi gives 11 (from
    // 10.67). It is held at 1 or more because Qt rejects a pixel size of zero.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // 8 points of the GUI font at the owner's resolution.
    font.setPixelSize(std::max(1, int(std::lround(8.0 * GetDpi().dpi / 72.0))));
    return font;
}

QRect AnaObject::GetBoundingRect() const
{
    // The result is in view coordinates and joins the object's rectangle, its handles with a
    // margin of 4 pixels, and the label box. The handle and label rectangles are already in view
    // coordinates, so just the object's own rectangle is converted.
    QRect bounds = ImageToViewRect(GetAnaObjectBoundingRect(*this));
    for (int n = 1, count = GetHandleCount(); n <= count; ++n)
        bounds = bounds.united(GetHandleRect(n).normalized().adjusted(-4, -4, 4, 4));
    const QRect label = GetLabelBoxRect().normalized();
    // An empty box may still have a position, and united would stretch the bounds to reach it, so
    // it is left out.
    if (!label.isEmpty())
        bounds = bounds.united(label);
    return bounds;
}

QRect AnaObject::GetViewExtent() const
{
    // HitTest works on this extent, so by default a point in the handle margin or on the label
    // also counts as a hit.
    return GetBoundingRect();
}

QRect AnaObject::GetLabelBoxRect() const
{
    return QRect();
}

QSize AnaObject::GetLabelTextSize(const CString& text) const
{
    // An empty text stands for the object's own label, filter mark included.
    const CString shown = text.IsEmpty() ? GetLabelText(true) : text;
    const QFontMetrics metrics(GetFont());
    // The extra character widens the measured text, leaving some room in the label box.
    const QString measured = QString::fromUtf8(shown.GetString()) + QLatin1Char('X');
    return QSize(metrics.horizontalAdvance(measured), metrics.height());
}

void AnaObject::PlaceLabel(QRect& labelRect) const
{
    // The label keeps its size and just moves, with its top left corner on the centre of the
    // extent.
    labelRect.moveTopLeft(GetViewExtent().normalized().center());
}

// ---- Handles ----------------------------------------------------------------------------------------------

QPoint AnaObject::GetHandlePosition(int) const
{
    return QPoint(0, 0);
}

Qt::CursorShape AnaObject::GetHandleCursor(int) const
{
    return Qt::CrossCursor;
}

QRect AnaObject::GetHandleRect(int n) const
{
    // Both corners belong to a QRect, so a scaled distance d gives a square of 2 * d + 1 pixels
    // centred on the handle: d = 2 gives 5 by 5.
    const int d = GetDpi().Scale(2);
    const QPoint position = GetHandlePosition(n);
    return QRect(QPoint(position.x() - d, position.y() - d), QPoint(position.x() + d, position.y() + d));
}

QPoint AnaObject::GetAnchorPoint() const
{
    const int count = GetHandleCount();
    if (count <= 0) {
        const QRect rect = GetRect();
        // The stored corners (right and bottom one past the last pixel) as the design keeps them.
        const int right = rect.left() + rect.width();
        const int bottom = rect.top() + rect.height();
        // The midpoint uses the corner one past the last pixel: left 10 and width 5 give right 15
        // and a middle of 12. The rectangle is in image coordinates, hence the conversion.
        return ImageToView(QPoint((rect.left() + right) / 2, (rect.top() + bottom) / 2));
    }
    // With handles, the anchor is the mean of their positions. These are view coordinates already,
    // so no conversion follows. The sums are 64-bit to avoid overflow, and the division drops the
    // fraction: x values 0 and 5 give 2.
    long long x = 0;
    long long y = 0;
    for (int n = 1; n <= count; ++n) {
        const QPoint position = GetHandlePosition(n);
        x += position.x();
        y += position.y();
    }
    return QPoint(int(x / count), int(y / count));
}

// ---- Measurement defaults
// ------------------------------------------------------------------------------------

void AnaObject::Invalidate()
{
    m_flags |= FlagValidated;
    // GetValueIdList rebuilds the list from the current image flags and correction parameters, so
    // this bit reflects the state at the time of the call and is not updated by later changes.
    if (!GetValueIdList().empty())
        m_flags |= FlagHasValues;
    else
        m_flags &= ~std::uint32_t(FlagHasValues);
}

void AnaObject::UpdateGeometry(const QRect&) {}
void AnaObject::UpdateMask(CThermo&) {}
void AnaObject::Calculate(CThermo&) {}
void AnaObject::CopyPixels(const PixelValue*, PixelValue*, int, int) const {}

void AnaObject::GetMinMaxAvg(double& minimum, double& maximum, double& average) const
{
    // The outputs are set even for kinds that measure nothing, so callers do not read
    // uninitialized numbers.
    minimum = 0.0;
    maximum = 0.0;
    average = 0.0;
}

void AnaObject::GetNearestPoint(const QPointF&, AnaNearestPoint&) const {}

// ---- Attributes -------------------------------------------------------------------------------------------

bool AnaObject::TestAttribute(int attribute) const
{
    switch (attribute) {
    case AttrDegenerate: {
        // Fewer than 2 pixels of area counts as degenerate: 1 by 1 does, 1 by 2 does not. The
        // product is taken in 64 bits to avoid overflow, and its absolute value is used because
        // reversed corners can make one side negative.
        const long long area = (long long)(m_rect.width()) * m_rect.height();
        return std::llabs(area) < 2;
    }
    case AttrMovable:
    case AttrNudgeable:
    case AttrObjectColor:
        return true;
    default:
        // The remaining attributes are bit numbers in m_flags. The range test must come before the
        // shift, since shifting a 32-bit value by 32 or more, or by a negative count, is
        // undefined.
        if (attribute < 0 || attribute > 31)
            return false;
        return (m_flags & (std::uint32_t(1) << attribute)) != 0;
    }
}

void AnaObject::SetHidden(bool hidden)
{
    // The force-hidden bit wins: while it is set, a call with false still leaves the object
    // hidden.
    if (hidden || (m_flags & FlagForceHidden))
        m_flags |= FlagHidden;
    else
        m_flags &= ~std::uint32_t(FlagHidden);
}

void AnaObject::SetMonitored(bool monitored)
{
    if (monitored)
        m_flags |= FlagMonitored;
    else
        m_flags &= ~std::uint32_t(FlagMonitored);
}

AnaOrderKey AnaObject::GetOrderKey() const
{
    // Kinds of one family share a numbering (all profiles, all areas, all rulers ...).
    return {tessaro::GetAnaObjectFamily(m_kind), 0};
}

int AnaObject::GetAnaObjectFamily() const
{
    return tessaro::GetAnaObjectFamily(m_kind);
}

// ---- Labels
// ------------------------------------------------------------------------------------------------

CString AnaObject::GetLabelText(bool withFilterMark) const
{
    // The index counts from 0 but is shown from 1, so index 0 reads "1", or "'1" when the object
    // has filters and the mark is wanted. Widening before the addition keeps the largest int from
    // overflowing.
    CString text;
    text.Format("%lld", (long long)(m_index) + 1);
    if (withFilterMark && HasFilters())
        return CString("'") + text;
    return text;
}

bool AnaObject::IsLabelText(const char* text) const
{
    // The comparison leaves out the filter mark and ignores case; a null text does not match.
    return text && GetLabelText(false).CompareNoCase(text) == 0;
}

// ---- Filters and correction parameters
// -------------------------------------------------------------------------

bool AnaObject::HasFilters() const
{
    return m_filters && m_filters->GetCount() > 0;
}

const CCorrectParameterSet* AnaObject::GetCorrectParameterSet() const
{
    // The search goes from the narrowest source to the widest: the object's own emissivity filter,
    // the owner's image-wide filter, then the image itself. An own filter that has no parameter
    // set leads directly to the image's set, without asking the image-wide filter. The returned
    // pointer is borrowed and may be null.
    const AnaFilter* filter = m_filters ? m_filters->GetEmissivityFilter() : nullptr;
    if (!filter && m_owner)
        filter = m_owner->GetImageEmissivityFilter();
    if (filter)
        if (const CCorrectParameterSet* set = filter->GetCorrectParameterSet())
            return set;
    CThermo* thermo = GetThermo();
    return thermo ? &thermo->GetCorrectParameterSet() : nullptr;
}

void AnaObject::GetEmissivityAndAmbient(double& emissivity, double& ambient) const
{
    const CCorrectParameterSet* set = GetCorrectParameterSet();
    // Without a parameter set the values are 1.0 and 0.0, the same fallbacks GetValue uses.
    emissivity = set ? set->GetEmissivity() : 1.0;
    ambient = set ? set->GetAmbient() : 0.0;
}

QRect AnaObject::GetImageViewRect() const
{
    AnaObjectView* view = m_owner ? m_owner->GetView() : nullptr;
    // Without a view the size is Qt's invalid default, so the returned rectangle tests as empty.
    const QSize size = view ? view->GetImageViewSize() : QSize();
    return QRect(QPoint(0, 0), size);
}

// ---- Values
// -------------------------------------------------------------------------------------------------

const std::vector<CString>& AnaObject::GetValueIdList()
{
    // The list is a member that is refilled on each call. The returned reference shows the new
    // content afterwards, and references to its former elements become invalid.
    m_valueIds.clear();
    GetValueIds(m_valueIds);
    return m_valueIds;
}

void AnaObject::GetValueIds(std::vector<CString>& ids) const
{
    // Spots, lines and areas are the families that offer these values; other families leave the
    // list as it was. Ids are appended, and their order here becomes the order of the collected
    // values.
    const int family = GetAnaObjectFamily();
    if (family != AnaFamilySpot && family != AnaFamilyLine && family != AnaFamilyArea)
        return;
    const CThermo* thermo = GetThermo();
    const std::uint32_t flags = thermo ? thermo->GetFlags() : 0;
    // The image flags decide merely whether the emissivity and ambient ids are listed; GetValue
    // answers both ids in any case.
    if (flags & 0x20)
        ids.emplace_back("emis");
    if (flags & 0x80)
        ids.emplace_back("ambient");
    if (const CCorrectParameterSet* set = GetCorrectParameterSet())
        for (const CCorrectParameterSet::ExtraParameter& extra : set->GetExtraParameters())
            ids.emplace_back(extra.tag);
    // Listed whether or not an actuator is attached, so the id list of a spot, line or area is not
    // empty after this step.
    ids.emplace_back("alarm_actuator");
}

bool AnaObject::GetValue(const CString& id, AnaObjectValue& value) const
{
    // The id is stored before it is recognized, so it changes even when the result is false. The
    // other fields are written for recognized ids.
    value.id = id;
    const CThermo* thermo = GetThermo();
    const CCorrectParameterSet* set = GetCorrectParameterSet();
    // The emissivity and ambient names are the image library's own texts.
    if (id == "emis") {
        value.caption = CString("Emissivity");
        value.shortCaption = CString("Emis.");
        value.unit = CString();
        value.value = set ? set->GetEmissivity() : 1.0;
        value.flags = AnaObjectValue::FlagPresent | AnaObjectValue::FlagEmissivity;
        return true;
    }
    if (id == "ambient") {
        value.caption = CString("Ambient temperature");
        value.shortCaption = CString("Ambient");
        value.unit = ValueUnit(thermo);
        value.value = set ? set->GetAmbient() : 0.0;
        // This flag makes FormatAnaObjectValue format the number without its unit and append
        // value.unit afterwards, with no reference temperature applied.
        value.flags = AnaObjectValue::FlagPresent | AnaObjectValue::FlagNoReference;
        return true;
    }
    if (id == "alarm_actuator") {
        value.caption = TranslateText("TA001771", "Alarms & Signals");
        value.unit = CString();
        if (m_actuatorStatus.attached) {
            value.shortCaption = m_actuatorStatus.actuatorName;
            value.value = QString::fromUtf8(m_actuatorStatus.stateText.GetString());
        } else {
            value.shortCaption = TranslateText("TA001772", "Not attached");
            // An empty string formats to an empty text, so the missing actuator shows in the short
            // caption alone.
            value.value = QString();
        }
        value.flags = AnaObjectValue::FlagPresent;
        return true;
    }
    // Extra parameters are recognized by their tag, so their ids depend on the parameter set in
    // force and not on a fixed list.
    if (set && set->IsExtraParameter(id.GetString())) {
        for (const CCorrectParameterSet::ExtraParameter& extra : set->GetExtraParameters()) {
            if (id != extra.tag)
                continue;
            value.caption = extra.name;
            value.shortCaption = extra.name;
            value.unit = CString();
            CString text;
            text.Format("%g", extra.value);
            // The number is stored as finished text, 0.50 becoming "0.5", so FormatAnaObjectValue
            // takes it over as a string without formatting it again.
            value.value = QString::fromUtf8(text.GetString());
            value.flags = AnaObjectValue::FlagPresent;
            return true;
        }
    }
    return false;
}

bool AnaObject::HasLabelValues() const
{
    // GetValueIdList is not const, so the ids are gathered into a local list here.
    std::vector<CString> ids;
    GetValueIds(ids);
    std::vector<AnaObjectValue> values;
    CollectAnaObjectValues(*this, ids, values);
    // Both bits must be set on the same value. The values supplied by the GetValue above do not
    // set FlagInLabel, so a kind has to contribute its own for this to become true.
    const std::uint32_t wanted = AnaObjectValue::FlagPresent | AnaObjectValue::FlagInLabel;
    return std::any_of(values.begin(), values.end(),
                       [wanted](const AnaObjectValue& value) { return (value.flags & wanted) == wanted; });
}

// ---- Commands and messages
// ----------------------------------------------------------------------------------

bool AnaObject::GetContextCommand(int, CString&, CString&, int&) const
{
    return false;
}

void AnaObject::GetDefaultCommand(int&) const {}
void AnaObject::RunCommand(int) {}
void AnaObject::OnAppMessage(const AppMessage&) {}

// ---- Connections and attachments
// -----------------------------------------------------------------------------

bool AnaObject::Connect(AnaObject*, bool)
{
    return false;
}

bool AnaObject::SetConnected(AnaObject* object, bool add)
{
    // This changes one side of a link; the other object's list needs its own call. The list holds
    // plain pointers and does not own the objects, so an object must be taken out of such lists
    // before it is destroyed. Null, the object itself and duplicates are refused.
    if (add) {
        if (!object || object == this ||
            std::find(m_connections.begin(), m_connections.end(), object) != m_connections.end())
            return false;
        // The binary search requires the list to be sorted still, so the kind and index of a
        // connected object must keep their relative order. An object equal to existing entries
        // goes behind them.
        const auto at =
            std::upper_bound(m_connections.begin(), m_connections.end(), object, ConnectionBefore);
        m_connections.insert(at, object);
        return true;
    }
    // Removing null empties the whole list. Removal reports success even when the object was not
    // connected.
    if (!object)
        m_connections.clear();
    else
        std::erase(m_connections, object);
    return true;
}

void AnaObject::SetAttachment(PersistentPtr<AnaObjectAttachment> attachment)
{
    if (!attachment)
        return;
    // The id serves as the map key, so the object holds one attachment per id and a later one
    // replaces the earlier. It must be read before the pointer is moved away.
    const CString name = attachment->GetPersistID();
    m_attachments[name] = std::move(attachment);
}

AnaObjectAttachment* AnaObject::FindAttachment(const CString& name) const
{
    const auto found = m_attachments.find(name);
    return found == m_attachments.end() ? nullptr : found->second.get();
}

void AnaObject::SetActuatorStatus(const AnaActuatorStatus& status)
{
    // An unchanged status stops here, so listeners are not notified without cause.
    if (status == m_actuatorStatus)
        return;
    // The status is stored before the message is posted, so a receiver that asks this object
    // already finds the new one.
    m_actuatorStatus = status;
    if (m_owner)
        m_owner->PostObjectMessage(AppMsg::ActuatorStatusChanged, 0, this);
}

// ---- Record
// ------------------------------------------------------------------------------------------------

bool AnaObject::Save(IOStream& out) const
{
    out.BeginBlock();
    SaveBody(out);
    return out.EndBlock();
}

void AnaObject::Load(IIStream& in)
{
    // Loading replaces earlier content: without these two steps, filters and attachments missing
    // from the record would survive from before.
    m_filters->RemoveAll();
    ClearAttachments();
    BeforeLoad(in);
    in.EnterBlock();
    CString key;
    // The value behind a key must be consumed exactly once, either by LoadKey or by SkipValue;
    // otherwise the next ReadKey would start in the wrong place.
    while (in.ReadKey(key))
        if (!LoadKey(in, key))
            in.SkipValue();
    AfterLoad(in);
}

void AnaObject::SaveBody(IOStream& out) const
{
    out.WriteInt("index", m_index);
    if (TestAttribute(AttrHidden))
        out.WriteBool("hidden", true);
    if (HasFilters()) {
        out.WriteKey("filters");
        m_filters->Save(out);
    }
    // std::map keeps the attachments in ascending order of factory name.
    for (const auto& entry : m_attachments)
        entry.second->Save(out);
}

bool AnaObject::LoadKey(IIStream& in, const CString& key)
{
    // A result of true means that the value has been read, while false leaves it unread for Load
    // to skip. A kind that extends this method must keep to the same rule.
    if (key == "index") {
        const std::int32_t index = in.ReadInt();
        // -1 asks the collection for a number; the top value would overflow the shown number.
        in.Check(index >= -1 && index < INT_MAX, "object index out of range");
        SetIndex(index);
        return true;
    }
    if (key == "hidden") {
        SetHidden(in.ReadBool());
        return true;
    }
    if (key == "filters") {
        m_filters->Load(in, GetThermo());
        return true;
    }
    if (IsAttachmentKey(key)) {
        PersistentPtr<AnaObjectAttachment> attachment =
            IPersistentFactory::Create<AnaObjectAttachment>(in, key, PersistentContext(this));
        SetAttachment(std::move(attachment));
        return true;
    }
    // A key that belongs to some other registered factory is logged before it is skipped. A key
    // without any factory is skipped without a message.
    if (IPersistentFactory::Find(key)) {
        CString text;
        text.Format(
            "An analysis object record holds the key \"%s\", which objects do not carry; it is skipped.",
            key.GetString());
        SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
    }
    return false;
}

// These hooks enclose the reading: the first runs after the old content is dropped but before the
// block is entered, the second once the last key has been handled.
void AnaObject::BeforeLoad(IIStream&) {}
void AnaObject::AfterLoad(IIStream&) {}

// ---- Families and helpers
// -----------------------------------------------------------------------------------

int GetAnaObjectFamily(int kind)
{
    // Kinds outside the ranges below are families of their own, so kind 7 returns 7.
    if (kind >= 2 && kind <= 6)
        return AnaFamilyLine;
    if (kind >= 8 && kind <= 11)
        return AnaFamilyArea;
    if (kind >= 12 && kind <= 14)
        return AnaFamilyRuler;
    if (kind == 15 || kind == 16)
        return AnaFamilyMeasure;
    if (kind >= 17 && kind <= 20)
        return AnaFamilyDrawing;
    return kind;
}

int GetAnaObjectFamily(const AnaObject* object)
{
    // Null gives 0, which lets the family tests below accept a null object without checking it
    // themselves.
    return object ? GetAnaObjectFamily(object->GetKind()) : 0;
}

bool IsSpotObject(const AnaObject* object)
{
    return GetAnaObjectFamily(object) == AnaFamilySpot;
}

bool IsLineObject(const AnaObject* object)
{
    return GetAnaObjectFamily(object) == AnaFamilyLine;
}

bool IsAreaObject(const AnaObject* object)
{
    return GetAnaObjectFamily(object) == AnaFamilyArea;
}

bool IsMeasurementObject(const AnaObject* object)
{
    const int family = GetAnaObjectFamily(object);
    return family == AnaFamilySpot || family == AnaFamilyLine || family == AnaFamilyArea;
}

bool IsDrawingObject(const AnaObject* object)
{
    // This repeats the kind range that GetAnaObjectFamily assigns to the drawing family, so the
    // two must be changed together.
    return object && object->GetKind() >= 17 && object->GetKind() <= 20;
}

bool IsLabelObject(const AnaObject* object)
{
    return object && object->GetKind() == AnaKindLabel;
}

bool IsReferenceObject(const AnaObject* object)
{
    return object && object->GetKind() == AnaKindReference;
}

QRect GetAnaObjectBoundingRect(const AnaObject& object)
{
    // The stored corners may come in any order; both stay inside the result. (QRect::normalized
    // would move reversed corners inwards by one pixel.)
    const QRect rect = object.GetRect();
    // Without this test the corner sorting would give a null rectangle a size: QRect() has left 0
    // and right -1, which would become a 2 by 2 rectangle from (-1, -1) to (0, 0).
    if (rect.isNull())
        return QRect();
    // Reversed corners are swapped and both kept: left 10 and right 4 become 4 to 10, which is 7
    // pixels wide.
    return QRect(QPoint(std::min(rect.left(), rect.right()), std::min(rect.top(), rect.bottom())),
                 QPoint(std::max(rect.left(), rect.right()), std::max(rect.top(), rect.bottom())));
}

AnaObject* FindAnaObject(const std::vector<AnaObject*>& objects, int index, int kind)
{
    // Index and kind are compared together, so objects of different kinds may share an index. The
    // first match is returned, and null entries are passed over.
    for (AnaObject* object : objects)
        if (object && object->GetIndex() == index && object->GetKind() == kind)
            return object;
    return nullptr;
}

bool FindAnaObjectAtPoint(const QPoint& viewPoint, const std::vector<AnaObject*>& objects, double* emissivity,
                          double* ambient)
{
    // The search runs from the end of the list, so the later of two overlapping objects is found.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        int distance = 0;
        if (!*it || !(*it)->HitTest(viewPoint, distance))
            continue;
        double e = 1.0;
        double a = 0.0;
        (*it)->GetEmissivityAndAmbient(e, a);
        // Either output may be null when the caller does not need it, and both stay unchanged when
        // no object is hit.
        if (emissivity)
            *emissivity = e;
        if (ambient)
            *ambient = a;
        return true;
    }
    return false;
}

CString MakeAnaObjectId(int kind, int index)
{
    CString id;
    // The stored index is written, which counts from 0, so the object labelled "1" has an id
    // ending in ".0".
    id.Format("%s.%d", GetAnaObjectKindKey(kind).GetString(), index);
    return id;
}

void ParseAnaObjectId(const CString& id, int& kind, int& index)
{
    kind = 0;
    index = 0;
    // The split is at the first dot, so a kind key must not contain one. Without a dot, both
    // outputs stay 0.
    const int dot = id.Find('.');
    if (dot < 0)
        return;
    kind = GetAnaObjectKindFromKey(id.Left(dot));
    // atoi gives 0 for text that is not a number, so an index of 0 does not prove that the id held
    // one.
    index = std::atoi(id.Mid(dot + 1).GetString());
}

bool CollectMeasurementObjects(AnaObjectOwner* owner, std::vector<AnaObject*>& out)
{
    // The output is emptied before the owner is tested, so no old entries remain when the result
    // is false.
    out.clear();
    if (!owner)
        return false;
    for (AnaObject* object : owner->GetObjects())
        if (IsMeasurementObject(object))
            out.push_back(object);
    return !out.empty();
}

bool UsesObjectColor(const AnaObject* object)
{
    // An object decides for itself; without one, an active automation mode decides, and a missing
    // automation object counts as inactive.
    if (object)
        return object->TestAttribute(AnaObject::AttrObjectColor);
    const MainFrameAutomation* automation = MainFrameAutomation::Get();
    return automation && automation->IsAutomationModeActive();
}

std::vector<AnaObjectPair> DisconnectAnaObject(AnaObject* object, const std::vector<AnaObject*>& objects)
{
    std::vector<AnaObjectPair> pairs;
    if (!object)
        return pairs;
    // This must be a copy, because the next line empties the object's own list and the links are
    // still needed below.
    const std::vector<AnaObject*> own = object->GetConnections();
    object->SetConnected(nullptr, false);
    for (AnaObject* other : objects) {
        if (!other || other == object)
            continue;
        const auto& connections = other->GetConnections();
        // A link may be recorded on one side or on both, so both lists are searched. If A lists B
        // and C lists A, disconnecting A returns the pairs (A, B) and (A, C), and Connect is
        // called on C alone.
        const bool linkedThere =
            std::find(connections.begin(), connections.end(), object) != connections.end();
        const bool linkedHere = std::find(own.begin(), own.end(), other) != own.end();
        // Connect is used here, not SetConnected, so that the other object's kind can carry out
        // its own handling of the removal.
        if (linkedThere)
            other->Connect(object, false);
        if (linkedThere || linkedHere)
            pairs.push_back({object, other});
    }
    return pairs;
}

bool SendAnaObjectMessage(AppMessageSender& sender, int number, int param, AnaObject* object,
                          AppMessageSender* named)
{
    // Send takes the message number as a template argument, so a number known at run time has to
    // be matched to a case first. A number without an entry here sends nothing and returns false,
    // so a new message needs its own line.
    switch (number) {
#define TESSARO_SEND_OBJECT_MESSAGE(type)                                                                    \
    case type:                                                                                               \
        sender.Send<type>(param, object, named);                                                             \
        return true;
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::ObjectAdded)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::ObjectChanged)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::ObjectDragging)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::CurrentObjectChanged)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::ObjectRemoving)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::ObjectRemoved)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::ObjectsRenumbered)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::LineMarkersChanged)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::ObjectsLinked)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::ObjectsUnlinked)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::ConvertAutoSpots)
        TESSARO_SEND_OBJECT_MESSAGE(AppMsg::ActuatorStatusChanged)
#undef TESSARO_SEND_OBJECT_MESSAGE
    default:
        return false;
    }
}

// ---- Values
// ------------------------------------------------------------------------------------------------

int CollectAnaObjectValues(const AnaObject& object, const std::vector<CString>& ids,
                           std::vector<AnaObjectValue>& values)
{
    // Values follow the order of the ids, but unknown ids are dropped, so positions in the two
    // lists may differ. Match them by value.id instead.
    values.clear();
    for (const CString& id : ids) {
        AnaObjectValue value;
        if (object.GetValue(id, value))
            values.push_back(std::move(value));
    }
    return int(values.size());
}

void GetAnaObjectValues(AnaObject& object, std::vector<AnaObjectValue>& values)
{
    // The object is not const because this call refreshes its stored id list.
    CollectAnaObjectValues(object, object.GetValueIdList(), values);
}

CString FormatAnaObjectValue(const CThermo* thermo, const AnaObjectValue& value,
                             const CReferenceTemperature* reference, bool withUnit)
{
    CString text;
    // The flags below affect floating point values; other types go straight to the string
    // conversion further down.
    const QMetaType::Type type = QMetaType::Type(value.value.typeId());
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double v = value.value.toDouble();
        if (value.flags & AnaObjectValue::FlagReferenced) {
            // A missing number, or a reference that is absent or switched off, leads to the plain
            // temperature instead of a difference.
            if (!IsNoValue(v) && reference && reference->IsEnabled()) {
                // A value of 30 with a reference of 25 gives 5. With the unit wanted, the text
                // gains a plus sign and is set between slashes; a value of 20 gives -5, where no
                // plus is added. Without the unit the bare text is returned.
                const double difference = v - reference->temperature;
                text = T2SU(thermo, difference, -1, withUnit);
                if (withUnit) {
                    if (difference > 0.0)
                        text = CString("+") + text;
                    text = CString("/") + text + CString("/");
                }
            } else {
                text = T2SU(thermo, v, -1, withUnit);
            }
        } else if (value.flags & AnaObjectValue::FlagNoReference) {
            // No unit is requested here because the common step at the end appends value.unit.
            text = T2S(thermo, v, -1);
        } else if (value.flags & AnaObjectValue::FlagEmissivity) {
            text.Format("%.2f", v);
        } else {
            text.Format("%g", v);
        }
    }
    // This covers strings and other types, and also a floating point value whose formatting
    // produced no text.
    if (text.IsEmpty())
        text = CString(value.value.toString().toUtf8().constData());
    // Referenced values are excluded because their unit was already handled by the withUnit
    // argument above and would appear twice. An empty text stays empty and does not become a lone
    // unit.
    if (withUnit && !text.IsEmpty() && !value.unit.IsEmpty() &&
        !(value.flags & AnaObjectValue::FlagReferenced))
        text = text + CString(" ") + value.unit;
    return text;
}

} // namespace tessaro
