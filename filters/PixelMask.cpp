/*
 * Decides pixel by pixel which part of an image a filter may touch, by value range, by edge
 * strength or by a logical pair of other masks. CreatePixelInData prepares a mask's state for one
 * image, and IsPixelIn then takes that state with each pixel, so the mask itself stays unchanged
 * during a pass. Pairs nest: they build, query, save and load their children recursively and pass
 * on their change events. Loading runs through BeforeLoadImpl, LoadImpl for each key and
 * AfterLoadImpl, which does the work that needs all keys.
 */
#include "filters/PixelMask.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaro {

CString PixelMask::GetDescription(const CThermo*) const
{
    return CString();
}

// A lower bound above the upper one means no bounds; GetRangeBounds turns this into false.
void PixelMask::GetTemperatureBounds(const CThermo&, double& lower, double& upper) const
{
    lower = 0.0;
    upper = -1.0;
}

void PixelMask::FireChanged(bool notify)
{
    m_events.NotifySinks(&PixelMaskEventSink::OnPixelMaskChanged, *this, notify);
}

// Reads one block and returns its first pixel mask, or null when it holds none. Once a mask is
// loaded the factory lookup is bypassed, so later keys, even those of other masks, are skipped.
// Each key's value must be consumed or skipped before the next ReadKey.
PixelMaskPtr LoadPixelMask(IIStream& in)
{
    PixelMaskPtr loaded;
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        IPersistentFactory* factory = loaded ? nullptr : IPersistentFactory::Find(key);
        // Only pixel-mask classes are created here; any other key is skipped unread.
        if (!factory || factory->GetFamily() != PersistentFamilyIndex<PixelMask>()) {
            in.SkipValue();
            continue;
        }
        loaded = PixelMaskPtr(IPersistentFactory::Create<PixelMask>(in, key));
    }
    return loaded;
}

namespace {

// The value the image's working array holds at the pixel (computed when there is none).
double WorkingValue(const CThermo& thermo, int x, int y)
{
    // The row offset is widened before the multiplication, so large images do not overflow int.
    // Callers must pass coordinates inside the image, as nothing is checked here.
    if (const PixelValue* working = thermo.GetWorkingArray())
        return FromPixel(working[static_cast<qsizetype>(y) * thermo.GetWidth() + x]);
    return thermo.D(x, y);
}

// Image values <-> temperatures (°C): an image showing signal converts, one showing
// temperatures (or without temperature support) keeps the value.
double ValueToTemperature(const CThermo& thermo, double value)
{
    return thermo.IsTemperatureSupported() && !thermo.IsTemperatureSelected() ? thermo.I2T(value) : value;
}

double TemperatureToValue(const CThermo& thermo, double temperature)
{
    return thermo.IsTemperatureSupported() && !thermo.IsTemperatureSelected() ? thermo.T2I(temperature)
                                                                              : temperature;
}

// ---- Range ------------------------------------------------------------------------------------------

class RangeData final : public PixelMask::PixelInData
{
public:
    // Stays false when the mask has no usable range; IsPixelIn then accepts every pixel.
    bool enabled = false;
    const CThermo* image = nullptr;
    double low = 0.0;
    double high = -1.0;
};

// ---- Pair -------------------------------------------------------------------------------------------

class PairData final : public PixelMask::PixelInData
{
public:
    // The pair's data owns its children's data; a side without a mask keeps a null pointer.
    std::unique_ptr<PixelInData> left;
    std::unique_ptr<PixelInData> right;
};

// ---- Edges ------------------------------------------------------------------------------------------

class EdgeData final : public PixelMask::PixelInData
{
public:
    // Borrowed: the image must outlive this data.
    const CThermo* image = nullptr;
};

constexpr int SobelX[9] = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
constexpr int SobelY[9] = {-1, -2, -1, 0, 0, 0, 1, 2, 1};

// A missing mask restricts nothing. The data must be what this same mask created, since each mask
// casts it to its own type.
bool Accepts(const PixelMaskPtr& mask, const PixelMask::PixelInData* data, const QPoint& pixel)
{
    return !mask || mask->IsPixelIn(data, pixel);
}

const IPersistentImpl<CPixelMaskAuto, PixelMask>::Factory s_autoFactory(CPixelMaskAuto::FactoryName);
const IPersistentImpl<PixelMaskRangeOI, PixelMask>::Factory s_rangeFactory(PixelMaskRangeOI::FactoryName);
const IPersistentImpl<PixelMaskEdges, PixelMask>::Factory s_edgesFactory(PixelMaskEdges::FactoryName);
const IPersistentImpl<PixelMaskPair, PixelMask>::Factory s_pairFactory(PixelMaskPair::FactoryName);

} // namespace

