#pragma once
// ISplitterStyler: how the bar between two panes of a splitter looks. Shared and reference
// counted: a visual theme keeps one and every caller takes its own reference. Sizes are for a
// window's DPI (pixels at 96 dots per inch scaled by dpi / 96, integer arithmetic).
#include "platform/dravune/RefCount.h"

#include <QRect>
#include <Qt>

class QPainter;

namespace tessaro {

// Draws the bar between two panes of a splitter.
class ISplitterStyler : public virtual IRefCounterBase
{
public:
    // Width of the bar across its orientation.
    virtual int GetBarWidth(int dpi) const = 0;
    // Paints the bar into rect; orientation is that of the splitter (Qt::Horizontal: panes side by side).
    virtual void DrawBar(QPainter& painter, const QRect& rect, Qt::Orientation orientation,
                         int dpi) const = 0;
};

} // namespace tessaro
