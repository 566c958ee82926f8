/*
 * Turns the rows of a grid into a table of strings and sends it out as text, a raster image or an
 * SVG drawing, to a file or the clipboard. GetTable is the common source: the text outputs hand
 * its rows to a CTableFile, while the image and the drawing pass it through MakeLayout and so
 * share the same column widths and row height. The drawing code recognises a category row by its
 * single cell. Style and row ranges are read when an output is produced, so they have to be set
 * before the export or copy call.
 */
#include "platform/ostrel/CEntryGridExporter.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/ostrel/CTableFile.h"
#include "platform/ostrel/ExportFormat.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace tessaro {

namespace {

// Reads the CString's bytes as UTF-8; FromQ writes UTF-8 back, so text outside ASCII survives the
// trip in both directions.
QString ToQ(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

CString FromQ(const QString& text)
{
    return CString(text.toUtf8().constData());
}

// Replaces angle brackets, ampersands and double quotes with entities, so the result fits both in
// element text and inside a double-quoted attribute such as font-family.
QString XmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The alpha byte is FF in each of these colours, so none of them equals 0; CreateSvg relies on
// that when it uses 0 for a row without a fill.
constexpr QRgb kHeaderColor = 0xFFE6E6E6;
constexpr QRgb kShadeColor = 0xFFF4F4F4;
constexpr QRgb kCategoryColor = 0xFFDCE4F0;
constexpr QRgb kLineColor = 0xFFB4B4B4;

// The layout of a picture of the table: column widths, row height and padding in pixels at the
// exporter's resolution.
struct PictureLayout
{
    // One entry per grid column; CreatePicture and CreateSvg take their column count from its
    // size.
    std::vector<int> widths;
    int rowHeight = 0;
    int padding = 0;
    int Width() const
    {
        int sum = 0;
        for (int width : widths)
            sum += width;
        return sum;
    }
};

} // namespace

// A dpi of zero or less falls back to 96, which keeps the scaling by dpi / 96 at 1. The grid is
// held by reference and read at each export, so it must outlive the exporter.
CEntryGridExporter::CEntryGridExporter(int dpi, const CEntryGrid& grid)
    : m_dpi(dpi > 0 ? dpi : 96), m_grid(grid)
{}

void CEntryGridExporter::SetStyle(bool gridLines, bool header, bool shading, bool boldFirstColumn)
{
    m_gridLines = gridLines;
    m_header = header;
    m_shading = shading;
    m_boldFirstColumn = boldFirstColumn;
}

// Stores the range unchecked; ExportedRows clips it against the row count at the time of the
// export, so ranges may be added before the grid is filled.
void CEntryGridExporter::AddRowRange(int first, int end)
{
    m_ranges.emplace_back(first, end);
}

std::vector<int> CEntryGridExporter::ExportedRows() const
{
    std::vector<int> rows;
    const int count = m_grid.GetRowCount();
    // No range at all means every row. Ranges that are present but clip to nothing give an empty
    // list instead.
    if (m_ranges.empty()) {
        for (int row = 0; row < count; ++row)
            rows.push_back(row);
        return rows;
    }
    // Ranges are taken in the order they were added and are not merged, so an overlap repeats
    // rows: with 5 rows, [-2, 2) and [1, 9) give 0, 1, 1, 2, 3, 4.
    for (const auto& [first, end] : m_ranges)
        for (int row = std::max(first, 0); row < std::min(end, count); ++row)
            rows.push_back(row);
    return rows;
}

std::vector<std::vector<CString>> CEntryGridExporter::GetTable() const
{
    std::vector<std::vector<CString>> table;
    const int columns = m_grid.GetColumnCount();
    if (m_header) {
        std::vector<CString> header;
        for (int column = 0; column < columns; ++column)
            header.push_back(m_grid.GetColumnTitle(column));
        table.push_back(std::move(header));
    }
    for (int row : ExportedRows()) {
        std::vector<CString> cells;
        // The single cell is the mark of a category row for MakeLayout, CreatePicture and
        // CreateSvg. In a grid with one column every row has one cell, which is why they also test
        // for more than one column.
        if (m_grid.IsCategory(row)) {
            cells.push_back(m_grid.GetCellText(row, 0));
        } else {
            for (int column = 0; column < columns; ++column)
                cells.push_back(m_grid.GetCellText(row, column));
        }
        table.push_back(std::move(cells));
    }
    return table;
}

void CEntryGridExporter::WriteTable(CTableFile& table) const
{
    // GetTable returns a fresh copy that lives until the loop ends, so its rows can be moved out
    // without touching the grid.
    for (std::vector<CString>& row : GetTable())
        table.AddRow(std::move(row));
}

namespace {

QFont PictureFont(const CEntryGrid& grid, bool bold)
{
    QFont font = grid.font();
    font.setBold(bold);
    return font;
}

// Fonts are sized in points, so they scale with the picture's resolution by themselves; pixel
// sizes of the grid (column widths, padding) are scaled here.
PictureLayout MakeLayout(const CEntryGrid& grid, const std::vector<std::vector<CString>>& table, int dpi,
                         bool boldFirstColumn, bool header)
{
    PictureLayout layout;
    // Font metrics depend on the resolution of the device they are made for. This one-pixel image
    // carries the target resolution, so text is measured as it will later be drawn: 96 dpi become
    // 3780 dots per metre.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(dpi / 0.0254));
    probe.setDotsPerMeterY(qRound(dpi / 0.0254));
    const QFontMetrics plain(PictureFont(grid, false), &probe);
    const QFontMetrics bold(PictureFont(grid, true), &probe);
    // Four pixels at 96 dpi, eight at 192. Integer division would give 0 below 24 dpi, hence the
    // lower bound of 1.
    layout.padding = std::max(1, 4 * dpi / 96);
    // The bold font sets the height for all rows alike, so a row's top is simply its index times
    // rowHeight.
    layout.rowHeight = bold.height() + 2 * layout.padding;
    const int columns = grid.GetColumnCount();
    // Starts from the grid's own widths, scaled: 100 pixels at 144 dpi become 150. The loop below
    // can widen a column for its text but does not narrow it.
    for (int column = 0; column < columns; ++column)
        layout.widths.push_back(grid.columnWidth(column) * dpi / 96);
    for (std::size_t r = 0; r < table.size(); ++r) {
        const std::vector<CString>& row = table[r];
        if (row.size() == 1 && columns > 1)
            continue; // a category spans every column
        for (std::size_t c = 0; c < row.size() && c < layout.widths.size(); ++c) {
            // Must agree with the choice of bold in CreatePicture and CreateSvg; text measured
            // plain but drawn bold could be too wide for its column.
            const bool isBold = (header && r == 0) || (boldFirstColumn && c == 0);
            const int text = (isBold ? bold : plain).horizontalAdvance(ToQ(row[c])) + 2 * layout.padding;
            layout.widths[c] = std::max(layout.widths[c], text);
        }
    }
    return layout;
}

} // namespace

QImage CEntryGridExporter::CreatePicture() const
{
    const std::vector<std::vector<CString>> table = GetTable();
    const PictureLayout layout = MakeLayout(m_grid, table, m_dpi, m_boldFirstColumn, m_header);
    // The lower bounds keep the image valid when there are no columns or no rows.
    const int width = std::max(layout.Width(), 1);
    const int height = std::max(layout.rowHeight * static_cast<int>(table.size()), 1);
    // The extra pixel in each direction holds the closing grid lines, which lie at x = width and y
    // = height.
    QImage image(width + 1, height + 1, QImage::Format_RGB32);
    // Has to match the probe in MakeLayout, because the painter turns point sizes into pixels with
    // this resolution.
    image.setDotsPerMeterX(qRound(m_dpi / 0.0254));
    image.setDotsPerMeterY(qRound(m_dpi / 0.0254));
    image.fill(m_background);

    QPainter painter(&image);
    const int columns = static_cast<int>(layout.widths.size());
    for (std::size_t r = 0; r < table.size(); ++r) {
        const std::vector<CString>& row = table[r];
        const int top = static_cast<int>(r) * layout.rowHeight;
        const bool isHeader = m_header && r == 0;
        const bool isCategory = !isHeader && row.size() == 1 && columns > 1;
        // Counts rows from the first one below the header: with a header, r = 1 gives 0 and stays
        // plain, while r = 2 gives 1 and is shaded. Category rows count too, though their own
        // colour wins.
        const int dataIndex = static_cast<int>(r) - (m_header ? 1 : 0);
        QColor fill;
        if (isHeader)
            fill = QColor::fromRgb(kHeaderColor);
        else if (isCategory)
            fill = QColor::fromRgb(kCategoryColor);
        else if (m_shading && dataIndex % 2 == 1)
            fill = QColor::fromRgb(kShadeColor);
        // A default-constructed QColor is invalid, so a row that matched no case keeps the
        // background.
        if (fill.isValid())
            painter.fillRect(QRect(0, top, width, layout.rowHeight), fill);
        painter.setPen(Qt::black);
        int left = 0;
        for (int c = 0; c < columns; ++c) {
            // A category's title gets the full width of the table, and the loop stops after that
            // one cell.
            const int cellWidth = isCategory ? width : layout.widths[static_cast<std::size_t>(c)];
            if (static_cast<std::size_t>(c) < row.size()) {
                painter.setFont(PictureFont(m_grid, isHeader || isCategory || (m_boldFirstColumn && c == 0)));
                const QRect text(left + layout.padding, top, cellWidth - 2 * layout.padding,
                                 layout.rowHeight);
                painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                                 ToQ(row[static_cast<std::size_t>(c)]));
            }
            left += cellWidth;
            if (isCategory)
                break;
        }
    }
    // Lines come after the fills and texts, otherwise the row fills would cover them.
    if (m_gridLines) {
        painter.setPen(QColor::fromRgb(kLineColor));
        for (std::size_t r = 0; r <= table.size(); ++r)
            painter.drawLine(0, static_cast<int>(r) * layout.rowHeight, width,
                             static_cast<int>(r) * layout.rowHeight);
        int x = 0;
        // One line more than there are columns, for the right edge; the check inside keeps the
        // last pass from reading past the widths.
        for (int c = 0; c <= columns; ++c) {
            painter.drawLine(x, 0, x, height);
            if (c < columns)
                x += layout.widths[static_cast<std::size_t>(c)];
        }
    }
    return image;
}

