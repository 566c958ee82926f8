/*
 * Turns rectangles, ellipses, polygons and Qt regions into rows of covered pixels, and such rows
 * back into a region or a pixel count. The shape functions walk the rows shared by the shape and
 * the clip and emit half-open runs [x0, x1). Rectangles and ellipses give at most one run per row,
 * already in order. Polygons and regions can give several that touch or arrive out of order, so
 * they end with a pass that sorts and merges.
 */
#include "analysis/AreaPixels.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// Sorts by row and column and merges runs that overlap or touch on a row.
void NormalizeSpans(std::vector<PixelSpan>& spans)
{
    std::sort(spans.begin(), spans.end(),
              [](const PixelSpan& a, const PixelSpan& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    std::vector<PixelSpan> merged;
    merged.reserve(spans.size());
    for (const PixelSpan& span : spans) {
        if (span.x1 <= span.x0)
            continue;
        // After sorting, only the last merged run can meet the next one. [0,4) and [4,6) on a row
        // become [0,6), while [0,9) followed by [2,4) must keep its end 9, hence the max.
        if (!merged.empty() && merged.back().y == span.y && span.x0 <= merged.back().x1)
            merged.back().x1 = std::max(merged.back().x1, span.x1);
        else
            merged.push_back(span);
    }
    spans.swap(merged);
}

void AppendClipped(std::vector<PixelSpan>& spans, int y, int x0, int x1, const QRect& clip)
{
    x0 = std::max(x0, clip.left());
    // The exclusive right edge is left + width, because QRect::right() is the last column itself.
    // The row is not tested here, so callers must pass only rows within the clip.
    x1 = std::min(x1, clip.left() + clip.width());
    if (x0 < x1)
        spans.push_back({y, x0, x1});
}

} // namespace

std::vector<PixelSpan> RectangleSpans(const QRect& rect, const QRect& clip)
{
    std::vector<PixelSpan> spans;
    const QRect r = rect.normalized().intersected(clip);
    if (r.isEmpty())
        return spans;
    spans.reserve(std::size_t(r.height()));
    for (int y = r.top(); y <= r.bottom(); ++y)
        spans.push_back({y, r.left(), r.left() + r.width()});
    return spans;
}

std::vector<PixelSpan> EllipseSpans(const QRect& rect, const QRect& clip)
{
    std::vector<PixelSpan> spans;
    const QRect r = rect.normalized();
    if (r.isEmpty())
        return spans;
    const std::int64_t l = r.left();
    const std::int64_t t = r.top();
    const std::int64_t w = r.width();
    const std::int64_t h = r.height();
    // Sums of both edges, that is twice the centre, so that a centre on a half pixel stays an
    // integer.
    const std::int64_t rr = l + l + w; // l + r
    const std::int64_t tb = t + t + h; // t + b
    // 128-bit products: the test must not overflow for rectangles far beyond the image.
    const __int128 limit = __int128(w) * w * h * h;
    auto inside = [&](std::int64_t x, std::int64_t dyTerm) {
        const __int128 dx = 2 * x + 1 - rr;
        return dx * dx * h * h + dyTerm <= limit;
    };
    const QRect rows = r.intersected(clip);
    if (rows.isEmpty())
        return spans;
    const double cx = double(rr) / 2.0;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        // Twice the distance of the row's centre from the ellipse's centre. For a 4 x 4 ellipse at
        // the origin, row 0 gives dy = -3 and dyTerm = 144 against a limit of 256.
        const __int128 dy = 2 * std::int64_t(y) + 1 - tb;
        const __int128 dyTerm = dy * dy * w * w;
        if (dyTerm > limit)
            continue;
        // An estimate of the row's right end, corrected by the exact test.
        const double share = 1.0 - double(dyTerm) / double(limit);
        // Half the chord at the row's centre. In the 4 x 4 example the share is 0.4375 and half is
        // about 1.32, so x starts at floor(2 + 1.32 - 0.5) = 2.
        const double half = double(w) / 2.0 * std::sqrt(std::max(0.0, share));
        std::int64_t x = std::int64_t(std::floor(cx + half - 0.5));
        x = std::clamp<std::int64_t>(x, l, l + w - 1);
        // Rounding can leave the estimate beside the true end, so x first grows while the next
        // pixel is covered, then shrinks while its own is not. In the example x stays 2, the
        // mirrored left end is 4 - 1 - 2 = 1, and the run is [1, 3).
        while (x + 1 < l + w && inside(x + 1, dyTerm))
            ++x;
        while (x >= l && !inside(x, dyTerm))
            --x;
        if (x < l)
            continue;
        // Symmetric about the centre: the left end mirrors the right end.
        const std::int64_t left = rr - 1 - x;
        AppendClipped(spans, y, int(left), int(x + 1), clip);
    }
    return spans;
}

