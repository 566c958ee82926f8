#pragma once
// PrintPageSources: what the printed image page takes from the windows above the document: the
// image information grid of the main frame's tools panel (only while the panel is shown), the
// spots list of the analysis-objects pane, and profile and histogram diagrams of objects. It is
// registered as the document's ThermoDocPrintSources when the program starts.
// User-interface thread only.
#include "document/ThermoDocPrintSources.h"

class QWidget;

namespace tessaro {

class CAnalysisView;
class CMainFrame;
class CameraInfoWindow;

class PrintPageSources : public ThermoDocPrintSources
{
public:
    bool ExportImageInformation(ThermoDoc& document, DpiSource dpi, const QColor* background,
                                GridPicture& out) override;
    bool ExportObjectList(ThermoDoc& document, DpiSource dpi, const QColor* background,
                          GridPicture& out) override;
    std::unique_ptr<ThermoDocPrintDiagram> CreateDiagram(int kind, AnaObject& object, ThermoDoc& document,
                                                         DpiSource dpi) override;

    // The main frame that shows the document: the window of its view, else the program's.
    static CMainFrame* FindMainFrame(ThermoDoc& document);
    // The frame's image information grid (in its tools panel) and its analysis-objects pane; null
    // without a frame or the pane.
    static CameraInfoWindow* FindImageInformation(CMainFrame* frame);
    static CAnalysisView* FindAnalysisObjects(CMainFrame* frame);
};

} // namespace tessaro
