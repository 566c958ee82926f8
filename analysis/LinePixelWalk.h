#pragma once
// The pixel walk of a line: which image pixels a polyline samples, in which order. Profiles take
// their values at exactly these pixels, and cursor marker positions index into the list.
//
// For each segment from A to B (dx = B.x - A.x, dy = B.y - A.y, n = max(|dx|, |dy|)), the pixels
// for i = 0, 1, ..., n - 1 are
//     (A.x + R(dx * i, n), A.y + R(dy * i, n)),  R(a, n) = a / n rounded half away from zero,
// so the major axis advances exactly one pixel per step and the segment's end point is left out
// (it starts the next segment). A segment of no length adds nothing. After the last segment the
// polyline's last point is appended; a single point gives itself. Only pixels inside the clip
// rectangle are kept, in walk order; nothing else is removed (a polyline that revisits a pixel
// lists it again). The walk is the same whichever direction a segment is drawn in, end points
// aside.
//
// The steps whose major coordinate lies outside the clip rectangle are skipped without being
// walked, so a line with far-away points costs no more than the clip's size per segment.
// Pure function; any thread.
#include <QPoint>
#include <QRect>

#include <vector>

namespace tessaro {

// Appends the walk of the polyline's pixels inside `clip` to `out`.
void WalkLinePixels(const std::vector<QPoint>& points, const QRect& clip, std::vector<QPoint>& out);

} // namespace tessaro
