#include "analysis/LinePixelWalk.h"

#include <algorithm>
#include <cstdlib>

namespace tessaro {

namespace {

// a / n rounded half away from zero (n > 0); wide enough for any product of two 32-bit values.
long long RoundDiv(__int128 a, long long n)
{
    const __int128 half = n / 2;
    return (long long)(a >= 0 ? (a + half) / n : -((-a + half) / n));
}

void WalkSegment(const QPoint& a, const QPoint& b, const QRect& clip, std::vector<QPoint>& out)
{
    const long long dx = (long long)(b.x()) - a.x();
    const long long dy = (long long)(b.y()) - a.y();
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0)
        return;
    // The major coordinate is start + sign * i exactly: bound i to the clip along it.
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const long long start = alongX ? a.x() : a.y();
    const long long sign = (alongX ? dx : dy) > 0 ? 1 : -1;
    const long long low = alongX ? clip.left() : clip.top();
    const long long high = alongX ? clip.right() : clip.bottom();
    long long first = sign > 0 ? low - start : start - high;
    long long last = sign > 0 ? high - start : start - low;
    first = std::max(first, 0LL);
    last = std::min(last, n - 1);
    for (long long i = first; i <= last; ++i) {
        const long long x = a.x() + RoundDiv(__int128(dx) * i, n);
        const long long y = a.y() + RoundDiv(__int128(dy) * i, n);
        if (x >= clip.left() && x <= clip.right() && y >= clip.top() && y <= clip.bottom())
            out.emplace_back(int(x), int(y));
    }
}

} // namespace

void WalkLinePixels(const std::vector<QPoint>& points, const QRect& clip, std::vector<QPoint>& out)
{
    if (points.empty() || clip.isEmpty())
        return;
    for (std::size_t i = 1; i < points.size(); ++i)
        WalkSegment(points[i - 1], points[i], clip, out);
    if (clip.contains(points.back()))
        out.push_back(points.back());
}

} // namespace tessaro
