#pragma once
// ZelmoraSequenceResolutionEnhancer: makes one image of twice the width and height from the frames
// of a microscan recording (README.md in this folder). Frames are added one at a time, so a long
// recording is never held in memory: per output pixel the enhancer keeps a sum and a count of the
// values that fell on it. Each frame lands on the output grid at its phase's half-pixel offset;
// frames of the same phase are averaged. One thread at a time.
#include "platform/dravune/RefCount.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class CThermo;

class ZelmoraSequenceResolutionEnhancer
{
public:
    // Starts an enhancement of frames of the size holding raw counts (`raw`) or source
    // temperatures. Drops what earlier frames added.
    void Begin(int width, int height, bool raw);
    // Adds one frame; false (the frame is not used) when it has another size or kind of values
    // than Begin named, or no microscan phase.
    bool Add(const CThermo& frame);
    // Writes the enhanced values into `result`, which must be 2 x width by 2 x height with raw data
    // (raw frames) or source temperatures: raw counts are rounded to whole counts, an output pixel
    // that only ever saw no-value pixels gets no value (NaN). False, and `result` untouched, when
    // some phase had no frame.
    bool Finish(CThermo& result) const;
    // Begin, Add of every frame and Finish in one call (frames already in memory); false when the
    // frames are empty or Finish fails.
    bool CalculateRE(const std::vector<CRefcountPtr<CThermo>>& frames, CThermo& result);

    // Heap bytes held by the sums.
    std::size_t MemoryBytes() const;

private:
    int m_width = 0;
    int m_height = 0;
    bool m_raw = true;
    int m_phaseFrames[4] = {0, 0, 0, 0};
    std::vector<double> m_sums;          // 2w x 2h
    std::vector<std::uint32_t> m_counts; // 2w x 2h
};

} // namespace tessaro
