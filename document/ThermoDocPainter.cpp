/*
 * Lays out and renders a document's picture for previews, bitmaps, vector files and the printed
 * page. Fitting goes through a snapshot's transform, while the drawers made by CreateDrawer work
 * in two passes: a call without a painter measures, then a second call paints into a target of
 * that size. RenderToMetafile records such a drawing and can replay it as SVG. PrintPage replays
 * recorded page content through the same helper, between a header and a footer it draws itself.
 */
#include "document/ThermoDocPainter.h"

#include "analysis/GdiStylerModeScope.h"
#include "analysis/GraphicRepository.h"
#include "app/ProductInfo.h"
#include "app/ReportSettings.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocDrawSnapshot.h"
#include "document/ThermoDocPrintContent.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoDrawer.h"
#include "document/ThermoPicture.h"
#include "document/ThermoView.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/CDateTime.h"
#include "platform/norvaly/CThermo.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// The image's local date and time as the page footer shows them; empty without a time stamp.
QString ImageDateTimeText(const ThermoPicture* picture)
{
    // No picture, no thermal data, a cleared time-stamp flag or an invalid date each end in the
    // empty text.
    const CThermo* thermo = picture ? picture->GetThermo() : nullptr;
    if (!thermo || !(thermo->GetFlags() & CThermo::FlagTimeStamp) || !thermo->LocalDateTime().isValid())
        return {};
    const CDateTime local = CDateTime::FromQDateTime(thermo->LocalDateTime());
    return (local.GetDateString(-1) + " " + local.GetTimeString(true)).toQString();
}

// The program's interface font for a 96-dpi source at the painter's vertical resolution.
QFont PageFont(const QPainter& painter)
{
    QFont font = QApplication::font();
    double points = font.pointSizeF();
    // A font set in pixels reports a point size of -1. Its pixels then count as 96-dpi ones, so 16
    // px become 12 points.
    if (points <= 0.0)
        points = font.pixelSize() * 72.0 / 96.0;
    const int dpiY = painter.device() ? painter.device()->logicalDpiY() : 96;
    // At 600 dpi, 9 points become 75 px. The lower bound of 1 is there because setPixelSize does
    // not accept 0 or less.
    font.setPixelSize(std::max(1, int(std::lround(points * dpiY / 72.0))));
    return font;
}

