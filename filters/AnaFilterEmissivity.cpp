/*
 * Recomputes an image's pixel values from its raw data with the filter's own correction
 * parameters. Each apply method first puts these parameters on the image, then sets the raw value
 * offset from the reference correction, and then takes one of two paths: a pixel-by-pixel walk
 * when a usable dynamic source supplies emissivity and ambient, or a block calculation with the
 * single parameter set. The object's own pixels reach the result array, while pixels of the border
 * around them go to the working array alone. A walk also leaves the ranges it met in the filter,
 * where the range getters and the text functions at the end read them.
 */
#include "filters/AnaFilterEmissivity.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterObject.h"
#include "filters/CDynamicEAByMap.h"
#include "filters/CorrectParameterScope.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterOutsideAccess.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/ThermoPixelInfo.h"
#include "platform/norvaly/ThermoPixelList.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro {

namespace {

// The parameter keys written by the filter, in this order (the correction mode as an int).
const char* const kDoubleKeys[] = {
    CCorrectParameterSet::tag_emissivity,   CCorrectParameterSet::tag_ambient,
    CCorrectParameterSet::tag_transmission, CCorrectParameterSet::tag_distance,
    CCorrectParameterSet::tag_rel_humidity, CCorrectParameterSet::tag_atmosphere_temp,
};

// Keys are compared by content. The last return serves whatever key did not match before, so a key
// added to kDoubleKeys needs its own branch here or it would be saved with the atmosphere
// temperature.
double StoredValue(const CCorrectParameterSet& set, const char* key)
{
    const CString k(key);
    if (k == CCorrectParameterSet::tag_emissivity)
        return set.GetEmissivity();
    if (k == CCorrectParameterSet::tag_ambient)
        return set.GetAmbient();
    if (k == CCorrectParameterSet::tag_transmission)
        return set.GetStoredTransmission();
    if (k == CCorrectParameterSet::tag_distance)
        return set.GetDistance();
    if (k == CCorrectParameterSet::tag_rel_humidity)
        return set.GetRelHumidity();
    return set.GetAtmosphereTemperature();
}

// Grows the rectangle on all four sides without clipping: the pixel (10, 10) with border 2 becomes
// columns and rows 8 to 12, a 5 x 5 square. Callers that index arrays themselves intersect it with
// the image first.
QRect Widened(const QRect& rect, int border)
{
    return rect.adjusted(-border, -border, border, border);
}

// Builds the filters of class 0 for the class table.
CRefcountPtr<AnaFilter> CreateEmissivity(const AnaFilter::ClassInfo& info, QWidget*, const QRect*,
                                         FilterOutsideAccess* access, int)
{
    // Without an image of its own the filter takes the parameters of the image the access
    // object filters (the current document's), else the default set.
    const CThermo* image = access ? access->GetThermo() : nullptr;
    return new AnaFilterEmissivity(info, image);
}

// The image handed over goes first and the access object's image is the fallback; when both are
// missing the constructor uses the default set.
CRefcountPtr<AnaFilter> CreateEmissivityForImage(const AnaFilter::ClassInfo& info, QWidget*, const QRect*,
                                                 CThermo* image, FilterOutsideAccess* access)
{
    if (!image && access)
        image = access->GetThermo();
    return new AnaFilterEmissivity(info, image);
}

// A namespace-scope object, so both factories are handed over during static initialisation and no
// start-up code has to call anything here.
const FilterFactoryRegistrar kFactory(FilterClassEmissivity, {CreateEmissivity, CreateEmissivityForImage});

CString Emissivity2S(double emissivity)
{
    CString text;
    text.Format("%.2f", emissivity);
    return text;
}

} // namespace

// One per-pixel walk: asks the source for each pixel's values, computes the pixel with them and
// keeps the ranges.
struct AnaFilterEmissivity::Walk
{
    // Create it after the filter's parameters are on the image: the starting emissivity and
    // ambient and the model are taken from the image here. The initialisers depend on the order in
    // which the members are declared: model and ambient must come before reflectedAmbient and
    // reflectedSignal.
    Walk(IDynamicEA& source, CThermo& image, PixelValue* working, PixelValue* result, int width)
        : source(source), image(image), working(working), result(result), width(width),
          info(image.GetPixelsInfo()), model(image.Model()), temperatures(image.IsTemperatureSelected()),
          emissivity(image.GetEmissivity()), ambient(image.GetAmbient()), reflectedAmbient(ambient),
          reflectedSignal(model.ReflectedSignal(ambient)), state(source.BeginWalk())
    {}

