#pragma once
// CAnaSpotsView: the list of the spots of the current document in the Analysis Objects pane, and
// the base of the lines and areas lists. One row per object of the list's family, plus one row per
// connection between two of them (the difference of their values), with their current values.
// The list follows the document through the application bus (which messages do what is told in
// OnAppMessage); selecting a row makes its object current and scrolls the image to it; the context
// menu copies the rows as text or as a picture and exports them.
//
// Rows are kept sorted by RowPrecedes: single objects before connections; ordinary spots by index
// before the automatic hot and cold spots. The entries of the rows are held in row order beside
// the grid. User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "panes/PictureRefreshThrottle.h"
#include "platform/ostrel/CEntryGrid.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace tessaro {

class AnaObject;
class CThermo;
class ThermoDoc;

// A row of an object list: a single object, or a connection from `object` to `second`.
struct AnaListEntry
{
    AnaObject* object = nullptr;
    AnaObject* second = nullptr;

    bool IsConnection() const { return second != nullptr; }
    bool operator==(const AnaListEntry&) const = default;
};

class CAnaSpotsView : public CEntryGrid, public AppMessageSubscriber
{
    Q_OBJECT
public:
    // Images of the rows' first cells.
    enum RowImage : int
    {
        ImageSpot = 0,
        ImageAutoSpot = 1,
        ImageConnection = 2,
        ImageLine = 3,
        ImageArea = 4,
    };
    // A full refresh on a new picture waits this long after the previous one.
    static constexpr int kRefreshIntervalMs = 100;

    // Reads the time of the refresh interval from another source (a test's clock).
    void SetTickSource(const TickSource& ticks) { m_pictureRefresh.SetTickSource(ticks); }
    // The refreshes on new pictures (a test runs the timer's handler through it).
    PictureRefreshThrottle& GetPictureRefresh() { return m_pictureRefresh; }

    // An empty grid; OnCreate makes it a list.
    explicit CAnaSpotsView(QWidget* parent = nullptr);
    ~CAnaSpotsView() override;
    // Run once after construction (the classes' columns need the finished object): the small
    // images, the grid style, the columns for the current document's thermogram, then the current
    // document is bound and its rows filled.
    void OnCreate();

    // ---- What the three lists differ in --------------------------------------------------------
    // The objects of the list: the spot family here.
    virtual bool IsListObject(const AnaObject* object) const;
    // Makes the list's columns with headers for the thermogram (null: none).
    virtual void CreateColumns(const CThermo* thermo);
    // The text of a cell of a row.
    virtual CString GetCellText(const AnaListEntry& entry, int column) const;
    virtual int GetRowImage(const AnaListEntry& entry) const;
    // Whether row a sorts before row b.
    virtual bool RowPrecedes(const AnaListEntry& a, const AnaListEntry& b) const;
    // Objects by index, an absent object (null) after every present one.
    static bool IndexPrecedes(const AnaObject* p, const AnaObject* q);
    // Sets every column's header again for the document's current thermogram.
    virtual void RefreshHeaders();
    virtual CString GetColumnHeader(const CThermo* thermo, int column) const;
    using CEntryGrid::GetCellText;
    using CEntryGrid::GetRowImage;
    using CEntryGrid::SelectRow;

    // ---- Rows ----------------------------------------------------------------------------------------
    // With a bound document: a row for every listed object of its collection, in collection
    // order, and one for each of its connections.
    void FillFromDocument();
    // Unbinds the document and deletes every row.
    void Clear();
    // Inserts the row at its sorted place and selects it; nothing without a bound document.
    void AddRow(const AnaListEntry& entry);
    // Removes the row; for a single object also every connection row that names it.
    void RemoveRows(const AnaListEntry& entry);
    // Updates the object's row and the connection rows that name it.
    void UpdateObjectRows(AnaObject* object);
    // Computes every cell of the row again.
    void UpdateRow(const AnaListEntry& entry);
    // Updates every row (and restarts the refresh interval).
    void RefreshAll();
    // Selects the entry's row without announcing the selection back to the document; an entry
    // without a row (no current object) clears the selection.
    void SelectRow(const AnaListEntry& entry);
    // The entry's row, or -1 (always for an entry without an object).
    int FindRow(const AnaListEntry& entry) const;

    void BindDocument(ThermoDoc* document);
    ThermoDoc* GetDocument() const { return m_document; }
    const std::vector<AnaListEntry>& GetEntries() const { return m_entries; }

    void OnAppMessage(const AppMessage& message) override;

protected:
    // The user made a row current: its object becomes the document's current object and is
    // scrolled into view.
    void OnCurrentRowChanged(int row) override;
    // Copy, Copy Picture and Export of the context menu.
    void OnContextCommand(CommandId id) override;

    // Formatting helpers of the columns.
    // The value with unit in the object's image, or the no-value text with unit.
    static CString ValueText(const AnaObject& object, double value);
    // The difference a - b without unit (a temperature difference in the display unit), or the
    // no-value text with unit when either is missing.
    static CString DifferenceText(const AnaObject& first, double a, double b);
    // The emissivity ("%.2f") and ambient temperature of an object when its image offers them.
    static bool GetEmissivity(AnaObject& object, double& emissivity);
    static bool GetAmbient(AnaObject& object, double& ambient);
    // Label texts of a row: the object's, or "a - b" for a connection.
    static CString LabelText(const AnaListEntry& entry);
    // The thermogram of the bound document (null without).
    const CThermo* GetDocumentThermo() const;

private:
    // The first row that does not precede the entry.
    int LowerBound(const AnaListEntry& entry) const;
    void SetRowCells(int row, const AnaListEntry& entry);
    void RemoveRowAt(int row);
    // The connection entries that name the object, from it or to it.
    std::vector<AnaListEntry> ConnectionsOf(const AnaObject* object) const;
    void IndexConnection(const AnaListEntry& entry, bool add);
    bool IsMessageForList(const AppMessage& message, AnaObject*& object) const;
    void SwitchRedrawForBatch(int param);

    ThermoDoc* m_document = nullptr;     // not owned; unbound on AppMsg::ContentReset
    std::vector<AnaListEntry> m_entries; // in row order
    bool m_changing = false;             // set while the list changes its own rows or selection
    bool m_batchRedrawOff = false;       // painting is off for a run of adds or removals
    // The entry to select when the run ends: within a run only the last selection is made, as each
    // one lays out every row of the grid again.
    std::optional<AnaListEntry> m_batchSelection;
    // The connection entries by each of their two objects, so that removing or updating an object
    // finds its connection rows without visiting every row.
    std::unordered_map<const AnaObject*, std::vector<AnaListEntry>> m_connections;
    AnaObject* m_pendingLinkFirst = nullptr;
    // Full refreshes on new pictures, at most one per interval; the last picture is always shown.
    PictureRefreshThrottle m_pictureRefresh{kRefreshIntervalMs + 1, [this] {
                                                if (m_document)
                                                    RefreshAll();
                                            }};
};

} // namespace tessaro
