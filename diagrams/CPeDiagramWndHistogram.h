#pragma once
// CPeDiagramWndHistogram: the window of an area's histogram diagram ("histogram_window"), with the
// "Show Cursor" command (and a double-click in the chart) that shows or hides the temperature
// band cursor. User-interface thread only.
#include "diagrams/CPeDiagramHistogram.h"
#include "diagrams/CPeDiagramWindow.h"

#include <memory>

namespace tessaro {

class CPeDiagramWndHistogram : public CPeDiagramWindow
{
    Q_OBJECT
public:
    static constexpr const char* FactoryKey = "histogram_window";

    explicit CPeDiagramWndHistogram(ThermoDoc& document);
    ~CPeDiagramWndHistogram() override;

    CPeDiagramHistogram& GetHistogramDiagram() { return *m_model; }

    CString GetPersistID() const override { return FactoryKey; }
    bool SupportsOption(int option) const override;
    void BindObject(AnaObject* object) override;
    void RefreshObjectInView(bool markModified, int phase) override;
    CPeDiagramWindow* CreateWindowFor(ThermoDoc& document, AnaObject* object) override;
    void AddContextMenuItems(QMenu& menu) override;
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void OnCanvasDoubleClick(const QPoint& point) override;

    // "Show Cursor": shows the band cursor (creating its settings) or hides it.
    void ToggleCursor();

private:
    std::unique_ptr<CPeDiagramHistogram> m_model;
    std::unique_ptr<CDiagramTable> m_tableObject;
    std::unique_ptr<CDiagramStyler> m_stylerObject;
};

} // namespace tessaro
