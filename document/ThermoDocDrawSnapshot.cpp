/*
 * Renders a thermal picture from a copy of what painting needs: display image, view transform,
 * layer settings and, where wanted, visual picture and pixel values. Capture and FromPicture fill
 * the snapshot, and the const Render methods work from it without going back to the document.
 * Render takes the plain path, which draws the display image through the transform, or the fused
 * path, which mixes infrared and visual pictures in a buffer, and then adds frames and grid. The
 * fitted variants run the same Render on a copy with another scale.
 */
#include "document/ThermoDocDrawSnapshot.h"

#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoPicture.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CVisualImage.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ParallelRows.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessaro {

namespace {

// Blends the foreground over the background with weight 0..255 (0 keeps the background).
inline QRgb Merge(QRgb foreground, QRgb background, int weight)
{
    // The two weights add up to 255, and the 127 rounds to the nearest value. Foreground 200 over
    // background 100 with weight 128 gives (25600 + 12700 + 127) / 255 = 150; weight 255 gives the
    // foreground exactly.
    const int rest = 255 - weight;
    const int r = (qRed(foreground) * weight + qRed(background) * rest + 127) / 255;
    const int g = (qGreen(foreground) * weight + qGreen(background) * rest + 127) / 255;
    const int b = (qBlue(foreground) * weight + qBlue(background) * rest + 127) / 255;
    return qRgb(r, g, b);
}

inline bool AboveUpper(double value, const CNorvalyVisualLayerInfo& layer)
{
    return value > layer.upperLimit;
}

inline bool BelowLower(double value, const CNorvalyVisualLayerInfo& layer)
{
    return value < layer.lowerLimit;
}

inline bool InsideLimits(double value, const CNorvalyVisualLayerInfo& layer)
{
    // Both limits count as inside, while AboveUpper and BelowLower are strict: with limits 20 and
    // 40 a value of exactly 40 is inside and not outside.
    return value >= layer.lowerLimit && value <= layer.upperLimit;
}

// Whether a value lies in the alarm range of the type.
inline bool InAlarm(double value, const CNorvalyVisualLayerInfo& layer)
{
    // Tested before the comparisons, so that a pixel without a value raises no alarm, whatever
    // number stands for NoValue.
    if (IsNoValue(value) || std::isnan(value))
        return false;
    switch (layer.alarmRangeType) {
    case NorvalyAlarmAbove:
        return AboveUpper(value, layer);
    case NorvalyAlarmBelow:
        return BelowLower(value, layer);
    case NorvalyAlarmOutside:
        return BelowLower(value, layer) || AboveUpper(value, layer);
    case NorvalyAlarmInside:
        return InsideLimits(value, layer);
    default:
        return false;
    }
}

// Adds the visual picture's edge detail (luminance minus its 3 x 3 mean) times `amount` to the
// infrared picture; both images have the same size.
void AddVisualDetail(QImage& infrared, const QImage& visual, double amount)
{
    const int width = infrared.width();
    const int height = infrared.height();
    // Gathered from the visual picture beforehand, so the parallel rows below only read it and
    // each writes its own infrared line. The order in which rows run therefore does not matter.
    std::vector<int> luminance(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(visual.constScanLine(y));
        for (int x = 0; x < width; ++x)
            luminance[std::size_t(y) * width + x] = qGray(line[x]);
    }
    ParallelForRows(0, height, [&](int y) {
        QRgb* line = reinterpret_cast<QRgb*>(infrared.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= height)
                    continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx;
                    if (xx < 0 || xx >= width)
                        continue;
                    sum += luminance[std::size_t(yy) * width + xx];
                    ++count;
                }
            }
            // Neighbours beyond the border were left out, so a corner averages 4 pixels and a
            // border pixel 6 instead of 9. A luminance of 200 over a mean of 180 is a detail of
            // 20; with amount 0.5 each channel gains 10 and is clamped to 0..255.
            const double detail = luminance[std::size_t(y) * width + x] - double(sum) / count;
            const int add = int(std::lround(detail * amount));
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + add, 0, 255), std::clamp(qGreen(pixel) + add, 0, 255),
                           std::clamp(qBlue(pixel) + add, 0, 255));
        }
    });
}