// Repeats the steps of CreatePicture with SVG elements, using the same layout. Later elements
// paint over earlier ones, so the order background, row fill, text, grid lines matters here as
// well.
QByteArray CEntryGridExporter::CreateSvg() const
{
    const std::vector<std::vector<CString>> table = GetTable();
    const PictureLayout layout = MakeLayout(m_grid, table, m_dpi, m_boldFirstColumn, m_header);
    const int width = std::max(layout.Width(), 1);
    const int height = std::max(layout.rowHeight * static_cast<int>(table.size()), 1);
    // The family and size come from the plain font, and bold is set on each text element. A size
    // of 9 points at 144 dpi gives 18 pixels.
    const QFont font = PictureFont(m_grid, false);
    // Point sizes at the exporter's resolution; a font sized in pixels keeps its pixels.
    const double fontPixels =
        font.pointSizeF() > 0 ? font.pointSizeF() * m_dpi / 72.0 : static_cast<double>(font.pixelSize());
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // The numbers %1 and %2 occur twice, and each arg call fills both places, so the viewBox
    // equals the size and one unit is one pixel.
    svg += QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" "
               "font-family=\"%3\" font-size=\"%4\">\n")
               .arg(width + 1)
               .arg(height + 1)
               .arg(XmlEscaped(font.family()))
               .arg(fontPixels, 0, 'f', 1);
    svg += QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"%3\"/>\n")
               .arg(width + 1)
               .arg(height + 1)
               .arg(m_background.name());
    const int columns = static_cast<int>(layout.widths.size());
    for (std::size_t r = 0; r < table.size(); ++r) {
        const std::vector<CString>& row = table[r];
        const int top = static_cast<int>(r) * layout.rowHeight;
        const bool isHeader = m_header && r == 0;
        const bool isCategory = !isHeader && row.size() == 1 && columns > 1;
        const int dataIndex = static_cast<int>(r) - (m_header ? 1 : 0);
        QRgb fill = 0;
        if (isHeader)
            fill = kHeaderColor;
        else if (isCategory)
            fill = kCategoryColor;
        else if (m_shading && dataIndex % 2 == 1)
            fill = kShadeColor;
        if (fill)
            svg += QStringLiteral("<rect x=\"0\" y=\"%1\" width=\"%2\" height=\"%3\" fill=\"%4\"/>\n")
                       .arg(top)
                       .arg(width)
                       .arg(layout.rowHeight)
                       .arg(QColor::fromRgb(fill).name());
        int left = 0;
        // A category row ends after its single cell, so its title starts at the left edge and may
        // run across the columns.
        for (int c = 0; c < columns && static_cast<std::size_t>(c) < row.size(); ++c) {
            const bool bold = isHeader || isCategory || (m_boldFirstColumn && c == 0);
            // The cell text is substituted last: a cell that itself contains "%1" would otherwise
            // be taken for a placeholder by a following arg call.
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" dominant-baseline=\"middle\"%3>%4</text>\n")
                       .arg(left + layout.padding)
                       .arg(top + layout.rowHeight / 2)
                       .arg(bold ? QStringLiteral(" font-weight=\"bold\"") : QString())
                       .arg(XmlEscaped(ToQ(row[static_cast<std::size_t>(c)])));
            left += layout.widths[static_cast<std::size_t>(c)];
        }
    }
    if (m_gridLines) {
        const QString line =
            QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\"/>\n");
        const QString stroke = QColor::fromRgb(kLineColor).name();
        for (std::size_t r = 0; r <= table.size(); ++r) {
            const int y = static_cast<int>(r) * layout.rowHeight;
            // Each arg call fills the lowest number still open, so the values must follow the
            // order x1, y1, x2, y2, stroke.
            svg += line.arg(0).arg(y).arg(width).arg(y).arg(stroke);
        }
        int x = 0;
        for (int c = 0; c <= columns; ++c) {
            svg += line.arg(x).arg(0).arg(x).arg(height).arg(stroke);
            if (c < columns)
                x += layout.widths[static_cast<std::size_t>(c)];
        }
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

