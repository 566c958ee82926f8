/*
 * Turns a drawing into picture bytes, a file or clipboard data. The raster and SVG paths both fill
 * the background and then let the drawing paint itself into the same rectangle, so they show the
 * same content. SaveBitmap chooses the path by format, and Export writes what it returns.
 */
#include "reports/CDrawingExporter.h"

#include "app/IDrawing.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/ostrel/ExportFormat.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

namespace tessaro {

// A size with either side below 1 counts as empty, so 0 x 200 also gives the natural size. The
// drawing is held by reference and must outlive the exporter.
CDrawingExporter::CDrawingExporter(const IDrawing& drawing, QSize size, QRgb background)
    : m_drawing(drawing), m_size(size.isEmpty() ? drawing.GetDrawingSize() : size), m_background(background)
{}

QImage CDrawingExporter::RenderBitmap() const
{
    if (m_size.isEmpty())
        return QImage();
    QImage image(m_size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill must come before the drawing.
    image.fill(QColor::fromRgb(m_background));
    QPainter painter(&image);
    m_drawing.Draw(painter, QRect(QPoint(0, 0), m_size));
    return image;
}

QByteArray CDrawingExporter::RenderSvg() const
{
    const QRect rect(QPoint(0, 0), m_size);
    return RenderSvgDrawing(m_size, rect, 0, CString(), [&](QPainter& painter) {
        painter.fillRect(rect, QColor::fromRgb(m_background));
        m_drawing.Draw(painter, rect);
    });
}

QByteArray CDrawingExporter::SaveBitmap(unsigned format) const
{
    if (format == ExportFormatMetafile)
        return RenderSvg();
    return EncodeRasterPicture(RenderBitmap(), format);
}

bool CDrawingExporter::Export(QWidget*, const CString& path, unsigned format) const
{
    // Empty bytes mean that nothing could be rendered or encoded; the file is then not touched.
    const QByteArray bytes = SaveBitmap(format);
    return !bytes.isEmpty() &&
           AtomicFile::TryWriteAll(path.toQString(), bytes, nullptr, AtomicFile::Folder::MustExist);
}

bool CDrawingExporter::CopyToClipboard(int mode) const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage picture = RenderBitmap();
    if ((mode != 0 && mode != 1) || !clipboard || picture.isNull())
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setImageData(picture);
    if (mode == 1)
        data->setData(QStringLiteral("image/svg+xml"), RenderSvg());
    // The clipboard takes ownership of the data, hence the release.
    clipboard->setMimeData(data.release());
    return true;
}

} // namespace tessaro
