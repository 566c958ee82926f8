#include "platform/dravune/ChartDecimate.h"

#include <cmath>

namespace tessaro {

std::vector<QPointF> DecimatePerColumn(std::span<const QPointF> points)
{
    std::vector<QPointF> out;
    out.reserve(std::min<std::size_t>(points.size(), 4096));
    std::size_t i = 0;
    while (i < points.size()) {
        const QPointF& first = points[i];
        if (!std::isfinite(first.x()) || !std::isfinite(first.y())) {
            out.push_back(first);
            ++i;
            continue;
        }
        const double column = std::floor(first.x());
        std::size_t low = i, high = i, last = i;
        std::size_t j = i + 1;
        for (; j < points.size(); ++j) {
            const QPointF& p = points[j];
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::floor(p.x()) != column)
                break;
            if (p.y() < points[low].y())
                low = j;
            if (p.y() > points[high].y())
                high = j;
            last = j;
        }
        // First, extremes in their order of appearance, last; each index once.
        std::size_t keep[4] = {i, std::min(low, high), std::max(low, high), last};
        std::size_t previous = SIZE_MAX;
        for (std::size_t index : keep) {
            if (index != previous && (previous == SIZE_MAX || index > previous)) {
                out.push_back(points[index]);
                previous = index;
            }
        }
        i = j;
    }
    return out;
}

std::vector<ChartBandPoint> DecimateBandPerColumn(std::span<const ChartBandPoint> points)
{
    std::vector<ChartBandPoint> out;
    std::size_t i = 0;
    while (i < points.size()) {
        ChartBandPoint merged = points[i];
        if (!std::isfinite(merged.x)) {
            out.push_back(merged);
            ++i;
            continue;
        }
        const double column = std::floor(merged.x);
        std::size_t j = i + 1;
        // Pixel rows grow downwards: the band's top is the smallest upper row, its bottom the
        // largest lower row.
        for (; j < points.size() && std::isfinite(points[j].x) && std::floor(points[j].x) == column; ++j) {
            merged.upper = std::min(merged.upper, points[j].upper);
            merged.lower = std::max(merged.lower, points[j].lower);
        }
        out.push_back(merged);
        i = j;
    }
    return out;
}

} // namespace tessaro