// ---- PixelMaskRangeOI -----------------------------------------------------------------------------------

PixelMaskRangeOI::PixelMaskRangeOI(const PixelMaskRangeOI& other)
    : IPersistentImpl<PixelMaskRangeOI, PixelMask>(other), m_limits(other.m_limits),
      m_temperature(other.m_temperature), m_low(other.m_low), m_high(other.m_high)
{}

void PixelMaskRangeOI::Clear()
{
    m_limits = 0;
    m_temperature = false;
    m_low = 0.0;
    m_high = -1.0;
}

// Takes the limits in the image's current values and stores them as temperatures where the image
// supports these, so the range still holds when the display switches between signal and
// temperature. Unknown limit bits are dropped.
void PixelMaskRangeOI::SetRange(const CThermo* image, int limits, double low, double high, bool notify)
{
    m_limits = limits & (LimitLow | LimitHigh);
    m_temperature = image && image->IsTemperatureSupported();
    m_low = image ? ValueToTemperature(*image, low) : low;
    m_high = image ? ValueToTemperature(*image, high) : high;
    FireChanged(notify);
}

int PixelMaskRangeOI::GetRange(const CThermo* image, double& low, double& high) const
{
    const bool supported = image && image->IsTemperatureSupported();
    // A range stored as temperatures has no meaning for an image without them, and the reverse;
    // such a mismatch reports no limits instead of comparing different units.
    if (supported != m_temperature || (m_limits == 0 && m_low > m_high)) {
        low = 0.0;
        high = -1.0;
        return 0;
    }
    // Converted back at each call, because the image may by now show the other kind of value.
    low = image ? TemperatureToValue(*image, m_low) : m_low;
    high = image ? TemperatureToValue(*image, m_high) : m_high;
    return m_limits;
}

// Despite the name, the bounds are in the image's current values, the same unit that WorkingValue
// delivers to IsPixelIn.
void PixelMaskRangeOI::GetTemperatureBounds(const CThermo& thermo, double& lower, double& upper) const
{
    double low = 0.0;
    double high = -1.0;
    const int limits = GetRange(&thermo, low, high);
    if (limits == 0) {
        lower = 0.0;
        upper = -1.0;
        return;
    }
    // An unset side is opened to the end of the double range: with only the low limit set at 30,
    // the bounds run from 30 to the largest double.
    lower = (limits & LimitLow) ? low : std::numeric_limits<double>::lowest();
    upper = (limits & LimitHigh) ? high : std::numeric_limits<double>::max();
}

std::unique_ptr<PixelMask::PixelInData> PixelMaskRangeOI::CreatePixelInData(const CThermo& thermo) const
{
    auto data = std::make_unique<RangeData>();
    double low = 0.0;
    double high = -1.0;
    // The bounds are resolved once here, so the per-pixel test needs no conversion. They belong to
    // the image's current display mode, and the data must be created anew when that changes.
    if (GetRangeBounds(this, thermo, low, high)) {
        data->enabled = true;
        data->image = &thermo;
        data->low = low;
        data->high = high;
    }
    return data;
}

bool PixelMaskRangeOI::IsPixelIn(const PixelInData* data, const QPoint& pixel) const
{
    const auto* range = dynamic_cast<const RangeData*>(data);
    if (!range || !range->enabled || !range->image)
        return true;
    // Must come before WorkingValue, which would index outside the array for such a pixel.
    if (!range->image->GetImageRect().contains(pixel))
        return false;
    const double value = WorkingValue(*range->image, pixel.x(), pixel.y());
    // Both limits are inclusive; a value that is not a number fails both comparisons and is left
    // out.
    return range->low <= value && value <= range->high;
}

CString PixelMaskRangeOI::GetDescription(const CThermo* thermo) const
{
    double low = 0.0;
    double high = -1.0;
    switch (GetRange(thermo, low, high)) {
    case LimitLow:
        return FormatString(">%s", T2SU(thermo, low, -1, true).GetString());
    case LimitHigh:
        return FormatString("<%s", T2SU(thermo, high, -1, true).GetString());
    case LimitLow | LimitHigh:
        return FormatString("%s-%s", T2S(thermo, low, -1).GetString(),
                            T2SU(thermo, high, -1, true).GetString());
    default:
        return CString();
    }
}

void PixelMaskRangeOI::SaveImpl(IOStream& out) const
{
    out.WriteInt(CString("limits"), m_limits);
    out.WriteBool(CString("temperature"), m_temperature);
    // Temperatures are kept in the file in Celsius.
    out.WriteDbl(CString("min"), m_temperature ? TempUnitConv::InternalToCelsius(m_low) : m_low);
    out.WriteDbl(CString("max"), m_temperature ? TempUnitConv::InternalToCelsius(m_high) : m_high);
}

