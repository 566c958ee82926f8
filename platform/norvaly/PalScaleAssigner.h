#pragma once
// PalScaleAssigner: copies one palette scale's settings into another and fires one event on the
// target with the parts that changed.
// Range copy mode 0 copies the range type and the custom limits, so the target computes its
// range from its own host; mode 1 copies the range the source shows, so the target shows exactly
// the source's range (a picture governed by a front end).
namespace tessaro {

class PalScale;

class PalScaleAssigner
{
public:
    explicit PalScaleAssigner(int rangeCopyMode = 1) : m_rangeCopyMode(rangeCopyMode) {}

    // Copies the palette definition parts of `mask` (copyPalette) and the range (copyRange);
    // answers the event flags fired on the target (0 when nothing changed).
    unsigned Assign(PalScale& target, const PalScale& source, bool copyPalette, bool copyRange,
                    const void* sender, unsigned mask) const;

private:
    int m_rangeCopyMode;
};

} // namespace tessaro
