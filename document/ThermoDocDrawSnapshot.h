#pragma once
// ThermoDocDrawSnapshot: a copy of everything painting a document's picture needs (the display
// image with its palette, the view transform, the visual picture and its layer settings, the
// working values the alarm blends test, the frames of a composed image, resolution and drawing
// options), and the routine that paints it.
//
// Threads: Capture and FromPicture read the document or picture and run on the user-interface
// thread only. A finished snapshot shares nothing mutable with the document (QImage data is
// implicitly shared and copied on write), so Render, RenderToImage and RenderFitted may run on
// any thread, also while the document moves on; several threads may render one snapshot at once.
//
// What is painted (view coordinates: the zoomed image plane, the image's top-left at the
// transform's offset):
// - the infrared picture, plainly or fused with the visual picture (below);
// - with OptionFramesAndGrid: the outlines of the filled parts of a composed image that still
//   has empty parts, and the pixel grid at zooms of 500 % and more that are whole multiples of
//   100 %.
// Fusion is used unless OptionNoFusion is set, there is no visual picture, the layer settings
// are not set, or they ask for nothing (no alarm range, opacity 255, no MSX detail). Fusion
// paints the visual picture (when the infrared one is not opaque or an alarm range is set) and
// blends the infrared picture, or the alarm colours, over it with the opacity as weight where
// the alarm range admits the pixel's value.
#include "platform/dravune/ImageTransform.h"
#include "platform/norvaly/CNorvalyVisualLayerInfo.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

class QPainter;

namespace tessaro {

class ThermoDoc;
class ThermoPicture;

class ThermoDocDrawSnapshot
{
public:
    // Bits of the drawing options.
    static constexpr int OptionHandles = 1;       // grip handles of selected objects
    static constexpr int OptionFramesAndGrid = 2; // composite frames and the pixel grid
    static constexpr int OptionNoFusion = 8;      // paint the infrared picture alone
    static constexpr int OptionObjectFlag = 16;   // handed to every object's drawing

    // Colours of the drawing.
    static constexpr QRgb FusionBackground = 0xFFFFFFFF;
    static constexpr QRgb CompositeFrameColor = 0xFF00FF00;
    static constexpr QRgb PixelGridColor = 0xFFE5E5E5;
    // The colour of an alarm range: `upper` for the part above the upper limit (types 1 and 3)
    // or inside the limits (type 4), else the part below the lower limit (types 2 and 3).
    static QRgb AlarmRangeTypeToColor(int alarmType, bool upper);

    ThermoDocDrawSnapshot() = default;

    // The document's current picture through its view transform (or through `transform`).
    static ThermoDocDrawSnapshot Capture(ThermoDoc& document, int dpi, int options);
    static ThermoDocDrawSnapshot Capture(ThermoDoc& document, const ImageTransform& transform, int dpi,
                                         int options);
    // A picture outside a document; `layerInfo` null means the layer settings are not set. The
    // visual picture is the one stored with the picture's thermogram.
    static ThermoDocDrawSnapshot FromPicture(ThermoPicture& picture, const ImageTransform& transform,
                                             const CNorvalyVisualLayerInfo* layerInfo, int dpi, int options);

    bool IsEmpty() const { return m_display.isNull(); }
    const ImageTransform& GetTransform() const { return m_transform; }
    int GetDpi() const { return m_dpi; }
    int GetOptions() const { return m_options; }
    // Whether painting fuses with the visual picture.
    bool IsFused() const { return m_fused; }
    // The image rectangle in view coordinates.
    QRect GetImageViewRect() const;

    // Paints the part under `update` (view coordinates) with `painter` mapping view coordinates
    // to its device. Leaves the area outside the image untouched.
    void Render(QPainter& painter, const QRect& update) const;
    // The view area [scroll, scroll + size) as a new ARGB32 image over `background`.
    QImage RenderToImage(const QSize& size, const QPoint& scroll, const QColor& background) const;
    // The whole image scaled to fit `size` at its aspect ratio, centred over `background`.
    QImage RenderFitted(const QSize& size, const QColor& background) const;
    // Paints the whole image fitted into `target` (painter coordinates) at its aspect ratio.
    void RenderFittedInto(QPainter& painter, const QRect& target) const;

    // The transform that fits `source`'s oriented image into `target` at its aspect ratio, and
    // the top-left of the fitted rectangle. Nothing happens for an empty target.
    static void FitTransform(const ImageTransform& source, const QRect& target, ImageTransform& out,
                             QPoint& origin);

private:
    void RenderPlain(QPainter& painter, const QRect& update) const;
    void RenderFused(QPainter& painter, const QRect& update) const;
    void RenderFrames(QPainter& painter) const;
    void RenderGrid(QPainter& painter, const QRect& update) const;
    double ValueAt(int x, int y) const;

    QImage m_display; // 8-bit indices with the palette as colour table
    QSize m_imageSize;
    ImageTransform m_transform;
    bool m_fused = false;
    CNorvalyVisualLayerInfo m_layer;
    QImage m_visual;
    // W x H working values, read-only once captured; only for alarm blends.
    std::shared_ptr<const std::vector<double>> m_values;
    std::vector<QRect> m_frameRects; // image rectangles of outlined composite parts
    int m_dpi = 96;
    int m_options = 0;
};

} // namespace tessaro