namespace {

bool SaveBytes(const CString& path, const QByteArray& bytes, CString& error)
{
    QString reason;
    if (!AtomicFile::TryWriteAll(ToQ(path), bytes, &reason, AtomicFile::Folder::MustExist)) {
        // Both values go into one arg call, so a "%2" within the path is not replaced by the
        // reason.
        error = FromQ(QStringLiteral("Cannot write the file %1: %2").arg(ToQ(path), reason));
        return false;
    }
    return true;
}

// Encodes the picture in memory first; if the encoder fails, the target file has not been touched
// yet.
bool SaveImage(const CString& path, const QImage& image, const char* format, CString& error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format)) {
        error = FromQ(QStringLiteral("Cannot write the picture %1.").arg(ToQ(path)));
        return false;
    }
    return SaveBytes(path, bytes, error);
}

} // namespace

// Each case builds its output anew from the grid and returns the writer's result; error is filled
// here for an empty path or an unknown format.
bool CEntryGridExporter::ExportToFile(unsigned format, const CString& path, CString& error) const
{
    if (path.IsEmpty()) {
        error = "No file name was given.";
        return false;
    }
    switch (format) {
    case ExportFormatPng:
        return SaveImage(path, CreatePicture(), "PNG", error);
    case ExportFormatJpeg:
        return SaveImage(path, CreatePicture(), "JPEG", error);
    case ExportFormatText: {
        CTableFileText table;
        WriteTable(table);
        return table.WriteTo(path, error);
    }
    case ExportFormatCsv: {
        CTableFileCsv table;
        WriteTable(table);
        return table.WriteTo(path, error);
    }
    case ExportFormatMetafile:
        return SaveBytes(path, CreateSvg(), error);
    default:
        error = FromQ(QStringLiteral("A table cannot be written as %1.").arg(ToQ(path)));
        return false;
    }
}

