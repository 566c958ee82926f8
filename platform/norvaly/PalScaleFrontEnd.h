#pragma once
// PalScaleFrontEnd: the owner of the palette scale a user edits (through the temperature-scale
// dialog or the scale drawer), which it then copies into the pictures it governs.
// Reference counted; front ends listen to their own scale's events.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/PalScaleEventSink.h"

namespace tessaro {

class PalScale;

// What the user is about to do with a scale.
enum e_PalScaleUserAction : int
{
    PalScaleActionSetRange = 0, // set or drag the range limits
    PalScaleActionSetPalette = 1,
    PalScaleActionAutoRange = 2,
};

class PalScaleFrontEnd : public IRefCounterT<CRefCountMultiThreadModel>, public PalScaleEventSink
{
public:
    virtual PalScale& GetPalScale() = 0;
    // Tooltip of the scale: "min - max unit" of the shown range, empty without a range.
    virtual CString GetTooltipText();
    // True when the user may edit the scale's range and palette.
    virtual bool IsUserEditable() const = 0;
    // True when one scale stands for several images shown together.
    virtual bool IsSharedByImages() const = 0;
    // A host-specific notification (code, value); nothing by default.
    virtual void OnHostNotification(int code, int value) {}
    // A user's change of the scale begins / ends (flags: bit 0 palette, bit 1 range).
    virtual void BeginUserChange(int flags) {}
    virtual void EndUserChange(int flags, int cancelled) {}
    virtual void OnBeforeUserAction(e_PalScaleUserAction action) {}

    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override {}

protected:
    PalScaleFrontEnd() = default;
    ~PalScaleFrontEnd() override = default;
};

} // namespace tessaro