std::vector<PixelSpan> PolygonSpans(const std::vector<QPoint>& points, const QRect& clip)
{
    std::vector<PixelSpan> spans;
    if (points.size() < 3 || clip.isEmpty())
        return spans;
    int top = points.front().y();
    int bottom = top;
    for (const QPoint& p : points) {
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    top = std::max(top, clip.top());
    // Pixel row y reaches from y to y + 1, so a polygon whose lowest vertex is at 4 ends with row
    // 3.
    bottom = std::min(bottom - 1, clip.bottom());
    std::vector<double> crossings;
    const std::size_t n = points.size();
    for (int y = top; y <= bottom; ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const QPoint& a = points[i];
            const QPoint& b = points[(i + 1) % n];
            if ((a.y() < yc) == (b.y() < yc))
                continue; // horizontal or not crossing (no vertex lies on the scan line)
            // Exact for these magnitudes: numerator and denominator are small integers.
            const double num = (2.0 * y + 1.0 - 2.0 * a.y()) * double(b.x() - a.x());
            // Never zero, because the edges that pass the test above have ends at different
            // heights.
            const double den = 2.0 * double(b.y() - a.y());
            crossings.push_back(double(a.x()) + num / den);
        }
        std::sort(crossings.begin(), crossings.end());
        // A closed outline crosses a scan line an even number of times, so the crossings pair up.
        // For the triangle (0,0) (4,0) (0,4), row 0 crosses at 0 and 3.5 and gives the run [0, 3).
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Pixels whose centre x + 0.5 lies in [xs0, xs1).
            const int x0 = int(std::ceil(crossings[k] - 0.5));
            const int x1 = int(std::ceil(crossings[k + 1] - 0.5));
            AppendClipped(spans, y, x0, x1, clip);
        }
    }
    // Separate pairs can touch once rounded to pixels: [0, 2.2) and [2.4, 5) become [0, 2) and [2,
    // 5).
    NormalizeSpans(spans);
    return spans;
}

std::int64_t SpanPixelCount(const std::vector<PixelSpan>& spans)
{
    // Runs that overlap would be counted twice, so the spans must be in merged form.
    std::int64_t count = 0;
    for (const PixelSpan& span : spans)
        count += std::int64_t(span.x1) - span.x0;
    return count;
}

QRegion RegionFromSpans(const std::vector<PixelSpan>& spans)
{
    QRegion region;
    if (spans.empty())
        return region;
    std::vector<QRect> rects;
    rects.reserve(spans.size());
    for (const PixelSpan& span : spans)
        rects.emplace_back(span.x0, span.y, span.x1 - span.x0, 1);
    // Sorted by row, then column, not touching on a row: the banded order QRegion expects.
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

std::vector<PixelSpan> SpansFromRegion(const QRegion& region, const QRect& clip)
{
    std::vector<PixelSpan> spans;
    for (const QRect& piece : region) {
        const QRect r = piece.intersected(clip);
        if (r.isEmpty())
            continue;
        // A region rectangle can be several rows high. Splitting neighbours one after the other
        // leaves the rows out of order, which the final pass repairs.
        for (int y = r.top(); y <= r.bottom(); ++y)
            spans.push_back({y, r.left(), r.left() + r.width()});
    }
    NormalizeSpans(spans);
    return spans;
}

} // namespace tessaro
