#pragma once
// The library's own stylers: flat and ribbed splitter bars, the flat caption strip, and the rollout
// caption drawn in the platform's style, with the DPI-aware metrics and colours they share. A visual
// theme keeps one splitter and one rollout styler and hands out references to them (the stylers
// are shared, reference-counted objects).
//
// Sizes are given for a window's DPI (pixels at 96 dots per inch scaled by dpi / 96, integer
// arithmetic); colours follow the application palette, so they change with it.
#include "platform/ostrel/IRolloutStyler.h"
#include "platform/ostrel/ISplitterStyler.h"

#include <QColor>
#include <QRect>
#include <Qt>

class QPainter;
class QString;

namespace tessaro {

// The DPI-aware system metrics the frames and stylers use: 0 width of a vertical scroll bar,
// 1 height of a horizontal scroll bar, 2 caption height of a window, 3 caption height of a small
// (tool) window. Other indices answer 0.
int GetDpiSysMetric(int index, int dpi);

// The rollout metrics both rollout stylers give: 0 the caption height (system metric 3), 2 the
// frame line (dpi / 96), 4 the text indent (5 pixels at 96 DPI), 5 the gap between rollouts (8),
// 6 the inner margin (10), 7 the caption's corner (2); other indices 0.
int RolloutStylerMetric(int dpi, int index);
// The rollout colours both rollout stylers give: 0 and 1 the button face, 2 the button shadow,
// 3 the accent (the palette's highlight); other indices black.
QColor RolloutStylerColor(int index);

// A flat splitter bar: one plain area in the button colour, with a frame line of lineWidth pixels
// (at 96 DPI) on the sides that touch the panes.
class CSplitterStylerFlat : public ISplitterStyler, public IRefCounterT<>
{
public:
    explicit CSplitterStylerFlat(int lineWidth);
    int GetBarWidth(int dpi) const override;
    void DrawBar(QPainter& painter, const QRect& rect, Qt::Orientation orientation, int dpi) const override;

protected:
    int m_lineWidth;
};

// A flat splitter bar with a short ribbed grip in its middle.
class CSplitterStylerRibbed : public CSplitterStylerFlat
{
public:
    explicit CSplitterStylerRibbed(int lineWidth);
    void DrawBar(QPainter& painter, const QRect& rect, Qt::Orientation orientation, int dpi) const override;
};

// Draws a caption strip: background and text, flat, in the palette's colours. Caption style 0 is
// a plain strip; style 1 adds a line along the bottom.
class CCaptionStylerFlat
{
public:
    explicit CCaptionStylerFlat(int lineWidth);
    void SetCaptionStyle(int style) { m_style = style; }
    int GetCaptionStyle() const { return m_style; }

    // state 1: normal; 3: emphasized (hot); other values draw as normal.
    void DrawBackground(int dpi, QPainter& painter, const QRect& rect, int state) const;
    void DrawText(int dpi, QPainter& painter, const QString& text, const QRect& rect, int state) const;

private:
    int m_lineWidth;
    int m_style = 0;
};

// The rollout caption of the platform's own style: a tool-button panel drawn by the current QStyle.
class CRolloutStylerNative : public IRolloutStyler, public IRefCounterT<>
{
public:
    explicit CRolloutStylerNative(int lineWidth);
    int GetMetric(int dpi, int index) const override;
    QColor GetColor(int index) const override;
    void DrawCaption(const QWidget& window, QPainter& painter, const QRect& captionRect,
                     const QRect& textRect, bool emphasized) const override;

private:
    int m_lineWidth;
};

// The rollout look inside a dialog: the native caption with the caption text indented by `indent`
// and `gap` between the panes (pixels at 96 dots per inch).
class RolloutStylerInDialog : public CRolloutStylerNative
{
public:
    RolloutStylerInDialog(int indent, int gap) : CRolloutStylerNative(1), m_indent(indent), m_gap(gap) {}
    int GetMetric(int dpi, int index) const override;

private:
    int m_indent;
    int m_gap;
};

} // namespace tessaro
