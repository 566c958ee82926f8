#include "platform/dravune/CCoordinateSystem.h"

#include <array>
#include <cmath>
#include <cstring>

namespace tessaro {

namespace {

const std::array<CCoordinateUnit, 8> Units = {{
    {"pixel", "px", "pixel", 0.0},
    {"mm", "mm", "millimeter", 0.001},
    {"cm", "cm", "centimeter", 0.01},
    {"m", "m", "meter", 1.0},
    {"km", "km", "kilometer", 1000.0},
    {"in", "in", "inch", 0.0254},
    {"ft", "ft", "foot", 0.3048},
    {"yd", "yd", "yard", 0.9144},
}};

bool IsUsableLength(double value)
{
    return std::isfinite(value) && value != 0.0;
}

bool IsWorldUnit(int unit)
{
    return unit > CCoordinateSystem::unitPixel && unit < static_cast<int>(Units.size());
}

} // namespace

CString CCoordinateUnit::GetName(bool shortForm) const
{
    return CString(shortForm ? shortName : longName);
}

bool CCoordinateUnit::operator==(const CCoordinateUnit& other) const
{
    return std::strcmp(key, other.key) == 0;
}

CCoordinateSystem::CCoordinateSystem(const CCoordinateSystem& other)
    : m_unit(other.m_unit), m_xUnitsPerPixel(other.m_xUnitsPerPixel), m_yUnitsPerPixel(other.m_yUnitsPerPixel)
{}

CCoordinateSystem& CCoordinateSystem::operator=(const CCoordinateSystem& other)
{
    if (this != &other)
        Apply(other.m_unit, other.m_xUnitsPerPixel, other.m_yUnitsPerPixel);
    return *this;
}

int CCoordinateSystem::GetUnitCount()
{
    return static_cast<int>(Units.size());
}

const CCoordinateUnit& CCoordinateSystem::GetUnit(int index) const
{
    if (index < 0 || index >= GetUnitCount())
        index = m_unit;
    return Units[static_cast<std::size_t>(index)];
}

int CCoordinateSystem::GetUnitIndex(const CCoordinateUnit& unit)
{
    for (int i = 0; i < GetUnitCount(); ++i)
        if (Units[static_cast<std::size_t>(i)] == unit)
            return i;
    return -1;
}

void CCoordinateSystem::SetAutoCoordinateSystem(int)
{
    Apply(unitPixel, 1.0, 1.0);
}

bool CCoordinateSystem::SetCoordinateSystem(const CGeoSegment& segment, double length, int unit)
{
    return SetCoordinateSystem(segment, length, segment, length, unit);
}

bool CCoordinateSystem::SetCoordinateSystem(const CGeoSegment& xSegment, double xLength,
                                            const CGeoSegment& ySegment, double yLength, int unit)
{
    const double xPixels = xSegment.Length();
    const double yPixels = ySegment.Length();
    if (!IsUsableLength(xPixels) || !IsUsableLength(yPixels))
        return false;
    return SetCoordinateSystem(std::fabs(xLength) / xPixels, std::fabs(yLength) / yPixels, unit);
}

bool CCoordinateSystem::SetCoordinateSystem(double xUnitsPerPixel, double yUnitsPerPixel, int unit)
{
    if (!IsUsableLength(xUnitsPerPixel) || !IsUsableLength(yUnitsPerPixel) || !IsWorldUnit(unit))
        return false;
    Apply(unit, std::fabs(xUnitsPerPixel), std::fabs(yUnitsPerPixel));
    return true;
}

CGeoPoint CCoordinateSystem::TPO2World(const CGeoPoint& point) const
{
    return {point.x * m_xUnitsPerPixel, point.y * m_yUnitsPerPixel};
}

CGeoPoint CCoordinateSystem::World2TPO(const CGeoPoint& point) const
{
    return {point.x / m_xUnitsPerPixel, point.y / m_yUnitsPerPixel};
}

bool CCoordinateSystem::operator==(const CCoordinateSystem& other) const
{
    return m_unit == other.m_unit && m_xUnitsPerPixel == other.m_xUnitsPerPixel &&
           m_yUnitsPerPixel == other.m_yUnitsPerPixel;
}

void CCoordinateSystem::Apply(int unit, double xUnitsPerPixel, double yUnitsPerPixel)
{
    if (unit == m_unit && xUnitsPerPixel == m_xUnitsPerPixel && yUnitsPerPixel == m_yUnitsPerPixel)
        return;
    m_unit = unit;
    m_xUnitsPerPixel = xUnitsPerPixel;
    m_yUnitsPerPixel = yUnitsPerPixel;
    m_sinks.NotifySinks(&CCoordinateSystemEventSink::OnCoordinateSystemChanged, *this);
}

} // namespace tessaro