// Parts of at least this many pixels are painted from the 8-bit picture itself: their 32-bit copy
// would hold four bytes per pixel beside the picture's one while it is painted (the whole of a
// large image fitted into a small window), more than the image's own values. The painter then
// reads the pixels it samples through the colour table. Smaller parts, and a colour table with
// transparent colours (which the copy makes opaque), are painted from a 32-bit copy, which the
// painter scales on its fast path.
constexpr qint64 PartPaintedWithoutCopy = qint64(2048) * 2048;

// Paints the `source` part of the 8-bit picture through the transform, pixels as sharp blocks.
void PaintInfrared(QPainter& painter, const QImage& display, const ImageTransform& transform,
                   const QRect& source)
{
    if (source.isEmpty() || display.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The `true` combines this with the painter's present transform, so a shift set by the caller,
    // such as toBuffer in RenderFused, is applied after the step from image to view.
    painter.setTransform(transform.ToQTransform(), true);
    // The product is taken in 64 bits so that it cannot overflow an int. A part of 2048 x 2047
    // pixels still takes the copy, and then only that part is converted, not the whole picture.
    if (qint64(source.width()) * source.height() >= PartPaintedWithoutCopy && !display.hasAlphaChannel())
        painter.drawImage(QRectF(source), display, QRectF(source));
    else
        painter.drawImage(QRectF(source), display.copy(source).convertToFormat(QImage::Format_RGB32));
    painter.restore();
}

// Paints the visual picture placed by the layer settings (in infrared pixel coordinates).
void PaintVisual(QPainter& painter, const QImage& visual, const ImageTransform& transform,
                 const CNorvalyVisualLayerInfo& layer)
{
    // A zero, negative, infinite or NaN scale could not place the picture, so 1 is used instead.
    const double scale = (std::isfinite(layer.scale) && layer.scale > 0.0) ? layer.scale : 1.0;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Applied from left to right: scale, offset, view transform. With scale 0.5 and offset 10,
    // visual column 100 lands on infrared column 60.
    painter.setTransform(QTransform::fromScale(scale, scale) *
                             QTransform::fromTranslate(layer.offsetX, layer.offsetY) *
                             transform.ToQTransform(),
                         true);
    painter.drawImage(QPointF(0, 0), visual);
    painter.restore();
}

} // namespace

QRgb ThermoDocDrawSnapshot::AlarmRangeTypeToColor(int alarmType, bool upper)
{
    // An inside alarm has no lower part, so its single colour, yellow, is handed out as the upper
    // one. For the other types red marks values above the range and blue those below.
    if (upper)
        return alarmType == NorvalyAlarmInside ? qRgb(255, 255, 0) : qRgb(255, 0, 0);
    return qRgb(0, 0, 255);
}

ThermoDocDrawSnapshot ThermoDocDrawSnapshot::Capture(ThermoDoc& document, int dpi, int options)
{
    return Capture(document, ThermoDocZoom::Of(document).GetImageTransform(), dpi, options);
}

ThermoDocDrawSnapshot ThermoDocDrawSnapshot::Capture(ThermoDoc& document, const ImageTransform& transform,
                                                     int dpi, int options)
{
    ThermoPicture* picture = document.GetPicture();
    if (!picture)
        return ThermoDocDrawSnapshot();
    CNorvalyVisualLayerInfo layer;
    const bool layerSet = document.GetVisualLayerInfo(layer);
    // A null layer pointer rules out fusion in FromPicture, even when the thermogram has a visual
    // picture.
    return FromPicture(*picture, transform, layerSet ? &layer : nullptr, dpi, options);
}