    // False when the source ends before this pixel.
    bool Visit(int x, int y, bool own)
    {
        // Asked before anything is written, so the pixel at which the source ends keeps its old
        // values in both arrays.
        if (source.IsEnd(state, image, QPoint(x, y)))
            return false;
        // Both members go in holding the previous pixel's values, or the image's at the first
        // pixel, so a value the source does not set carries over.
        source.GetValues(state, image, x, y, emissivity, ambient);
        // The first pixel starts the ranges. Starting from the 0.0 of the members would pin the
        // minimum: emissivities 0.95 and 0.80 give 0.80 to 0.95 this way, not 0.0 to 0.95.
        if (first) {
            emissivityMin = emissivityMax = emissivity;
            ambientMin = ambientMax = ambient;
            first = false;
        } else {
            emissivityMin = std::min(emissivityMin, emissivity);
            emissivityMax = std::max(emissivityMax, emissivity);
            ambientMin = std::min(ambientMin, ambient);
            ambientMax = std::max(ambientMax, ambient);
        }
        const PixelValue value = ToPixel(Compute(x, y));
        // Row-major index, widened before the multiplication so that large images do not overflow
        // an int: x = 3, y = 2 at width 640 gives 1283.
        const std::size_t index = std::size_t(x) + std::size_t(y) * std::size_t(width);
        working[index] = value;
        // A border pixel stops at the working array; the result and the pixel information change
        // for own pixels only.
        if (own) {
            result[index] = value;
            if (info)
                info[index] = ThermoPixelInfo::Set(emissivity, ambient);
        }
        // The source advances for border pixels as well, so its position follows the pixels
        // visited and not just the own ones.
        source.NextPixel(state);
        return true;
    }

    // Without temperatures selected the image does the whole calculation. For temperatures the
    // steps are done here, so that the reflected signal can be reused from one pixel to the next.
    double Compute(int x, int y)
    {
        if (!temperatures)
            return image.TemperatureAt(x, y, emissivity, ambient);
        // A pixel without a signal stays NoValue instead of being turned into a temperature.
        const double signal = image.I(x, y);
        if (IsNoValue(signal))
            return NoValue;
        // The reflected signal depends on the ambient alone, so it is computed again only when the
        // ambient differs from the one it was made for. A source with one ambient for the whole
        // image never gets here after the constructor.
        if (ambient != reflectedAmbient) {
            reflectedAmbient = ambient;
            reflectedSignal = model.ReflectedSignal(ambient);
        }
        // Limits what the source supplied before the model sees it: 0 becomes 0.001 and 1.2
        // becomes 1.0.
        return model.Temperature(signal, std::clamp(emissivity, 0.001, 1.0), reflectedSignal);
    }

    IDynamicEA& source;
    CThermo& image;
    PixelValue* working;
    PixelValue* result;
    int width;
    // Null when the image keeps no per-pixel information.
    std::uint32_t* info;
    RadiometricModel model;
    bool temperatures;
    double emissivity;
    double ambient;
    // The ambient that reflectedSignal belongs to; the two must change together.
    double reflectedAmbient;
    double reflectedSignal;
    // The source's position, held by the walk and passed back to the source at each step.
    int state;
    // Still true after a walk that reached no pixel; the ranges below then hold no data and must
    // not be used.
    bool first = true;
    double emissivityMin = 0.0;
    double emissivityMax = 0.0;
    double ambientMin = 0.0;
    double ambientMax = 0.0;
};

const AnaFilter::ClassInfo& AnaFilterEmissivity::GetClassInfo()
{
    return GetFilterClassInfo(FilterClassEmissivity);
}

// Without an image the filter starts with the default parameter set.
AnaFilterEmissivity::AnaFilterEmissivity(const ClassInfo& classInfo, const CThermo* image)
    : AnaFilter(classInfo), m_parameters(image ? CCorrectParameterSet(*image) : CCorrectParameterSet())
{}

void AnaFilterEmissivity::RecreateParameters(const CThermo& image, const CCorrectParameterSet& parameters)
{
    m_parameters.Recreate(image, parameters, 1);
    NotifyChanged();
}

