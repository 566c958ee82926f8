#pragma once
// PalScaleEventSink: the listener interface of a palette scale's event source.
// Flags say what changed: bit 0 the palette (colours only: a display image needs a new colour
// table), bit 1 the range (a display image needs new indices), bit 2 the value unit, bit 3 the
// data behind the scale. 15 means everything. `sender` is whoever caused the change (a front
// end, a dialog) or null; listeners use it to skip changes they made themselves.
namespace tessaro {

class PalScale;

class PalScaleEventSink
{
public:
    enum ChangeFlags : unsigned
    {
        PaletteChanged = 0x1,
        RangeChanged = 0x2,
        UnitChanged = 0x4,
        DataChanged = 0x8,
        AllChanged = 0xF,
    };

    virtual void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) = 0;

protected:
    ~PalScaleEventSink() = default;
};

} // namespace tessaro
