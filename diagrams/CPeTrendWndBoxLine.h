#pragma once
// CPeTrendWndBoxLine: the window of the box-line trend and the profile trend envelope
// ("boxline_trend_window"). Its context menu adds the current frame's curves ("Frame Min",
// "Frame Average", "Frame Max", or "Frame Profile" for a line), the cursor on the object's first
// marker ("Show Cursor", also by double click) and, for rectangles, the scan direction. The
// current-frame curves shown are kept with the collection. User-interface thread only.
#include "diagrams/CPeDiagramWindow.h"
#include "diagrams/CPeTrendBoxLine.h"

#include <memory>
#include <vector>

namespace tessaro {

class CPeTrendWndBoxLine : public CPeDiagramWindow
{
    Q_OBJECT
public:
    static constexpr const char* FactoryKey = "boxline_trend_window";

    // With an object, the window binds it at once.
    explicit CPeTrendWndBoxLine(ThermoDoc& document, AnaObject* object = nullptr);
    ~CPeTrendWndBoxLine() override;

    CPeTrendBoxLine& GetTrendModel() { return *m_model; }

    CString GetPersistID() const override { return FactoryKey; }
    bool SupportsOption(int option) const override;
    void BindObject(AnaObject* object) override;
    // Binds as the diagram window does, then shows the stored current-frame curves.
    bool RestoreBinding(unsigned flags) override;
    void GetWindowInfo(CString* caption, AnaObject** object, int* part) const override;
    CPeDiagramWindow* CreateWindowFor(ThermoDoc& document, AnaObject* object) override;
    void SyncCursors() override;
    void AddContextMenuItems(QMenu& menu) override;
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void OnCanvasDoubleClick(const QPoint& point) override;

    // Adds or removes the current frame's curve of the value kind (0 min, 1 max, 2 average,
    // 3 profile) and redraws.
    void ToggleFrameCurve(int kind);
    void SetVerticalScan(bool vertical);
    // Removes the cursor's marker, or adds a marker at the point of the plotting field.
    void PlaceCursorAt(const QPoint& point);
    // Redraws the curves once a Plotting pass has stored all its rows.
    void OnPlottingEnded();

protected:
    void SaveImpl(IOStream& out) const override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    std::unique_ptr<CPeTrendBoxLine> m_model;
    std::unique_ptr<CDiagramTable> m_tableObject;
    std::unique_ptr<CDiagramStyler> m_stylerObject;
    std::vector<int> m_pendingKinds; // current-frame curves read from a collection
};

} // namespace tessaro
