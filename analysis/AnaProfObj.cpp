/*
 * Samples a thermogram along a line or polyline and derives minimum, maximum, average and the
 * number of peaks and valleys around a threshold. The data runs in one direction: UpdateGeometry
 * collects the pixels under the line into m_pixels, Calculate reads one value for each into
 * m_values, and the statistics, the counts and the curve drawn on the image come from those
 * values. UpdateGeometry therefore has to run before Calculate, and a change of shape has to
 * invalidate the pixels first. The threshold can change on its own, which repeats only the
 * counting. It is held in the kind of value the image showed when it was set, and the record notes
 * which kind that was.
 */
#include "analysis/AnaProfObj.h"

#include "platform/dravune/CCoordinateSystem.h"

#include "analysis/AnaCommandState.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectEditors.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/GraphicRepository.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/Geometry.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/ValueText.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaro {

namespace {

// Four registered names share one C++ class; the kind is what tells them apart later, for example
// in the vertical and horizontal constraints.
AnaObjectClassInfoImpl<AnaProfObj> s_lineClass("profile_line", AnaProfObj::KindLine, IsLineObject);
AnaObjectClassInfoImpl<AnaProfObj> s_polylineClass("profile_polyline", AnaProfObj::KindPolyline,
                                                   IsLineObject);
AnaObjectClassInfoImpl<AnaProfObj> s_horizontalClass("profile_horizontal", AnaProfObj::KindHorizontal,
                                                     IsLineObject);
AnaObjectClassInfoImpl<AnaProfObj> s_verticalClass("profile_vertical", AnaProfObj::KindVertical,
                                                   IsLineObject);

// The stored threshold: a block with the number and what it is a number of.
constexpr int kThresholdTemperature = 0; // a temperature in the internal unit (°C)
// Both numbers are written into records by SaveBody and compared by LoadKey, so they must keep
// their values for stored thresholds to stay readable.
constexpr int kThresholdSignal = 1;      // a signal value

// No image counts as showing signals, so a threshold entered or saved then is treated as a signal
// value.
bool ShowsTemperatures(const CThermo* thermo)
{
    return thermo && thermo->IsTemperatureSelected();
}

} // namespace

// ---- Free functions -----------------------------------------------------------------------------------

double GetLineWorldLength(const AnaBaseLineObj& object)
{
    const std::vector<QPoint>& points = object.GetPoints();
    const CCoordinateSystem* system = object.GetOwner() ? object.GetOwner()->GetCoordinateSystem() : nullptr;
    // Points are converted before the distance is taken, so the length follows the coordinate
    // system's scale. Without a system the points are used as they are and the result is in
    // pixels.
    const auto world = [system](const QPoint& point) {
        return system ? system->TPO2World(CGeoPoint(point)) : CGeoPoint(point);
    };
    double length = 0.0;
    // Sums the segments: (0, 0), (3, 4), (3, 10) without a coordinate system give 5 + 6 = 11.
    // Fewer than two points leave the length at 0.
    for (std::size_t i = 1; i < points.size(); ++i)
        length += Distance(world(points[i - 1]), world(points[i]));
    return length;
}

double GetMaxDeviation(double minimum, double maximum, double average)
{
    if (IsNoValue(minimum) || IsNoValue(maximum) || IsNoValue(average))
        return NoValue;
    // The larger of the two distances from the average: a minimum of 10, a maximum of 30 and an
    // average of 15 give max(5, 15) = 15.
    return std::max(average - minimum, maximum - average);
}

