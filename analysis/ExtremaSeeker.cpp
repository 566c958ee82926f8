/*
 * Finds extreme pixels by scanning the searched rows once for each spot. Run chooses between a
 * plain and a composed image. SearchPlain turns the temperature limits into raw bounds and the
 * area into rectangles, and PolaritySearch scans these for one polarity at a time. For a composed
 * image SearchParts calls SearchPlain part by part and converts the points to whole-image
 * positions with temperatures; SortAndThin then merges them when one parameter set serves all
 * parts. The output vectors are only appended to, so what they already hold stays.
 */
#include "analysis/ExtremaSeeker.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ParallelRows.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tessaro {

namespace {

// A candidate pixel; x < 0 means none.
struct PointAndValue
{
    int x = -1;
    int y = -1;
    std::uint16_t v = 0;
};

// True when c is better than b in the polarity's order.
bool Better(const PointAndValue& c, const PointAndValue& b, bool hot)
{
    // The two tests for "none" come first, so a default-constructed PointAndValue loses to any
    // real pixel and can serve as the start value of a reduction.
    if (c.x < 0)
        return false;
    if (b.x < 0)
        return true;
    if (c.v != b.v)
        return hot ? c.v > b.v : c.v < b.v;
    // The position decides between equal values, so two different pixels never tie and the result
    // does not depend on how the rows are divided among threads.
    if (c.y != b.y)
        return c.y < b.y;
    return c.x < b.x;
}

// True when (x, y) lies strictly closer than d to a found spot. With d = 5 a pixel offset by (3,
// 4) is accepted, since 9 + 16 is not below 25, while (3, 3) is refused.
bool TooClose(int x, int y, const std::vector<PointAndValue>& found, int d)
{
    for (const PointAndValue& f : found) {
        const int dx = f.x - x;
        const int dy = f.y - y;
        // The box test rejects far pixels cheaply before any multiplication; the products are
        // 64-bit so that large distances cannot overflow.
        if (dx > -d && dx < d && dy > -d && dy < d &&
            static_cast<std::int64_t>(dx) * dx + static_cast<std::int64_t>(dy) * dy <
                static_cast<std::int64_t>(d) * d)
            return true;
    }
    return false;
}

// Inclusive bounds in raw units, held as double so that they can be infinite or fall between two
// raw values.
struct RawLimits
{
    bool apply = false;
    double lower = 0.0;
    double upper = 0.0;
};

// Searches `rounds` spots of one polarity over the pieces; appends them in the order found.
void PolaritySearch(const CThermo& image, const std::vector<QRect>& pieces, const RawLimits& limits,
                    const ExtremaParameters& parameters, bool hot, std::vector<QPoint>& out)
{
    const std::uint16_t* raw = image.RawData();
    const int stride = image.GetWidth();
    const int d = parameters.min_distance;
    // Grows only between scans; while the rows are being reduced the workers just read it.
    std::vector<PointAndValue> found;
    for (int round = 0; round < parameters.spots_number; ++round) {
        PointAndValue best;
        for (const QRect& piece : pieces) {
            const int left = piece.left();
            // QRect::right() and bottom() are the last column and row inside the rectangle, so
            // adding 1 gives the exclusive ends used by the loops.
            const int right = piece.right() + 1;
            const PointAndValue pieceBest = ParallelReduceRows(
                piece.top(), piece.bottom() + 1, PointAndValue{},
                [&](int rowBegin, int rowEnd, PointAndValue& own) {
                    for (int y = rowBegin; y < rowEnd; ++y) {
                        const std::uint16_t* row = raw + static_cast<std::ptrdiff_t>(y) * stride;
                        for (int x = left; x < right; ++x) {
                            const std::uint16_t v = row[x];
                            // Limits of 100.4 and 200.6 admit the raw values 101 to 200.
                            if (limits.apply && !(limits.lower <= v && v <= limits.upper))
                                continue;
                            const PointAndValue candidate{x, y, v};
                            // Better runs first because it is cheap and fails for most pixels once
                            // a good one is held; TooClose walks all found spots.
                            if (Better(candidate, own, hot) && !TooClose(x, y, found, d))
                                own = candidate;
                        }
                    }
                },
                [hot](PointAndValue& into, const PointAndValue& next) {
                    if (Better(next, into, hot))
                        into = next;
                });
            // Pieces compete by the same order as pixels, so the order of the rectangles does not
            // matter.
            if (Better(pieceBest, best, hot))
                best = pieceBest;
        }
        if (best.x < 0)
            break; // later rounds cannot find anything either
        found.push_back(best);
    }
    for (const PointAndValue& spot : found)
        out.emplace_back(spot.x, spot.y);
}

} // namespace

