#pragma once
// Which image pixels a measured area covers. Every statistic of an area depends on this, so the
// rules are exact and independent of drawing:
//
// - Rectangle [left, right) x [top, bottom) (right and bottom exclusive): every pixel (x, y) with
//   left <= x < right and top <= y < bottom.
// - Ellipse inscribed in the rectangle [l, r) x [t, b) of width w = r - l and height h = b - t: the
//   pixel (x, y) is covered when its centre (x + 0.5, y + 0.5) lies inside or on the ellipse of
//   centre ((l + r) / 2, (t + b) / 2) and half axes w / 2, h / 2, that is when
//   (2x + 1 - l - r)^2 * h^2 + (2y + 1 - t - b)^2 * w^2 <= w^2 * h^2 (integer arithmetic, no
//   rounding). A 1 x 1 ellipse is its pixel; 3 x 3 covers all 9 pixels, 4 x 4 covers 12, 5 x 5
//   covers 21 (the four corners left out). Covered pixels always lie inside the rectangle.
// - Polygon through integer points (the points are pixel corners, alternate/even-odd fill): the
//   pixel (x, y) is covered when its centre lies inside. The scan line through y + 0.5 never
//   meets a vertex; on each row the crossings xs are sorted and pixels whose centre lies in
//   [xs0, xs1), [xs2, xs3) ... are covered (a centre exactly on a left edge is inside, on a
//   right edge outside). The triangle (0,0) (4,0) (0,4) covers 3 + 2 + 1 = 6 pixels.
//
// Spans are rows of covered pixels: row y, columns x0 .. x1 - 1, sorted by row then column,
// never overlapping or touching on a row. Everything is clipped to a given rectangle.
#include "platform/norvaly/CHistogram.h"

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <vector>

namespace tessaro {

std::vector<PixelSpan> RectangleSpans(const QRect& rect, const QRect& clip);
std::vector<PixelSpan> EllipseSpans(const QRect& rect, const QRect& clip);
std::vector<PixelSpan> PolygonSpans(const std::vector<QPoint>& points, const QRect& clip);

// The number of pixels of the spans.
std::int64_t SpanPixelCount(const std::vector<PixelSpan>& spans);
// The region of the spans (one rectangle per span).
QRegion RegionFromSpans(const std::vector<PixelSpan>& spans);
// The spans of a region clipped to `clip`, sorted by row then column, touching runs merged.
std::vector<PixelSpan> SpansFromRegion(const QRegion& region, const QRect& clip);

} // namespace tessaro