// Takes over the parameters, but holds the emissivity to what this image allows, and then tells
// the listeners.
void AnaFilterEmissivity::AssignParameters(const CThermo& image, const CCorrectParameterSet& parameters)
{
    m_parameters.AssignSync(parameters);
    // Must follow AssignSync, which would otherwise bring the unlimited value back. If the image's
    // maximum were 0.95, a given 0.98 would be kept as 0.95.
    m_parameters.SetEmissivity(std::min(parameters.GetEmissivity(), image.EmissivityMax()));
    NotifyChanged();
}

// Null removes the source. Unlike the two parameter setters this does not call NotifyChanged, and
// the stored ranges stay those of the last walk until the next one.
void AnaFilterEmissivity::SetDynamicEA(IDynamicEA* source)
{
    m_dynamic = source;
}

bool AnaFilterEmissivity::GetDynamicEA(IDynamicEAPtr& source) const
{
    source = m_dynamic;
    return bool(source);
}

// Clears the chosen parts of the source, and drops the source once nothing is left in it, so that
// the filter returns to its single parameter set. The listeners are not told here.
void AnaFilterEmissivity::ResetDynamicEA(bool emissivity, bool background)
{
    if (!m_dynamic)
        return;
    m_dynamic->Reset(emissivity, background);
    if (m_dynamic->IsEmpty())
        m_dynamic = nullptr;
}

// Also true with a source, provided that source covers the border; it does not mean that there is
// no source.
bool AnaFilterEmissivity::IsWithoutMap() const
{
    return !m_dynamic || m_dynamic->CoversBorder();
}

// With a source these are the limits the last walk recorded, so they are meaningful only after the
// filter has been applied. Without one both ends are the single emissivity, limited to the image's
// maximum.
void AnaFilterEmissivity::GetEmissivityRange(double& min, double& max, const CThermo& image) const
{
    if (m_dynamic) {
        min = m_emissivityMin;
        max = m_emissivityMax;
    } else {
        min = max = std::min(m_parameters.GetEmissivity(), image.EmissivityMax());
    }
}

void AnaFilterEmissivity::GetAmbientRange(double& min, double& max, const CThermo&) const
{
    if (m_dynamic) {
        min = m_ambientMin;
        max = m_ambientMax;
    } else {
        min = max = m_parameters.GetAmbient();
    }
}

void AnaFilterEmissivity::GetMeanEmissivityAmbient(double& emissivity, double& ambient,
                                                   const CThermo& image) const
{
    double min = 0.0;
    double max = 0.0;
    GetEmissivityRange(min, max, image);
    emissivity = (min + max) * 0.5;
    GetAmbientRange(min, max, image);
    ambient = (min + max) * 0.5;
}

void AnaFilterEmissivity::GetName(CString& name) const
{
    name = TranslateText("ID012", "Emissivity");
}

void AnaFilterEmissivity::BeginLoad()
{
    // A loaded filter has a source only when its block holds one.
    m_dynamic = nullptr;
    // The mark is only an address. A source loaded next may be created at the same address, and
    // its mismatch would then go unlogged.
    m_mismatchLogged = nullptr;
}

void AnaFilterEmissivity::SaveParameters(IOStream& out) const
{
    for (const char* key : kDoubleKeys) {
        // The mode is written just before the transmission, so a load that follows the stored
        // order has the mode set when the transmission arrives.
        if (CString(key) == CCorrectParameterSet::tag_transmission)
            out.WriteInt(CCorrectParameterSet::tag_correction_mode, m_parameters.GetCorrectionMode());
        out.WriteDbl(key, StoredValue(m_parameters, key));
    }
    // The source writes its own keys after the fixed ones; LoadParameter recognises it by them.
    if (m_dynamic)
        m_dynamic->Save(out);
}