// A crossing count with a hysteresis band around the threshold T: a value above T + band is on the
// upper side, one below T - band on the lower side, one inside the band (or without value) changes
// nothing. A peak is an excursion to the upper side that begins with an upward crossing and ends
// with a downward one; a valley the mirror image. The excursion the profile begins in, and one still
// open at its end, are not counted.
void CountProfilePeaksAndValleys(const std::vector<double>& values, double threshold, double minimum,
                                 double maximum, int& peaks, int& valleys)
{
    // Cleared ahead of the threshold test, so that removing the threshold also removes the old
    // counts.
    peaks = 0;
    valleys = 0;
    if (IsNoValue(threshold))
        return;
    // One percent of the profile's range on each side: values from 20 to 40 give 0.2, so with a
    // threshold of 30 the sides begin above 30.2 and below 29.8.
    double band = 0.0;
    if (!IsNoValue(minimum) && !IsNoValue(maximum))
        band = (maximum - minimum) / 100.0;
    // The floor keeps the band from shrinking to nothing on a flat profile, or when there is no
    // minimum and maximum.
    band = std::max(band, 1e-5);
    int side = 0;
    // Direction of the latest crossing, 0 before the first one. That 0 is what leaves out the
    // excursion the profile begins in: its closing crossing finds no opening one.
    int last = 0;
    // With a threshold of 30, the values 29, 31, 29, 31, 29 run as follows: the first rise only
    // sets `last`, the first fall counts a peak, the second rise a valley and the second fall
    // another peak, giving 2 peaks and 1 valley.
    for (const double v : values) {
        if (IsNoValue(v))
            continue;
        int s = 0;
        if (v > threshold + band)
            s = 1;
        else if (v < threshold - band)
            s = -1;
        else
            continue;
        if (side != 0) {
            if (s == 1 && side == -1) {
                if (last == -1)
                    ++valleys;
                last = 1;
            } else if (s == -1 && side == 1) {
                if (last == 1)
                    ++peaks;
                last = -1;
            }
        }
        // Reached only by values clearly on one side. Noise within the band and gaps without
        // values keep the former side, so they do not split one excursion into two.
        side = s;
    }
}

// ---- Construction
// ------------------------------------------------------------------------------------------

AnaProfObj::AnaProfObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaLineObj(info, owner, index)
{
    ResetResults();
}

AnaProfObj::AnaProfObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect)
    : AnaLineObj(owner, index, kind, rect)
{
    ResetResults();
}

AnaProfObj::AnaProfObj(AnaObjectOwner* owner, int index, int kind, std::vector<QPoint> points)
    : AnaLineObj(owner, index, kind, std::move(points))
{
    ResetResults();
}

AnaProfObj::~AnaProfObj() = default;

// Shared by the constructors, so that an object that has not been calculated reports no values and
// zero counts.
void AnaProfObj::ResetResults()
{
    m_minimum = NoValue;
    m_maximum = NoValue;
    m_average = NoValue;
    m_threshold = NoValue;
    m_showOnImageProfile = false;
    m_peaks = 0;
    m_valleys = 0;
}

// ---- Settings
// -----------------------------------------------------------------------------------------------

void AnaProfObj::SetShowOnImageProfile(bool show)
{
    // The curve changes the drawn area: redrawn as it was and as it is now.
    UpdateView();
    m_showOnImageProfile = show;
    UpdateView();
    if (AnaObjectOwner* owner = GetOwner())
        owner->PostObjectMessage(AppMsg::ObjectChanged, ObjectChangeAspect::ProfileDisplay, this);
}

void AnaProfObj::SetThreshold(double value, bool valid)
{
    // Clearing and setting use the same entry: `valid` being false, or a number that is not
    // finite, stores the no-value marker.
    m_threshold = valid && std::isfinite(value) ? value : NoValue;
    // The counting works on the values already held, so a new threshold needs no new measurement
    // of the image.
    CountPeaksAndValleys();
    if (AnaObjectOwner* owner = GetOwner())
        owner->PostObjectMessage(AppMsg::ObjectChanged, ObjectChangeAspect::Geometry, this);
}

bool AnaProfObj::HasThreshold() const
{
    return !IsNoValue(m_threshold);
}

void AnaProfObj::GetPeakValleyCounts(int* peaks, int* valleys) const
{
    // Either pointer may be null when the caller wants just one of the counts.
    if (peaks)
        *peaks = m_peaks;
    if (valleys)
        *valleys = m_valleys;
}

