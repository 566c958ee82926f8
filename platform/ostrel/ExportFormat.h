#pragma once
// The export formats of pictures and tables (bit values, so that sets of them name the file
// kinds a dialog offers), the file-dialog filter over a set of them, the format of a file
// extension, and the export file dialog.
//
// Stand-ins of this platform: the raster formats are PNG (1) and JPEG (2); the "enhanced
// metafile" (64) is an SVG drawing, the vector picture format of this desktop.
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QRect>

#include <functional>

class QImage;
class QPainter;
class QWidget;

namespace tessaro {

enum e_ExportFormat : unsigned
{
    ExportFormatNone = 0,
    ExportFormatPng = 1,       // first raster type
    ExportFormatJpeg = 2,      // second raster type
    ExportFormatText = 4,      // text table
    ExportFormatCsv = 8,       // CSV table
    ExportFormatBinary = 16,   // binary image data
    ExportFormatAvi = 32,      // video clip
    ExportFormatMetafile = 64, // vector picture (SVG)
    ExportFormatMatlab = 128,  // MATLAB file
};

// The format of a file extension (with or without the dot, any case); ExportFormatNone when
// unknown.
unsigned FormatByExt(const CString& extension);
// The extension (without dot) a format is written with; empty for none or a set of several.
CString ExtensionOfFormat(unsigned format);
// Whether a thermal image exported in the format is a picture, whose placement and scale are
// asked before it is written (PNG, JPEG, SVG); tables, binary data and MATLAB files are not.
bool IsFormatWithPlacement(unsigned format);
// The picture encoded in a raster format (PNG 1, JPEG 2, without alpha); empty for another format
// or a null picture.
QByteArray EncodeRasterPicture(const QImage& image, unsigned format);
// An SVG drawing of `size` showing `viewBox`, drawn by `draw`; `dpi` 0 keeps the generator's
// resolution. Empty when the drawing cannot be made.
QByteArray RenderSvgDrawing(const QSize& size, const QRect& viewBox, int dpi, const CString& title,
                            const std::function<void(QPainter&)>& draw);
// The file-dialog filter over the formats in `kinds`, in ascending format order:
// "PNG picture (*.png)|*.png|...||". Empty ("||"-less) when no known format is in the set.
CString MakeExportFileFilter(unsigned kinds);

// The profile section and key under which the export dialog remembers the last chosen kind.
inline constexpr const char* kExportFilterSection = "CONFIG";
inline constexpr const char* kExportFilterKey = "LastFileFilter";

// Asks for a file to export to (a non-native save dialog over `filter`, preselecting the entry
// remembered under CONFIG/LastFileFilter). On OK answers true with the path (the chosen entry's
// extension added when the name has none of a known format) and its extension (without dot),
// and remembers the chosen entry. `flag` is kept for the callers (no effect here).
bool ExportFileDialog(QWidget* parent, const CString& filter, int flag, const CString& defaultName,
                      CString& path, CString& extension);

} // namespace tessaro
