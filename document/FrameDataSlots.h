#pragma once
// FrameDataSlots: the numbered per-frame data slots of the sequence over the image library's
// fixed slot array. Identifiers below CPreloadImage::DataSlotCount - 1 are the image's own
// slots (slot 1 holds a frame's pending collection changes); every other identifier (those from
// 101 up that the sequence hands out to probes and trends) lives in a table kept in the image's
// last slot. The data stay with the image and are released with it.
// User-interface thread only, as the sequence that calls it.
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/CPreloadImage.h"

namespace tessaro {

class FrameDataSlots
{
public:
    // The image slot that holds the table of the other identifiers.
    static constexpr int TableSlot = CPreloadImage::DataSlotCount - 1;

    // Stores the data (null clears); false for a negative slot.
    static bool SetData(CPreloadImage& image, int slot, CRefcountPtr<IRefCounterBase> data);
    // The data, or null.
    static CRefcountPtr<IRefCounterBase> GetData(const CPreloadImage& image, int slot);
    static void ClearData(CPreloadImage& image, int slot) { SetData(image, slot, nullptr); }
};

} // namespace tessaro
