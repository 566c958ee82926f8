#include "diagrams/DiagramExporter.h"

#include "analysis/AnaObjectKind.h"
#include "diagrams/CPeDiagram.h"
#include "diagrams/DiagramWindowSize.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/framework/Exceptions.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

namespace tessaro {

DpiSource MakeStandardDpiSource()
{
    return DpiSource{DpiSource::StandardDpi};
}

DiagramExporter::DiagramExporter(AnaObject* object, CPeDiagram& diagram, DpiSource dpi, int width, int height)
    : m_object(object), m_diagram(diagram), m_dpi(dpi), m_width(width), m_height(height)
{
    if (m_width <= 0 && m_height <= 0) {
        const QSize size = GetDiagramWindowSizePreset(dpi, DiagramSizeMedium);
        m_width = size.width();
        m_height = size.height();
    }
    m_width = std::max(m_width, 1);
    m_height = std::max(m_height, 1);
    m_table = std::make_unique<CDiagramTable>(diagram);
    m_styler = std::make_unique<CDiagramStyler>(diagram, *m_table);
}

DiagramExporter::~DiagramExporter() = default;

void DiagramExporter::SetShowTable(bool show)
{
    m_styler->ShowTable(show);
}

void DiagramExporter::Draw(QPainter* painter, QRect& rect)
{
    rect = QRect(0, 0, m_width, m_height);
    if (!painter)
        return;
    painter->save();
    painter->fillRect(rect, Qt::white);
    QRect chart = rect;
    if (m_object) {
        // The object's title in a band above the chart.
        QFont font = QApplication::font();
        font.setPointSizeF(9.0);
        painter->setFont(font);
        const QFontMetrics metrics(font, painter->device());
        const int band = metrics.height() + metrics.height() / 2;
        painter->setPen(Qt::black);
        painter->drawText(QRect(rect.left() + 4, rect.top(), rect.width() - 8, band),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          GetAnaObjectTitle(m_diagram.GetTypeName(), m_object).toQString());
        chart.setTop(chart.top() + band);
    }
    m_styler->SetClientRect(QRect(QPoint(0, 0), chart.size()));
    m_styler->Render(*painter, chart, m_dpi);
    m_styler->Recover();
    painter->restore();
}

QImage DiagramExporter::RenderImage()
{
    QImage image(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = int(m_dpi.dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    QRect rect;
    Draw(&painter, rect);
    painter.end();
    return image;
}

QByteArray DiagramExporter::RenderSvg()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(m_width, m_height));
    generator.setViewBox(QRect(0, 0, m_width, m_height));
    generator.setResolution(m_dpi.dpi);
    generator.setTitle(m_diagram.GetCaption().toQString());
    QPainter painter(&generator);
    QRect rect;
    Draw(&painter, rect);
    painter.end();
    return buffer.data();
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
    clipboard->setMimeData(data.release());
    return true;
}

bool DiagramExporter::ExportToFile(QWidget*, int format, const CString& path)
{
    QByteArray bytes;
    if (format == 1 || format == 2) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!RenderImage().convertToFormat(QImage::Format_RGB32).save(&buffer, format == 1 ? "PNG" : "JPEG"))
            return false;
    } else if (format == 64) {
        bytes = RenderSvg();
    } else {
        return false;
    }
    try {
        AtomicFile file(path.toQString());
        file.Write(bytes);
        file.Commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace tessaro
