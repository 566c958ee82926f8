#pragma once
// CPeTrendWindow: the MDI window of the sequence trends (point, mixed and area trends), a diagram
// window whose x axis runs over the frames of the document's sequence. It adds the trend context
// menu (frame cursor, sort by frame or time, absolute or relative time axis), writes its data as
// the trend's table (CSV or tab-separated), follows the document's current frame with its cursor
// and keeps its time axis type with the collection ("time_axis_type"). It closes itself when its
// sequence drops below two frames. Trend windows come back from collections and from an open
// trend window's "New Window". User-interface thread only.
#include "diagrams/CPeDiagramWindow.h"

namespace tessaro {

class CPeTrend;
class CPeTrendCursor;

class CPeTrendWindow : public CPeDiagramWindow
{
    Q_OBJECT
public:
    explicit CPeTrendWindow(ThermoDoc& document);

    CPeTrend* GetTrend() const;
    // The time axis type of the main source (1 absolute, 0 relative); 0 without a trend source.
    int GetTimeAxisType() const;
    // Sets the type on every trend source of the diagram; the window shows the new axis.
    void SetTimeAxisType(int type);
    // The type read from a collection, applied when the window is restored.
    int GetStoredTimeAxisType() const { return m_timeAxisType; }
    // Puts the cursor (when there is one) on the frame; drawn unless live frames come in.
    void MoveCursorToFrame(int frame);
    CPeTrendCursor* GetTrendCursor() const;
    // "Show Cursor": adds the frame cursor at the document's frame, or removes it.
    void ToggleTrendCursor();
    // Sorts the document's sequence (0 by name, 1 by time).
    void SetSortOrder(int order);

    bool SupportsOption(int option) const override;
    // False for a sequence of files with at most one frame; otherwise binds as the diagram
    // window does and applies the stored time axis type.
    bool RestoreBinding(unsigned flags) override;
    // The trend's type name, an empty row, then the trend's table.
    bool ExportData(const CString& path, bool tabs) override;
    void RefreshObjectInView(bool markModified, int phase) override;
    void SyncCursors() override;
    CPeDiagramWindow* CreateWindowFor(ThermoDoc& document, AnaObject* object) override;
    void AddContextMenuItems(QMenu& menu) override;
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void OnAppMessage(const AppMessage& message) override;
    // Outside the plotting field: toggles the sort order between by name and by time.
    void OnCanvasDoubleClick(const QPoint& point) override;
    // Redraws the curves once a Plotting pass has stored all its values.
    void OnPlottingEnded();

protected:
    // False for a sequence of files with at most one frame, over which no trend is restored.
    bool CanRestoreOverSequence() const;
    void SaveImpl(IOStream& out) const override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    int m_timeAxisType = 1;
};

} // namespace tessaro
