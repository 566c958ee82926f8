#pragma once
// CDIBCreator: builds the 8-bit display image of a thermogram: a QImage::Format_Indexed8 of the
// thermogram's size whose pixels are palette indices and whose colour table is the palette.
//
// Index of a value v under the range [min, max]: floor((v - min) / (max - min) x LevelCount),
// clamped to 0 .. LevelCount - 1, so values below the range take the lowest colour and values
// above it the highest. Pixels holding the no-value marker (or NaN) take NorvalyPalette::
// NoValueIndex, whose colour is the same in every palette. A range of no width (a flat image) is
// widened by 0.5 on each side, so such an image shows the middle colour.
// The values are those measurements read: the result array, or computed values when it is not
// allocated. Rows are filled in parallel.
#include "platform/dravune/RefCount.h"

#include <QImage>

namespace tessaro {

class CThermo;
class PalScale;

class CDIBCreator : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    CDIBCreator() = default;

    // Writes the indices of `thermo` under the scale's range into `dib`; a `dib` that is not an
    // 8-bit image of the thermogram's size is replaced by a new one (with a grey colour table
    // until a palette is applied). Without a range from the scale the values' own range is used.
    // False when the thermogram is empty.
    bool CreateDIBCompositeSupport(QImage& dib, const CThermo& thermo, const PalScale& scale);

    // The colour table of the scale's palette (with the isotherms when it shows any).
    static void ApplyPalette(QImage& dib, const PalScale& scale);
    // Indices and colour table in one go.
    QImage CreateDisplayImage(const CThermo& thermo, const PalScale& scale);

    // The index mapping of one value, and of a whole thermogram under a given range.
    static int IndexOf(double value, double min, double max);
    static bool FillIndices(QImage& dib, const CThermo& thermo, double min, double max);
};

} // namespace tessaro
