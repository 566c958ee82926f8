// Outlined label text: the text colour inside, the outline colour all round it, in the place the
// rectangle gives.
#include "analysis/GraphicRepository.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessaro {
namespace {

constexpr QRgb Background = 0xFF808080;
constexpr QRgb Text = 0xFFFF0000;
constexpr QRgb Outline = 0xFF0000FF;

QImage DrawOutlined(const QRect& rect, const char* text, int outlineWidth)
{
    QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Background);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(16);
    painter.setFont(font);
    DrawStringOutlined(painter, rect, CString(text), QColor::fromRgb(Text), QColor::fromRgb(Outline),
                       outlineWidth);
    return image;
}

// The smallest rectangle of the pixels that differ from the background.
QRect Painted(const QImage& image)
{
    QRect painted;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != Background)
                painted = painted.united(QRect(x, y, 1, 1));
    return painted;
}

TEST(GraphicRepositoryTest, OutlinedTextHasTheOutlineColourAllRoundTheText)
{
    const QImage image = DrawOutlined(QRect(10, 5, 60, 30), "48", 2);
    int textPixels = 0;
    for (int y = 1; y + 1 < image.height(); ++y)
        for (int x = 1; x + 1 < image.width(); ++x) {
            if (image.pixel(x, y) != Text)
                continue;
            ++textPixels;
            // A neighbour of a text pixel is text or outline, never the background shining through.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    EXPECT_NE(image.pixel(x + dx, y + dy), Background) << x + dx << "," << y + dy;
        }
    EXPECT_GT(textPixels, 10);
    int outlinePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            outlinePixels += image.pixel(x, y) == Outline ? 1 : 0;
    EXPECT_GT(outlinePixels, 10);
}

TEST(GraphicRepositoryTest, OutlinedTextStartsAtTheRectangleAndIsCentredInItsHeight)
{
    const QRect rect(10, 5, 60, 30);
    const QRect painted = Painted(DrawOutlined(rect, "48", 2));
    ASSERT_FALSE(painted.isEmpty());
    // The outline reaches the rectangle's left edge, the text starting one outline width in.
    EXPECT_GE(painted.left(), rect.left() - 1);
    EXPECT_LE(painted.left(), rect.left() + 3);
    EXPECT_LE(std::abs((painted.top() - rect.top()) - (rect.bottom() - painted.bottom())), 6);
    EXPECT_TRUE(rect.adjusted(-2, -2, 2, 2).contains(painted));
}

TEST(GraphicRepositoryTest, NothingIsDrawnForEmptyTextOrAnEmptyRectangle)
{
    EXPECT_TRUE(Painted(DrawOutlined(QRect(10, 5, 60, 30), "", 2)).isEmpty());
    EXPECT_TRUE(Painted(DrawOutlined(QRect(10, 5, 0, 30), "48", 2)).isEmpty());
}

} // namespace
} // namespace tessaro