void AnaProfObj::CountPeaksAndValleys()
{
    CountProfilePeaksAndValleys(m_values, m_threshold, m_minimum, m_maximum, m_peaks, m_valleys);
}

// ---- Geometry
// ------------------------------------------------------------------------------------------------

bool AnaProfObj::MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to)
{
    if (!AnaLineObj::MoveBy(startRect, from, to))
        return false;
    // UpdateGeometry keeps its list while the image rectangle is unchanged, and moving the line
    // does not alter that rectangle. Without this call the profile could go on measuring the
    // pixels of the old place. The other methods that change the shape follow the same rule.
    InvalidatePixels();
    return true;
}

bool AnaProfObj::MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                            const QPoint& current)
{
    // A refused drag returns before the invalidation, so the collected pixels are kept.
    if (!AnaLineObj::MoveHandle(handle, handleStart, dragStart, current))
        return false;
    InvalidatePixels();
    return true;
}

void AnaProfObj::SetEndPoints(const QPoint& first, const QPoint& second)
{
    AnaLineObj::SetEndPoints(first, second);
    InvalidatePixels();
}

int AnaProfObj::AppendPoint(const QPoint& viewPoint)
{
    // The count returned is the one the base class reports; this override only adds the
    // invalidation.
    const int count = AnaLineObj::AppendPoint(viewPoint);
    InvalidatePixels();
    return count;
}

bool AnaProfObj::IsVerticalConstraint() const
{
    // The kind imposes the constraint permanently; other kinds can still get it from the base
    // class.
    return GetKind() == KindVertical || AnaLineObj::IsVerticalConstraint();
}

bool AnaProfObj::IsHorizontalConstraint() const
{
    return GetKind() == KindHorizontal || AnaLineObj::IsHorizontalConstraint();
}

void AnaProfObj::UpdateGeometry(const QRect& imageRect)
{
    // The collected list is reused only if it holds something and was made for the same rectangle.
    // An empty list is collected again on each call, which also covers a line that had no pixels
    // before.
    if (!m_pixels.empty() && imageRect == m_geometryRect)
        return;
    m_geometryRect = imageRect;
    m_pixels.clear();
    CollectLinePixels(imageRect, m_pixels);
}

// ---- Measurement
// -----------------------------------------------------------------------------------------------

void AnaProfObj::Calculate(CThermo& image)
{
    // Each pixel gets an entry, with the no-value marker where it lies outside the image or has no
    // reading. Index i in m_values thus stays the value of m_pixels[i], which the drawing of the
    // curve depends on.
    m_values.clear();
    m_values.reserve(m_pixels.size());
    m_minimum = NoValue;
    m_maximum = NoValue;
    m_average = NoValue;
    double sum = 0.0;
    long long count = 0;
    const QRect rect = image.GetImageRect();
    for (const QPoint& p : m_pixels) {
        const double v = rect.contains(p) ? image.D(p.x(), p.y()) : NoValue;
        m_values.push_back(v);
        if (IsNoValue(v))
            continue;
        // The first valued pixel starts the minimum and maximum; comparing against the marker
        // itself would let it take part as a number.
        m_minimum = IsNoValue(m_minimum) ? v : std::min(m_minimum, v);
        m_maximum = IsNoValue(m_maximum) ? v : std::max(m_maximum, v);
        sum += v;
        ++count;
    }
    // Without a single valued pixel the average stays the no-value marker too.
    if (count > 0)
        m_average = sum / double(count);
    // Has to follow the loop, because the hysteresis band is derived from the new minimum and
    // maximum.
    CountPeaksAndValleys();
    // The drawer gets the complete list, gaps included, because it is later asked for values by
    // index range.
    m_drawer.SetValues(m_values);
}

void AnaProfObj::GetMinMaxAvg(double& minimum, double& maximum, double& average) const
{
    minimum = m_minimum;
    maximum = m_maximum;
    average = m_average;
}

