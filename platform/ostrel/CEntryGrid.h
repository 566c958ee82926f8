#pragma once
// CEntryGrid: a read-mostly grid of rows and columns for name/value lists and live value tables
// (the image information pane, the analysis-object lists, statistics tables).
//
// Rows are addressed by position (0 = top). A row is either an entry row, with one cell per
// column, a key (a text the owner finds the row by), an optional small image in its first cell
// and a 64-bit item datum (typically the id of what the row shows, so a selected row maps back
// to its object), or a category row: a heading spanning all columns that groups the rows below it.
// Each cell has a kind: text (read-only), edit (the user may type into it; OnPropertyChanging
// decides whether the new text is taken) or action (a click runs OnPropertyAction), and a flag the
// owner may use freely.
//
// Updates: SetCellText writes a cell only when its text differs and repaints only that cell, so a
// refresh of many live values neither flickers nor rebuilds the rows, and keeps selection and
// scroll position. Around a batch of insertions or deletions, SetRedraw(false) ... SetRedraw(true)
// suspends painting and repaints once.
//
// Columns are stretched to the viewport width (StretchColumns): each column between its bounds,
// in proportion to its initial width. The context menu lists the items given with
// SetContextMenuItems; a chosen item goes to OnContextCommand, which by default routes it to the
// command target set with SetCommandTarget. CopyRowsAsText, CopyRowsAsPicture and ExportRows are
// the bodies of the grid's usual Copy, Copy Picture and Export commands.
// User-interface thread only.
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <QPixmap>
#include <QTreeView>

#include <cstdint>
#include <memory>
#include <vector>

namespace tessaro {

class EntryGridModel;

class CEntryGrid : public QTreeView
{
    Q_OBJECT
public:
    enum CellKind : int
    {
        CellText = 0,   // read-only text
        CellEdit = 1,   // editable text, checked by OnPropertyChanging
        CellAction = 2, // a click runs OnPropertyAction
    };
    // Bits of the extended grid style.
    static constexpr int GridStyleLines = 2; // lines between cells
    // Bounds of a column for StretchColumns; 0 as maximum means no upper bound.
    struct ColumnBounds
    {
        int minWidth = 0;
        int maxWidth = 0;
    };
    // An item of the context menu: command id and keyed text; id 0 makes a separator.
    struct ContextMenuItem
    {
        CommandId id = 0;
        CString text;
    };

    explicit CEntryGrid(QWidget* parent = nullptr);
    ~CEntryGrid() override;

    void SetExtendedGridStyle(int style);
    int GetExtendedGridStyle() const { return m_gridStyle; }

    // Columns. InsertColumn answers the new column's index; the width is also its initial
    // stretch weight.
    int InsertColumn(int index, const CString& title, int width);
    int GetColumnCount() const;
    void SetColumnTitle(int column, const CString& title);
    CString GetColumnTitle(int column) const;
    void SetColumnBounds(int column, ColumnBounds bounds);
    // Distributes the viewport width over the columns in proportion to their initial widths,
    // each kept within its bounds; done again on every resize once called.
    void StretchColumns();

    // Rows. InsertRow and InsertCategory answer the row's index (an index outside 0..count
    // appends). The first cell of an entry row is a text cell with `label`; the others are empty
    // text cells until set.
    int GetRowCount() const;
    int InsertRow(int index, const CString& label, const CString& key = CString());
    int InsertCategory(int index, const CString& title);
    bool IsCategory(int row) const;
    bool DeleteRow(int row);
    void DeleteAllRows();
    CString GetRowKey(int row) const;
    // The first row with that key, or -1.
    int FindRowByKey(const CString& key) const;
    void SetRowData(int row, std::uint64_t data);
    std::uint64_t GetRowData(int row) const;
    // The first row with that datum, or -1.
    int FindRowByData(std::uint64_t data) const;
    // Small images shown in the first cell of rows, by index into the list (-1: none).
    void SetImageList(std::vector<QPixmap> images);
    void SetRowImage(int row, int image);
    int GetRowImage(int row) const;

    // Cells. SetCell sets text, kind and flag; SetCellText only the text, and only when it
    // differs (answers whether it changed). Out-of-range cells are ignored.
    void SetCell(int row, int column, const CString& text, CellKind kind = CellText, int flag = 0);
    bool SetCellText(int row, int column, const CString& text);
    CString GetCellText(int row, int column) const;
    CellKind GetCellKind(int row, int column) const;
    int GetCellFlag(int row, int column) const;

    // Selection: the current row (-1 when none); SelectRow makes a row current and selected
    // (-1 clears) and scrolls it into view when asked.
    int GetSelectedRow() const;
    void SelectRow(int row, bool ensureVisible = true);

    // Painting off (false) and on again (true, repaints once). Calls nest.
    void SetRedraw(bool redraw);
    bool IsRedrawOn() const { return m_redrawOff == 0; }
    // The size that shows the header and `rows` rows with the columns' current widths, plus the
    // frame.
    QSize ApproximateViewSize(int rows) const;
    // The height of one entry row in pixels.
    int GetRowHeight() const;
    // Gives every row that height in pixels (0: the height of its contents).
    void SetRowHeight(int pixels);

    // Context menu and its commands.
    void SetContextMenuItems(std::vector<ContextMenuItem> items);
    const std::vector<ContextMenuItem>& GetContextMenuItems() const { return m_menuItems; }
    void SetCommandTarget(CommandTarget* target) { m_commandTarget = target; }
    // Shows the context menu at a global position and runs the chosen command.
    void ShowContextMenu(const QPoint& globalPos);

    // Copy: the rows as a text table on the clipboard. An error is shown in a message box unless
    // the program runs silently. Answers success.
    bool CopyRowsAsText();
    // Copy Picture: asks for the clipboard format (CDialogClipFormat) and copies the grid as a
    // picture in it. False when cancelled or failed.
    bool CopyRowsAsPicture();
    // Export: asks for a file (picture and table kinds) and writes the grid in the format of the
    // chosen extension. False when cancelled or failed (the error is shown).
    bool ExportRows();
    // The style the three commands use (CEntryGridExporter::SetStyle), by default (0, 1, 0, 1).
    void SetExportStyle(bool gridLines, bool header, bool shading, bool boldFirstColumn);

Q_SIGNALS:
    // The current row changed (by the user or SelectRow); -1 when none.
    void CurrentRowChanged(int row);

protected:
    // The user typed `text` into an edit cell: true takes it (default), false keeps the old text.
    virtual bool OnPropertyChanging(int row, int column, const CString& text);
    // The user clicked an action cell (or pressed Enter/Space on it). Default: nothing.
    virtual void OnPropertyAction(int row, int column);
    // The current row changed; default: nothing (CurrentRowChanged is emitted too).
    virtual void OnCurrentRowChanged(int row);
    // A context-menu command; default: routes it to the command target (when set).
    virtual void OnContextCommand(CommandId id);

    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class EntryGridModel;
    void OnClicked(const QModelIndex& index);
    void ApplyStretch();
    void UpdateCategorySpans(int first);

    std::unique_ptr<EntryGridModel> m_model;
    int m_gridStyle = 0;
    int m_redrawOff = 0;
    int m_rowHeight = 0;     // SetRowHeight's, 0: none
    bool m_spansSet = false; // some row may have its first column spanned
    bool m_stretch = false;
    std::vector<int> m_initialWidths;
    std::vector<ColumnBounds> m_bounds;
    std::vector<ContextMenuItem> m_menuItems;
    CommandTarget* m_commandTarget = nullptr; // not owned
    bool m_exportStyle[4] = {false, true, false, true};
};

} // namespace tessaro
