/*
 * Produces one picture of a diagram for every output path, so file, stream, clipboard and bitmap
 * results look alike. Draw does the painting; RenderImage and RenderSvg each give it a different
 * painter, and the export methods go through those two. The size and background are settled in the
 * constructor and shared by all of them, and only RenderBitmap changes the width, for the length
 * of one call. SetShowTable has to come before the rendering it should affect.
 */
#include "diagrams/DiagramExporter.h"

#include "analysis/AnaObjectKind.h"
#include "diagrams/CPeDiagram.h"
#include "diagrams/DiagramWindowSize.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/framework/Exceptions.h"
#include "platform/ostrel/ExportFormat.h"

#include <QApplication>
#include <QClipboard>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>

namespace tessaro {

DiagramExporter::DiagramExporter(AnaObject* object, CPeDiagram& diagram, DpiSource dpi, int width, int height)
    : m_object(object), m_diagram(diagram), m_dpi(dpi), m_width(width), m_height(height)
{
    // The medium preset applies only when both sizes are missing. A single missing side is raised
    // to 1 below, so 0 x 300 becomes 1 x 300, not a preset.
    if (m_width <= 0 && m_height <= 0) {
        const QSize size = GetDiagramWindowSizePreset(dpi, DiagramSizeMedium);
        m_width = size.width();
        m_height = size.height();
    }
    m_width = std::max(m_width, 1);
    m_height = std::max(m_height, 1);
    m_background = GetReportBackgroundColor();
    // The table comes first because the styler is constructed with a reference to it. The members
    // are declared in the same order, so the styler is also destroyed before its table.
    m_table = std::make_unique<CDiagramTable>(diagram);
    m_styler = std::make_unique<CDiagramStyler>(diagram, *m_table);
}

// Defined here because the header only forward-declares the table and styler, and unique_ptr needs
// complete types to delete them.
DiagramExporter::~DiagramExporter() = default;

void DiagramExporter::SetShowTable(bool show)
{
    m_styler->ShowTable(show);
}

void DiagramExporter::Draw(QPainter* painter, QRect& rect)
{
    // Set before the painter check, so a call with a null painter serves to ask for the size
    // alone.
    rect = QRect(0, 0, m_width, m_height);
    if (!painter)
        return;
    painter->save();
    painter->fillRect(rect, QColor::fromRgb(m_background));
    QRect chart = rect;
    if (m_object) {
        // The object's title in a band above the chart.
        QFont font = QApplication::font();
        font.setPointSizeF(9.0);
        painter->setFont(font);
        // Measured against the painter's device, so the 9-point title gets its true pixel height
        // at the export resolution. A height of 15 gives a band of 15 + 7 = 22 pixels, which the
        // chart loses at its top.
        const QFontMetrics metrics(font, painter->device());
        const int band = metrics.height() + metrics.height() / 2;
        painter->setPen(Qt::black);
        painter->drawText(QRect(rect.left() + 4, rect.top(), rect.width() - 8, band),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          GetAnaObjectTitle(m_diagram.GetTypeName(), m_object).toQString());
        chart.setTop(chart.top() + band);
    }
    // The diagram is the window's: Render lays it out at the export size and Recover gives it
    // back the window's layout and resolution.
    m_styler->Render(*painter, chart, m_dpi);
    m_styler->Recover();
    painter->restore();
}

QImage DiagramExporter::RenderImage()
{
    QImage image(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    // Dots per inch become dots per metre, rounded: 96 / 0.0254 is 3779.5, stored as 3780. This is
    // set before the painter opens, because point-sized fonts take their pixel size from it.
    const int dotsPerMeter = int(m_dpi.dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(QColor::fromRgb(m_background));
    QPainter painter(&image);
    QRect rect;
    Draw(&painter, rect);
    // Painting must end before the image is handed out; the painter would otherwise still be
    // active on it during the return.
    painter.end();
    return image;
}

QByteArray DiagramExporter::RenderSvg()
{
    return RenderSvgDrawing(QSize(m_width, m_height), QRect(0, 0, m_width, m_height), m_dpi.dpi,
                            m_diagram.GetCaption(), [this](QPainter& painter) {
                                QRect rect;
                                Draw(&painter, rect);
                            });
}

bool DiagramExporter::CopyToClipboard(QWidget*, int format)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard || (format != ClipBitmap && format != ClipVector))
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setImageData(RenderImage());
    if (format == ClipVector)
        data->setData("image/svg+xml", RenderSvg());
    // The clipboard takes ownership of the data, hence the release.
    clipboard->setMimeData(data.release());
    return true;
}

QImage DiagramExporter::RenderBitmap(QWidget* window, int alignment, QRect& rect)
{
    rect = QRect();
    if (!window)
        return QImage();
    // The width is widened by its remainder to the alignment (video frames want even sizes or
    // multiples of four); the diagram spreads over the widened width.
    const int width = m_width;
    // RenderImage reads the size from the members, so the widened width is stored there for the
    // call and put back afterwards. Alignments of 1 or less skip the remainder, which also avoids
    // dividing by zero.
    if (alignment > 1)
        m_width = width + width % alignment;
    const QImage image = RenderImage();
    rect = QRect(0, 0, m_width, m_height);
    m_width = width;
    return image;
}

QByteArray DiagramExporter::Encode(int format)
{
    if (unsigned(format) == ExportFormatMetafile)
        return RenderSvg();
    return EncodeRasterPicture(RenderImage(), unsigned(format));
}

bool DiagramExporter::ExportToFile(QWidget*, int format, const CString& path)
{
    const QByteArray bytes = Encode(format);
    // An empty encoding stops here, before the target file is touched.
    return !bytes.isEmpty() && AtomicFile::TryWriteAll(path.toQString(), bytes);
}

bool DiagramExporter::ExportToStream(int format, QIODevice& stream)
{
    const QByteArray bytes = Encode(format);
    // A short write counts as failure, as does the -1 that write returns on an error.
    return !bytes.isEmpty() && stream.write(bytes) == bytes.size();
}

} // namespace tessaro
