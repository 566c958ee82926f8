#pragma once
// Whole-frame passes of the neighbourhood filters in blocks of rows. Output row y reads the source
// (working) rows y - above .. y + below and is written to the result array; when the pass is given a
// working array distinct from the result array, that array takes the output too, but only once no
// computation still reads the source row (given the result array itself, nothing is written back). Blocks run
// in parallel, so a block writes back at once only the rows that neither of its neighbours reads, each as
// soon as its own last reader in the block is done (the row is still hot in the cache); the few rows at the
// block's ends follow after all blocks have finished.
#include "platform/norvaly/PixelValue.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

namespace tessaro {

constexpr int kFrameBlockRows = 32;

class FrameRowBlocks
{
public:
    FrameRowBlocks(const PixelValue* result, PixelValue* working, int width, int height, int above, int below)
        : m_result(result), m_working(result == working ? nullptr : working), m_width(width),
          m_height(height), m_above(above), m_below(below)
    {}

    int BlockCount() const { return (m_height + kFrameBlockRows - 1) / kFrameBlockRows; }
    int First(int block) const { return block * kFrameBlockRows; }
    int Last(int block) const { return std::min(m_height, (block + 1) * kFrameBlockRows); }

    // Call after output row y of `block` is complete.
    void RowDone(int block, int y) const
    {
        const int row = y - m_above;
        if (m_working && InsideBlock(block, row))
            CopyRow(row);
    }

    // Runs body(block) for every block in parallel, then writes back the rows at the blocks' ends.
    template <class Body>
    void Run(Body&& body) const
    {
        RunTasks([&](int begin, int end) {
            for (int block = begin; block != end; ++block)
                body(block);
        });
    }

    // The same with body(begin, end) once per task: the task computes the consecutive blocks begin ..
    // end - 1, in order, on one thread (so it may keep what one block read for the next).
    template <class Body>
    void RunTasks(Body&& body) const
    {
        const int count = BlockCount();
        tbb::parallel_for(tbb::blocked_range<int>(0, count, 1),
                          [&](const tbb::blocked_range<int>& blocks) { body(blocks.begin(), blocks.end()); });
        if (!m_working)
            return;
        for (int block = 0; block < count; ++block)
            for (int y = First(block); y < Last(block); ++y)
                if (!InsideBlock(block, y))
                    CopyRow(y);
    }

private:
    // Rows that only the block's own output rows read.
    bool InsideBlock(int block, int row) const
    {
        return row >= First(block) + m_below && row <= Last(block) - 1 - m_above;
    }

    void CopyRow(int row) const
    {
        const std::size_t offset = std::size_t(row) * std::size_t(m_width);
        std::memcpy(m_working + offset, m_result + offset, std::size_t(m_width) * sizeof(PixelValue));
    }

    const PixelValue* m_result;
    PixelValue* m_working;
    int m_width;
    int m_height;
    int m_above;
    int m_below;
};

} // namespace tessaro
