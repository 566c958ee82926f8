#pragma once
// The data files of a thermogram: its value matrix as a text or CSV table and its values as binary
// data. The table formats share one writer (CTableFileCsv): the text table (format 4) separates
// cells by one blank and marks a pixel without value "x"; the CSV table (format 8) separates them
// by the locale's list separator, writes numbers with the locale's decimal sign and leaves a pixel
// without value an empty cell. Files are written whole through a temporary file.
//
// Matrix table: row 1 the width and the height; then one row per image row, top to bottom, one
// cell per pixel ("%g" of the value).
// Binary data: "CVTB", then the width and the height as 32-bit unsigned numbers, then width x
// height 64-bit IEEE values, row by row, all little-endian; NaN where a pixel has no value.
//
// The values are those the display shows (the result array): temperatures in °C, or the signal
// when the image shows no temperatures. User-interface thread only.
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"

#include <memory>
#include <vector>

namespace tessaro {

class CTableFileCsv;

// The table a table format is written with: blanks between cells for 4; for 8 the list separator
// that goes with the decimal sign the calling thread writes now (see CDecimalByLocale, made first
// with UsesLocaleDecimal); null for any other format.
std::unique_ptr<CTableFileCsv> MakeExportTable(unsigned format);
// What a pixel without value is written as: "x" in the text table, an empty cell in the CSV table.
CString GetEmptyMarker(unsigned format);
// Whether numbers of the format are written with the locale's decimal sign (CSV) or a point.
bool UsesLocaleDecimal(unsigned format);

// The image's shown values, width x height, row-major; NoValue where a pixel has none.
std::vector<double> GetImageValues(const CThermo& image);
// Appends the matrix table of the image to the table.
void WriteImageMatrixTable(const CThermo& image, CTableFileCsv& table, const CString& emptyMarker);
// Writes the binary data of the image; false with the reason in `error`.
bool WriteImageBinary(const CThermo& image, const CString& path, CString& error);

// The snapshot action's data files: 4 and 8 the matrix table, 16 the binary data; any other format
// (or an image without pixels) answers false. Nothing is shown.
bool ExportImageData(const CThermoPtr& image, const CString& path, unsigned format);

} // namespace tessaro
