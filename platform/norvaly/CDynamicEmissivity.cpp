/*
 * Holds emissivity as a function of temperature, given by points with straight lines between them.
 * New points enter through SetPoints, also when loading, so T2E can rely on a list that is finite,
 * sorted and free of equal temperatures. Loading clears the points first, so a stream without the
 * points entry leaves an empty list, for which T2E answers 1.
 */
#include "platform/norvaly/CDynamicEmissivity.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro {

namespace {

const char* const kPointsKey = "points";

bool IsValidPoint(const CDynamicEmissivity::Point& point)
{
    return std::isfinite(point.temperature) && std::isfinite(point.emissivity) && point.emissivity > 0.0 &&
           point.emissivity <= 1.0;
}

} // namespace

bool CDynamicEmissivity::SetPoints(std::vector<Point> points)
{
    // Validation comes before the sort because a NaN temperature would break the ordering
    // std::sort requires. m_points is replaced only after both checks, so a rejected list leaves
    // the old points in force; an empty list is accepted.
    if (!std::all_of(points.begin(), points.end(), IsValidPoint))
        return false;
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.temperature < b.temperature; });
    const auto same = std::adjacent_find(points.begin(), points.end(), [](const Point& a, const Point& b) {
        return a.temperature == b.temperature;
    });
    if (same != points.end())
        return false;
    m_points = std::move(points);
    return true;
}

double CDynamicEmissivity::T2E(double temperature) const
{
    if (m_points.empty() || !std::isfinite(temperature))
        return 1.0;
    if (temperature <= m_points.front().temperature)
        return m_points.front().emissivity;
    if (temperature >= m_points.back().temperature)
        return m_points.back().emissivity;
    // The two end tests above guarantee a neighbour on both sides, so upper is neither begin nor
    // end. With points (0, 0.8) and (100, 0.9), a temperature of 25 gives f = 0.25 and the result
    // 0.825.
    const auto upper = std::upper_bound(m_points.begin(), m_points.end(), temperature,
                                        [](double t, const Point& p) { return t < p.temperature; });
    const Point& b = *upper;
    const Point& a = *(upper - 1);
    const double f = (temperature - a.temperature) / (b.temperature - a.temperature);
    return a.emissivity + f * (b.emissivity - a.emissivity);
}

void CDynamicEmissivity::SaveImpl(IOStream& out) const
{
    std::vector<double> values;
    values.reserve(m_points.size() * 2);
    for (const Point& point : m_points) {
        values.push_back(point.temperature);
        values.push_back(point.emissivity);
    }
    out.WriteBin(kPointsKey, values.data(), values.size() * sizeof(double), 0);
}

void CDynamicEmissivity::BeforeLoadImpl(IIStream&)
{
    m_points.clear();
}

bool CDynamicEmissivity::LoadImpl(IIStream& in, const CString& key)
{
    if (key != kPointsKey)
        return false;
    const QByteArray data = in.ReadBin();
    in.Check(data.size() % qsizetype(2 * sizeof(double)) == 0, "adaptive emissivity points are malformed");
    std::vector<Point> points(std::size_t(data.size()) / (2 * sizeof(double)));
    // One point takes 16 bytes, temperature first, as SaveImpl writes them: point 1 has its
    // temperature at byte 16 and its emissivity at byte 24.
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::memcpy(&points[i].temperature, data.constData() + i * 16, sizeof(double));
        std::memcpy(&points[i].emissivity, data.constData() + i * 16 + 8, sizeof(double));
    }
    in.Check(SetPoints(std::move(points)), "adaptive emissivity points are out of range");
    return true;
}

} // namespace tessaro
