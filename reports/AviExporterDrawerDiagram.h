#pragma once
// AviExporterDrawerDiagram: draws the frames of a diagram window's clip through a DiagramExporter
// made for the window's bound object and diagram at the window's size, converted to the export
// resolution (the preset size for a window without a size). The width is widened by its remainder
// by 4, as the picture copies of diagrams are. The window and its diagram must outlive the drawer.
#include "reports/AviExporterDrawer.h"

#include "platform/dravune/DpiSource.h"

#include <memory>

namespace tessaro {

class CPeDiagramWindow;
class DiagramExporter;

class AviExporterDrawerDiagram : public AviExporterDrawer
{
public:
    // Frames are widened to width + (width mod kAlignment).
    static constexpr int kAlignment = 4;

    AviExporterDrawerDiagram(CPeDiagramWindow& window, const DpiSource& dpi);
    ~AviExporterDrawerDiagram() override;

    bool MeasureEveryFrame() const override { return true; }
    QImage Render() override;

private:
    CPeDiagramWindow& m_window;
    std::unique_ptr<DiagramExporter> m_exporter; // null when the window shows no diagram
};

} // namespace tessaro
