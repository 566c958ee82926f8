/*
 * Turns analysis objects into trend values, names and plot styles. CreateTrendDataObject picks the
 * adapter by the object's family. CreateClone has to run before SetSpotPosition and ReadValues,
 * because both work on the clone and do nothing without one. Names are read from the source object
 * instead, so they follow the document's labels. For lines and areas the value indices 0, 1 and 2
 * mean minimum, maximum and average in names and measured values alike.
 */
#include "diagrams/TrendDataObject.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaPointObj.h"
#include "app/SharedHelpers.h"

#include <array>

namespace tessaro {

namespace {

// TrendDataObjectSet sorts by family number, so 1, 3 and 8 also put spots before lines and lines
// before areas.
constexpr int FamilySpot = 1;
constexpr int FamilyLine = 3;
constexpr int FamilyArea = 8;

constexpr std::array<ColorRef, 6> PointColours{0x00007FFF, 0x007FA300, 0x007F00FF,
                                               0x00FF7F00, 0x00FF007F, 0x0000A3A3};
constexpr std::array<ColorRef, 3> ValueColours{0x00C04040, 0x004040C1, 0x0040C040};

CString ValueWord(int valueIndex)
{
    switch (valueIndex) {
    case 0:
        return TranslateText("S0053", "Min");
    case 1:
        return TranslateText("S0055", "Max");
    default:
        return TranslateText("S0054", "Avg");
    }
}

// In C++ the remainder takes the sign of the dividend: -1 % 6 is -1, and adding the divisor gives
// 5, a valid table index. The divisor must be positive.
int Modulo(int value, int divisor)
{
    const int rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

} // namespace

ColorRef BlendTrendColor(ColorRef pointColour, ColorRef valueColour)
{
    ColorRef result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double point = double((pointColour >> shift) & 0xFF);
        const double value = double((valueColour >> shift) & 0xFF);
        // For 0x007FA300 and 0x00C04040 the lowest channel gives 0.6 * 0 + 0.4 * 64 = 25.6, stored
        // as 25, and the middle one 0.6 * 163 + 0.4 * 64 = 123.4, stored as 123. The top byte
        // stays 0.
        result |= ColorRef(int(0.6 * point + 0.4 * value)) << shift;
    }
    return result;
}

TrendDataObject::~TrendDataObject() = default;

bool TrendDataObject::IsExtremumSpot(bool& hot, int& rank) const
{
    hot = false;
    rank = 0;
    return false;
}

void TrendDataObject::SetSpotPosition(const QPoint&) {}

void TrendDataObject::CreateClone(AnaObjectOwner* owner)
{
    // Dropped first, so that an adapter without a source does not keep an old clone.
    m_clone.reset();
    if (m_source)
        m_clone = m_source->Clone(owner);
}

ColorRef TrendDataObject::GetPointColour(int position)
{
    return PointColours[std::size_t(Modulo(position, 6))];
}

ColorRef TrendDataObject::GetValueColour(int valueIndex)
{
    return ValueColours[std::size_t(Modulo(valueIndex, 3))];
}

bool TrendDataObjectPoint::IsExtremumSpot(bool& hot, int& rank) const
{
    // The pass's thread asks while the document's object may be renumbered on the user-interface
    // thread: the clone, taken before the pass, answers as the spot was when the pass began.
    const AnaObject* object = m_clone ? m_clone.get() : m_source;
    const int index = object ? object->GetIndex() : 0;
    // The index alone tells the kind: from the hot base up to the cold base it is a hot spot, from
    // the cold base on a cold one. The cold base + 2, for example, gives a cold spot of rank 2.
    // Below the hot base the spot is an ordinary one, and both outputs are set back.
    hot = index < AnaColdSpotIndexBase;
    rank = hot ? index - AnaHotSpotIndexBase : index - AnaColdSpotIndexBase;
    if (index >= AnaHotSpotIndexBase)
        return true;
    hot = false;
    rank = 0;
    return false;
}

void TrendDataObjectPoint::SetSpotPosition(const QPoint& point)
{
    if (auto* spot = dynamic_cast<AnaPointObj*>(m_clone.get()))
        spot->SetPosition(point.x(), point.y());
}

CString TrendDataObjectPoint::GetValueName(int, int mode) const
{
    if (!m_source)
        return CString();
    return mode == 1 ? GetAnaObjectCaption(m_source, true) : m_source->GetLabelText(false);
}

TrendPlotStyle TrendDataObjectPoint::GetPlotStyle(int position, int) const
{
    return {GetPointColour(position), 1.0, 0};
}

void TrendDataObjectPoint::ReadValues(double* values) const
{
    // Without a spot clone values[0] keeps what the caller put there, so the caller has to
    // initialise it.
    if (const auto* spot = dynamic_cast<const AnaPointObj*>(m_clone.get()))
        values[0] = spot->GetSpotValue();
}

CString TrendDataObjectArea::GetValueName(int valueIndex, int mode) const
{
    if (!m_source)
        return CString();
    if (mode == 1)
        return GetAnaObjectCaption(m_source, true) + " " + ValueWord(valueIndex);
    return m_source->GetLabelText(false) + "-" + ValueWord(valueIndex);
}

TrendPlotStyle TrendDataObjectArea::GetPlotStyle(int position, int valueIndex) const
{
    ColorRef colour = GetValueColour(valueIndex);
    // The object at position 0 shows the plain value colours; later ones are tinted with their
    // point colour, which keeps the same value of two areas apart.
    if (position != 0)
        colour = BlendTrendColor(GetPointColour(position), colour);
    return {colour, 1.4, 0};
}

void TrendDataObjectArea::ReadValues(double* values) const
{
    // The argument order has to match the words that ValueWord gives for 0, 1 and 2.
    if (m_clone)
        m_clone->GetMinMaxAvg(values[0], values[1], values[2]);
}

std::unique_ptr<TrendDataObject> CreateTrendDataObject(AnaObject* object)
{
    switch (GetAnaObjectFamily(object)) {
    case FamilySpot:
        return std::make_unique<TrendDataObjectPoint>(object);
    case FamilyLine:
    case FamilyArea:
        return std::make_unique<TrendDataObjectArea>(object);
    default:
        return nullptr;
    }
}

bool IsTrendObject(const AnaObject* object)
{
    return object && GetTrendValueCount(object->GetKind()) > 0;
}

int GetTrendValueCount(int kind)
{
    // Must agree with CreateTrendDataObject: a family counted here needs an adapter there with the
    // same GetValueCount().
    switch (GetAnaObjectFamily(kind)) {
    case FamilySpot:
        return 1;
    case FamilyLine:
    case FamilyArea:
        return 3;
    default:
        return 0;
    }
}

} // namespace tessaro
