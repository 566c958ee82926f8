/*
 * Prepares one DiagramExporter up front and reuses it for each frame of the clip. Without a
 * diagram none is made and Render returns null pictures.
 */
#include "reports/AviExporterDrawerDiagram.h"

#include "diagrams/CPeDiagramWindow.h"
#include "diagrams/DiagramExporter.h"

namespace tessaro {

AviExporterDrawerDiagram::AviExporterDrawerDiagram(CPeDiagramWindow& window, const DpiSource& dpi)
    : m_window(window)
{
    CPeDiagram* diagram = window.GetDiagram();
    if (!diagram)
        return;
    AnaObject* object = nullptr;
    window.GetWindowInfo(nullptr, &object, nullptr);
    QSize size = window.GetExportSize(dpi);
    // The remainder is added to the width: 642 becomes 644, 641 becomes 642 and 640 stays.
    if (size.width() > 0)
        size.rwidth() += size.width() % kAlignment;
    m_exporter = std::make_unique<DiagramExporter>(object, *diagram, dpi, size.width(), size.height());
    m_exporter->SetShowTable(window.IsTableShown());
}

// Defined here because the unique_ptr needs the complete DiagramExporter type to delete it.
AviExporterDrawerDiagram::~AviExporterDrawerDiagram() = default;

QImage AviExporterDrawerDiagram::Render()
{
    return m_exporter ? m_exporter->RenderImage() : QImage();
}

} // namespace tessaro
