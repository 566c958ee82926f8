#pragma once
// The standard display zoom of an image: the factor at which an image of the given size is shown
// when nothing else decides. At a display scale of 1.0 an image whose longer side is at most
// StandardDisplayLength pixels is magnified by the largest whole factor that keeps that side within
// the length (so pixels stay square blocks); a larger image is reduced to that length. The result
// is then multiplied by the display scale (dpi / 96). Always positive.
#include <QSize>

namespace tessaro {

inline constexpr int StandardDisplayLength = 640;

double GetImageStandardZoom(const QSize& imageSize, double displayScale);

} // namespace tessaro