ThermoDocDrawSnapshot ThermoDocDrawSnapshot::FromPicture(ThermoPicture& picture,
                                                         const ImageTransform& transform,
                                                         const CNorvalyVisualLayerInfo* layerInfo, int dpi,
                                                         int options)
{
    ThermoDocDrawSnapshot snapshot;
    snapshot.m_transform = transform;
    snapshot.m_dpi = dpi > 0 ? dpi : 96;
    snapshot.m_options = options;
    // Transform, dpi and options are already set here, so an empty picture still gives a snapshot
    // with the caller's settings.
    if (picture.IsEmpty())
        return snapshot;
    CThermo* thermo = picture.GetThermo();
    snapshot.m_display = picture.GetDisplayImage();
    snapshot.m_imageSize = QSize(thermo->GetWidth(), thermo->GetHeight());

    if (layerInfo)
        snapshot.m_layer = *layerInfo;
    if (const auto& visual = thermo->GetVisualImage(); visual && !(options & OptionNoFusion))
        snapshot.m_visual = visual->GetImage();
    // Opaque infrared without alarm and edge detail would cover the visual picture completely, so
    // the plain path can do the work. The negated comparison also counts a NaN msxAmount as no
    // detail.
    const bool asksNothing = snapshot.m_layer.alarmRangeType == NorvalyAlarmNone &&
                             snapshot.m_layer.opacity == 255 && !(snapshot.m_layer.msxAmount > 0.0);
    snapshot.m_fused =
        !(options & OptionNoFusion) && !snapshot.m_visual.isNull() && layerInfo && !asksNothing;
    // The fused path is what reads the visual picture, so an unfused snapshot need not hold on to
    // its pixels.
    if (!snapshot.m_fused)
        snapshot.m_visual = QImage();

    // Values are needed for the alarm tests alone, which read them through ValueAt. An existing
    // result array is converted; without one the values are calculated for the whole image. Copies
    // of the snapshot share the one array.
    if (snapshot.m_fused && snapshot.m_layer.alarmRangeType != NorvalyAlarmNone) {
        const std::size_t count = std::size_t(thermo->PixelCount());
        auto values = std::make_shared<std::vector<double>>();
        values->resize(count);
        if (const PixelValue* result = std::as_const(*thermo).GetResultArray())
            PixelsToDoubles(result, count, values->data());
        else
            thermo->Calculate(values->data(), thermo->GetImageRect());
        snapshot.m_values = std::move(values);
    }

    if (options & OptionFramesAndGrid) {
        const CompositeThermo composite(*thermo);
        const auto& parts = composite.Images();
        // A part is filled when it holds an image; frames show while some part is still empty.
        const bool someEmpty = std::any_of(parts.begin(), parts.end(),
                                           [](const ThermoLayout& part) { return !part.GetImage(); });
        // Frames need two images and a gap: a layout with every part filled gets none, and neither
        // do the empty parts themselves.
        if (composite.GetImageCount() >= 2 && someEmpty)
            for (const ThermoLayout& part : parts)
                if (part.GetImage())
                    snapshot.m_frameRects.push_back(part.GetThermoImageRect());
    }
    return snapshot;
}

QRect ThermoDocDrawSnapshot::GetImageViewRect() const
{
    return m_transform.Image2View(QRect(QPoint(0, 0), m_imageSize), ImageTransform::ModeAll);
}

double ThermoDocDrawSnapshot::ValueAt(int x, int y) const
{
    // Missing values, or fewer than the image has pixels, read as NoValue, which the alarm tests
    // reject.
    if (!m_values || m_values->size() < std::size_t(m_imageSize.width()) * std::size_t(m_imageSize.height()))
        return NoValue;
    // Rounding can put the centre of a buffer pixel just outside the image, so it reads the
    // nearest border pixel. Values lie row by row: in an image 320 wide, x 5 and y 2 is entry 645.
    x = std::clamp(x, 0, m_imageSize.width() - 1);
    y = std::clamp(y, 0, m_imageSize.height() - 1);
    return (*m_values)[std::size_t(y) * std::size_t(m_imageSize.width()) + std::size_t(x)];
}

