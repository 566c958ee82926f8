/*
 * Paints a palette scale as a column: the unit on top, below it the palette bar with value texts
 * to its right. Draw works within the rectangle set beforehand and reads range, unit and palette
 * from the scale on each call. The size helpers are static, so space can be reserved before a
 * drawer exists.
 */
#include "document/PalScaleDrawer.h"

#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/ostrel/PaletteWindow.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

// Sizes at 96 dots per inch.
constexpr int kBarWidth = 16;
constexpr int kTextGap = 4;
constexpr int kTextWidth = 56;
constexpr int kFontPixels = 12;
constexpr int kShortestLength = 120;
constexpr int kLongestLength = 360;

// Temperatures are shown in the display unit with its precision, other values as plain numbers
// (the temperature-scale pane shows them the same way).
QString FormatValue(const PalScale& scale, double value, CString& unit)
{
    const TempUnitConv& converter = TempUnitConv::Instance();
    // A scale without a host counts as temperatures in the display unit.
    unit = scale.GetHost() ? scale.GetHost()->GetValueUnit() : converter.GetUnitSymbol();
    if (unit == converter.GetUnitSymbol())
        return converter.Format(value, -1, false).toQString();
    return QString::number(value, 'g', 6);
}

} // namespace

int PalScaleDrawer::GetGoodWidth(bool horizontal, DpiSource dpi)
{
    // At 96 dots per inch: 16 + 4 + 24 = 44 horizontal, 16 + 4 + 56 = 76 vertical.
    if (horizontal)
        return dpi.Scale(kBarWidth + kTextGap + 2 * kFontPixels);
    return dpi.Scale(kBarWidth + kTextGap + kTextWidth);
}

std::pair<int, int> PalScaleDrawer::GetNormalLength(bool /*horizontal*/, DpiSource dpi)
{
    return {dpi.Scale(kShortestLength), dpi.Scale(kLongestLength)};
}

void PalScaleDrawer::Draw(QPainter& painter) const
{
    double low = 0.0;
    double high = 0.0;
    if (m_rect.isEmpty() || !m_scale.GetRangeMinMax(low, high))
        return;
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(std::max(1, m_dpi.Scale(kFontPixels)));
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    const int textHeight = metrics.height();

    // Formatting comes before painting because it also yields the unit for the top row. A range of
    // 20 to 40 gives 20, 25, 30, 35 and 40.
    CString unit;
    std::vector<QString> marks;
    for (int i = 0; i < MarkCount; ++i)
        marks.push_back(FormatValue(m_scale, low + (high - low) * i / (MarkCount - 1), unit));

    painter.setPen(Qt::black);
    const QRect unitRect(m_rect.left(), m_rect.top(), m_rect.width(), textHeight);
    painter.drawText(unitRect, Qt::AlignLeft | Qt::AlignVCenter, unit.toQString());

    const int barWidth = std::max(1, m_dpi.Scale(kBarWidth));
    // Half a text height is kept free at both ends, because the end marks are centred on the bar's
    // ends.
    const int top = unitRect.bottom() + 1 + m_dpi.Scale(2) + textHeight / 2;
    const int bottom = m_rect.bottom() - textHeight / 2;
    // Too low for a bar: the unit stays painted, and the saved state must still be restored.
    if (bottom <= top) {
        painter.restore();
        return;
    }
    const QRect bar(m_rect.left(), top, barWidth, bottom - top + 1);
    NorvalyPalette palette;
    m_scale.GetEnhancedContrastPalette(palette);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(bar, PaletteWindow::MakeRampImage(palette, Qt::Vertical));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen outlines one pixel beyond the given size, hence the reduction.
    painter.drawRect(bar.adjusted(0, 0, -1, -1));

    // Mark i at its share of the bar, from the bottom (lowest value) up.
    const int textLeft = bar.right() + 1 + m_dpi.Scale(kTextGap);
    const int textWidth = std::max(1, m_rect.right() - textLeft + 1);
    for (int i = 0; i < MarkCount; ++i) {
        const int y = bottom - (bottom - top) * i / (MarkCount - 1);
        painter.drawText(QRect(textLeft, y - textHeight / 2, textWidth, textHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, marks[size_t(i)]);
    }
    painter.restore();
}

} // namespace tessaro
