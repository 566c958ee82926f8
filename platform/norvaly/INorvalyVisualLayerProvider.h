#pragma once
// INorvalyVisualLayerProvider: where the visual layer dialog reads and writes the settings that
// lay the visual picture over the infrared picture (the image's document supplies them).
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/CNorvalyVisualLayerInfo.h"

namespace tessaro {

class INorvalyVisualLayerProvider : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The current settings; true when there are settings to edit.
    virtual bool GetVisualLayerInfo(CNorvalyVisualLayerInfo& info) = 0;
    // The alignment of a visual picture that was never aligned (no offset, scale 1).
    virtual void GetDefaultAlignment(CNorvalyVisualLayerInfo& info) = 0;
    // Applies the settings (the picture is drawn with them at once).
    virtual void SetVisualLayerInfo(const CNorvalyVisualLayerInfo& info) = 0;
};

} // namespace tessaro
