/*
 * Thins out curves and bands in one forward pass: each function takes a run of neighbouring points
 * that share a column or node, writes its few representatives, and starts the next run where this
 * one ended. Runs follow the input order, so a curve that returns to an earlier column gets a new
 * run there. Nothing is kept between calls.
 */
#include "platform/dravune/ChartDecimate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
            // Strict comparisons keep the earliest of equal values, here and for the highest.
            if (p.y() < points[low].y())
                low = j;
            if (p.y() > points[high].y())
                high = j;
            last = j;
        }
        // First, extremes in their order of appearance, last; each index once.
        std::size_t keep[4] = {i, std::min(low, high), std::max(low, high), last};
        // Writes indexes in rising order and skips repeats. For y values 3, 1, 2 the lowest is 1,
        // the highest 0 and the last 2, so keep is 0, 0, 1, 2 and three points are written.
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
        // Starts as a copy of the run's first point, which is where the reduced point's x comes
        // from.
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

std::vector<ChartPoint> DecimateToNodes(const double* x, const double* y, std::size_t stride,
                                        std::size_t count, double x0, double x1, int nodeCount,
                                        bool (*isGap)(double))
{
    std::vector<ChartPoint> out;
    // Written as !(x1 > x0) so that a NaN bound is refused too, as is an empty range that would
    // divide by zero below.
    if (count == 0 || nodeCount < 1 || !(x1 > x0) || stride == 0)
        return out;
    // Two points per node, plus two each for the nodes before and after the range.
    out.reserve(std::min<std::size_t>(count, std::size_t(nodeCount) * 2 + 4));
    const double scale = double(nodeCount) / (x1 - x0);
    // With x0 = 0, x1 = 10 and 5 nodes the scale is 0.5: x = 3 falls into node 1, x = -2 into -1
    // and x = 12 into 5.
    const auto nodeOf = [&](double value) {
        const double node = std::floor((value - x0) * scale);
        return node < 0.0 ? -1.0 : (node >= double(nodeCount) ? double(nodeCount) : node);
    };
    constexpr std::size_t none = SIZE_MAX;
    std::size_t i = 0;
    while (i < count) {
        const double node = nodeOf(x[i * stride]);
        std::size_t low = none, high = none;
        std::size_t j = i;
        for (; j < count; ++j) {
            const std::size_t at = j * stride;
            // The first sample is always taken into its run. A NaN x equals no node, not even its
            // own, and without j != i the outer loop would never advance.
            if (j != i && nodeOf(x[at]) != node)
                break;
            // A gap among valid samples of the node is passed over; it does not break the curve.
            const double value = y[at];
            if (!std::isfinite(value) || (isGap && isGap(value)))
                continue;
            if (low == none || value < y[low * stride])
                low = j;
            if (high == none || value > y[high * stride])
                high = j;
        }
        // low and high are set by the same first valid sample, so testing one is enough.
        if (low == none) {
            out.push_back({x[i * stride], std::nan(""), 0.0});
        } else {
            const std::size_t first = std::min(low, high), second = std::max(low, high);
            out.push_back({x[first * stride], y[first * stride], 0.0});
            if (second != first)
                out.push_back({x[second * stride], y[second * stride], 0.0});
        }
        i = j;
    }
    return out;
}

} // namespace tessaro
