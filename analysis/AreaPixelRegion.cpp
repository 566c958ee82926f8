/*
 * Narrows the outline spans of an area to the pixels a mask accepts and keeps the result as spans
 * and as a region. The constructor clips, tests and joins the spans; the view form is derived on
 * request and held for one transform at a time. The border is computed from that view form on each
 * call.
 */
#include "analysis/AreaPixelRegion.h"

#include "analysis/AreaPixels.h"
#include "filters/PixelMask.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <memory>

namespace tessaro {

namespace {

// The accepted runs of one span, in column order.
void TestSpan(const PixelSpan& span, const PixelMask& mask, const PixelMask::PixelInData* data,
              std::vector<PixelSpan>& out)
{
    // -1 means that no run is open, so tested columns must not be negative. With span 3 to 8 and
    // columns 4, 5 and 7 accepted, the runs are 4 to 6 and 7 to 8, ends exclusive.
    int runStart = -1;
    for (int x = span.x0; x < span.x1; ++x) {
        const bool in = mask.IsPixelIn(data, QPoint(x, span.y));
        if (in && runStart < 0) {
            runStart = x;
        } else if (!in && runStart >= 0) {
            out.push_back({span.y, runStart, x});
            runStart = -1;
        }
    }
    // A run that reaches the end of the span has no rejected pixel to close it.
    if (runStart >= 0)
        out.push_back({span.y, runStart, span.x1});
}

} // namespace

AreaPixelRegion::AreaPixelRegion(const CThermo& thermo, const std::vector<PixelSpan>& outline,
                                 const QRect& bounds, const PixelMask& mask)
    : m_bounds(bounds)
{
    std::vector<PixelSpan> spans;
    spans.reserve(outline.size());
    for (const PixelSpan& span : outline) {
        const int x0 = std::max(span.x0, bounds.left());
        // Span ends are exclusive but QRect::right() is inclusive, hence left plus width: left 10
        // and width 5 cut a span 8 to 20 down to 10 to 15.
        const int x1 = std::min(span.x1, bounds.left() + bounds.width());
        if (span.y >= bounds.top() && span.y <= bounds.bottom() && x0 < x1)
            spans.push_back({span.y, x0, x1});
    }
    if (spans.empty())
        return;
    const std::unique_ptr<PixelMask::PixelInData> data = mask.CreatePixelInData(thermo);
    const int count = int(spans.size());
    // One slot per span, sized beforehand, lets the parallel tasks write without a lock.
    std::vector<std::vector<PixelSpan>> accepted(spans.size());
    if (count < 2) {
        TestSpan(spans.front(), mask, data.get(), accepted.front());
    } else {
        tbb::parallel_for(tbb::blocked_range<int>(0, count), [&](const tbb::blocked_range<int>& range) {
            for (int i = range.begin(); i != range.end(); ++i)
                TestSpan(spans[std::size_t(i)], mask, data.get(), accepted[std::size_t(i)]);
        });
    }
    // Joined in span order: the result does not depend on how the spans were spread.
    for (const std::vector<PixelSpan>& runs : accepted)
        m_spans.insert(m_spans.end(), runs.begin(), runs.end());
    m_region = RegionFromSpans(m_spans);
}

const QRegion& AreaPixelRegion::GetDrawingRegion(const ImageTransform& transform)
{
    // A changed transform invalidates the cached region, so the returned reference shows new
    // contents after such a call.
    if (!(transform == m_drawingTransform)) {
        m_drawingTransform = transform;
        m_hasDrawingRegion = false;
    }
    if (!m_hasDrawingRegion) {
        // Mapped rectangles may overlap after rounding: they are united pairwise, level by level,
        // which stays fast for regions of many thousand runs.
        std::vector<QRegion> parts;
        parts.reserve(std::size_t(m_region.rectCount()));
        for (const QRect& rect : m_region)
            parts.emplace_back(transform.Image2View(rect));
        while (parts.size() > 1) {
            std::vector<QRegion> next;
            next.reserve((parts.size() + 1) / 2);
            // An odd last part moves up unpaired: five parts become three, then two, then one.
            for (std::size_t i = 0; i < parts.size(); i += 2)
                next.push_back(i + 1 < parts.size() ? parts[i].united(parts[i + 1]) : parts[i]);
            parts.swap(next);
        }
        m_drawingRegion = parts.empty() ? QRegion() : parts.front();
        m_hasDrawingRegion = true;
    }
    return m_drawingRegion;
}

bool AreaPixelRegion::GetBorderRegion(const ImageTransform& transform, QRegion& border)
{
    const QRegion& drawing = GetDrawingRegion(transform);
    if (drawing.isEmpty())
        return false;
    border = CreateRegionBorder(drawing);
    return !border.isEmpty();
}

QRegion CreateRegionBorder(const QRegion& region)
{
    // A pixel is inner when its four direct neighbours are in the region too; diagonals do not
    // count. A 3 by 3 square loses only its centre.
    const QRegion inner = region.intersected(region.translated(1, 0))
                              .intersected(region.translated(-1, 0))
                              .intersected(region.translated(0, 1))
                              .intersected(region.translated(0, -1));
    return region.subtracted(inner);
}

} // namespace tessaro
