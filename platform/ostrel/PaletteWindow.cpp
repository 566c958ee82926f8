/*
 * Paints a palette's colours as a strip inside a one-pixel frame and maps points of the strip back
 * to palette levels. Both SetPalette overloads end in a copy held by the widget, which paintEvent
 * turns into a small image and stretches over the strip. LevelAt and the painting share StripRect
 * and the same direction of levels, so they must change together.
 */
#include "platform/ostrel/PaletteWindow.h"

#include "platform/norvaly/NorvalyPaletteDefinition.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tessaro {

PaletteWindow::PaletteWindow(QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent), m_orientation(orientation)
{
    NorvalyPaletteDefinition definition;
    definition.DefaultInit();
    definition.BuildPalette(m_palette);
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PaletteWindow::~PaletteWindow() = default;

void PaletteWindow::SetPalette(const NorvalyPaletteDefinition& definition, bool redraw)
{
    NorvalyPalette palette;
    definition.BuildPalette(palette);
    SetPalette(palette, redraw);
}

void PaletteWindow::SetPalette(const NorvalyPalette& palette, bool redraw)
{
    m_palette = palette;
    if (redraw)
        repaint();
    else
        update();
}

void PaletteWindow::SetOrientation(Qt::Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    // The size hints depend on the orientation, so the parent's layout must ask for them again.
    updateGeometry();
    update();
}

QRect PaletteWindow::StripRect() const
{
    return rect().adjusted(1, 1, -1, -1);
}

int PaletteWindow::LevelAt(const QPoint& point) const
{
    const QRect strip = StripRect();
    if (strip.isEmpty() || !strip.contains(point))
        return -1;
    constexpr int levels = NorvalyPalette::LevelCount;
    // Each level covers an equal share of the strip; the low end is left (horizontal) or at the
    // bottom (vertical).
    const int along = m_orientation == Qt::Horizontal ? point.x() - strip.left() : strip.bottom() - point.y();
    const int length = m_orientation == Qt::Horizontal ? strip.width() : strip.height();
    // Multiplying before dividing keeps the precision: 79 pixels along a strip of 158 gives half
    // of the levels.
    return std::min(levels - 1, along * levels / length);
}

QSize PaletteWindow::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(160, 20) : QSize(24, 160);
}

QSize PaletteWindow::minimumSizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(32, 8) : QSize(8, 32);
}

void PaletteWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // This is the widget's own Qt palette, not m_palette; the colour stays visible as the frame.
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const QRect strip = StripRect();
    if (strip.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(strip, MakeRampImage(m_palette, m_orientation));
}

QImage PaletteWindow::MakeRampImage(const NorvalyPalette& palette, Qt::Orientation orientation)
{
    constexpr int levels = NorvalyPalette::LevelCount;
    const bool horizontal = orientation == Qt::Horizontal;
    QImage ramp(horizontal ? levels : 1, horizontal ? 1 : levels, QImage::Format_RGB32);
    for (int level = 0; level < levels; ++level) {
        const QRgb colour = palette.GetColor(level);
        // Image rows count from the top, so level 0 goes to the last row when vertical.
        if (horizontal)
            ramp.setPixel(level, 0, colour);
        else
            ramp.setPixel(0, levels - 1 - level, colour);
    }
    return ramp;
}

} // namespace tessaro
