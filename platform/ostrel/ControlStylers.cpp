/*
 * Supplies sizes for a given DPI and paints splitter bars, captions and rollout captions in the
 * colours of the current palette. The free functions hold the size and colour tables that the
 * rollout stylers answer from, and derived stylers change single values or add to the base
 * drawing. Palette and style are looked up at each call and not stored, so a theme change takes
 * effect at the next painting. Sizes use integer arithmetic based on 96 dpi, and fractions are cut
 * off.
 */
#include "platform/ostrel/ControlStylers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace tessaro {

namespace {

// Rounds down: 17 at 144 dpi is 25, and 1 at 72 dpi is 0, so callers that need at least a pixel
// must ensure it themselves.
int Scale(int pixelsAt96, int dpi)
{
    return pixelsAt96 * dpi / 96;
}

QPalette CurrentPalette()
{
    return QApplication::palette();
}

// The fallback serves both a missing style and a style that answers zero or less.
int StylePixelMetric(QStyle::PixelMetric metric, int fallback)
{
    const QStyle* style = QApplication::style();
    const int value = style ? style->pixelMetric(metric) : 0;
    return value > 0 ? value : fallback;
}

} // namespace

int GetDpiSysMetric(int index, int dpi)
{
    switch (index) {
    case 0:
    case 1:
        return Scale(StylePixelMetric(QStyle::PM_ScrollBarExtent, 17), dpi);
    case 2:
        return Scale(StylePixelMetric(QStyle::PM_TitleBarHeight, 23), dpi);
    // With the fallback of 23 this is 23 * 4 / 5 = 18, then 27 at 144 dpi. The fifths are cut
    // before scaling, so changing the order can shift the result by a pixel.
    case 3:
        // A tool window's caption is about four fifths of a normal one, as on the classic desktops.
        return Scale(StylePixelMetric(QStyle::PM_TitleBarHeight, 23) * 4 / 5, dpi);
    default:
        return 0;
    }
}

// These indexes are separate from those of GetDpiSysMetric: index 0 here asks for index 3 there.
// Indexes without a case, such as 1 and 3, give 0. At 120 dpi index 4 is 600 / 96 = 6 and index 5
// is 10.
int RolloutStylerMetric(int dpi, int index)
{
    switch (index) {
    case 0:
        return GetDpiSysMetric(3, dpi);
    case 2:
        return dpi / 96;
    case 4:
        return dpi * 5 / 96;
    case 5:
        return dpi * 8 / 96;
    case 6:
        return dpi * 10 / 96;
    case 7:
        return dpi * 2 / 96;
    default:
        return 0;
    }
}

// An index outside 0 to 3 gives black, not an invalid colour.
QColor RolloutStylerColor(int index)
{
    const QPalette palette = CurrentPalette();
    switch (index) {
    case 0:
    case 1:
        return palette.color(QPalette::Button);
    case 2:
        return palette.color(QPalette::Dark);
    case 3:
        return palette.color(QPalette::Highlight);
    default:
        return QColor(Qt::black);
    }
}

// --- splitters ---

CSplitterStylerFlat::CSplitterStylerFlat(int lineWidth) : m_lineWidth(std::max(0, lineWidth)) {}

// Core and edge lines are scaled separately, so that the edges match the line width DrawBar
// computes. With a line width of 1 at 144 dpi this gives 6 + 2 * 1 = 8, while scaling the sum 6 at
// once would give 9.
int CSplitterStylerFlat::GetBarWidth(int dpi) const
{
    return Scale(4, dpi) + 2 * Scale(m_lineWidth, dpi);
}

void CSplitterStylerFlat::DrawBar(QPainter& painter, const QRect& rect, Qt::Orientation orientation,
                                  int dpi) const
{
    const QPalette palette = CurrentPalette();
    painter.fillRect(rect, palette.color(QPalette::Button));
    const int line = Scale(m_lineWidth, dpi);
    // Reached with a line width of 0, or when a thin line scales down to nothing; the bar is then
    // just the plain fill.
    if (line <= 0)
        return;
    const QColor edge = palette.color(QPalette::Mid);
    if (orientation == Qt::Horizontal) {
        painter.fillRect(QRect(rect.left(), rect.top(), line, rect.height()), edge);
        painter.fillRect(QRect(rect.right() - line + 1, rect.top(), line, rect.height()), edge);
    } else {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), line), edge);
        painter.fillRect(QRect(rect.left(), rect.bottom() - line + 1, rect.width(), line), edge);
    }
}

CSplitterStylerRibbed::CSplitterStylerRibbed(int lineWidth) : CSplitterStylerFlat(lineWidth) {}

