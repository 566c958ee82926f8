#pragma once
// FilterWorkspace: the work buffers of the filter runs of one owner (a document, a probed
// snapshot). Every filter list of that owner is bound to it; the buffers keep their storage
// between runs, so steady-state runs do not allocate.
// Threads: not locked; two runs must never use one workspace at the same time.
#include "platform/norvaly/DefaultInitAllocator.h"
#include "platform/norvaly/PixelValue.h"

#include <QPoint>

#include <cstddef>
#include <vector>

namespace tessaro {

struct FilterWorkspace
{
    // Arrays of a frame's size start on a cache line (DefaultInitAllocator); they are sized with
    // explicit values.
    template <typename T>
    using FrameArray = std::vector<T, DefaultInitAllocator<T>>;

    FrameArray<double> workBuffer2;            // the memory filter's memory (a running sum: doubles)
    std::vector<PixelValue> objectPixelBuffer; // W x H: the pixels of the object being evaluated
    FrameArray<PixelValue> workBuffer1;        // scratch of most filters
    // Scratch of the line runs of the neighbourhood filters: the line's pixels, the frame indices
    // of the pixels a run computes (in the order it computes them) with their new values, and a
    // W x H mark per pixel that is all clear between runs.
    std::vector<QPoint> linePixels;
    std::vector<std::size_t> lineIndices;
    std::vector<PixelValue> lineValues;
    std::vector<unsigned char> lineMarks;
    // The frame size the memory in workBuffer2 was built for; the memory filter clears the memory
    // when frames of another size arrive.
    int memoryWidth = 0;
    int memoryHeight = 0;
    // The memory filter's memory while every value it holds is a pixel value (after a whole-frame
    // load, exchange or reset, or zeros when new): one float a pixel, the very values the doubles
    // would hold. memoryAsFrame says that this array, not workBuffer2, holds the memory.
    FrameArray<PixelValue> memoryFrame;
    bool memoryAsFrame = false;
};

} // namespace tessaro