void AnaProfObj::CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const
{
    if (!source || !target)
        return;
    // Only the pixels under the line are carried over and the rest of the target is left alone.
    // Both buffers must have the same width and height, as one index serves the two.
    for (const QPoint& p : m_pixels) {
        if (p.x() < 0 || p.y() < 0 || p.x() >= width || p.y() >= height)
            continue;
        const std::size_t at = std::size_t(p.y()) * std::size_t(width) + std::size_t(p.x());
        target[at] = source[at];
    }
}

void AnaProfObj::GetPixelList(std::vector<QPoint>& pixels) const
{
    pixels = m_pixels;
}

bool AnaProfObj::Connect(AnaObject* other, bool connect)
{
    // The partner is checked only when connecting. Disconnecting passes straight through, so an
    // existing connection can be dropped whatever the partner is.
    if (connect && other && (tessaro::GetAnaObjectFamily(other) != AnaFamilyLine || other->GetKind() == 2))
        return false;
    return SetConnected(other, connect);
}

bool AnaProfObj::TestAttribute(int attribute) const
{
    // Answered without asking the base class: the results depend on the pixels under the line and
    // change while it is dragged.
    if (attribute == AttrDragRecompute)
        return true;
    return AnaLineObj::TestAttribute(attribute);
}

AnaOrderKey AnaProfObj::GetOrderKey() const
{
    return {AnaFamilyLine, 0};
}

// ---- Values
// ---------------------------------------------------------------------------------------------------

void AnaProfObj::GetValueIds(std::vector<CString>& ids) const
{
    // These ids must match the rows of GetValue; an id listed here without a row there would be
    // passed on to the base class.
    for (const char* id : {"max", "min", "avr", "mma_dev", "length", "threshold", "peaks", "valleys"})
        ids.emplace_back(id);
    AnaLineObj::GetValueIds(ids);
}

bool AnaProfObj::GetValue(const CString& id, AnaObjectValue& value) const
{
    struct Row
    {
        const char* id;
        const char* captionKey;
        const char* caption;
        const char* shortKey;
        const char* shortCaption;
        std::uint32_t flags;
    };
    static constexpr Row rows[] = {
        {"max", "S0196", "Maximum", "S0055", "Max", 0x2F},
        {"min", "S0194", "Minimum", "S0053", "Min", 0x2F},
        {"avr", "S0195", "Average", "S0054", "Avg", 0x27},
        {"mma_dev", "TA001674", "Deviation", "TA001670", "Dev", 0x24},
        {"length", "S0056", "Length", "S0197", "Len", 0x05},
        {"threshold", "TA002642", "Threshold", "TA002643", "Th", 0x25},
        {"peaks", "TA002617", "Peaks", "TA002618", "Pks", 0x04},
        {"valleys", "TA002619", "Valleys", "TA002620", "Vals", 0x04},
    };
    const Row* row = nullptr;
    // The row supplies captions and flags only. An id found in no row belongs to the base class.
    for (const Row& candidate : rows)
        if (id == candidate.id)
            row = &candidate;
    if (!row)
        return AnaLineObj::GetValue(id, value);
    value.id = id;
    value.caption = TranslateText(row->captionKey, row->caption);
    value.shortCaption = TranslateText(row->shortKey, row->shortCaption);
    value.flags = row->flags;
    // The unit of the measured values is the default; the branches for length and for the counts
    // replace it below.
    value.unit = ValueUnit(GetThermo());
    if (id == "max")
        value.value = m_maximum;
    else if (id == "min")
        value.value = m_minimum;
    else if (id == "avr")
        value.value = m_average;
    else if (id == "mma_dev")
        value.value = GetMaxDeviation(m_minimum, m_maximum, m_average);
    else if (id == "threshold")
        value.value = m_threshold;
    else if (id == "length") {
        value.value = GetLineWorldLength(*this);
        const CCoordinateSystem* system = GetOwner() ? GetOwner()->GetCoordinateSystem() : nullptr;
        // Names the unit of the same coordinate system that GetLineWorldLength converts with, and
        // "pixel" where it converts nothing, so number and unit stay in step.
        value.unit = system ? system->GetUnit(-1).GetName(true) : CString("pixel");
    } else {
        // Only "peaks" and "valleys" can get here. A new row in the table needs a branch of its
        // own above, or it would show the valley count.
        value.value = id == "peaks" ? m_peaks : m_valleys;
        value.unit = CString();
    }
    return true;
}