void CSplitterStylerRibbed::DrawBar(QPainter& painter, const QRect& rect, Qt::Orientation orientation,
                                    int dpi) const
{
    // The base drawing fills the whole rectangle, so it has to come before the ridges.
    CSplitterStylerFlat::DrawBar(painter, rect, orientation, dpi);
    // Five ridges, each a light and a dark line, across the middle of the bar.
    const QPalette palette = CurrentPalette();
    // A ridge is two pixels thick; a smaller step would make neighbours overlap.
    const int step = std::max(2, Scale(3, dpi));
    const int ridges = 5;
    // Leaves one pixel free at either end, and stays at least 1 on a very narrow bar.
    const int length = std::max(1, (orientation == Qt::Horizontal ? rect.width() : rect.height()) - 2);
    const QPoint centre = rect.center();
    for (int ridge = 0; ridge < ridges; ++ridge) {
        // Centres the group: ridges 0 to 4 sit at -2 to 2 steps, which is -6, -3, 0, 3 and 6
        // pixels at 96 dpi.
        const int offset = (ridge - ridges / 2) * step;
        if (orientation == Qt::Horizontal) {
            const int y = centre.y() + offset;
            painter.fillRect(QRect(rect.left() + 1, y, length, 1), palette.color(QPalette::Light));
            painter.fillRect(QRect(rect.left() + 1, y + 1, length, 1), palette.color(QPalette::Dark));
        } else {
            const int x = centre.x() + offset;
            painter.fillRect(QRect(x, rect.top() + 1, 1, length), palette.color(QPalette::Light));
            painter.fillRect(QRect(x + 1, rect.top() + 1, 1, length), palette.color(QPalette::Dark));
        }
    }
}

// --- captions ---

CCaptionStylerFlat::CCaptionStylerFlat(int lineWidth) : m_lineWidth(std::max(0, lineWidth)) {}

// State 3 gets the darker fill here and bold text in DrawText, so the two must keep testing the
// same value. The bottom line needs both m_style 1 and a positive line width.
void CCaptionStylerFlat::DrawBackground(int dpi, QPainter& painter, const QRect& rect, int state) const
{
    const QPalette palette = CurrentPalette();
    const QColor base = palette.color(QPalette::Button);
    painter.fillRect(rect, state == 3 ? base.darker(108) : base);
    if (m_style == 1 && m_lineWidth > 0) {
        const int line = Scale(m_lineWidth, dpi);
        painter.fillRect(QRect(rect.left(), rect.bottom() - line + 1, rect.width(), line),
                         palette.color(QPalette::Dark));
    }
}

void CCaptionStylerFlat::DrawText(int dpi, QPainter& painter, const QString& text, const QRect& rect,
                                  int state) const
{
    const QPalette palette = CurrentPalette();
    painter.save();
    QFont font = painter.font();
    // Set before the text is measured, since bold text is usually wider and would otherwise be
    // elided too late.
    font.setBold(state == 3);
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::ButtonText));
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, rect.width()));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
    (void)dpi; // the font is already the window's, scaled by Qt for its screen
}

// --- rollouts ---

CRolloutStylerNative::CRolloutStylerNative(int lineWidth) : m_lineWidth(std::max(0, lineWidth)) {}

int CRolloutStylerNative::GetMetric(int dpi, int index) const
{
    return RolloutStylerMetric(dpi, index);
}

// Replaces just indexes 4 and 5 with the dialog's own values, given for 96 dpi; the others come
// from the native styler.
int RolloutStylerInDialog::GetMetric(int dpi, int index) const
{
    switch (index) {
    case 4:
        return m_indent * dpi / 96;
    case 5:
        return m_gap * dpi / 96;
    default:
        return CRolloutStylerNative::GetMetric(dpi, index);
    }
}

QColor CRolloutStylerNative::GetColor(int index) const
{
    return RolloutStylerColor(index);
}

void CRolloutStylerNative::DrawCaption(const QWidget& window, QPainter& painter, const QRect& captionRect,
                                       const QRect& textRect, bool emphasized) const
{
    QStyleOptionButton option;
    option.initFrom(&window);
    option.rect = captionRect;
    option.state |= QStyle::State_Raised;
    // Emphasis is passed on as the mouse-over state, so its look is up to the window's style.
    if (emphasized)
        option.state |= QStyle::State_MouseOver;
    window.style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, &window);
    // Here m_lineWidth acts only as a switch: any positive value draws one pixel, whatever the
    // DPI.
    if (m_lineWidth > 0)
        painter.fillRect(QRect(captionRect.left(), captionRect.bottom(), captionRect.width(), 1),
                         RolloutStylerColor(2));
    painter.setPen(window.palette().color(QPalette::ButtonText));
    // The text is the window's title, shortened to textRect; a negative width counts as 0.
    const QString text = QFontMetrics(painter.font())
                             .elidedText(window.windowTitle(), Qt::ElideRight, std::max(0, textRect.width()));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace tessaro
