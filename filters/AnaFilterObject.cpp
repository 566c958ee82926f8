/*
 * Derives the pixel geometry of an object from its normalized rectangle, for kinds that keep these
 * defaults; the bounds go through the virtual GetRowSpans, so a kind overriding only its spans
 * still gets bounds that match them.
 */
#include "filters/AnaFilterObject.h"

namespace tessaro {

void AnaFilterObject::GetRowSpans(std::vector<FilterRowSpan>& spans) const
{
    spans.clear();
    const QRect rect = GetRect().normalized();
    if (rect.isEmpty())
        return;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        spans.push_back({y, rect.left(), rect.right()});
}

QRect AnaFilterObject::GetRowSpanBounds() const
{
    std::vector<FilterRowSpan> spans;
    GetRowSpans(spans);
    RowSpanBounds bounds;
    for (const FilterRowSpan& span : spans)
        bounds.Add(span.y, span.left, span.right);
    return bounds.Get();
}

void AnaFilterObject::GetPixelList(std::vector<QPoint>& pixels) const
{
    pixels.clear();
    const QRect rect = GetRect().normalized();
    // An empty rectangle ends before it starts, so the list stays empty.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            pixels.emplace_back(x, y);
}

} // namespace tessaro
