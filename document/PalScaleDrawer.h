#pragma once
// PalScaleDrawer: paints a palette scale into a rectangle for pictures, prints and exports: the
// unit of the values at the top, the palette (with its isotherms) as a vertical bar from the
// lowest value (bottom) to the highest (top) in a thin frame, and evenly spaced value marks
// beside it, as the temperature-scale pane shows them. Sizes are given for 96 dots per inch and
// scaled by the drawer's resolution. User-interface thread only (it reads the scale).
#include "platform/dravune/DpiSource.h"

#include <QRect>

#include <utility>

class QPainter;

namespace tessaro {

class PalScale;

class PalScaleDrawer
{
public:
    // Value marks drawn beside the bar, both ends included.
    static constexpr int MarkCount = 5;

    PalScaleDrawer(const PalScale& scale, DpiSource dpi) : m_scale(scale), m_dpi(dpi) {}

    // The width (across the bar) a scale needs to show bar and value texts at `dpi`.
    static int GetGoodWidth(bool horizontal, DpiSource dpi);
    // The shortest and the longest useful length (along the bar) at `dpi`.
    static std::pair<int, int> GetNormalLength(bool horizontal, DpiSource dpi);

    void SetPalScaleRect(const QRect& rect) { m_rect = rect; }
    const QRect& GetPalScaleRect() const { return m_rect; }
    // Paints the scale into its rectangle; nothing for an empty rectangle or a scale without a
    // range. The painter's state is kept.
    void Draw(QPainter& painter) const;

private:
    const PalScale& m_scale;
    DpiSource m_dpi;
    QRect m_rect;
};

} // namespace tessaro