// Tries the correction mode, then the number keys, and leaves the rest to the dynamic source.
// False means that nobody took the key or that the source failed to load it.
bool AnaFilterEmissivity::LoadParameter(IIStream& in, const CString& key)
{
    if (key == CCorrectParameterSet::tag_correction_mode) {
        // An unknown mode keeps the one the filter was made with.
        m_parameters.SetCorrectionMode(in.ReadInt());
        return true;
    }
    for (const char* known : kDoubleKeys) {
        if (key == known) {
            // Out-of-range values are limited and non-finite ones ignored by the set.
            m_parameters.SetParameter(known, in.ReadDbl());
            return true;
        }
    }
    // The first key that is not a parameter decides the kind of source: the factory makes one from
    // the key, and later keys go to that same source.
    if (!m_dynamic) {
        IDynamicEAPtr created;
        if (!DynamicEAFactory(key, created))
            return false;
        // The source is kept only after its first key has loaded, so a failure here leaves the
        // filter without one.
        if (!created->Load(in, key))
            return false;
        m_dynamic = created;
        return true;
    }
    return m_dynamic->Load(in, key);
}

// Gives the source only if it holds something and fits the image. On null the callers calculate
// with the single parameter set, so a source that does not fit never stops the filter from
// working.
IDynamicEA* AnaFilterEmissivity::UsableSource(const CThermo& image)
{
    IDynamicEA* source = m_dynamic.Get();
    if (!source || source->IsEmpty())
        return nullptr;
    if (source->FitsImage(image))
        return source;
    // Remembers the source and learns in the same step whether it was the one already reported. A
    // live image would otherwise bring the same warning with every frame. The mark belongs to the
    // source, not to the image, so a second unsuitable image adds no warning.
    const IDynamicEA* logged = m_mismatchLogged.exchange(source);
    if (logged != source)
        SystemLog::Instance().Warning(source->DescribeMismatch(image), CDateTime::GetUTCSystemTime());
    return nullptr;
}

AnaFilter::ImageStep AnaFilterEmissivity::ApplyImageStep(PixelValue* working, PixelValue* output,
                                                         bool writeBack, int width, int height,
                                                         FilterApplyContext& context)
{
    CThermo& image = context.GetImage();
    // While this scope lives the image works with the filter's parameters; the GetEmissivity and
    // GetAmbient calls on the image further down rely on that.
    const CorrectParameterScope scope(image, m_parameters, CorrectParameterScope::Arrays::Keep);
    // Set on every application, also when the correction is 0.0, so that an offset from an earlier
    // application does not stay in force.
    image.SetRawValueOffset(ComputeReferenceCorrection(context.GetOwnList(), context.GetParentList(),
                                                       context.GetOutsideAccess()));
    if (IDynamicEA* source = UsableSource(image)) {
        // The walk may end before the last pixel: both arrays keep the values it does not reach.
        WalkImage(*source, working, output, width, height, image);
        return ImageStep::Both;
    }
    const std::size_t count = std::size_t(width) * std::size_t(height);
    // Every pixel is computed from the data (stale per-pixel values take no part: they are
    // replaced below); with write-back the working array takes each row as it is computed.
    image.CalculateInto(output, width, QRect(0, 0, width, height), false, writeBack ? working : nullptr);
    // One parameter set served the whole frame, so every pixel gets the same entry.
    if (std::uint32_t* info = image.GetPixelsInfo())
        std::fill_n(info, count, ThermoPixelInfo::Set(image.GetEmissivity(), image.GetAmbient()));
    return writeBack ? ImageStep::Both : ImageStep::OutputOnly;
}

// Visits the image row by row, each pixel as an own pixel. Both loop conditions test going, so the
// end of the source stops the rows as well as the columns.
void AnaFilterEmissivity::WalkImage(IDynamicEA& source, PixelValue* working, PixelValue* result, int width,
                                    int height, CThermo& image)
{
    Walk walk(source, image, working, result, width);
    bool going = true;
    for (int y = 0; y < height && going; ++y)
        for (int x = 0; x < width && going; ++x)
            going = walk.Visit(x, y, true);
    // If the source ended before the first pixel there are no limits to take, and the image's
    // current values stand in for the zeros of the walk.
    m_emissivityMin = walk.first ? image.GetEmissivity() : walk.emissivityMin;
    m_emissivityMax = walk.first ? image.GetEmissivity() : walk.emissivityMax;
    m_ambientMin = walk.first ? image.GetAmbient() : walk.ambientMin;
    m_ambientMax = walk.first ? image.GetAmbient() : walk.ambientMax;
}

