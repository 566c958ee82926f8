#pragma once
// CEStatisticsWindow ("Sequence Statistics"): an MDI child window with a table of one row per
// frame of its document's sequence and one column per chosen value of each chosen analysis object
// (CEStatsTableModel, values computed when first shown and kept per frame). Selecting a cell shows
// that frame's name in the document's title at once and selects the frame 200 ms after the last
// move (the row timer); it also makes the column's object current. The table is copied as text or
// as a picture and exported (CSV, tab-separated text, PNG, JPEG, SVG); copy and the table exports
// compute the missing rows through the background pass first, and a cancelled pass writes nothing.
// The window keeps its selection, place and column widths in the document's analysis collection
// ("enhanced_statistics_window" in "voluntary_storage") and comes back with it; no menu command
// opens it. User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "app/MdiChildFrame.h"
#include "app/WindowWithPlace.h"
#include "document/ThermoDoc.h"
#include "modes/CEStatsData.h"
#include "platform/dravune/IPersistent.h"

#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

class QSvgGenerator;
class QTableView;

namespace tessaro {

class CEStatsDataSource;
class CEStatsTableModel;
class CTableFile;

// "Select Objects" of the window's context menu.
inline constexpr CommandId ID_SELECT_STATISTICS_OBJECTS = 33440;

class CEStatisticsWindow : public MdiChildFrame, public IPersistent, public AppMessageSubscriber
{
    Q_OBJECT
public:
    static constexpr const char* FactoryKey = "enhanced_statistics_window";
    static constexpr int RowSettleMs = 200;
    static constexpr int DefaultColumnWidth = 80;

    explicit CEStatisticsWindow(ThermoDoc& document);
    ~CEStatisticsWindow() override;

    ThermoDoc* GetDocument() const { return m_document; }
    const CEStatsData& GetSelection() const { return m_selection; }
    CEStatsTableModel& GetModel() const { return *m_model; }
    CEStatsDataSource& GetDataSource() const { return *m_source; }
    QTableView* GetGrid() const { return m_grid; }
    QTimer& GetRowTimer() { return m_rowTimer; }
    int GetPendingFrame() const { return m_pendingFrame; }
    bool IsReloadPending() const { return m_reloadPending; }

    // Makes the window a child of the document's workspace and shows it; false without one.
    bool CreateAndShow();
    // Takes the selection and builds the table anew.
    void SetSelection(const CEStatsData& selection);
    void Rebuild();
    // "Select Objects": the dialog, then the new selection.
    void OnSelectObjects();
    // Copy: the whole table as tab-separated text on the clipboard.
    bool OnCopy();
    // Copy Picture: the clipboard-format dialog, then the grid's header row and visible rows as a
    // bitmap, with a vector picture beside it in the vector format; false when not copied.
    bool OnCopyPicture();
    void OnExport();
    // Writes the whole table; false when the user cancelled the pass or the file failed (`error`
    // set then; empty for a cancel).
    bool ExportTable(const CString& path, bool csv, CString& error);
    // The table as the exports write it, computing missing rows first; false when cancelled.
    bool FillTable(CTableFile& table);
    // The window's title for a cell (row and column of the table), or for none.
    CString MakeTitle(int row, int column) const;
    void UpdateTitle();
    // A cell chosen in the table (the grid's selection does this).
    void OnCellSelected(int row, int column);
    // The row timer: selects the pending frame.
    void OnRowTimer();

    CString GetPersistID() const override { return FactoryKey; }
    void OnAppMessage(const AppMessage& message) override;
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;

protected:
    void SaveImpl(IOStream& out) const override;
    bool LoadImpl(IIStream& in, const CString& key) override;
    void AfterLoadImpl(IIStream& in) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void OnExitSizeMove() override;

private:
    // Draws the grid as shown into the vector picture; false when it cannot be written.
    bool RenderGrid(QSvgGenerator& svg) const;
    using WidthKey = std::tuple<int, int, CString>; // object index, object kind, value id
    WidthKey GetWidthKey(int column) const;
    void RememberWidths();
    void ApplyWidths();
    void SelectCurrentFrameRow();
    void OnObjectRemoving(AnaObject* object);

    QPointer<ThermoDoc> m_document;
    CEStatsData m_selection;
    std::unique_ptr<CEStatsDataSource> m_source;
    CEStatsTableModel* m_model = nullptr; // child of the window
    QTableView* m_grid = nullptr;         // child 1, the sub-window's widget
    WindowWithPlace m_place;
    std::map<WidthKey, int> m_widths;
    std::vector<int> m_pendingWidths; // by column position, -1 for none
    bool m_reloadPending = false;
    bool m_selecting = false; // guards against re-entrant cell selection
    int m_pendingFrame = -1;
    QTimer m_rowTimer;
};

} // namespace tessaro
