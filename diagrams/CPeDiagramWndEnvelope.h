#pragma once
// CPeDiagramWndEnvelope: the window of a rectangle's envelope diagram ("envelope_window"), with
// cursor markers added and removed on double-click and through its context menu, and the scan
// direction switched by "Vertical Scan" and "Horizontal Scan" (every envelope window of the
// rectangle follows). User-interface thread only.
#include "diagrams/CPeDiagramEnvelope.h"
#include "diagrams/CPeDiagramWindow.h"

#include <memory>

namespace tessaro {

class CPeDiagramWndEnvelope : public CPeDiagramWindow
{
    Q_OBJECT
public:
    static constexpr const char* FactoryKey = "envelope_window";

    explicit CPeDiagramWndEnvelope(ThermoDoc& document);
    ~CPeDiagramWndEnvelope() override;

    CPeDiagramEnvelope& GetEnvelopeDiagram() { return *m_model; }

    CString GetPersistID() const override { return FactoryKey; }
    bool SupportsOption(int option) const override;
    void BindObject(AnaObject* object) override;
    CPeDiagramWindow* CreateWindowFor(ThermoDoc& document, AnaObject* object) override;
    void AddContextMenuItems(QMenu& menu) override;
    void SyncCursors() override;
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void OnCanvasDoubleClick(const QPoint& point) override;

    void AddCursorAt(const QPoint& point);
    bool RemoveCursorAt(const QPoint& point);
    // Sets the rectangle's scan direction and makes every envelope of it recompute.
    void SetVerticalScan(bool vertical);

private:
    std::unique_ptr<CPeDiagramEnvelope> m_model;
    std::unique_ptr<CDiagramTable> m_tableObject;
    std::unique_ptr<CDiagramStyler> m_stylerObject;
};

} // namespace tessaro
