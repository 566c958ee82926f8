/*
 * Supplies the pens, colours and drawing helpers for analysis objects. The contour functions pass
 * through WithContourPen, which takes its width from GetContourPenWidth; CreateContourPen uses the
 * same width, so the hatched line covers the solid one exactly. Only the drawing mode is state;
 * the other functions depend on their arguments and the painter alone.
 */
#include "analysis/GraphicRepository.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace tessaro {

GraphicRepository& GraphicRepository::Instance()
{
    static GraphicRepository instance;
    return instance;
}

// Zoom below 1 counts as 1 and above 4 as 4. A resolution ratio of 1.5 at zoom 2.5 gives 3.75,
// rounded to 4 pixels.
int GraphicRepository::GetContourPenWidth(DpiSource dpi, double zoomRatio)
{
    // NaN would pass through std::clamp and has no defined result in lround; infinity is treated
    // as the standard zoom too.
    if (!std::isfinite(zoomRatio))
        zoomRatio = 1.0;
    const double width = dpi.GetRatio() * std::clamp(zoomRatio, 1.0, 4.0);
    return std::max(1, int(std::lround(width)));
}

QPen GraphicRepository::CreateSolidPen(int width, const QColor& color)
{
    // The width is at least 1 because Qt gives a pen of width 0 a special cosmetic meaning.
    QPen pen(color, std::max(1, width), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    return pen;
}

QPen GraphicRepository::CreateHatchedPen(int width, const QColor& color)
{
    QPen pen(color, std::max(1, width), Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt measures dashes in pen widths: at width 2 this is 6 pixels of line and 4 of gap. The flat
    // cap keeps dashes from growing into the gaps.
    pen.setDashPattern({3.0, 2.0});
    return pen;
}

GraphicRepository& GetGdiStyler()
{
    return GraphicRepository::Instance();
}

QColor GetObjectColor(bool state)
{
    // QColor::fromRgb ignores the alpha bits, so constants without an alpha byte still give opaque
    // colours.
    return QColor::fromRgb(state ? GraphicRepository::ObjectColor : GraphicRepository::ObjectColorNoState);
}

QColor GetOutlineColor()
{
    return QColor::fromRgb(GraphicRepository::OutlineColor);
}

QColor GetHalfToneColor()
{
    return BlendColor(Qt::white, Qt::black, 0.5);
}

QColor BlendColor(const QColor& first, const QColor& second, double factor)
{
    const auto mix = [factor](int a, int b) {
        // The clamp keeps channels valid for factors outside 0 to 1. White and black at 0.5 give
        // 127.5, truncated to 127.
        return std::clamp(int(a * factor + b * (1.0 - factor)), 0, 255);
    };
    return QColor(mix(first.red(), second.red()), mix(first.green(), second.green()),
                  mix(first.blue(), second.blue()));
}

QPen CreateContourPen(DpiSource dpi, double zoomRatio, bool state)
{
    return GraphicRepository::CreateHatchedPen(GraphicRepository::GetContourPenWidth(dpi, zoomRatio),
                                               GetObjectColor(state));
}

namespace {

// Runs `draw` with the solid contour pen selected, restoring the painter's pen afterwards.
template <class Draw>
void WithContourPen(QPainter& painter, DpiSource dpi, double zoomRatio, Draw draw)
{
    // Only the pen is saved, which is enough as long as `draw` changes no other painter state.
    const QPen previous = painter.pen();
    painter.setPen(GraphicRepository::CreateSolidPen(GraphicRepository::GetContourPenWidth(dpi, zoomRatio),
                                                     GetOutlineColor()));
    draw();
    painter.setPen(previous);
}

} // namespace

void DrawContourLine(QPainter& painter, QPoint from, QPoint to, double zoomRatio, DpiSource dpi)
{
    WithContourPen(painter, dpi, zoomRatio, [&] { painter.drawLine(from, to); });
}

void DrawContourPolyline(QPainter& painter, const std::vector<QPoint>& points, double zoomRatio,
                         DpiSource dpi)
{
    if (points.empty())
        return;
    WithContourPen(painter, dpi, zoomRatio, [&] { painter.drawPolyline(points.data(), int(points.size())); });
}

void DrawContourRectangle(QPainter& painter, DpiSource dpi, double zoomRatio, const QRect& rect)
{
    WithContourPen(painter, dpi, zoomRatio, [&] { painter.drawRect(rect); });
}

void DrawContourEllipse(QPainter& painter, DpiSource dpi, double zoomRatio, const QRect& rect)
{
    WithContourPen(painter, dpi, zoomRatio, [&] { painter.drawEllipse(rect); });
}

void DrawFocusLine(QPainter& painter, QPoint from, QPoint to, DpiSource dpi, bool highlighted)
{
    painter.save();
    const int width = std::max(1, dpi.Scale(highlighted ? 2 : 1));
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from, to);
    // White dots go over the solid black line, so black shows in the gaps and the line is visible
    // on any background.
    painter.setPen(QPen(Qt::white, width, Qt::DotLine, Qt::FlatCap));
    painter.drawLine(from, to);
    painter.restore();
}

void DrawStringOutlined(QPainter& painter, const QRect& rect, const CString& text, const QColor& textColor,
                        const QColor& outlineColor, int outlineWidth)
{
    if (text.IsEmpty() || rect.isEmpty())
        return;
    const QFontMetrics metrics(painter.font());
    // In a rectangle of height 20, a font of height 14 starts 3 pixels below the top. The left
    // edge moves in by outlineWidth to leave room for the outline.
    const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    const QPoint topLeft(rect.left() + outlineWidth, baseline - metrics.ascent());
    // The text is laid out once and drawn from the font engine's glyph cache: in the outline
    // colour at every whole-pixel offset within the outline width (a disc, as a round-joined
    // stroke of the glyph edges reaches), then in the text colour on top. A label costs a few
    // glyph copies instead of stroking and filling its outline as a path.
    QStaticText layout(QString::fromUtf8(text.GetString()));
    // Plain text keeps characters such as "<" from being read as markup.
    layout.setTextFormat(Qt::PlainText);
    // Prepared with the painter's own transform and font, so the repeated draws below can reuse
    // the layout.
    layout.prepare(painter.transform(), painter.font());
    painter.save();
    const int reach = std::max(0, outlineWidth);
    painter.setPen(outlineColor);
    // The centre is left out because the text itself goes there. A reach of 1 gives 4 copies, a
    // reach of 2 gives 12.
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= reach * reach)
                painter.drawStaticText(topLeft + QPoint(dx, dy), layout);
    painter.setPen(textColor);
    painter.drawStaticText(topLeft, layout);
    painter.restore();
}

} // namespace tessaro
