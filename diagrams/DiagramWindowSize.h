#pragma once
// The size presets of diagram windows (client sizes at 96 dpi, scaled by the window's DPI) and the
// rule that names the largest preset a window's size holds.
#include "platform/dravune/DpiSource.h"

#include <QSize>

namespace tessaro {

inline constexpr int DiagramSizeSmall = 0;
inline constexpr int DiagramSizeMedium = 1;
inline constexpr int DiagramSizeLarge = 2;

// The client size of the size kind (0 small, 1 medium, 2 large; others are clamped) at the DPI
// of the source: value x dpi / 96 in integer arithmetic.
QSize GetDiagramWindowSizePreset(DpiSource dpi, int sizeKind);
// The size kind read from outside input: negative values become 0, values above 2 become 2.
int ClampDiagramSizeKind(int sizeKind);
// The first of 2, 1, 0 whose window size (the preset plus `frame`, the non-client extra) is not
// larger than `windowSize` in either direction; 0 when none fits.
int GetLargestFittingSizeKind(DpiSource dpi, const QSize& frame, const QSize& windowSize);

} // namespace tessaro
