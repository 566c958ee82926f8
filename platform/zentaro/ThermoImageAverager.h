#pragma once
// ThermoImageAverager: running average of live frames. AverageImage turns the given frame, in
// place, into the mean of the last n frames given to it (the frame itself and up to n - 1 before
// it), pixel by pixel over the frame's measured data: raw counts (rounded) for raw images, source
// temperatures for temperature images. With n of 0 or 1 frames are left as they are. A frame of
// another size or kind than the ones before starts the average anew.
//
// Threads: used by one thread at a time (the live-frame worker; Clear and SetSize from the
// controlling thread only while the worker is idle).
#include "platform/norvaly/CThermo.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace tessaro {

class ThermoImageAverager
{
public:
    explicit ThermoImageAverager(int frames = 0);

    // Forgets the frames seen so far.
    void Clear();
    // Sets n (negative counts as 0) and forgets the frames seen so far.
    void SetSize(int frames);
    int GetSize() const { return m_size; }
    // Frames the next average will include besides the new one.
    int GetHistoryCount() const { return int(std::max(m_raw.size(), m_source.size())); }
    void AverageImage(CThermo& frame);

private:
    int m_size = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_rawKind = true;
    std::deque<std::vector<std::uint16_t>> m_raw; // the last frames' raw counts, oldest first
    std::vector<std::uint32_t> m_rawSum;          // sum over m_raw
    std::deque<std::vector<float>> m_source;      // the same for source temperatures
    std::vector<double> m_sourceSum;
};

} // namespace tessaro
