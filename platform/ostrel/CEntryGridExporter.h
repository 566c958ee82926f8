#pragma once
// CEntryGridExporter: writes the rows of a CEntryGrid as a table (text, CSV, the clipboard) or
// as a picture (raster image, SVG drawing, the clipboard), independent of whether the grid is
// shown. The table is the header row (when the style asks for it) and one row per grid row; a
// category row is its title alone. Pictures are drawn at the exporter's resolution (a 96-dpi
// source draws at the grid's own pixel sizes).
//
// Style (SetStyle): grid lines between cells, the header row, shading of every second row, and a
// bold first column (the property names). Files are written through AtomicFile: a failed export
// leaves no partial file and keeps what stood at the path before.
#include "platform/framework/CString.h"

#include <QColor>
#include <QImage>

#include <utility>
#include <vector>

class QWidget;

namespace tessaro {

class CEntryGrid;
class CTableFile;

class CEntryGridExporter
{
public:
    // `dpi` is the resolution pictures are drawn for (96 = the grid's own sizes).
    CEntryGridExporter(int dpi, const CEntryGrid& grid);

    void SetStyle(bool gridLines, bool header, bool shading, bool boldFirstColumn);
    // Limits the rows to the given ranges [first, end) of grid rows, in order; without a range
    // every row is exported.
    void AddRowRange(int first, int end);
    void SetBackground(const QColor& color) { m_background = color; }

    // The cells of the table, header first (when the style asks for it).
    std::vector<std::vector<CString>> GetTable() const;
    void WriteTable(CTableFile& table) const;

    // The grid drawn as a picture (never null for a grid with columns).
    QImage CreatePicture() const;
    // The grid as an SVG drawing (UTF-8).
    QByteArray CreateSvg() const;

    // Without user interface: false with `error` set on failure. Formats: see e_ExportFormat
    // (1, 2 raster, 4 text, 8 CSV, 64 SVG); other formats fail. Clipboard formats: 0 bitmap,
    // 1 vector picture (the SVG drawing, with the bitmap beside it); others fail.
    bool ExportToFile(unsigned format, const CString& path, CString& error) const;
    bool CopyPictureToClipboard(int clipFormat, CString& error) const;
    bool CopyTextToClipboard(CString& error) const;

    // The same, showing an error in a message box unless the program runs silently.
    bool Export(QWidget* window, unsigned format, const CString& path) const;
    bool CopyToClipboard(QWidget* window, int clipFormat) const;

private:
    std::vector<int> ExportedRows() const;

    int m_dpi;
    const CEntryGrid& m_grid;
    bool m_gridLines = false;
    bool m_header = true;
    bool m_shading = false;
    bool m_boldFirstColumn = true;
    QColor m_background = Qt::white;
    std::vector<std::pair<int, int>> m_ranges;
};

} // namespace tessaro