// ---- Commands
// ---------------------------------------------------------------------------------------------------

bool AnaProfObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    if (command == CommandOnImageProfile) {
        textKey = "TA000112";
        defaultText = "On-Image Profile";
        state = m_showOnImageProfile ? AnaCommandChecked : 0;
        return true;
    }
    if (command == CommandThreshold) {
        textKey = "TA002642";
        defaultText = "Threshold";
        // The check mark only shows that a threshold exists; choosing the command opens the editor
        // and does not toggle anything, unlike the on-image profile.
        state = HasThreshold() ? AnaCommandChecked : 0;
        return true;
    }
    return AnaLineObj::GetContextCommand(command, textKey, defaultText, state);
}

void AnaProfObj::RunCommand(int command)
{
    // The base class handles the command first, and its own commands match neither branch below.
    AnaLineObj::RunCommand(command);
    if (command == CommandOnImageProfile)
        SetShowOnImageProfile(!m_showOnImageProfile);
    else if (command == CommandThreshold)
        RunThresholdDialog();
}

void AnaProfObj::RunThresholdDialog()
{
    RunAnaObjectEditor("AnaProfObj", *this);
}

bool AnaProfObj::IsThresholdTemperature() const
{
    return ShowsTemperatures(GetThermo());
}

CString AnaProfObj::GetThresholdEntry() const
{
    CString entry;
    if (HasThreshold()) {
        const CDecimalByLocale decimals(false);
        // Converted to the display unit only for temperatures, the reverse of
        // ApplyEnteredThreshold. %g keeps six significant digits, so 1234567 is shown as
        // 1.23457e+06.
        entry.Format("%g", IsThresholdTemperature() ? TempUnitConv::Instance().ToDisplay(m_threshold)
                                                    : m_threshold);
    }
    return entry;
}

void AnaProfObj::ApplyEnteredThreshold(const CString& text, double entered)
{
    CString trimmed = text;
    trimmed.Trim();
    const bool temperatures = IsThresholdTemperature();
    // The text decides whether there is a threshold at all: an entry that is empty or only blanks
    // removes it, whatever number came along in `entered`.
    SetThreshold(temperatures ? TempUnitConv::Instance().FromDisplay(entered) : entered, !trimmed.IsEmpty());
    if (AnaObjectOwner* owner = GetOwner())
        owner->SetModified();
}

// ---- Record
// -------------------------------------------------------------------------------------------------------

void AnaProfObj::SaveBody(IOStream& out) const
{
    AnaLineObj::SaveBody(out);
    out.WriteBool("show_on_image_profile", m_showOnImageProfile);
    // The block is left out when there is no threshold; its absence is how a record says so, and
    // BeforeLoad makes that work on the reading side.
    if (HasThreshold()) {
        out.BeginBlock("threshold");
        out.WriteDbl("value", m_threshold);
        // Stores the kind of value the image shows at the moment of saving, so that a reader with
        // the other kind selected can convert.
        out.WriteInt("unit", ShowsTemperatures(GetThermo()) ? kThresholdTemperature : kThresholdSignal);
        out.EndBlock();
    }
}

