#pragma once
// Reduction of long curves to what a pixel grid can show: of all points that fall into one pixel
// column, the first, the lowest, the highest and the last are kept in their original order, so a
// line through the reduced points covers exactly the pixels the full curve covers.
#include <QPointF>

#include <span>
#include <vector>

namespace tessaro {

// Points in pixel coordinates, in drawing order. Columns are floor(x); a run of points ends
// when the column changes. Points with a non-finite coordinate break the curve: they are kept
// as they are, so the caller can split there.
std::vector<QPointF> DecimatePerColumn(std::span<const QPointF> points);

// A band per pixel column: lower and upper pixel rows of each input point (same length as xs).
// The reduced band keeps, per column, the x of the first point, the top-most upper row and the
// bottom-most lower row (the band is never narrower than the points it replaces).
struct ChartBandPoint
{
    double x = 0.0;
    double lower = 0.0;
    double upper = 0.0;
};
std::vector<ChartBandPoint> DecimateBandPerColumn(std::span<const ChartBandPoint> points);

} // namespace tessaro
