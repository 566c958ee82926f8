#pragma once
// IDrawing: a window whose content is one drawing at a natural size (the preview pictures), which
// the exports render into pictures of any size.
#include <QRect>
#include <QSize>

class QPainter;

namespace tessaro {

class IDrawing
{
public:
    virtual ~IDrawing() = default;
    // The drawing's natural size in pixels (empty: nothing to draw).
    virtual QSize GetDrawingSize() const = 0;
    // Draws the drawing scaled into the rectangle.
    virtual void Draw(QPainter& painter, const QRect& rect) const = 0;
};

} // namespace tessaro