void ThermoDocDrawSnapshot::Render(QPainter& painter, const QRect& update) const
{
    if (IsEmpty())
        return;
    if (m_fused)
        RenderFused(painter, update);
    else
        RenderPlain(painter, update);
    // Drawn last, so that frames and grid lie over either kind of picture.
    if (m_options & OptionFramesAndGrid) {
        RenderFrames(painter);
        RenderGrid(painter, update);
    }
}

void ThermoDocDrawSnapshot::RenderPlain(QPainter& painter, const QRect& update) const
{
    // Only the part under the update rectangle, with a margin against rounding.
    const QRect source = m_transform.View2Image(update, ImageTransform::ModeAll).adjusted(-2, -2, 2, 2) &
                         QRect(QPoint(0, 0), m_imageSize);
    PaintInfrared(painter, m_display, m_transform, source);
}

void ThermoDocDrawSnapshot::RenderFused(QPainter& painter, const QRect& update) const
{
    // The buffers below cover only the visible part of the image, so their size is bounded by the
    // update rectangle however far the view is zoomed in.
    const QRect clip = update.normalized() & GetImageViewRect();
    if (clip.isEmpty())
        return;
    const QRect source = m_transform.View2Image(clip, ImageTransform::ModeAll).adjusted(-2, -2, 2, 2) &
                         QRect(QPoint(0, 0), m_imageSize);
    const QTransform toBuffer = QTransform::fromTranslate(-clip.left(), -clip.top());

    // The buffer: background, then the visual picture when it shows through.
    QImage buffer(clip.size(), QImage::Format_RGB32);
    buffer.fill(FusionBackground);
    // Without alarm and with opacity 255 the infrared layer replaces every buffer pixel, so
    // painting the visual picture underneath would be wasted.
    const bool showVisual = m_layer.alarmRangeType != NorvalyAlarmNone || m_layer.opacity < 255;
    if (showVisual) {
        // The blocks here and below end each painter before the pixels of its image are accessed
        // directly.
        QPainter bufferPainter(&buffer);
        bufferPainter.setTransform(toBuffer);
        PaintVisual(bufferPainter, m_visual, m_transform, m_layer);
    }

    // The infrared layer, with the visual edge detail when asked.
    QImage infrared(clip.size(), QImage::Format_RGB32);
    infrared.fill(FusionBackground);
    {
        QPainter infraredPainter(&infrared);
        infraredPainter.setTransform(toBuffer);
        PaintInfrared(infraredPainter, m_display, m_transform, source);
    }
    if (m_layer.msxAmount > 0.0 && std::isfinite(m_layer.msxAmount)) {
        // Painted at buffer size, so that it matches the infrared layer pixel for pixel. The
        // buffer cannot serve for this, as it holds plain background when showVisual is false.
        QImage visual(clip.size(), QImage::Format_RGB32);
        visual.fill(FusionBackground);
        {
            QPainter visualPainter(&visual);
            visualPainter.setTransform(toBuffer);
            PaintVisual(visualPainter, m_visual, m_transform, m_layer);
        }
        AddVisualDetail(infrared, visual, m_layer.msxAmount);
    }

    // Buffer pixel centre -> image pixel, for the per-pixel alarm tests.
    const QTransform bufferToImage = (m_transform.ToQTransform() * toBuffer).inverted();
    const int opacity = m_layer.opacity;
    const int alarmType = m_layer.alarmRangeType;
    const bool colourMode = m_layer.alarmColorMode != 0;
    const QRgb upperColour = AlarmRangeTypeToColor(alarmType, true);
    const QRgb lowerColour = AlarmRangeTypeToColor(alarmType, false);
    const int width = clip.width();

    ParallelForRows(0, clip.height(), [&](int row) {
        QRgb* out = reinterpret_cast<QRgb*>(buffer.scanLine(row));
        const QRgb* ir = reinterpret_cast<const QRgb*>(infrared.constScanLine(row));
        for (int column = 0; column < width; ++column) {
            if (alarmType == NorvalyAlarmNone) {
                // `out` holds the background layer at this point: opacity 0 leaves it alone and
                // 255 shows infrared only.
                out[column] = Merge(ir[column], out[column], opacity);
                continue;
            }
            // The half steps to the pixel centre. At 400 % without offsets, column 6 gives 6.5 / 4
            // = 1.625 and so image column 1.
            const QPointF image = bufferToImage.map(QPointF(column + 0.5, row + 0.5));
            const double value = ValueAt(int(std::floor(image.x())), int(std::floor(image.y())));
            // Without colour mode the alarm works as a mask: infrared is blended in only where the
            // value is in alarm, and the visual picture stays elsewhere.
            if (!colourMode) {
                if (InAlarm(value, m_layer))
                    out[column] = Merge(ir[column], out[column], opacity);
                continue;
            }
            if (IsNoValue(value) || std::isnan(value))
                continue;
            // Colour mode blends in a flat alarm colour instead of the infrared pixel. For the
            // outside type with limits 20 and 40, 45 is tinted red, 10 blue and 30 keeps the
            // visual picture; for the inside type 30 is tinted yellow.
            const bool upperPart = ((alarmType == NorvalyAlarmAbove || alarmType == NorvalyAlarmOutside) &&
                                    AboveUpper(value, m_layer)) ||
                                   (alarmType == NorvalyAlarmInside && InsideLimits(value, m_layer));
            const bool lowerPart = (alarmType == NorvalyAlarmBelow || alarmType == NorvalyAlarmOutside) &&
                                   BelowLower(value, m_layer);
            // Both parts can hold only for the outside type with the lower limit above the upper
            // one: with lower 40 and upper 20, a value of 30 is beyond both. The upper colour then
            // wins.
            if (upperPart)
                out[column] = Merge(upperColour, out[column], opacity);
            else if (lowerPart)
                out[column] = Merge(lowerColour, out[column], opacity);
        }
    });
    // Placing the buffer at the clip's corner undoes the toBuffer shift and returns to view
    // coordinates.
    painter.drawImage(clip.topLeft(), buffer);
}