ExtremaSeeker::ExtremaSeeker(double lower, double upper, const ExtremaState& state, ExtremaSeekArea& area)
    : m_lower(lower), m_upper(upper), m_state(state), m_area(area)
{}

// Searches one image in its own coordinates. The limits and the area are resolved once and shared
// by both polarities, which are searched independently: a hot and a cold spot may lie close
// together.
void ExtremaSeeker::SearchPlain(const CThermo& image, const ExtremaParameters& parameters,
                                ExtremaSeekArea& area, std::vector<QPoint>& hot,
                                std::vector<QPoint>& cold) const
{
    if (!image.HasRawData())
        return;
    if (!parameters.seek_hot && !parameters.seek_cold)
        return;
    RawLimits limits;
    // Equal or reversed limits switch the band off, and the whole value range is searched.
    if (m_upper > m_lower) {
        limits.apply = true;
        constexpr double infinity = std::numeric_limits<double>::infinity();
        // A range with one limit leaves the other side open: its bound is the lowest or the
        // largest double, which has no raw value and restricts nothing.
        const bool openBelow = m_lower <= std::numeric_limits<double>::lowest();
        const bool openAbove = m_upper >= std::numeric_limits<double>::max();
        limits.lower = openBelow ? -infinity : image.T2I(m_lower);
        limits.upper = openAbove ? infinity : image.T2I(m_upper);
        // Any other limit beyond the calibration curve has no raw value: a lower one excludes
        // nothing, an upper one excludes everything.
        if (IsNoValue(limits.lower))
            limits.lower = -infinity;
        // An upper bound of minus infinity fails for every raw value, so no spot is found.
        if (IsNoValue(limits.upper))
            limits.upper = -infinity;
    }
    // Stays empty when a region exists but lies outside the image; then nothing is found. Only a
    // null region means the whole image.
    std::vector<QRect> pieces;
    const QRect bounds(0, 0, image.GetWidth(), image.GetHeight());
    if (const QRegion* region = area.GetRegion(parameters.seek_area)) {
        for (const QRect& rect : *region) {
            // Clipping keeps the row and column loops inside the raw buffer, which they index
            // without further checks.
            const QRect piece = rect.intersected(bounds);
            if (!piece.isEmpty())
                pieces.push_back(piece);
        }
    } else {
        pieces.push_back(image.GetImageRect());
    }
    if (parameters.seek_hot)
        PolaritySearch(image, pieces, limits, parameters, true, hot);
    if (parameters.seek_cold)
        PolaritySearch(image, pieces, limits, parameters, false, cold);
}

// Searches part i with sets[i] and appends its spots in whole-image coordinates, part after part.
// Ranking across parts is left to the caller.
void ExtremaSeeker::SearchParts(const CThermo& thermo, const std::vector<ExtremaParameters>& sets,
                                std::vector<FoundSpot>& hot, std::vector<FoundSpot>& cold)
{
    const std::vector<ThermoLayout>& parts = thermo.GetParts();
    // Parts without a parameter set, and sets without a part, are skipped.
    const size_t count = std::min(parts.size(), sets.size());
    for (size_t i = 0; i < count; ++i) {
        const CThermo* image = parts[i].GetImage();
        if (!image)
            continue;
        const QPoint offset = parts[i].GetThermoImageRect().topLeft();
        // The region is given in whole-image pixels, so it moves by the negative offset. For a
        // part at (320, 0), x = 330 is searched as x = 10, and record adds 320 again.
        OffsetExtremaSeekArea area(m_area, -offset.x(), -offset.y());
        std::vector<QPoint> partHot;
        std::vector<QPoint> partCold;
        SearchPlain(*image, sets[i], area, partHot, partCold);
        const auto record = [&](const QPoint& p) {
            const double raw = static_cast<std::uint16_t>(image->GetPixelValueD(p.x(), p.y()));
            // Each part converts with its own I2T, so the spots of different parts are ranked by
            // temperature and not by raw value.
            return FoundSpot{p.x() + offset.x(), p.y() + offset.y(), image->I2T(raw)};
        };
        for (const QPoint& p : partHot)
            hot.push_back(record(p));
        for (const QPoint& p : partCold)
            cold.push_back(record(p));
    }
}