// Takes the object either as spans (an area) or, with spans null, as the list own (a spot or a
// line). ownRect is used only for an area whose source covers the border. The order of the visits
// matters, because the source advances with each of them.
void AnaFilterEmissivity::WalkPixels(IDynamicEA& source, const std::vector<QPoint>& own,
                                     const std::vector<FilterRowSpan>* spans, const QRect& ownRect,
                                     PixelValue* working, PixelValue* result, int width, int height,
                                     FilterApplyContext& context)
{
    CThermo& image = context.GetImage();
    const QRect imageRect(0, 0, width, height);
    Walk walk(source, image, working, result, width);
    const int border = context.GetBorder();
    bool going = true;
    if (!source.CoversBorder()) {
        // Only the object's own pixels, in its own order.
        if (spans) {
            for (const FilterRowSpan& span : *spans)
                for (int x = span.left; x <= span.right && going; ++x)
                    if (imageRect.contains(x, span.y))
                        going = walk.Visit(x, span.y, true);
        } else {
            // A pixel outside the image is skipped without a visit, so the source does not advance
            // for it.
            for (const QPoint& p : own)
                if (going && imageRect.contains(p))
                    going = walk.Visit(p.x(), p.y(), true);
        }
    } else if (spans) {
        // The area's rectangle with its border, rows from the top; own pixels lie in a span.
        std::vector<FilterRowSpan> sorted = *spans;
        // Ordered by row and then by left end, as the binary search and the early stop in isOwn
        // require.
        std::sort(sorted.begin(), sorted.end(), [](const FilterRowSpan& a, const FilterRowSpan& b) {
            return a.y != b.y ? a.y < b.y : a.left < b.left;
        });
        const auto isOwn = [&sorted](int x, int y) {
            auto it = std::lower_bound(sorted.begin(), sorted.end(), y,
                                       [](const FilterRowSpan& s, int row) { return s.y < row; });
            // Stops at the first span that starts right of x. With spans 2 to 4 and 8 to 9 in a
            // row, x = 6 fails the first and ends at the second, while x = 8 is found in the
            // second.
            for (; it != sorted.end() && it->y == y && it->left <= x; ++it)
                if (x <= it->right)
                    return true;
            return false;
        };
        // Clipped to the image because Visit indexes the arrays without a check of its own.
        const QRect area = Widened(ownRect, border).intersected(imageRect);
        for (int y = area.top(); y <= area.bottom() && going; ++y)
            for (int x = area.left(); x <= area.right() && going; ++x)
                going = walk.Visit(x, y, isOwn(x, y));
    } else {
        // Each own pixel's square, rows from the top; the centre is the own pixel.
        for (const QPoint& p : own) {
            // Squares of neighbouring pixels overlap, so a pixel can be visited several times.
            // With border 1 and own pixels (4, 4) and (5, 4), the first square visits (5, 4) as a
            // border pixel and the second visits it as its centre; only the second visit writes
            // the result.
            const QRect square = Widened(QRect(p, p), border).intersected(imageRect);
            for (int y = square.top(); y <= square.bottom() && going; ++y)
                for (int x = square.left(); x <= square.right() && going; ++x)
                    going = walk.Visit(x, y, QPoint(x, y) == p);
        }
    }
    m_emissivityMin = walk.first ? image.GetEmissivity() : walk.emissivityMin;
    m_emissivityMax = walk.first ? image.GetEmissivity() : walk.emissivityMax;
    m_ambientMin = walk.first ? image.GetAmbient() : walk.ambientMin;
    m_ambientMax = walk.first ? image.GetAmbient() : walk.ambientMax;
}

void AnaFilterEmissivity::ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                      int width, int height, FilterApplyContext& context)
{
    CThermo& image = context.GetImage();
    const CorrectParameterScope scope(image, m_parameters, CorrectParameterScope::Arrays::Keep);
    image.SetRawValueOffset(ComputeReferenceCorrection(context.GetOwnList(), context.GetParentList(),
                                                       context.GetOutsideAccess()));
    const QPoint pixel = object.GetSpotPixel();
    const QRect imageRect(0, 0, width, height);
    if (IDynamicEA* source = UsableSource(image)) {
        WalkPixels(*source, {pixel}, nullptr, QRect(pixel, pixel), working, result, width, height, context);
        return;
    }
    // The result gets the single pixel, the working array the pixel together with its border.
    image.CalculateInto(result, width, QRect(pixel, pixel), false);
    image.CalculateInto(working, width, Widened(QRect(pixel, pixel), context.GetBorder()), false);
    std::uint32_t* info = image.GetPixelsInfo();
    // The spot may lie outside the image, where this index would run past the array or into
    // another row.
    if (info && imageRect.contains(pixel))
        info[std::size_t(pixel.x()) + std::size_t(pixel.y()) * std::size_t(width)] =
            ThermoPixelInfo::Set(image.GetEmissivity(), image.GetAmbient());
}

