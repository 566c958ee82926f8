/*
 * Maps a thermogram's values to palette indices and attaches a colour table to the result.
 * CreateDisplayImage first settles the range and fills the indices through
 * CreateDIBCompositeSupport and FillIndices, then ApplyPalette swaps in the scale's colours.
 * Because colours live only in the table, a palette change alone needs no new index pass.
 */
#include "platform/norvaly/CDIBCreator.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/DisplayKernels.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/ParallelRows.h"

#include <vector>

namespace tessaro {

namespace {

struct IndexMapping
{
    double min;
    double factor;

    IndexMapping(double low, double high)
    {
        // The negated test also catches a reversed range. The new high builds on the lowered low,
        // so the width is 1: a flat range at 20 becomes 19.5 to 20.5, and the value 20 lands at
        // half of LevelCount.
        if (!(high > low)) {
            low -= 0.5;
            high = low + 1.0;
        }
        min = low;
        factor = NorvalyPalette::LevelCount / (high - low);
    }
};

QList<QRgb> GreyTable()
{
    return NorvalyPalette().ToColorTable();
}

} // namespace

int CDIBCreator::IndexOf(double value, double min, double max)
{
    const IndexMapping mapping(min, max);
    uchar index = 0;
    MapDisplayIndices(&value, &index, 1, mapping.min, mapping.factor);
    return index;
}

bool CDIBCreator::FillIndices(QImage& dib, const CThermo& thermo, double min, double max)
{
    const int width = thermo.GetWidth();
    const int height = thermo.GetHeight();
    if (width <= 0 || height <= 0)
        return false;
    if (dib.format() != QImage::Format_Indexed8 || dib.width() != width || dib.height() != height) {
        dib = QImage(width, height, QImage::Format_Indexed8);
        dib.setColorTable(GreyTable());
    }
    // Declared outside the branch because values may point into it until the last row is done. The
    // no-value fill covers any pixel that CalculateInto might leave unwritten.
    std::vector<PixelValue> computed;
    const PixelValue* values = thermo.GetResultArray();
    if (!values) {
        computed.resize(static_cast<size_t>(thermo.PixelCount()), PixelNoValue);
        thermo.CalculateInto(computed.data(), width, thermo.GetImageRect(), true);
        values = computed.data();
    }
    const IndexMapping mapping(min, max);
    uchar* bits = dib.bits(); // detaches once, before the rows are shared out
    // QImage pads each line to a multiple of 4 bytes, so the target steps by stride and the source
    // by width: 318 pixels take 320 bytes. Rows never overlap, which lets them be written in
    // parallel.
    const qsizetype stride = dib.bytesPerLine();
    ParallelForRows(0, height, [&](int y) {
        MapDisplayIndices(values + static_cast<std::ptrdiff_t>(y) * width, bits + y * stride, width,
                          mapping.min, mapping.factor);
    });
    return true;
}

bool CDIBCreator::CreateDIBCompositeSupport(QImage& dib, const CThermo& thermo, const PalScale& scale)
{
    double min = 0.0;
    double max = 0.0;
    // The values are scanned only when the scale gives no range; if that fails too, 0 to 100
    // stands in.
    if (!scale.GetRangeMinMax(min, max) && !thermo.CalculateMinMax(min, max, false)) {
        min = 0.0;
        max = 100.0;
    }
    return FillIndices(dib, thermo, min, max);
}

void CDIBCreator::ApplyPalette(QImage& dib, const PalScale& scale)
{
    NorvalyPalette palette;
    if (scale.GetPaletteDefinition().IsWithVisibleIsotherms())
        scale.GetEnhancedContrastPalette(palette);
    else
        scale.GetPalette(palette);
    dib.setColorTable(palette.ToColorTable());
}

QImage CDIBCreator::CreateDisplayImage(const CThermo& thermo, const PalScale& scale)
{
    QImage dib;
    if (!CreateDIBCompositeSupport(dib, thermo, scale))
        return QImage();
    ApplyPalette(dib, scale);
    return dib;
}

} // namespace tessaro
