#pragma once
// The printed page of a diagram window: the image file's path at the top under a rule, the
// program's name and the image's date and time at the bottom above a rule, and the diagram in
// between at the proportions of a large diagram window. User-interface thread only.
#include "platform/framework/CString.h"

class QPrinter;
class QWidget;

namespace tessaro {

class AnaObject;
class CPeDiagram;
class CThermo;

struct DiagramPageInfo
{
    CString imagePath;
    const CThermo* thermo = nullptr;
};

// Prints the page; false when the printer cannot be started.
bool PrintDiagramPage(QPrinter& printer, AnaObject* object, CPeDiagram& diagram, bool showTable,
                      const DiagramPageInfo& info);
// The print dialog without page ranges, selection or print-to-file; true on OK.
bool RunDiagramPrintDialog(QWidget* parent, QPrinter& printer);

} // namespace tessaro
