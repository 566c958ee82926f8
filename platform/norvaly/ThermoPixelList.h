#pragma once
// Computing the values of a list of a thermogram's pixels in one go (defined beside the
// thermogram's own computations, whose kept tables of counts it shares).
#include "platform/norvaly/PixelValue.h"

#include <QPoint>

#include <vector>

namespace tessaro {

class CThermo;

// Writes each pixel's value to `array` (laid out like the image: index y * stride + x) and, with
// `copy`, there too; pixels outside the image are skipped. The values CThermo::CalculateInto gives
// those pixels without pixel info (the current parameters alone), with one setup for the list.
void CalculatePixelsInto(const CThermo& thermo, const std::vector<QPoint>& pixels, PixelValue* array,
                         int stride, PixelValue* copy = nullptr);

} // namespace tessaro
