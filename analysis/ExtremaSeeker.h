#pragma once
// ExtremaSeeker: finds the hottest and the coldest places of a thermogram.
//
// Each round takes the best raw pixel (highest for hot, lowest for cold; among equal values the
// upper row, then the left column) that lies at least min_distance from the spots already found,
// optionally only inside a temperature band [lower, upper] (applied when upper > lower) and inside
// an area. Rows are scanned in parallel; the calling thread waits. A composed image is searched
// per part, with one parameter set for all parts (then the parts' results are ranked by
// temperature and thinned to spots_number) or one set per part.
// The seeker holds no global state: it may run on any thread over a thermogram that thread owns.
#include "analysis/ExtremaSeekArea.h"
#include "analysis/ExtremaState.h"

#include <QPoint>

#include <vector>

namespace tessaro {

class CThermo;

class ExtremaSeeker
{
public:
    // Limits are temperatures in the internal unit; `area` must outlive Run.
    ExtremaSeeker(double lower, double upper, const ExtremaState& state, ExtremaSeekArea& area);

    // Appends the found points (thermogram pixel coordinates) to `hot` and `cold`; for a plain
    // image the best spot comes first.
    void Run(const CThermo& thermo, std::vector<QPoint>& hot, std::vector<QPoint>& cold);

    // A found spot of a composed image: position in the whole image and its temperature.
    struct FoundSpot
    {
        int x = -1;
        int y = -1;
        double temperature = 0.0;
    };
    // Ranks spots (hot: highest first, else lowest first; ties: smaller y, then smaller x) and
    // thins them to at most `number`, dropping from the end spots closer than `distance` to an
    // earlier one while more than `number` remain.
    static void SortAndThin(std::vector<FoundSpot>& spots, bool hot, int distance, int number);

private:
    void SearchPlain(const CThermo& image, const ExtremaParameters& parameters, ExtremaSeekArea& area,
                     std::vector<QPoint>& hot, std::vector<QPoint>& cold) const;
    void SearchParts(const CThermo& thermo, const std::vector<ExtremaParameters>& sets,
                     std::vector<FoundSpot>& hot, std::vector<FoundSpot>& cold);

    double m_lower;
    double m_upper;
    ExtremaState m_state;
    ExtremaSeekArea& m_area;
};

} // namespace tessaro