void ThermoDocDrawSnapshot::RenderFrames(QPainter& painter) const
{
    if (m_frameRects.empty())
        return;
    // Gives 3 pixels at 96 dpi, 4 at 144 and 5 at 192.
    const int width = int(m_dpi / 96.0 * 2 + 1);
    painter.save();
    painter.setPen(
        QPen(QColor::fromRgb(CompositeFrameColor), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    for (const QRect& rect : m_frameRects) {
        const QRect view = m_transform.Image2View(rect, ImageTransform::ModeAll);
        // The outline drawRect makes of a QRect reaches one pixel past its width and height, so
        // the right and bottom edges are pulled in by one.
        if (!view.isEmpty())
            painter.drawRect(view.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void ThermoDocDrawSnapshot::RenderGrid(QPainter& painter, const QRect& update) const
{
    int numerator = 0;
    int denominator = 1;
    m_transform.GetScale(numerator, denominator);
    // Grid lines need a whole number of view pixels per image pixel, and at least 5 of them: 600 %
    // gives a step of 6, while 400 % and 550 % draw no grid.
    const int percent = denominator > 0 ? int(qint64(numerator) * 100 / denominator) : 0;
    if (percent < 500 || percent % 100 != 0)
        return;
    const int step = percent / 100;
    const QRect box = update.normalized().adjusted(-1, -1, 1, 1);
    // Lines lie on the pixel boundaries: multiples of the step from the image's view origin.
    const QPoint origin = m_transform.Image2View(QPoint(0, 0));
    // Rounds down to the grid line at or before the box edge. Integer division cuts toward zero,
    // hence the branch for negative distances: with step 5 and origin 0, -7 gives -((7 + 4) / 5) =
    // -2 and so line -10, where plain division would start at -5, inside the box.
    const auto firstLine = [step](int from, int originCoordinate) {
        const int relative = from - originCoordinate;
        const int floored = relative >= 0 ? relative / step : -((-relative + step - 1) / step);
        return originCoordinate + floored * step;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Pen and picture are combined bit by bit with AND, so the picture beneath influences the
    // lines instead of being painted over. The pen width 0 below means one device pixel at
    // whatever scale the painter has.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.setPen(QPen(QColor::fromRgb(PixelGridColor), 0));
    for (int x = firstLine(box.left(), origin.x()); x <= box.right(); x += step)
        painter.drawLine(x, box.top(), x, box.bottom() + 1);
    for (int y = firstLine(box.top(), origin.y()); y <= box.bottom(); y += step)
        painter.drawLine(box.left(), y, box.right() + 1, y);
    painter.restore();
}

QImage ThermoDocDrawSnapshot::RenderToImage(const QSize& size, const QPoint& scroll,
                                            const QColor& background) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The image is null for an empty size or when its memory cannot be had; a painter could not
    // work on it, so the caller gets the null image back.
    if (image.isNull())
        return image;
    image.fill(background);
    QPainter painter(&image);
    // The view point `scroll` lands on the top left pixel, as in a scrolled window.
    painter.translate(-scroll);
    Render(painter, QRect(scroll, size));
    return image;
}

// Works out the scale and the place that show the rotated image in `target` at its aspect ratio.
// With an empty target or image `out` and `origin` stay untouched, so callers give them usable
// values beforehand.
void ThermoDocDrawSnapshot::FitTransform(const ImageTransform& source, const QRect& target,
                                         ImageTransform& out, QPoint& origin)
{
    if (target.isEmpty())
        return;
    const QSize rotated = source.GetRotatedSize();
    if (rotated.isEmpty())
        return;
    const QRect fitted = ThermoPicture::KeepRectAspectRatio(target, rotated.width(), rotated.height());
    out = source;
    // The scale is a fraction, fitted width over rotated width, for example 320 / 640. The lower
    // bound of 1 keeps a very narrow result from a zero scale.
    out.SetScale(std::max(1, fitted.width()), rotated.width(), 0, 0);
    origin = fitted.topLeft();
}

void ThermoDocDrawSnapshot::RenderFittedInto(QPainter& painter, const QRect& target) const
{
    if (target.isEmpty() || IsEmpty())
        return;
    ImageTransform fitted = m_transform;
    QPoint origin;
    FitTransform(m_transform, target, fitted, origin);
    // The same snapshot through the fitted transform; pixel data and values stay shared.
    ThermoDocDrawSnapshot copy = *this;
    copy.m_transform = fitted;
    painter.save();
    // In view coordinates the image starts at the transform's offset, so the painter shifts by the
    // difference: with offset 8 and origin 20 the shift is 12, and view point 8 lands on 20. The
    // update rectangle starts at the same rounded offset to stay in step.
    painter.translate(origin - fitted.GetOffset().toPoint());
    copy.Render(painter, QRect(fitted.GetOffset().toPoint(), target.size()));
    painter.restore();
}

QImage ThermoDocDrawSnapshot::RenderFitted(const QSize& size, const QColor& background) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Shows wherever the fitted picture leaves part of `size` uncovered because the aspect ratios
    // differ.
    image.fill(background);
    QPainter painter(&image);
    RenderFittedInto(painter, QRect(QPoint(0, 0), size));
    return image;
}

} // namespace tessaro
