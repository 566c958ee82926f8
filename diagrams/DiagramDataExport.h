#pragma once
// The data file of a diagram: the window caption, an empty line, the sources' captions, the axis
// labels, then one line per point index with each source's position and value(s) side by side
// (empty cells where a source has no more points). Tab-separated (CTableFileText), or CSV with the
// user's list separator (CTableFileCsv). Numbers in the text table with a decimal point, in the CSV
// table with the locale's decimal sign. Temperatures are written in the display unit, other numbers
// with "%g". User-interface thread only.
#include "platform/framework/CString.h"

#include <memory>
#include <vector>

class QWidget;

namespace tessaro {

class CPeDiagramSource;
class CTableFile;
class CThermo;
// The table a data file is written with: tab-separated text, or CSV with the user's list separator.
std::unique_ptr<CTableFile> MakeDiagramTable(bool tabs);
// The file's text.
CString FormatDiagramData(const CString& caption, const std::vector<CPeDiagramSource*>& sources,
                          const CThermo* thermo, bool tabs);
// Writes the text to the path (through a temporary file). False with the reason in `error`.
bool WriteDiagramData(const CString& path, const CString& caption,
                      const std::vector<CPeDiagramSource*>& sources, const CThermo* thermo, bool tabs,
                      CString* error);
// Shows an error in a message box unless message boxes are silenced; logged in any case.
void ReportDiagramError(QWidget* parent, const CString& text);

} // namespace tessaro
