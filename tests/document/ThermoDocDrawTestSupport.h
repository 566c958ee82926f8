#pragma once
// Fixtures of the drawing tests: a plain-colour visual picture,
// rendering into an offscreen image and pixel access without alpha.
#include "common/TestImages.h"
#include "document/ThermoPicture.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CVisualImage.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <functional>

namespace tessaro::test {

// A visual picture of the size filled with one colour.
inline std::shared_ptr<const CVisualImage> PlainVisual(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return CVisualImage::FromImage(image, false);
}

// The colour at a pixel without alpha.
inline QRgb Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// The expected blend of the drawing: weight 0..255 of the foreground.
inline QRgb Blend(QRgb foreground, QRgb background, int weight)
{
    const auto channel = [weight](int f, int b) { return (f * weight + b * (255 - weight) + 127) / 255; };
    return qRgb(channel(qRed(foreground), qRed(background)), channel(qGreen(foreground), qGreen(background)),
                channel(qBlue(foreground), qBlue(background))) &
           0xFFFFFF;
}

// A canvas of the size filled with a colour no palette uses here.
inline QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(1, 2, 3));
    return image;
}

inline constexpr QRgb CanvasColour = 0x010203;

} // namespace tessaro::test
