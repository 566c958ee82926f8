/*
 * Holds the colours, font size and resolution for drawing, and turns 96 dpi sizes and point sizes
 * into pixels on each call. No scaled result is cached, so a new resolution applies from the next
 * query. The cursor colour is kept twice, in the colour table and as a ColorRef, and SetColor
 * updates both.
 */
#include "platform/dravune/CDiagramColorer.h"

#include <cmath>

namespace tessaro {

CDiagramColorer::CDiagramColorer(const DpiSource& dpi) : m_dpi(dpi)
{
    auto set = [this](DiagramColorRole role, QColor colour) { m_colors[std::size_t(role)] = colour; };
    set(DiagramColorRole::Background, QColor(0xF4, 0xF4, 0xF4));
    set(DiagramColorRole::Field, Qt::white);
    set(DiagramColorRole::Axis, QColor(0x40, 0x40, 0x40));
    set(DiagramColorRole::Grid, QColor(0xB8, 0xB8, 0xB8));
    set(DiagramColorRole::Text, Qt::black);
    set(DiagramColorRole::Cursor, ColorRefToQColor(m_cursorColor));
    set(DiagramColorRole::TableBackground, Qt::white);
    set(DiagramColorRole::TableText, Qt::black);
    set(DiagramColorRole::TableGrid, QColor(0xD0, 0xD0, 0xD0));
}

void CDiagramColorer::SetDpi(const DpiSource& dpi)
{
    m_dpi.dpi = dpi.dpi > 0 ? dpi.dpi : DpiSource::StandardDpi;
}

int CDiagramColorer::Scale(int pixels96) const
{
    const int scaled = m_dpi.Scale(pixels96);
    // Keeps thin lines from vanishing at low resolutions; zero and negative sizes pass through as
    // scaled.
    return pixels96 > 0 && scaled < 1 ? 1 : scaled;
}

double CDiagramColorer::ScaleF(double pixels96) const
{
    return pixels96 * m_dpi.GetRatio();
}

QColor CDiagramColorer::GetColor(DiagramColorRole role) const
{
    // A negative role becomes a huge unsigned index, so the single upper bound check covers it
    // too.
    const auto index = std::size_t(role);
    return index < m_colors.size() ? m_colors[index] : QColor(Qt::black);
}

QFont CDiagramColorer::GetFont() const
{
    // With 8 points at 96 dpi, 10.67 rounds to 11 pixels; the minimum of 1 matters because QFont
    // rejects a pixel size of zero.
    QFont font;
    // Pixel size from points at the colorer's resolution, so that renders at any resolution keep
    // the proportions of the screen drawing.
    font.setPixelSize(std::max(1, int(std::lround(m_fontPoints * m_dpi.dpi / 72.0))));
    return font;
}

void CDiagramColorer::SetColor(DiagramColorRole role, const QColor& colour)
{
    const auto index = std::size_t(role);
    if (index >= m_colors.size())
        return;
    m_colors[index] = colour;
    if (role == DiagramColorRole::Cursor)
        m_cursorColor = QColorToColorRef(colour);
}

void CDiagramColorer::SetFontPointSize(double points)
{
    if (std::isfinite(points) && points > 0.0)
        m_fontPoints = points;
}

} // namespace tessaro
