/*
 * Supplies the printed report with pictures of the image information, the object list and an
 * object's diagram. The two grids are taken from the live panes, found by way of the document's
 * main frame, so they depend on those windows existing. Diagrams need no window: each is built for
 * one object and painted with its own colours, table and styler. A source that can't be had is
 * reported as false or null. The single instance registers itself during static initialisation.
 */
#include "diagrams/PrintPageSources.h"

#include "analysis/AnalysisObjects.h"
#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/MainFrameDocking.h"
#include "diagrams/CPeChartData.h"
#include "diagrams/CPeDiagramHistogram.h"
#include "diagrams/CPeDiagramProfile.h"
#include "document/ThermoDoc.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
#include "panes/CameraInfoWindow.h"
#include "panes/ToolsPanel.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/framework/View.h"
#include "platform/ostrel/CEntryGridExporter.h"

#include <QPainter>

namespace tessaro {

namespace {

// A profile or histogram bound to one object, drawn through a table and styler of its own.
class PrintDiagram : public ThermoDocPrintDiagram
{
public:
    // Any kind other than the profile makes a histogram. The diagram keeps using the colorer it is
    // given, so the colorer is declared before it and outlives it.
    PrintDiagram(int kind, AnaObject& object, ThermoDoc& document, DpiSource dpi) : m_colorer(dpi), m_dpi(dpi)
    {
        if (kind == ThermoDocPrintSources::DiagramProfile)
            m_diagram = std::make_unique<CPeDiagramProfile>(&m_colorer);
        else
            m_diagram = std::make_unique<CPeDiagramHistogram>(&m_colorer);
        if (m_diagram->AcceptsObject(&object))
            m_diagram->BindObject(&object, document.GetAnalysisObjects().GetObjects());
        else
            m_diagram.reset();
    }

    bool IsValid() const { return m_diagram != nullptr; }

    void Paint(QPainter& painter, const QRect& rect, bool background, const QColor& backgroundColor) override
    {
        if (!m_diagram || rect.isEmpty())
            return;
        // The colours stay in the colorer, so a later call without a background still paints with
        // those set here.
        if (background) {
            m_colorer.SetColor(DiagramColorRole::Background, backgroundColor);
            m_colorer.SetColor(DiagramColorRole::TableBackground, backgroundColor);
        }
        // The table as the object's diagram options say, else when the diagram shows several data.
        AnaObject* object = m_diagram->GetBoundObject();
        const CPeChart::ChartData* data = GetChartData(object, false);
        // An object with chart data follows its own setting. Without it the count of sources
        // decides: two show the table, one doesn't.
        const bool showTable = data ? data->show_details : m_diagram->GetSourceList().GetSources().size() > 1;
        CDiagramTable table(*m_diagram);
        CDiagramStyler styler(*m_diagram, table);
        styler.ShowTable(showTable);
        // The layout size has to be known and pending data computed before Render, because a
        // printed page gets no later repaint to catch up.
        styler.SetClientRect(QRect(QPoint(0, 0), rect.size()));
        styler.UpdateLazyDataNow();
        painter.save();
        styler.Render(painter, rect, m_dpi);
        // Recover undoes what Render set on the diagram, while the table and styler, which are
        // local to this call, still exist.
        styler.Recover();
        painter.restore();
    }

private:
    CDiagramColorer m_colorer;
    DpiSource m_dpi;
    std::unique_ptr<CPeDiagram> m_diagram;
};

// Both output fields are written even on failure, so the picture counts only when the result is
// true.
bool ExportGrid(const CEntryGrid& grid, DpiSource dpi, const QColor* background, bool style,
                ThermoDocPrintSources::GridPicture& out)
{
    CEntryGridExporter exporter(dpi.dpi, grid);
    if (style)
        exporter.SetStyle(false, true, false, true);
    if (background)
        exporter.SetBackground(*background);
    out.picture = exporter.CreatePicture();
    // Without a requested colour the exporter keeps its own background, and white is reported to
    // the caller.
    out.background = background ? *background : QColor(Qt::white);
    return !out.picture.isNull();
}

// Only the side effect matters: initialising this constant installs the sources, and its value
// isn't read.
[[maybe_unused]] const bool kRegistered =
    ThermoDocPrintSources::SetInstance(std::make_unique<PrintPageSources>());

} // namespace

CMainFrame* PrintPageSources::FindMainFrame(ThermoDoc& document)
{
    // The first view whose top-level window is a main frame decides. A document without such a
    // view falls back to the application's main window, and the result is null if that isn't a
    // main frame either.
    for (View* view : document.GetViews())
        if (auto* frame = qobject_cast<CMainFrame*>(view->window()))
            return frame;
    CalvetroApp* app = CalvetroApp::Get();
    return app ? qobject_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

CameraInfoWindow* PrintPageSources::FindImageInformation(CMainFrame* frame)
{
    // Each step passes null on, since qobject_cast of a null pointer is null. A missing frame,
    // panel or pane therefore ends as null, not as a crash.
    auto* panel = frame ? qobject_cast<ToolsPanel*>(
                              frame->GetDocking().GetFramePaneWindow(MainFrameDocking::paneToolsPanel))
                        : nullptr;
    return panel ? qobject_cast<CameraInfoWindow*>(panel->GetPaneWindow(ToolsPanel::paneCameraInfo))
                 : nullptr;
}

CAnalysisView* PrintPageSources::FindAnalysisObjects(CMainFrame* frame)
{
    return frame ? qobject_cast<CAnalysisView*>(
                       frame->GetDocking().GetFramePaneWindow(MainFrameDocking::paneAnalysisObjects))
                 : nullptr;
}

bool PrintPageSources::ExportImageInformation(ThermoDoc& document, DpiSource dpi, const QColor* background,
                                              GridPicture& out)
{
    CMainFrame* frame = FindMainFrame(document);
    QWidget* panel =
        frame ? frame->GetDocking().GetFramePaneWindow(MainFrameDocking::paneToolsPanel) : nullptr;
    // Visibility is asked relative to the frame, so a panel the user has closed is left out, while
    // a minimised or hidden frame doesn't matter.
    if (!panel || !panel->isVisibleTo(frame))
        return false;
    CameraInfoWindow* information = FindImageInformation(frame);
    if (!information)
        return false;
    // UpdateNow runs first and returns the grid, so the picture shows current values and not those
    // of the last screen update.
    return ExportGrid(information->UpdateNow(), dpi, background, true, out);
}

bool PrintPageSources::ExportObjectList(ThermoDoc& document, DpiSource dpi, const QColor* background,
                                        GridPicture& out)
{
    CAnalysisView* objects = FindAnalysisObjects(FindMainFrame(document));
    CAnaSpotsView* spots = objects ? objects->GetSpotsView() : nullptr;
    // The spots view is itself the grid to export. Unlike the image information, it is taken
    // whether or not its pane is visible.
    return spots && ExportGrid(*spots, dpi, background, false, out);
}

std::unique_ptr<ThermoDocPrintDiagram> PrintPageSources::CreateDiagram(int kind, AnaObject& object,
                                                                       ThermoDoc& document, DpiSource dpi)
{
    auto diagram = std::make_unique<PrintDiagram>(kind, object, document, dpi);
    if (!diagram->IsValid())
        return nullptr;
    return diagram;
}

} // namespace tessaro
