#pragma once
// GraphicRepository: the one drawing styler of the program and the colour and contour functions
// every analysis object shares, so that every object has the same contour look at every zoom and
// resolution. A contour is a solid line in the outline colour (black) under the object's hatched
// line in the object colour (light grey), so objects stay visible on light and dark palettes.
//
// Widths: the contour width is 1 pixel at 96 dpi and the standard zoom; it grows with the
// resolution and with the zoom over the standard zoom (up to four times), rounded.
// The styler instance exists from program start (a function-local static) and holds only the
// drawing mode. User-interface thread only.
#include "platform/dravune/DpiSource.h"
#include "platform/framework/CString.h"

#include <QColor>
#include <QPen>
#include <QPoint>
#include <QRect>

#include <vector>

class QPainter;

namespace tessaro {

class GraphicRepository
{
public:
    // Drawing modes: on screen, or into a metafile (vector output of reports).
    static constexpr int ModeScreen = 0;
    static constexpr int ModeMetafile = 2;
    // Printing and picture exports: vector output in which the thermal picture goes as a bitmap.
    static constexpr int ModePrint = 1;

    // Colours.
    static constexpr QRgb ObjectColor = 0xCCCCCC;        // text and hatched contour of every object
    static constexpr QRgb ObjectColorNoState = 0xFFFFFF; // dialogs without an object outside automation
    static constexpr QRgb OutlineColor = 0x000000;       // contours, text outlines, handle outlines
    static constexpr QRgb HalfToneColor = 0x7F7F7F;      // white and black blended at 0.5

    // The program's styler.
    static GraphicRepository& Instance();

    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    // Whether pictures are copied into vector output as bitmaps rather than painted into it.
    bool IsBitmapInMetafile() const { return m_mode == ModePrint; }

    // Width of contour pens for the resolution and the zoom over the standard zoom.
    static int GetContourPenWidth(DpiSource dpi, double zoomRatio);
    static QPen CreateSolidPen(int width, const QColor& color);
    // A pen whose line alternates the colour with gaps, drawn over a solid contour.
    static QPen CreateHatchedPen(int width, const QColor& color);

private:
    GraphicRepository() = default;
    int m_mode = ModeScreen;
};

// The styler (GraphicRepository::Instance).
GraphicRepository& GetGdiStyler();
// 0xCCCCCC for true, 0xFFFFFF for false (as opaque colours).
QColor GetObjectColor(bool state);
QColor GetOutlineColor();
QColor GetHalfToneColor();
// Blends two colours channel by channel: first x factor + second x (1 - factor), truncated.
QColor BlendColor(const QColor& first, const QColor& second, double factor);
// The hatched contour pen in the object colour.
QPen CreateContourPen(DpiSource dpi, double zoomRatio, bool state);
// Solid contours in the outline colour under the objects' own lines (the painter's brush fills
// rectangles and ellipses). The painter's pen is restored.
void DrawContourLine(QPainter& painter, QPoint from, QPoint to, double zoomRatio, DpiSource dpi);
void DrawContourPolyline(QPainter& painter, const std::vector<QPoint>& points, double zoomRatio,
                         DpiSource dpi);
void DrawContourRectangle(QPainter& painter, DpiSource dpi, double zoomRatio, const QRect& rect);
void DrawContourEllipse(QPainter& painter, DpiSource dpi, double zoomRatio, const QRect& rect);
// A dotted line joining two connected objects (view coordinates): black and white dots, wider
// when highlighted. The painter's state is restored.
void DrawFocusLine(QPainter& painter, QPoint from, QPoint to, DpiSource dpi, bool highlighted);
// Text drawn in `textColor` with an outline of `outlineWidth` pixels in `outlineColor`, left and
// vertically centred in `rect` (one line).
void DrawStringOutlined(QPainter& painter, const QRect& rect, const CString& text, const QColor& textColor,
                        const QColor& outlineColor, int outlineWidth);

} // namespace tessaro