bool AnaProfObj::LoadKey(IIStream& in, const CString& key)
{
    if (AnaLineObj::LoadKey(in, key))
        return true;
    if (key == "show_on_image_profile") {
        m_showOnImageProfile = in.ReadBool();
        return true;
    }
    if (key != "threshold")
        return false;
    double value = NoValue;
    int unit = kThresholdTemperature;
    in.EnterBlock();
    CString inner;
    // Each inner key must have its value consumed before the next ReadKey, so unknown ones are
    // skipped explicitly. The two known keys may come in either order.
    while (in.ReadKey(inner)) {
        if (inner == "value")
            value = in.ReadDbl();
        else if (inner == "unit")
            unit = in.ReadInt();
        else
            in.SkipValue();
    }
    in.Check(std::isfinite(value) && (unit == kThresholdTemperature || unit == kThresholdSignal),
             "threshold: a number of a temperature or a signal");
    // A threshold stored for the other kind of values is converted through the current image.
    const CThermo* thermo = GetThermo();
    // Without an image, or with one that has no temperatures, the number is kept exactly as
    // stored.
    if (thermo && thermo->IsTemperatureSupported()) {
        const bool temperatures = ShowsTemperatures(thermo);
        if (unit == kThresholdTemperature && !temperatures)
            value = thermo->T2I(value);
        else if (unit == kThresholdSignal && temperatures)
            value = thermo->I2T(value);
    }
    // A conversion that yields no finite number leaves the object without a threshold. The member
    // is set directly, not through SetThreshold, so loading posts no message, and the counts
    // follow with the next Calculate.
    m_threshold = std::isfinite(value) ? value : NoValue;
    return true;
}

void AnaProfObj::BeforeLoad(IIStream& in)
{
    AnaLineObj::BeforeLoad(in);
    // Needed when an object is loaded over an existing state: a record without a threshold block
    // would otherwise leave the former threshold in place.
    m_threshold = NoValue;
    InvalidatePixels();
    m_pixels.clear();
}

// ---- Drawing
// -------------------------------------------------------------------------------------------------------

void AnaProfObj::SetZoomOfDrawer() const
{
    // Run before the drawer paints or estimates its area, since both depend on the current zoom
    // and resolution.
    m_drawer.SetZoom(GetZoomRatio(), GetDpi());
}

QRect AnaProfObj::GetStartPointRect() const
{
    // A line without points has no first handle; the empty rectangle tells the callers to skip the
    // start point.
    if (GetPoints().empty())
        return QRect();
    return GetHandleRect(1).normalized();
}