bool CEntryGridExporter::CopyPictureToClipboard(int clipFormat, CString& error) const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        error = "The clipboard is not available.";
        return false;
    }
    // Checked before anything is drawn, so an unknown format leaves the clipboard as it was.
    if (clipFormat != 0 && clipFormat != 1) {
        error = "Unknown clipboard format.";
        return false;
    }
    auto data = std::make_unique<QMimeData>();
    // Set for both formats, so a program that cannot read SVG still finds a bitmap to paste.
    data->setImageData(CreatePicture());
    if (clipFormat == 1)
        data->setData(QStringLiteral("image/svg+xml"), CreateSvg());
    clipboard->setMimeData(data.release()); // the clipboard takes ownership
    return true;
}

// Takes the same route as the text and CSV files, so style and row ranges apply to the copied text
// too.
bool CEntryGridExporter::CopyTextToClipboard(CString& error) const
{
    CTableFileClipText table;
    WriteTable(table);
    return table.Copy(error);
}

// Wraps ExportToFile for interactive use. The result is false after a failure whether or not the
// message is shown, so callers can rely on it in silent runs.
bool CEntryGridExporter::Export(QWidget*, unsigned format, const CString& path) const
{
    CString error;
    if (ExportToFile(format, path, error))
        return true;
    if (!PESilent(0, 0))
        PEMessageBox(error, PE_MB_OK | PE_MB_ICONERROR);
    return false;
}

bool CEntryGridExporter::CopyToClipboard(QWidget*, int clipFormat) const
{
    CString error;
    if (CopyPictureToClipboard(clipFormat, error))
        return true;
    if (!PESilent(0, 0))
        PEMessageBox(error, PE_MB_OK | PE_MB_ICONERROR);
    return false;
}

} // namespace tessaro
