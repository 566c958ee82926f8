#pragma once
// IRolloutStyler: the look of the captions and frames of a rollout container (CRolloutContainer):
// its sizes, colours and the caption drawing. Shared and reference counted: a visual theme keeps
// one and every container takes its own reference. Sizes are for a window's DPI (pixels at 96
// dots per inch scaled by dpi / 96, integer arithmetic).
//
// Metric indices: 0 the caption height, 2 the frame line around a pane, 4 the indent of the
// caption text, 5 the gap between panes, 6 the inner margin around a pane's window, 7 the
// caption's corner; other indices answer 0. Colour indices: 0 the pane background, 1 the
// container background, 2 the frame line, 3 the accent.
#include "platform/dravune/RefCount.h"

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

namespace tessaro {

// The look of a rollout caption: sizes, colours and the caption drawing.
class IRolloutStyler : public virtual IRefCounterBase
{
public:
    // Metric by index (see above) for the DPI.
    virtual int GetMetric(int dpi, int index) const = 0;
    // Colour by index (see above).
    virtual QColor GetColor(int index) const = 0;
    // Draws the caption of a rollout of `window`: background into captionRect, the window's text
    // into textRect. emphasized marks the rollout under the mouse (the caption state 3, else 1).
    virtual void DrawCaption(const QWidget& window, QPainter& painter, const QRect& captionRect,
                             const QRect& textRect, bool emphasized) const = 0;
};

} // namespace tessaro