void PixelMaskRangeOI::BeforeLoadImpl(IIStream&)
{
    // Both limit bits are set, but low lies above high: unless the stored keys supply a proper
    // range, AfterLoadImpl clears the mask.
    m_limits = 3;
    m_temperature = true;
    m_low = 0.0;
    m_high = -1.0;
}

bool PixelMaskRangeOI::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "limits")
        m_limits = in.ReadInt() & (LimitLow | LimitHigh);
    else if (key == "temperature")
        m_temperature = in.ReadBool();
    else if (key == "min")
        m_low = in.ReadDbl();
    else if (key == "max")
        m_high = in.ReadDbl();
    else
        return false;
    return true;
}

void PixelMaskRangeOI::AfterLoadImpl(IIStream&)
{
    // Converted only now because the keys may come in any order: when "min" is read, "temperature"
    // may not be known yet.
    if (m_temperature) {
        m_low = TempUnitConv::CelsiusToInternal(m_low);
        m_high = TempUnitConv::CelsiusToInternal(m_high);
    }
    // Stored nonsense (not a number, low above high) leaves no range.
    if (!std::isfinite(m_low) || !std::isfinite(m_high) || m_low > m_high)
        Clear();
}

// ---- PixelMaskEdges -------------------------------------------------------------------------------------

void PixelMaskEdges::Store(int strength)
{
    // A higher strength lowers the threshold and so selects more pixels: strength 10 gives 100,
    // strength 20 gives 50. Zero is kept apart to avoid the division.
    m_strength = std::clamp(strength, 0, MaxStrength);
    m_threshold = m_strength > 0 ? 1000.0 / m_strength : 0.0;
}

void PixelMaskEdges::SetStrength(int strength, bool notify)
{
    Store(strength);
    FireChanged(notify);
}

std::unique_ptr<PixelMask::PixelInData> PixelMaskEdges::CreatePixelInData(const CThermo& thermo) const
{
    auto data = std::make_unique<EdgeData>();
    data->image = &thermo;
    return data;
}

bool PixelMaskEdges::IsPixelIn(const PixelInData* data, const QPoint& pixel) const
{
    const auto* edges = dynamic_cast<const EdgeData*>(data);
    // Strength 0 has to be caught here: its threshold is 0, which every gradient would reach.
    if (m_strength <= 0 || !edges || !edges->image)
        return false;
    const CThermo& image = *edges->image;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width <= 0 || height <= 0 || !image.GetImageRect().contains(pixel))
        return false;
    double gx = 0.0;
    double gy = 0.0;
    int k = 0;
    // The outer loop steps through x and the inner through y, so k runs down the columns. SobelX
    // therefore weighs differences along y and SobelY those along x; the final test treats both
    // alike, so the result does not depend on this.
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j, ++k) {
            // Neighbours beyond the frame repeat the nearest edge pixel, so the border adds no
            // false step.
            const int x = std::clamp(pixel.x() + i, 0, width - 1);
            const int y = std::clamp(pixel.y() + j, 0, height - 1);
            const double v = WorkingValue(image, x, y);
            gx += SobelX[k] * v;
            gy += SobelY[k] * v;
        }
    }
    // Either direction is enough. With strength 10 the threshold is 100: columns of 20, 20 and 45
    // give 4 * (45 - 20) = 100, which just counts as an edge.
    return std::fabs(gx) >= m_threshold || std::fabs(gy) >= m_threshold;
}

CString PixelMaskEdges::GetDescription(const CThermo*) const
{
    return m_strength > 0 ? CString("E") : CString();
}

void PixelMaskEdges::SaveImpl(IOStream& out) const
{
    out.WriteInt(CString("strength"), m_strength);
}

bool PixelMaskEdges::LoadImpl(IIStream& in, const CString& key)
{
    if (key != "strength")
        return false;
    // A stored strength out of range is clamped; 0 (or less) selects no pixel.
    Store(in.ReadInt());
    return true;
}

// ---- PixelMaskPair --------------------------------------------------------------------------------------

PixelMaskPair::PixelMaskPair(PixelMaskPtr left, PixelMaskPtr right)
    : m_left(std::move(left)), m_right(std::move(right)), m_op(1)
{
    Listen(true);
}

PixelMaskPair::~PixelMaskPair()
{
    Listen(false);
}