void ExtremaSeeker::SortAndThin(std::vector<FoundSpot>& spots, bool hot, int distance, int number)
{
    std::stable_sort(spots.begin(), spots.end(), [hot](const FoundSpot& a, const FoundSpot& b) {
        // Spots with a negative x go to the end, where thinning and the final cut reach them
        // first.
        if ((a.x >= 0) != (b.x >= 0))
            return a.x >= 0;
        if (a.temperature != b.temperature)
            return hot ? a.temperature > b.temperature : a.temperature < b.temperature;
        if (a.y != b.y)
            return a.y < b.y;
        return a.x < b.x;
    });
    // A negative number counts as 0, and a number above the spot count keeps them all.
    const size_t keep =
        static_cast<size_t>(std::max(0, std::min<int>(number, static_cast<int>(spots.size()))));
    const std::int64_t d2 = static_cast<std::int64_t>(distance) * distance;
    // Walks from the worst spot to the best and stops as soon as `keep` are left. With ranks A, B,
    // C, B near A, C far from both and number 2, C stays and B is dropped.
    for (size_t k = spots.size(); k-- > 0 && spots.size() > keep;) {
        for (size_t j = 0; j < k; ++j) {
            const std::int64_t dx = spots[j].x - spots[k].x;
            const std::int64_t dy = spots[j].y - spots[k].y;
            if (dx * dx + dy * dy < d2) {
                // Erasing k shifts only spots behind it, which have already been examined, so the
                // loop index stays valid.
                spots.erase(spots.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
        }
    }
    // When too many well-separated spots remain, the worst are cut off.
    spots.resize(std::min(spots.size(), keep));
}

void ExtremaSeeker::Run(const CThermo& thermo, std::vector<QPoint>& hot, std::vector<QPoint>& cold)
{
    const std::vector<ThermoLayout>& parts = thermo.GetParts();
    if (parts.size() <= 1) {
        // A plain image is its own only part.
        const CThermo* image = parts.empty() ? &thermo : parts.front().GetImage();
        if (image)
            SearchPlain(*image, m_state.parameters, m_area, hot, cold);
        return;
    }
    std::vector<FoundSpot> hotSpots;
    std::vector<FoundSpot> coldSpots;
    // With individual sets every part keeps its own spots in part order, without ranking or
    // thinning across parts.
    if (m_state.individual_images) {
        SearchParts(thermo, m_state.per_image_parameters, hotSpots, coldSpots);
    } else {
        // Each part is searched for the full spots_number, since the best spots may all lie in one
        // part. Three parts with spots_number 2 give up to six hot candidates, which SortAndThin
        // reduces to two. It also compares spots on both sides of a part border, which the
        // separate searches cannot do.
        const std::vector<ExtremaParameters> sets(parts.size(), m_state.parameters);
        SearchParts(thermo, sets, hotSpots, coldSpots);
        SortAndThin(hotSpots, true, m_state.parameters.min_distance, m_state.parameters.spots_number);
        SortAndThin(coldSpots, false, m_state.parameters.min_distance, m_state.parameters.spots_number);
    }
    for (const FoundSpot& spot : hotSpots)
        hot.emplace_back(spot.x, spot.y);
    for (const FoundSpot& spot : coldSpots)
        cold.emplace_back(spot.x, spot.y);
}

} // namespace tessaro
