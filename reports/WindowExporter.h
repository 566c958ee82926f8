#pragma once
// WindowExporter: the Export command of frame windows. It asks for a file among the kinds the
// window offers and writes it: image windows through ImageExporter (asking the placement first for
// pictures), diagram windows through their own file export, drawing windows (IDrawing) through
// CDrawingExporter. User-interface thread only.
#include "platform/framework/CString.h"

class QWidget;

namespace tessaro {

class ThermoDoc;

// What the export file dialog offers: the proposed file name, the file kinds (an OR of export
// formats) and the flag handed to the dialog.
struct ExportFileRequest
{
    CString defaultName;
    unsigned kinds = 0;
    int flag = 0;
};

// Asks the placement and whether the temperature scale is drawn (CDialogClipImage without format
// and "only with Shift" parts); false on Cancel.
bool AskClipImageOptions(QWidget* parent, int& placement, bool& includeScale);

class WindowExporter
{
public:
    // An image window (ThermoFrame or ThermoView), diagram window or drawing window.
    explicit WindowExporter(QWidget& window) : m_window(window) {}

    // The request for the window; false when it offers no export.
    bool GetFilters(ExportFileRequest& request) const;
    // The export file dialog, then ExportTo; false when cancelled or nothing was written.
    bool Export();
    // Writes the window's export to the path in the format its extension names.
    bool ExportTo(const CString& path, const CString& extension);

    // The request of an image document: the text and CSV tables only while a line or area object
    // is current (named after the image and the object), else every format of an image.
    static void GetImageFilters(ThermoDoc& document, ExportFileRequest& request);

private:
    ThermoDoc* GetImageDocument() const;

    QWidget& m_window;
};

} // namespace tessaro