// Registers the pair with its children or removes it. Every child must be released only after
// removal, as it would otherwise go on notifying a pair that no longer holds it.
void PixelMaskPair::Listen(bool on)
{
    for (const PixelMaskPtr* child : {&m_left, &m_right}) {
        if (!*child)
            continue;
        if (on)
            (*child)->Events().AddSink(*this);
        else
            (*child)->Events().RemoveSink(*this);
    }
}

// Passed on as the pair's own change, so a change deep in nested pairs reaches the listeners of
// the outermost one.
void PixelMaskPair::OnPixelMaskChanged(PixelMask&, bool notify)
{
    FireChanged(notify);
}

// The negations apply to each side before the operator: 1 means both sides, 0 means at least one.
bool PixelMaskPair::Combine(bool left, bool right) const
{
    if (m_notLeft)
        left = !left;
    if (m_notRight)
        right = !right;
    return m_op == 1 ? (left && right) : (left || right);
}

std::unique_ptr<PixelMask::PixelInData> PixelMaskPair::CreatePixelInData(const CThermo& thermo) const
{
    auto data = std::make_unique<PairData>();
    if (m_left)
        data->left = m_left->CreatePixelInData(thermo);
    if (m_right)
        data->right = m_right->CreatePixelInData(thermo);
    return data;
}

// With data of another type the children receive null; a range then accepts the pixel and an edge
// mask rejects it.
bool PixelMaskPair::IsPixelIn(const PixelInData* data, const QPoint& pixel) const
{
    const auto* pair = dynamic_cast<const PairData*>(data);
    return Combine(Accepts(m_left, pair ? pair->left.get() : nullptr, pixel),
                   Accepts(m_right, pair ? pair->right.get() : nullptr, pixel));
}

bool PixelMaskPair::IsUnrestricted() const
{
    return Combine(!m_left || m_left->IsUnrestricted(), !m_right || m_right->IsUnrestricted());
}

CString PixelMaskPair::GetDescription(const CThermo* thermo) const
{
    CString left = m_left ? m_left->GetDescription(thermo) : CString();
    CString right = m_right ? m_right->GetDescription(thermo) : CString();
    // Only a non-empty text gets the mark, so a side without a description leaves no lone "!"; a
    // negated edge mask beside such a side reads "!E".
    if (m_notLeft && !left.IsEmpty())
        left = CString("!") + left;
    if (m_notRight && !right.IsEmpty())
        right = CString("!") + right;
    CString text = left;
    if (!left.IsEmpty() && !right.IsEmpty())
        text += CString(m_op == 1 ? " && " : " || ");
    text += right;
    return text;
}

void PixelMaskPair::SaveImpl(IOStream& out) const
{
    // Each child is written in a block of its own, which LoadPixelMask enters again on loading.
    for (const auto& [key, child] : {std::pair{"left", &m_left}, std::pair{"right", &m_right}}) {
        out.BeginBlock(CString(key));
        if (*child)
            (*child)->Save(out);
        out.EndBlock();
    }
    out.WriteInt(CString("op"), m_op);
    out.WriteBool(CString("not_left"), m_notLeft);
    out.WriteBool(CString("not_right"), m_notRight);
}

void PixelMaskPair::BeforeLoadImpl(IIStream&)
{
    // Must precede the resets, while the old children can still be reached to remove the sink.
    Listen(false);
    m_left.reset();
    m_right.reset();
}

bool PixelMaskPair::LoadImpl(IIStream& in, const CString& key)
{
    // The new children are not listened to yet; AfterLoadImpl does that once, so a repeated key
    // may simply replace a child.
    if (key == "left")
        m_left = LoadPixelMask(in);
    else if (key == "right")
        m_right = LoadPixelMask(in);
    else if (key == "op")
        m_op = std::clamp(in.ReadInt(), 0, 1);
    else if (key == "not_left")
        m_notLeft = in.ReadBool();
    else if (key == "not_right")
        m_notRight = in.ReadBool();
    else
        return false;
    return true;
}

void PixelMaskPair::AfterLoadImpl(IIStream&)
{
    // A side is null when its key is absent or its block holds no known mask.
    if (!m_left || !m_right)
        throw CFormatException("A stored pixel mask pair lacks one of its two masks.");
    Listen(true);
}

// ---- Helpers ----------------------------------------------------------------------------------------

bool GetRangeBounds(const PixelMask* range, const CThermo& thermo, double& lower, double& upper)
{
    // Preset to the empty range, so a null or unrestricted mask yields 0 and -1 and the result is
    // false.
    lower = 0.0;
    upper = -1.0;
    if (range && !range->IsUnrestricted())
        range->GetTemperatureBounds(thermo, lower, upper);
    return upper > lower;
}

} // namespace tessaro