void AnaFilterEmissivity::ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                      int width, int height, FilterApplyContext& context)
{
    CThermo& image = context.GetImage();
    const CorrectParameterScope scope(image, m_parameters, CorrectParameterScope::Arrays::Keep);
    image.SetRawValueOffset(ComputeReferenceCorrection(context.GetOwnList(), context.GetParentList(),
                                                       context.GetOutsideAccess()));
    // Normalized so that a rectangle with swapped corners still has its left and top at the
    // smaller coordinates.
    const QRect rect = object.GetRect().normalized();
    // The area's rows are listed only where they are walked or marked: most frames have neither a
    // dynamic source nor pixel information.
    std::vector<FilterRowSpan> spans;
    if (IDynamicEA* source = UsableSource(image)) {
        object.GetRowSpans(spans);
        WalkPixels(*source, {}, &spans, rect, working, result, width, height, context);
        return;
    }
    if (context.GetBorder() == 0 && object.PixelsFillRect(rect)) {
        // A rectangle without a border (the usual area): each row goes to the result array as
        // soon as it is computed, while it is still in the cache.
        image.CalculateInto(working, width, rect, false, result);
    } else {
        // The whole widened rectangle is computed, corners outside the object's shape included;
        // CopyPixels then carries the object's own pixels to the result.
        image.CalculateInto(working, width, Widened(rect, context.GetBorder()), false);
        object.CopyPixels(working, result, width, height);
    }
    std::uint32_t* info = image.GetPixelsInfo();
    if (!info)
        return;
    object.GetRowSpans(spans);
    const std::uint32_t entry = ThermoPixelInfo::Set(image.GetEmissivity(), image.GetAmbient());
    for (const FilterRowSpan& span : spans) {
        if (span.y < 0 || span.y >= height)
            continue;
        // Cuts the span to the image: -3 to 10 at width 8 becomes 0 to 7, eight entries. A span
        // wholly to the right, such as 12 to 15, becomes 12 to 7 and fails the test below.
        const int left = std::max(span.left, 0);
        const int right = std::min(span.right, width - 1);
        if (left <= right)
            std::fill_n(info + std::size_t(span.y) * std::size_t(width) + std::size_t(left), right - left + 1,
                        entry);
    }
}

// Like the spot, but for a list of pixels. Without a source the border decides whether they are
// computed together or one by one.
void AnaFilterEmissivity::ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                      int width, int height, FilterApplyContext& context)
{
    CThermo& image = context.GetImage();
    const CorrectParameterScope scope(image, m_parameters, CorrectParameterScope::Arrays::Keep);
    image.SetRawValueOffset(ComputeReferenceCorrection(context.GetOwnList(), context.GetParentList(),
                                                       context.GetOutsideAccess()));
    std::vector<QPoint> pixels;
    object.GetPixelList(pixels);
    if (IDynamicEA* source = UsableSource(image)) {
        WalkPixels(*source, pixels, nullptr, object.GetRect().normalized(), working, result, width, height,
                   context);
        return;
    }
    const QRect imageRect(0, 0, width, height);
    std::uint32_t* info = image.GetPixelsInfo();
    // One entry serves the whole line, since without a source its pixels share the same emissivity
    // and ambient.
    const std::uint32_t entry = ThermoPixelInfo::Set(image.GetEmissivity(), image.GetAmbient());
    if (context.GetBorder() == 0) {
        // The line's own pixels alone, computed in one go.
        CalculatePixelsInto(image, pixels, working, width, result);
    } else {
        // Each pixel brings its own square into the working array. Overlapping parts are computed
        // again with the same parameters, so the order of the pixels does not matter here.
        for (const QPoint& p : pixels) {
            image.CalculateInto(result, width, QRect(p, p), false);
            image.CalculateInto(working, width, Widened(QRect(p, p), context.GetBorder()), false);
        }
    }
    if (info)
        for (const QPoint& p : pixels)
            if (imageRect.contains(p))
                info[std::size_t(p.x()) + std::size_t(p.y()) * std::size_t(width)] = entry;
}

