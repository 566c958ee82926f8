// The frames' colour conversion against FFmpeg's own (libswscale set up for full-range BT.601 on
// both sides, 4:2:2), sample by sample within one step, over odd and even widths, the picture
// formats read directly and pictures that reach the ends of every channel. libswscale pairs the
// last pixel of an odd row with whatever follows it in memory; it is given that pixel twice.
#include "platform/brannet/Yuv422Conversion.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <QPainter>
#include <QRandomGenerator>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Three planes of a frame, their rows padded as FFmpeg pads them.
struct Frame
{
    Frame(int width, int height)
    {
        EXPECT_GE(av_image_alloc(data, linesize, width, height, AV_PIX_FMT_YUVJ422P, 32), 0);
    }
    ~Frame() { av_freep(&data[0]); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    Yuv422Planes Planes() const { return {data[0], data[1], data[2], linesize[0], linesize[1], linesize[2]}; }

    std::uint8_t* data[4] = {};
    int linesize[4] = {};
};

// What libswscale makes of the picture turned into Format_RGB32, its last column repeated where
// the width is odd. The frame is of that even width.
void ConvertWithSwscale(const QImage& picture, Frame& frame)
{
    QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    if (rgb.width() % 2 != 0) {
        QImage even(rgb.width() + 1, rgb.height(), QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            std::copy_n(reinterpret_cast<const quint32*>(rgb.constScanLine(y)), rgb.width(),
                        reinterpret_cast<quint32*>(even.scanLine(y)));
            even.setPixel(rgb.width(), y, rgb.pixel(rgb.width() - 1, y));
        }
        rgb = even;
    }
    const int width = rgb.width();
    const int height = rgb.height();
    std::unique_ptr<SwsContext, void (*)(SwsContext*)> context(
        sws_getContext(width, height, AV_PIX_FMT_RGB32, width, height, AV_PIX_FMT_YUVJ422P, SWS_POINT,
                       nullptr, nullptr, nullptr),
        sws_freeContext);
    ASSERT_TRUE(context);
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(context.get(), coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    const std::uint8_t* const source[] = {rgb.constBits()};
    const int stride[] = {int(rgb.bytesPerLine())};
    sws_scale(context.get(), source, stride, 0, height, frame.data, frame.linesize);
}

QImage Noise(int width, int height, QImage::Format format, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage picture(width, height, format);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 value = random.generate();
            row[x] = format == QImage::Format_ARGB32_Premultiplied ? quint32(qPremultiply(value)) : value;
        }
    }
    return picture;
}

// Saturated colours, black, white and greys side by side, a diagram's thin lines and text.
QImage Primaries(int width, int height, QImage::Format format)
{
    QImage picture(width, height, format);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const QColor colours[] = {Qt::red,  Qt::green,   Qt::blue,   Qt::black, Qt::white,
                              Qt::cyan, Qt::magenta, Qt::yellow, Qt::gray,  QColor(1, 254, 1)};
    const int band = std::max(1, width / 10);
    for (int k = 0; k < 10; ++k)
        painter.fillRect(k * band, 0, band, height / 2, colours[k]);
    painter.setPen(QPen(Qt::blue, 1));
    painter.drawLine(0, height - 1, width - 1, height / 2);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, height / 2, width, height / 2), QStringLiteral("25.3 °C"));
    return picture;
}

// The largest difference of two planes over their first width samples of each row.
int LargestDifference(const std::uint8_t* a, int strideA, const std::uint8_t* b, int strideB, int width,
                      int height)
{
    int largest = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            largest = std::max(largest, std::abs(int(a[y * strideA + x]) - int(b[y * strideB + x])));
    return largest;
}

TEST(Yuv422ConversionTest, EverySampleIsWithinOneStepOfSwscale)
{
    const QSize sizes[] = {{1, 1}, {2, 3}, {3, 2}, {17, 5}, {64, 8}, {301, 203}, {639, 7}, {640, 480}};
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                      QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888};
    quint32 seed = 1;
    for (const QSize size : sizes) {
        for (const QImage::Format format : formats) {
            for (const QImage& picture :
                 {Noise(size.width(), size.height(),
                        format == QImage::Format_RGB888 ? QImage::Format_RGB32 : format, seed++)
                      .convertToFormat(format),
                  Primaries(size.width(), size.height(), format)}) {
                Frame expected(size.width() + size.width() % 2, size.height());
                Frame actual(size.width(), size.height());
                ConvertWithSwscale(picture, expected);
                ConvertToYuv422(picture, size.width(), size.height(), actual.Planes());
                const int chromaWidth = (size.width() + 1) / 2;
                for (int plane = 0; plane < 3; ++plane) {
                    const int width = plane == 0 ? size.width() : chromaWidth;
                    EXPECT_LE(LargestDifference(expected.data[plane], expected.linesize[plane],
                                                actual.data[plane], actual.linesize[plane], width,
                                                size.height()),
                              1)
                        << "plane " << plane << ", " << size.width() << " x " << size.height() << ", format "
                        << int(format);
                }
            }
        }
    }
}

TEST(Yuv422ConversionTest, BlackWhiteAndGreysKeepTheFullRangeAndNoColour)
{
    const struct
    {
        QRgb colour;
        int y;
    } cases[] = {
        {qRgb(0, 0, 0), 0}, {qRgb(255, 255, 255), 255}, {qRgb(128, 128, 128), 128}, {qRgb(1, 1, 1), 1}};
    for (const auto& c : cases) {
        QImage picture(5, 2, QImage::Format_RGB32);
        picture.fill(c.colour);
        Frame frame(5, 2);
        ConvertToYuv422(picture, 5, 2, frame.Planes());
        for (int row = 0; row < 2; ++row) {
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(frame.data[0][row * frame.linesize[0] + x], c.y) << x;
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(frame.data[1][row * frame.linesize[1] + x], 128) << x;
                EXPECT_EQ(frame.data[2][row * frame.linesize[2] + x], 128) << x;
            }
        }
    }
}

TEST(Yuv422ConversionTest, TheLastPixelOfAnOddRowKeepsItsColour)
{
    // A frame of width 3 taken from a wider picture: blue, blue, red, then green beyond the
    // frame. The last colour sample is the red pixel's own, nothing of what follows it.
    QImage picture(6, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    for (int y = 0; y < 2; ++y) {
        picture.setPixel(0, y, qRgb(0, 0, 255));
        picture.setPixel(1, y, qRgb(0, 0, 255));
        picture.setPixel(2, y, qRgb(255, 0, 0));
    }
    Frame frame(3, 2);
    ConvertToYuv422(picture, 3, 2, frame.Planes());
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(frame.data[0][y * frame.linesize[0] + 2], 76);  // red's luma
        EXPECT_EQ(frame.data[1][y * frame.linesize[1] + 1], 85);  // 128 - 0.1687 * 255
        EXPECT_EQ(frame.data[2][y * frame.linesize[2] + 1], 255); // 128 + 0.5 * 255, cut
        EXPECT_EQ(frame.data[1][y * frame.linesize[1]], 255);     // the blue pair
        EXPECT_EQ(frame.data[2][y * frame.linesize[2]], 107);
    }
}

} // namespace
} // namespace tessaro