void AnaProfObj::DrawStartPoint(QPainter& painter, bool shrink) const
{
    QRect rect = GetStartPointRect();
    if (rect.isEmpty())
        return;
    // Used on top of the handles: one pixel less on each side leaves the rim of the handle visible
    // around the white disc.
    if (shrink)
        rect.adjust(1, 1, -1, -1);
    painter.save();
    const QColor white(GraphicRepository::ObjectColorNoState);
    painter.setPen(QPen(white, 1));
    painter.setBrush(white);
    // Qt draws an outlined ellipse one pixel larger than its rectangle with a pen of width 1,
    // hence the reduction at the right and bottom.
    painter.drawEllipse(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void AnaProfObj::DrawMarkers(QPainter& painter) const
{
    for (std::size_t i = 0; i < GetMarkerCount(); ++i) {
        const AnaLineMarkerPtr marker = GetMarker(i);
        const int p = marker->GetPosition();
        // A marker's position is an index into the pixel list. After the line has become shorter
        // it can point past the end, and such a marker is not drawn.
        if (p < 0 || std::size_t(p) >= m_pixels.size())
            continue;
        marker->DrawCross(painter, ImageToViewPoint(m_pixels[std::size_t(p)]), GetDpi());
    }
}

void AnaProfObj::DrawOnImageProfile(QPainter& painter) const
{
    const std::vector<QPoint>& points = GetPoints();
    const CThermo* thermo = GetThermo();
    // Needs calculated values, at least one segment, a validated object and an image; otherwise
    // nothing is drawn and the drawer's settings stay untouched.
    if (!m_showOnImageProfile || m_values.empty() || points.size() < 2 || !TestAttribute(AttrValidated) ||
        !thermo)
        return;
    SetZoomOfDrawer();
    m_drawer.SetColors(QColor(GraphicRepository::ObjectColorNoState),
                       QColor(GraphicRepository::HalfToneColor));
    double minimum = 0.0;
    double maximum = 0.0;
    if (AnaObjectOwner* owner = GetOwner())
        owner->GetPaletteRange(minimum, maximum);
    m_drawer.SetValuesScale(minimum, maximum);
    // The image rectangle without its last column and row: the points are pixels.
    const QRect bound = thermo->GetImageRect();
    // End points may lie outside the image, so they are brought to its border before steps are
    // counted and the segment is set.
    const auto clamp = [&bound](const QPoint& p) {
        return QPoint(std::clamp(p.x(), bound.left(), bound.right()),
                      std::clamp(p.y(), bound.top(), bound.bottom()));
    };
    std::size_t first = 0;
    std::size_t last = 0;
    const std::size_t lastValue = m_values.size() - 1;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const QPoint a = clamp(points[k - 1]);
        const QPoint b = clamp(points[k]);
        // A segment takes as many steps as its longer side has pixels. For (0, 0), (10, 4), (10,
        // 20) that is 10 and 16, so the segments show values 0 to 10 and 11 to 26, and the shared
        // corner is used once.
        const std::size_t n = std::size_t(std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
        last = std::min(last + n, lastValue);
        m_drawer.SetProfileSegment(ImageToViewPoint(a), ImageToViewPoint(b));
        // `last` is capped at the final value. Once the values are used up, `first` is one beyond
        // it and the remaining segments are passed over.
        if (first <= last)
            m_drawer.DrawProfileSegment(painter, first, last);
        first = last + 1;
    }
    // The drawer still holds the last segment of the loop, so the segment belonging to each end is
    // set again before its bound is drawn.
    m_drawer.SetProfileSegment(ImageToViewPoint(points[0]), ImageToViewPoint(points[1]));
    m_drawer.DrawSegmentBound(painter, ImageToViewPoint(points[0]));
    const std::size_t n = points.size();
    m_drawer.SetProfileSegment(ImageToViewPoint(points[n - 2]), ImageToViewPoint(points[n - 1]));
    m_drawer.DrawSegmentBound(painter, ImageToViewPoint(points[n - 1]));
}

void AnaProfObj::DrawHandles(QPainter& painter, const QColor& color) const
{
    AnaLineObj::DrawHandles(painter, color);
    // Drawn after the handles, or the first handle would cover it.
    DrawStartPoint(painter, true);
}

QRect AnaProfObj::GetBoundingRect() const
{
    // Must cover all that Paint may touch, the curve included, because the curve reaches beyond
    // the line itself.
    QRect bounds = AnaLineObj::GetBoundingRect();
    const std::vector<QPoint>& points = GetPoints();
    if (m_showOnImageProfile && points.size() >= 2) {
        SetZoomOfDrawer();
        for (std::size_t k = 1; k < points.size(); ++k) {
            m_drawer.SetProfileSegment(ImageToViewPoint(points[k - 1]), ImageToViewPoint(points[k]));
            // The rectangle is passed in and replaced, growing from segment to segment; the drawer
            // knows one segment at a time, so each is set before the estimate.
            bounds = m_drawer.EstimatePaintRect(bounds);
        }
    }
    const QRect start = GetStartPointRect();
    return start.isEmpty() ? bounds : bounds.united(start);
}

void AnaProfObj::Paint(QPainter& painter, int paintOption, bool withoutLabel) const
{
    if (withoutLabel) {
        AnaLineObj::Paint(painter, paintOption, withoutLabel);
        return;
    }
    // The order sets the layers: the curve lies under the line, the marker crosses and the start
    // point on top of it. Painting without a label leaves out all three extras.
    DrawOnImageProfile(painter);
    AnaLineObj::Paint(painter, paintOption, withoutLabel);
    DrawMarkers(painter);
    DrawStartPoint(painter, false);
}

} // namespace tessaro
