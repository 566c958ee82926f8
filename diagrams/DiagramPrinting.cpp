/*
 * Lays out one page in printer pixels from the outside in: margins first, then the path line and
 * the footer, and the diagram gets what is left between the two rules. A DiagramExporter made for
 * the printer's logical resolution paints the diagram straight onto the page, without an image in
 * between. The dialog function prints nothing; it lets the user set up the printer that is later
 * passed to the page function.
 */
#include "diagrams/DiagramPrinting.h"

#include "app/ProductInfo.h"
#include "diagrams/CPeDiagram.h"
#include "diagrams/DiagramExporter.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/ValueText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace tessaro {

bool PrintDiagramPage(QPrinter& printer, AnaObject* object, CPeDiagram& diagram, bool showTable,
                      const DiagramPageInfo& info)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Only the size of this rectangle is used. The painter's origin already lies at the corner of
    // the printable area, so the page starts at 0, 0.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect paper(0, 0, page.width(), page.height());
    // Margins: half an inch, one and a half times that at the left.
    const int a = printer.logicalDpiX() / 2;
    // At 600 dpi `a` is 300, so the left margin is 450 pixels, the others 300, and the gap `g`
    // beside the rules is 30.
    QRect area = paper.adjusted(int(1.5 * a), a, -a, -a);
    QFont font = QApplication::font();
    font.setPointSizeF(10.0);
    painter.setFont(font);
    // Measured for the printer, since screen metrics would give text heights far too small for its
    // resolution.
    const QFontMetrics metrics(font, &printer);
    const int g = a / 10;
    painter.setPen(QPen(Qt::black, 2));
    // Top: the image file's path and a rule.
    const int textHeight = metrics.height();
    // A path too wide for the line loses its end to an ellipsis, which keeps the header at one
    // line.
    const QString path = metrics.elidedText(info.imagePath.toQString(), Qt::ElideRight, area.width());
    painter.drawText(QRect(area.left(), area.top(), area.width(), textHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, path);
    const int topRule = area.top() + textHeight + g;
    painter.drawLine(area.left(), topRule, area.right(), topRule);
    // Bottom: the program's name at the left, the image's date and time at the right, a rule above.
    const QRect footer(area.left(), area.bottom() - textHeight, area.width(), textHeight);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, GetProductInfo().displayName.toQString());
    CString date, time;
    ImageTimestampDisplayString(info.thermo, date, time);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, (date + " " + time).toQString());
    const int bottomRule = footer.top() - g;
    painter.drawLine(area.left(), bottomRule, area.right(), bottomRule);
    // The free area between the rules; the diagram at 694 x 230, kept in proportion.
    const QRect free(area.left(), topRule + g, area.width(), std::max(0, bottomRule - g - (topRule + g)));
    // The diagram may take two thirds of the height of a wide area but only 0.4 of a tall one. An
    // area of 4000 x 5000 allows 4000 x 2000, and keeping 694:230 makes the diagram 4000 x 1325.
    const double heightShare = free.height() < free.width() ? 0.667 : 0.4;
    QSizeF size(694, 230);
    size.scale(QSizeF(free.width(), free.height() * heightShare), Qt::KeepAspectRatio);
    const QRect target(free.left(), free.top(), int(size.width()), int(size.height()));
    DiagramExporter exporter(object, diagram, DpiSource{printer.logicalDpiX()}, target.width(),
                             target.height());
    exporter.SetShowTable(showTable);
    painter.save();
    // The exporter paints from 0, 0, so the origin is moved to the target's corner for the call.
    painter.translate(target.topLeft());
    QRect drawn;
    exporter.Draw(&painter, drawn);
    painter.restore();
    return painter.end();
}

bool RunDiagramPrintDialog(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    // The page function prints exactly one page, so a page range or a selection would have nothing
    // to act on.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return ModalRunner::Run(dialog) == QDialog::Accepted;
}

} // namespace tessaro