AnaFilter* FindEffectiveEmissivityFilter(AnaFilterObject* object, const AnaFilterList& imageList)
{
    return GetObjectEmissivityFilterOr(object, imageList.GetEmissivityFilter());
}

// The object's own filter goes before the fallback. A null object, an object without a list and a
// list without such a filter all lead to the fallback, which may itself be null.
AnaFilter* GetObjectEmissivityFilterOr(AnaFilterObject* object, AnaFilter* fallback)
{
    const AnaFilterList* own = object ? object->GetFilters() : nullptr;
    AnaFilter* filter = own ? own->GetEmissivityFilter() : nullptr;
    return filter ? filter : fallback;
}

// Ends less than 0.01 apart are shown as one number, their middle. For emissivities 0.950 and
// 0.955 give "0.95", while 0.80 and 0.95 give "0.80|0.95".
static CString FormatRange(double min, double max, CString (*format)(double))
{
    if (std::abs(max - min) < 0.01)
        return format((min + max) * 0.5);
    return format(min) + "|" + format(max);
}

// Gives T2S the one-argument form that FormatRange expects.
static CString Temperature2S(double value)
{
    return T2S(nullptr, value, -1);
}

// A null filter or one of another class gives an empty text.
CString FormatEmissivityRange(const AnaFilter* filter, const CThermo& image)
{
    const auto* emissivity = dynamic_cast<const AnaFilterEmissivity*>(filter);
    if (!emissivity)
        return CString();
    // Has to live until the numbers are formatted, hence its place before the range is read.
    const CDecimalByLocale scope(false);
    double min = 0.0;
    double max = 0.0;
    emissivity->GetEmissivityRange(min, max, image);
    return FormatRange(min, max, Emissivity2S);
}

CString FormatAmbientRange(const AnaFilter* filter, const CThermo& image)
{
    const auto* emissivity = dynamic_cast<const AnaFilterEmissivity*>(filter);
    if (!emissivity)
        return CString();
    const CDecimalByLocale scope(false);
    double min = 0.0;
    double max = 0.0;
    emissivity->GetAmbientRange(min, max, image);
    return FormatRange(min, max, Temperature2S);
}

// True only for a source that is a map. Without any source the caller's map is left as it was;
// with another kind of source it becomes null.
bool GetEmissivityMap(const AnaFilter* filter, CRefcountPtr<CDynamicEAByMap>& map)
{
    const auto* emissivity = dynamic_cast<const AnaFilterEmissivity*>(filter);
    IDynamicEAPtr source;
    if (!emissivity || !emissivity->GetDynamicEA(source))
        return false;
    map = dynamic_cast<CDynamicEAByMap*>(source.Get());
    return bool(map);
}

// Gives the shift, in image values, between the two reference temperatures. The temperatures are
// converted first and subtracted afterwards, because the offset is added on the raw side: image
// values 12000 and 12150 give 150. Whatever cannot be determined gives 0.0, which means no shift.
double ComputeReferenceCorrection(const AnaFilterList& ownList, const AnaFilterList* parentList,
                                  FilterOutsideAccess& access)
{
    const AnaFilter* offset = ownList.FindByClassId(FilterClassTempOffsetConst);
    // An own offset filter without a reference script does not hide the parent's; the parent list
    // is asked in that case too.
    if (!offset || !offset->HasReferenceScript())
        offset = parentList ? parentList->FindByClassId(FilterClassTempOffsetConst) : nullptr;
    if (!offset || !offset->HasReferenceScript())
        return 0.0;
    FilterMeasurementId id;
    double temperatures[2] = {0.0, 0.0};
    double values[2] = {0.0, 0.0};
    // The conversion runs only after the temperatures were obtained, since it needs the
    // measurement id filled in by that call.
    if (!offset->GetReferenceTemperatures(access, id, temperatures) ||
        !access.TemperaturesToImageValues(id, temperatures, 2, values))
        return 0.0;
    // Also rejects infinite values, so that the offset put on the image is a finite number.
    if (IsNoValue(values[0]) || IsNoValue(values[1]) || !std::isfinite(values[1] - values[0]))
        return 0.0;
    return values[1] - values[0];
}

} // namespace tessaro
