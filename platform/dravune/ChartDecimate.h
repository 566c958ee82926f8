#pragma once
// Reduction of long curves to what a pixel grid can show: of all points that fall into one pixel
// column, the first, the lowest, the highest and the last are kept in their original order, so a
// line through the reduced points covers exactly the pixels the full curve covers.
#include "platform/dravune/DiagramInterfaces.h"

#include <QPointF>

#include <cstddef>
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

// Nodes of a long sampled curve, before it is converted to pixels: the x range [x0, x1) is cut
// into nodeCount equal nodes (samples left of x0 fall into one node before them, samples from x1
// on into one after them). Of the samples of a node, the lowest and the highest are kept in their
// order (one point when they are the same sample), so a line through the nodes shows every spike
// at the node's resolution, whatever the number of samples. A node whose samples all have no
// value (`isGap`, or not finite) gives one point with a NaN value, which breaks the curve there.
//
// Sample i is x[i * stride], y[i * stride] for i in [0, count), x not decreasing: the values of
// one column of interleaved records are read in place.
std::vector<ChartPoint> DecimateToNodes(const double* x, const double* y, std::size_t stride,
                                        std::size_t count, double x0, double x1, int nodeCount,
                                        bool (*isGap)(double));

} // namespace tessaro