// Plays a picture in its own units: QPicture scales its playback from its resolution to the
// device's, which the painter's transform here already does.
void PlayPicture(QPainter& painter, const QPicture& picture)
{
    painter.save();
    // A picture recorded at 96 dpi and played on a 600-dpi device would be enlarged 6.25 times;
    // scaling by 96/600 = 0.16 beforehand cancels that.
    if (const QPaintDevice* device = painter.device();
        device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        painter.scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                      double(picture.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

} // namespace

DpiSource ChooseDpiSource(int selector, DpiSource first, DpiSource second)
{
    return selector != 0 ? first : second;
}

void ThermoDocPainter::FitTransform(const QRect& target, ImageTransform& out, QPoint& origin) const
{
    ThermoDocDrawSnapshot::FitTransform(ThermoDocZoom::Of(m_document).GetImageTransform(), target, out,
                                        origin);
}

QRect ThermoDocPainter::GetFittedImageRect(const QRect& target) const
{
    if (target.isEmpty())
        return QRect();
    // The size is a placeholder that FitTransform replaces; the empty target, for which it would
    // stay, has already returned.
    ImageTransform fitted(1000, 1000);
    QPoint origin;
    FitTransform(target, fitted, origin);
    const QRect image(QPoint(0, 0), fitted.GetImageSize());
    // The transform's own offset is exchanged for the fitted origin, which turns view coordinates
    // into target coordinates.
    return fitted.Image2View(image, ImageTransform::ModeAll)
        .translated(origin - fitted.GetOffset().toPoint());
}

QImage ThermoDocPainter::RenderFitted(const QSize& size, const QColor& background, int dpi, int options) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // An empty size or a failed allocation gives a null image, on which no painter could begin.
    if (image.isNull())
        return image;
    image.fill(background);
    QPainter painter(&image);
    ThermoDocDrawContext(m_document, dpi, options).DrawFitted(painter, QRect(QPoint(0, 0), size));
    return image;
}

std::unique_ptr<ThermoDrawerWithScale> ThermoDocPainter::CreateDrawer(int type, DpiSource dpi) const
{
    // Loaded on each call, so a changed report background reaches the next drawer.
    ReportSettings settings;
    settings.Load();
    const QColor background = QColor::fromRgb(settings.GetBackgroundRgb());
    switch (type) {
    case DrawerClient:
        // The first ThermoView in the list is taken; the resolution argument has no part in this
        // type.
        for (View* view : m_document.GetViews())
            if (auto* thermoView = qobject_cast<ThermoView*>(view))
                return std::make_unique<ThermoDrawerClient>(m_document, *thermoView, background);
        return nullptr;
    case DrawerStandard:
        return std::make_unique<ThermoDrawerStandard>(m_document, dpi,
                                                      ThermoDrawerStandard::LayoutStandardZoom, background);
    case DrawerLarge:
        return std::make_unique<ThermoDrawerStandard>(m_document, dpi, ThermoDrawerStandard::LayoutLargeZoom,
                                                      background);
    default:
        return std::make_unique<ThermoDrawerStandard>(m_document, dpi, ThermoDrawerStandard::LayoutFixedSize,
                                                      background);
    }
}

QImage ThermoDocPainter::RenderToBitmap(ThermoDrawerWithScale& drawer, bool withScale)
{
    QRect out;
    // The measuring pass fills the rectangle that sizes the image for the painting pass.
    drawer.Draw(out, nullptr, withScale);
    return RenderOnBackground(out.size(), Qt::white,
                              [&](QPainter& painter) { drawer.Draw(out, &painter, withScale); });
}

QPicture ThermoDocPainter::RenderToMetafile(ThermoDrawerWithScale& drawer, bool withScale,
                                            const CString& path)
{
    // Stands before the measuring pass so that both passes run in the same mode, and its scope
    // covers the early returns.
    const GdiStylerModeScope mode(GraphicRepository::ModeMetafile);
    QRect out;
    drawer.Draw(out, nullptr, withScale);
    if (out.isEmpty())
        return QPicture();
    QPicture picture;
    QPainter painter;
    if (!painter.begin(&picture))
        return QPicture();
    drawer.Draw(out, &painter, withScale);
    painter.end();
    // Replaces the bounds QPicture gathers from the drawing commands with the measured ones, so
    // blank edges are kept.
    picture.setBoundingRect(out);
    if (path.IsEmpty())
        return picture;

    // The SVG is built in memory first, so a generator that cannot start leaves the file at the
    // path untouched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(out.size());
    // With the view box equal to the measured rectangle, one SVG unit is one unit of the
    // recording.
    generator.setViewBox(out);
    if (!painter.begin(&generator))
        return QPicture();
    PlayPicture(painter, picture);
    // Ending the painter completes the SVG text; the buffer must not be written out before that.
    painter.end();
    if (!AtomicFile::TryWriteAll(path.toQString(), buffer.data()))
        return QPicture();
    return picture;
}

bool ThermoDocPainter::PrintPage(QPainter& painter, const QRect& drawRect) const
{
    // Recorded at the standard resolution whatever the printer has; the scaling further down
    // brings it to page size.
    const QPicture content =
        ThermoDocPrintContent(DpiSource{DpiSource::StandardDpi}, m_document).RenderToMetafile();
    const QRect frame = content.boundingRect();
    if (content.isNull() || frame.isEmpty())
        return false;

    // Margins: a twelfth of the width, one and a half times that at the left.
    QRect area = drawRect;
    // A width of 4800 gives a margin of 400, a left margin of 600 and a gap of 40. The top and
    // bottom margins come from the width too.
    const int width = drawRect.width();
    const int margin = width / 12;
    area.setRight(area.right() - margin);
    area.setTop(area.top() + margin);
    area.setBottom(area.bottom() - margin);
    area.setLeft(area.left() + int(1.5 * margin));
    const int gap = width / 120;

    painter.save();
    const QFont font = PageFont(painter);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 1));
    // Measured for the painter's device rather than the screen, so line height and ellipsis match
    // the printed text.
    const QFontMetrics metrics(font, painter.device());
    const int textHeight = metrics.height();

    // Header: the picture's name on one line, cut with an ellipsis when too long, over a rule.
    const ThermoPicture* picture = m_document.GetPicture();
    const QString name = picture ? picture->GetPath().toQString() : QString();
    painter.drawText(QRect(area.left(), area.top(), area.width(), textHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(name, Qt::ElideRight, area.width()));
    // From here the area shrinks as parts are placed: the header takes from the top, the footer
    // from the bottom, and the content gets the rest.
    area.setTop(area.top() + textHeight + gap);
    painter.drawLine(area.left(), area.top(), area.right(), area.top());
    area.setTop(area.top() + gap);

    // Footer: the company at the left, the image's date and time at the right, under a rule.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     GetProductInfo().companyName.toQString());
    painter.drawText(area, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, ImageDateTimeText(picture));
    // The footer texts align to the area's bottom edge, so they are drawn before that edge moves
    // up.
    area.setBottom(area.bottom() - gap - textHeight);
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    area.setBottom(area.bottom() - gap);

    // The content, as large as it fits at its aspect ratio.
    const QRect target = ThermoPicture::KeepRectAspectRatio(area, frame.width(), frame.height());
    // When margins and text leave no room, the page keeps its header and footer and still counts
    // as printed.
    if (!target.isEmpty()) {
        painter.setClipRect(target);
        // These act on the content in reverse order: the frame's corner goes to 0, 0, is scaled,
        // then moves to the target's corner. A frame 800 wide in a target 3600 wide is scaled by
        // 4.5.
        painter.translate(target.topLeft());
        painter.scale(double(target.width()) / frame.width(), double(target.height()) / frame.height());
        painter.translate(-frame.topLeft());
        PlayPicture(painter, content);
    }
    painter.restore();
    return true;
}

} // namespace tessaro
