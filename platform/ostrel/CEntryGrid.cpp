/*
 * Implements a flat list grid as a tree view over a private table model that holds the rows,
 * cells, columns and images. The grid's methods check or clamp the positions they are given,
 * change the model, and leave it to the model to emit the signal that makes the view repaint. Text
 * typed by the user comes the other way: the model asks the grid's handler before it stores the
 * text. The redraw counter is shared by both sides: while it is above zero, cell changes are
 * collected as one range of rows and announced when it returns to zero. Initial widths and bounds
 * are kept in the grid, parallel to the model's columns, so a column must be added to all three
 * together.
 */
#include "platform/ostrel/CEntryGrid.h"

#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/TextTranslation.h"
#include "platform/ostrel/CDialogClipFormat.h"
#include "platform/ostrel/CEntryGridExporter.h"
#include "platform/ostrel/ExportFormat.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <deque>

namespace tessaro {

namespace {

// The flag is stored for the owner and plays no part in what the cell shows or whether it can be
// edited.
struct GridCell
{
    CString text;
    CEntryGrid::CellKind kind = CEntryGrid::CellText;
    int flag = 0;
};

// A row's cells match the model's columns by index: InsertRowAt sizes them and InsertColumnAt adds
// one to each row. The image is an index into the model's image list and may lie outside it, in
// which case nothing is drawn.
struct GridRow
{
    CString key;
    bool category = false;
    int image = -1;
    std::uint64_t data = 0;
    std::vector<GridCell> cells;
};

struct GridColumn
{
    CString title;
};

// Texts are UTF-8 on the grid's side; setData converts the other way, so both must keep to the
// same encoding.
QString ToQ(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

} // namespace

// The rows and columns of one grid. Changes come only through the grid's operations, which keep
// the view informed with the narrowest signal: a cell change repaints that cell only.
class EntryGridModel : public QAbstractTableModel
{
public:
    explicit EntryGridModel(CEntryGrid& grid) : m_grid(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }

    // Returns null for a position outside the rows or beyond the row's own cells, which is how the
    // grid's cell methods come to ignore bad positions. The pointer is good only until rows or
    // columns are inserted or removed, so don't keep it across a call that may do that.
    const GridCell* CellAt(int row, int column) const
    {
        if (row < 0 || row >= rowCount() || column < 0)
            return nullptr;
        const GridRow& entry = rows[static_cast<std::size_t>(row)];
        if (column >= static_cast<int>(entry.cells.size()))
            return nullptr;
        return &entry.cells[static_cast<std::size_t>(column)];
    }
    GridCell* CellAt(int row, int column)
    {
        return const_cast<GridCell*>(static_cast<const EntryGridModel*>(this)->CellAt(row, column));
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const GridRow& row = rows[static_cast<std::size_t>(index.row())];
        const GridCell* cell = CellAt(index.row(), index.column());
        // The tooltip repeats the cell's text, so a text cut off with an ellipsis can still be
        // read in full.
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
            return cell ? ToQ(cell->text) : QString();
        case Qt::DecorationRole:
            // An image index outside the list gives no picture, so rows may keep their indices
            // while the image list is replaced by a shorter one.
            if (index.column() == 0 && row.image >= 0 && row.image < static_cast<int>(images.size()))
                return images[static_cast<std::size_t>(row.image)];
            return {};
        case Qt::FontRole:
            if (row.category) {
                QFont font = m_grid.font();
                font.setBold(true);
                return font;
            }
            if (cell && cell->kind == CEntryGrid::CellAction) {
                QFont font = m_grid.font();
                font.setUnderline(true);
                return font;
            }
            return {};
        case Qt::ForegroundRole:
            if (cell && cell->kind == CEntryGrid::CellAction)
                return m_grid.palette().brush(QPalette::Link);
            return {};
        case Qt::BackgroundRole:
            if (row.category)
                return m_grid.palette().brush(QPalette::AlternateBase);
            return {};
        case Qt::SizeHintRole:
            // Only the height is of interest here, so the width is left at -1. Without a set
            // height no hint is given and the row takes the height of its contents.
            if (m_grid.m_rowHeight > 0)
                return QSize(-1, m_grid.m_rowHeight);
            return {};
        default:
            return {};
        }
    }

    // Takes text from an editor. False leaves the cell as it was: for a cell that is not of the
    // edit kind, for unchanged text, or when the handler refuses. SetCell and SetCellText write
    // directly and do not pass through here, so the handler sees only what the user entered.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        GridCell* cell = CellAt(index.row(), index.column());
        if (!cell || cell->kind != CEntryGrid::CellEdit)
            return false;
        const CString text(value.toString().toUtf8().constData());
        // Closing an editor without a change ends here, so the handler is not called for it.
        if (text == cell->text)
            return false;
        if (!m_grid.OnPropertyChanging(index.row(), index.column(), text))
            return false;
        // The handler may have changed the rows; look the cell up again.
        cell = CellAt(index.row(), index.column());
        if (!cell)
            return false;
        // The typed text is stored after the handler has run, so it replaces a text that the
        // handler itself may have put into this cell.
        cell->text = text;
        CellChanged(index.row(), index.column());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // The rows form a flat list, and telling the tree view that they have no children spares
        // it from asking.
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        const GridCell* cell = CellAt(index.row(), index.column());
        if (cell && cell->kind == CEntryGrid::CellEdit)
            result |= Qt::ItemIsEditable;
        return result;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return ToQ(columns[static_cast<std::size_t>(section)].title);
        return {};
    }

    // Repaints one cell, or remembers it while painting is off.
    void CellChanged(int row, int column)
    {
        // Only the lowest and highest changed rows are kept. Changes in rows 7, 3 and 5 leave
        // first = 3 and last = 7, and FlushPending then reports rows 3 to 7 in full.
        if (!m_grid.IsRedrawOn()) {
            m_pendingFirst = m_pendingFirst < 0 ? row : std::min(m_pendingFirst, row);
            m_pendingLast = std::max(m_pendingLast, row);
            return;
        }
        const QModelIndex at = index(row, column);
        Q_EMIT dataChanged(at, at, {Qt::DisplayRole});
    }
    void RowChanged(int row)
    {
        if (columnCount() == 0)
            return;
        if (!m_grid.IsRedrawOn()) {
            CellChanged(row, 0);
            return;
        }
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    void FlushPending()
    {
        // The range was noted before later deletions in the same batch, so it is checked against
        // the present row count; a range that no longer fits is dropped. SetRedraw repaints the
        // whole viewport afterwards in either case.
        if (m_pendingFirst >= 0 && m_pendingLast < rowCount() && columnCount() > 0)
            Q_EMIT dataChanged(index(m_pendingFirst, 0), index(m_pendingLast, columnCount() - 1));
        m_pendingFirst = -1;
        m_pendingLast = -1;
    }

    // The position must already lie in 0..count, which the grid's insert methods ensure. The cells
    // are cut or filled to the column count before the view is told of the row.
    void InsertRowAt(int row, GridRow entry)
    {
        entry.cells.resize(columns.size());
        beginInsertRows(QModelIndex(), row, row);
        // The category flag must be read before the entry is moved into the rows.
        categoryCount += entry.category ? 1 : 0;
        rows.insert(rows.begin() + row, std::move(entry));
        endInsertRows();
    }
    void RemoveRowAt(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        // Counted while the row still exists; after the erase this position holds the next row or
        // none.
        categoryCount -= rows[static_cast<std::size_t>(row)].category ? 1 : 0;
        rows.erase(rows.begin() + row);
        endRemoveRows();
    }
    void RemoveAllRows()
    {
        // An empty grid has no valid range to announce: the last row would be -1.
        if (rows.empty())
            return;
        beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
        rows.clear();
        categoryCount = 0;
        endRemoveRows();
        // The collected changes refer to rows that are gone.
        m_pendingFirst = -1;
        m_pendingLast = -1;
    }
    void InsertColumnAt(int column, const CString& title)
    {
        beginInsertColumns(QModelIndex(), column, column);
        columns.insert(columns.begin() + column, GridColumn{title});
        // Every row gets an empty cell at the new column's position, so the texts to the right of
        // it move along with their columns.
        for (GridRow& row : rows)
            if (!row.category || row.cells.size() < columns.size())
                row.cells.insert(row.cells.begin() + std::min<std::size_t>(column, row.cells.size()),
                                 GridCell{});
        endInsertColumns();
    }
    void SetTitle(int column, const CString& title)
    {
        columns[static_cast<std::size_t>(column)].title = title;
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    }

    // A deque: the rows at either end are inserted and removed without moving the others, as when
    // a list of many objects is filled at its end or emptied from its top.
    std::deque<GridRow> rows;
    // Lets UpdateCategorySpans skip its walk over the rows when there are no headings, so each
    // insertion and removal must keep it exact.
    int categoryCount = 0; // category rows among `rows`
    std::vector<GridColumn> columns;
    std::vector<QPixmap> images;

private:
    // The grid owns the model, so the reference stays valid for the model's lifetime. Through it
    // the model reads the font, palette, row height and redraw state, and calls the change
    // handler.
    CEntryGrid& m_grid;
    // First and last row changed while painting is off; -1 means that none was.
    int m_pendingFirst = -1;
    int m_pendingLast = -1;
};

// The model is created from a grid still under construction, which works because its constructor
// merely stores the reference. Whole-row single selection is what GetSelectedRow and SelectRow
// build on, and uniform row heights let GetRowHeight measure the first row for all.
CEntryGrid::CEntryGrid(QWidget* parent) : QTreeView(parent), m_model(std::make_unique<EntryGridModel>(*this))
{
    setModel(m_model.get());
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTextElideMode(Qt::ElideRight);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    connect(this, &QAbstractItemView::clicked, this, &CEntryGrid::OnClicked);
}

CEntryGrid::~CEntryGrid()
{
    // The view must let go of the model before the model goes.
    setModel(nullptr);
}

void CEntryGrid::SetExtendedGridStyle(int style)
{
    m_gridStyle = style;
    viewport()->update();
}

// An index outside 0..count appends. The width is raised to at least 1 both on screen and as a
// weight, so the sum of the weights in ApplyStretch is positive as soon as there is a column.
int CEntryGrid::InsertColumn(int index, const CString& title, int width)
{
    const int count = GetColumnCount();
    if (index < 0 || index > count)
        index = count;
    m_model->InsertColumnAt(index, title);
    // These two lists are indexed by column in ApplyStretch and must grow at the same position as
    // the model's columns.
    m_initialWidths.insert(m_initialWidths.begin() + index, std::max(width, 1));
    m_bounds.insert(m_bounds.begin() + index, ColumnBounds{});
    setColumnWidth(index, std::max(width, 1));
    UpdateCategorySpans(0);
    if (m_stretch)
        ApplyStretch();
    return index;
}

int CEntryGrid::GetColumnCount() const
{
    return m_model->columnCount();
}

void CEntryGrid::SetColumnTitle(int column, const CString& title)
{
    if (column >= 0 && column < GetColumnCount() &&
        m_model->columns[static_cast<std::size_t>(column)].title != title)
        m_model->SetTitle(column, title);
}

CString CEntryGrid::GetColumnTitle(int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return {};
    return m_model->columns[static_cast<std::size_t>(column)].title;
}

void CEntryGrid::SetColumnBounds(int column, ColumnBounds bounds)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    m_bounds[static_cast<std::size_t>(column)] = bounds;
    if (m_stretch)
        ApplyStretch();
}

// The flag stays set, so later resizes, new columns and new bounds distribute the width again.
void CEntryGrid::StretchColumns()
{
    m_stretch = true;
    ApplyStretch();
}

// Gives each column its share of the viewport by initial width, and the last one what is left.
// With three equal weights and 100 pixels the first two get 100 / 3 = 33 and the last 100 - 66 =
// 34, so rounding leaves no gap. Bounds are applied column by column: what a bound adds or takes
// away is made up by the last column alone, as far as its own bounds allow.
void CEntryGrid::ApplyStretch()
{
    const int count = GetColumnCount();
    if (count == 0)
        return;
    const int available = std::max(viewport()->width(), 0);
    long long weightSum = 0;
    for (int width : m_initialWidths)
        weightSum += width;
    if (weightSum <= 0 || available <= 0)
        return;
    int used = 0;
    for (int column = 0; column < count; ++column) {
        const auto c = static_cast<std::size_t>(column);
        // The product is formed in 64 bits because width times weight could exceed an int.
        int width = static_cast<int>(static_cast<long long>(available) * m_initialWidths[c] / weightSum);
        if (column == count - 1)
            width = available - used;
        const ColumnBounds& bounds = m_bounds[c];
        // The minimum comes first, so the maximum wins if the two conflict. The final floor of 1
        // also catches a last column whose remainder is zero or negative because the others have
        // used up the viewport.
        if (bounds.minWidth > 0)
            width = std::max(width, bounds.minWidth);
        if (bounds.maxWidth > 0)
            width = std::min(width, bounds.maxWidth);
        width = std::max(width, 1);
        if (columnWidth(column) != width)
            setColumnWidth(column, width);
        // Counts the width after the bounds, since the last column's remainder depends on what was
        // really given out.
        used += width;
    }
}

void CEntryGrid::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    if (m_stretch)
        ApplyStretch();
}

int CEntryGrid::GetRowCount() const
{
    return m_model->rowCount();
}

// The label goes into the first cell, so columns have to be inserted before rows for it to be
// kept. Keys are not checked for duplicates.
int CEntryGrid::InsertRow(int index, const CString& label, const CString& key)
{
    const int count = GetRowCount();
    if (index < 0 || index > count)
        index = count;
    GridRow row;
    row.key = key;
    row.cells.resize(m_model->columns.size());
    if (!row.cells.empty())
        row.cells[0].text = label;
    m_model->InsertRowAt(index, std::move(row));
    UpdateCategorySpans(index);
    return index;
}

int CEntryGrid::InsertCategory(int index, const CString& title)
{
    const int count = GetRowCount();
    if (index < 0 || index > count)
        index = count;
    GridRow row;
    row.category = true;
    // The title serves as the key too, so FindRowByKey can find a heading by its text.
    row.key = title;
    // At least one cell, so that the write to the first cell is valid in a grid without columns.
    row.cells.resize(std::max<std::size_t>(m_model->columns.size(), 1));
    row.cells[0].text = title;
    m_model->InsertRowAt(index, std::move(row));
    UpdateCategorySpans(index);
    return index;
}

// Makes the spanning of each row from the given position on agree with its kind: headings span all
// columns, entries do not. It has to run after the model has changed, because it reads the rows at
// their new positions.
void CEntryGrid::UpdateCategorySpans(int first)
{
    // Spans follow row positions: every row from `first` on may have moved. A grid that has no
    // category row and spans none has nothing to update, so that a list without categories
    // inserts and deletes a row without visiting the rows after it.
    if (m_model->categoryCount == 0 && !m_spansSet)
        return;
    for (int row = std::max(first, 0); row < GetRowCount(); ++row) {
        const bool category = m_model->rows[static_cast<std::size_t>(row)].category;
        if (isFirstColumnSpanned(row, QModelIndex()) != category)
            setFirstColumnSpanned(row, QModelIndex(), category);
    }
    // Every row's span now matches its kind: with no category row none is spanned.
    m_spansSet = m_model->categoryCount > 0;
}

bool CEntryGrid::IsCategory(int row) const
{
    return row >= 0 && row < GetRowCount() && m_model->rows[static_cast<std::size_t>(row)].category;
}

bool CEntryGrid::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    m_model->RemoveRowAt(row);
    // The rows below have moved up by one, so checking starts at the deleted position.
    UpdateCategorySpans(row);
    return true;
}

void CEntryGrid::DeleteAllRows()
{
    // The span flag may stay set here; the next insertion or single deletion then walks the rows
    // once and sets it anew.
    m_model->RemoveAllRows();
}

CString CEntryGrid::GetRowKey(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_model->rows[static_cast<std::size_t>(row)].key : CString();
}

// Searches from the top and includes headings, whose key is their title. If an entry has the same
// key as a heading above it, the heading is found.
int CEntryGrid::FindRowByKey(const CString& key) const
{
    const auto& rows = m_model->rows;
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const GridRow& row) { return row.key == key; });
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

void CEntryGrid::SetRowData(int row, std::uint64_t data)
{
    if (row >= 0 && row < GetRowCount())
        m_model->rows[static_cast<std::size_t>(row)].data = data;
}

std::uint64_t CEntryGrid::GetRowData(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_model->rows[static_cast<std::size_t>(row)].data : 0;
}

// Headings are passed over, since their datum is 0 unless set and a search for 0 would otherwise
// stop at one. Entries without a datum also hold 0, so that search finds the first of them.
int CEntryGrid::FindRowByData(std::uint64_t data) const
{
    const auto& rows = m_model->rows;
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const GridRow& row) { return !row.category && row.data == data; });
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// Icons get a square space as high as the tallest image: heights of 12 and 16 give 16 by 16. An
// empty list leaves the icon size as it is. No model signal is sent, hence the repaint at the end.
void CEntryGrid::SetImageList(std::vector<QPixmap> images)
{
    m_model->images = std::move(images);
    int height = 0;
    for (const QPixmap& image : m_model->images)
        height = std::max(height, image.height());
    if (height > 0)
        setIconSize(QSize(height, height));
    viewport()->update();
}

void CEntryGrid::SetRowImage(int row, int image)
{
    if (row < 0 || row >= GetRowCount())
        return;
    GridRow& entry = m_model->rows[static_cast<std::size_t>(row)];
    if (entry.image == image)
        return;
    entry.image = image;
    m_model->CellChanged(row, 0);
}

int CEntryGrid::GetRowImage(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_model->rows[static_cast<std::size_t>(row)].image : -1;
}

void CEntryGrid::SetCell(int row, int column, const CString& text, CellKind kind, int flag)
{
    GridCell* cell = m_model->CellAt(row, column);
    if (!cell)
        return;
    // A flag that changes alone is stored without a repaint, because it is not visible.
    const bool changed = cell->text != text || cell->kind != kind;
    cell->text = text;
    cell->kind = kind;
    cell->flag = flag;
    if (changed)
        m_model->CellChanged(row, column);
}

// Kind and flag are kept, so a live value can be refreshed without turning an action or edit cell
// into plain text.
bool CEntryGrid::SetCellText(int row, int column, const CString& text)
{
    GridCell* cell = m_model->CellAt(row, column);
    if (!cell || cell->text == text)
        return false;
    cell->text = text;
    m_model->CellChanged(row, column);
    return true;
}

CString CEntryGrid::GetCellText(int row, int column) const
{
    const GridCell* cell = m_model->CellAt(row, column);
    return cell ? cell->text : CString();
}

CEntryGrid::CellKind CEntryGrid::GetCellKind(int row, int column) const
{
    const GridCell* cell = m_model->CellAt(row, column);
    return cell ? cell->kind : CellText;
}

int CEntryGrid::GetCellFlag(int row, int column) const
{
    const GridCell* cell = m_model->CellAt(row, column);
    return cell ? cell->flag : 0;
}

// The current row counts only if it is also selected, because the view can keep a current index
// after the selection has been cleared.
int CEntryGrid::GetSelectedRow() const
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    return -1;
}

void CEntryGrid::SelectRow(int row, bool ensureVisible)
{
    // A row out of range clears both the selection and the current index. Clearing only the first
    // would leave the next key press acting on the old row.
    if (row < 0 || row >= GetRowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex at = m_model->index(row, 0);
    // Changing the current index leads to currentChanged, so selecting from code notifies
    // listeners just as a click does.
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (ensureVisible)
        scrollTo(at);
}

// Counts nested calls: after false, false, true painting is still off, and the second true turns
// it on. A true without a matching false is ignored, so the count cannot go below zero.
void CEntryGrid::SetRedraw(bool redraw)
{
    if (!redraw) {
        if (m_redrawOff++ == 0)
            viewport()->setUpdatesEnabled(false);
        return;
    }
    if (m_redrawOff == 0)
        return;
    if (--m_redrawOff == 0) {
        // Updates are enabled before the collected changes are sent, because a widget drops
        // repaint requests while its updates are off.
        viewport()->setUpdatesEnabled(true);
        m_model->FlushPending();
        viewport()->update();
    }
}

void CEntryGrid::SetRowHeight(int pixels)
{
    const int height = std::max(pixels, 0);
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    // Uniform row heights are cached by the view: lay the rows out again.
    doItemsLayout();
}

// Asks the view for the first row's height, which stands for all rows. When there is none to
// measure, it estimates: a font height of 16 and icons of 16 give max(20, 18) = 20.
int CEntryGrid::GetRowHeight() const
{
    if (GetRowCount() > 0) {
        const int height = rowHeight(m_model->index(0, 0));
        if (height > 0)
            return height;
    }
    const int text = fontMetrics().height() + 4;
    return std::max(text, iconSize().height() + 2);
}

// Two columns of 100 and 150, a frame of 1, a header of 24 and five rows of 20 give 252 by 126.
// Scroll bars are not included, and a negative row count is taken as 0.
QSize CEntryGrid::ApproximateViewSize(int rows) const
{
    int width = 0;
    for (int column = 0; column < GetColumnCount(); ++column)
        width += columnWidth(column);
    const int headerHeight = header()->isHidden() ? 0 : header()->sizeHint().height();
    const int frame = 2 * frameWidth();
    return {width + frame, headerHeight + std::max(rows, 0) * GetRowHeight() + frame};
}

void CEntryGrid::SetContextMenuItems(std::vector<ContextMenuItem> items)
{
    m_menuItems = std::move(items);
}

void CEntryGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the menu opens at the centre of the grid.
    const QPoint at =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
    event->accept();
    ShowContextMenu(at);
}

// The call blocks until the menu closes. Each action carries its command id, from which the chosen
// command is read back; an empty item list shows no menu.
void CEntryGrid::ShowContextMenu(const QPoint& globalPos)
{
    if (m_menuItems.empty())
        return;
    QMenu menu(this);
    for (const ContextMenuItem& item : m_menuItems) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(TextTranslation::Translate(ToQ(item.text)));
        action->setData(item.id);
    }
    const QAction* chosen = menu.exec(globalPos);
    // Null means that the menu was dismissed without a choice. The action belongs to the local
    // menu, so its id must be read before this method returns.
    if (chosen)
        OnContextCommand(chosen->data().toUInt());
}

void CEntryGrid::OnContextCommand(CommandId id)
{
    // The target is not owned: whoever sets it must keep it alive, or reset it to null, as long as
    // commands can arrive.
    if (m_commandTarget)
        m_commandTarget->OnCmdMsg(id, CN_COMMAND, nullptr);
}

// The order of the four entries is the order of the exporter's SetStyle arguments; the copy and
// export commands pass them by position.
void CEntryGrid::SetExportStyle(bool gridLines, bool header, bool shading, bool boldFirstColumn)
{
    m_exportStyle[0] = gridLines;
    m_exportStyle[1] = header;
    m_exportStyle[2] = shading;
    m_exportStyle[3] = boldFirstColumn;
}

bool CEntryGrid::CopyRowsAsText()
{
    CEntryGridExporter exporter(96, *this);
    exporter.SetStyle(m_exportStyle[0], m_exportStyle[1], m_exportStyle[2], m_exportStyle[3]);
    CString error;
    if (exporter.CopyTextToClipboard(error))
        return true;
    if (!PESilent(0, 0))
        PEMessageBox(error, PE_MB_OK | PE_MB_ICONERROR);
    return false;
}

bool CEntryGrid::CopyRowsAsPicture()
{
    CDialogClipFormat dialog(this);
    // Cancelling ends here with the clipboard untouched. The format is read only once the dialog
    // has been accepted.
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    CEntryGridExporter exporter(96, *this);
    exporter.SetStyle(m_exportStyle[0], m_exportStyle[1], m_exportStyle[2], m_exportStyle[3]);
    return exporter.CopyToClipboard(this, CDialogClipFormat::GetClipFormat());
}

bool CEntryGrid::ExportRows()
{
    // The file kinds offered in the dialog; the extension it returns then decides which of the
    // formats is written.
    constexpr unsigned kinds =
        ExportFormatPng | ExportFormatJpeg | ExportFormatText | ExportFormatCsv | ExportFormatMetafile;
    CString path;
    CString extension;
    if (!ExportFileDialog(this, MakeExportFileFilter(kinds), 4, CString(), path, extension))
        return false;
    CEntryGridExporter exporter(96, *this);
    exporter.SetStyle(m_exportStyle[0], m_exportStyle[1], m_exportStyle[2], m_exportStyle[3]);
    return exporter.Export(this, FormatByExt(extension), path);
}

bool CEntryGrid::OnPropertyChanging(int, int, const CString&)
{
    return true;
}

void CEntryGrid::OnPropertyAction(int, int) {}

void CEntryGrid::OnCurrentRowChanged(int) {}

void CEntryGrid::OnClicked(const QModelIndex& index)
{
    if (index.isValid() && GetCellKind(index.row(), index.column()) == CellAction)
        OnPropertyAction(index.row(), index.column());
}

void CEntryGrid::keyPressEvent(QKeyEvent* event)
{
    // The keys are left to the base class while a cell is being edited, and also when the row has
    // no action cell. With no current index the row is -1 and the loop does not run.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        state() != QAbstractItemView::EditingState) {
        // Enter or Space runs the first action cell of the current row.
        const int row = currentIndex().row();
        for (int column = 0; row >= 0 && column < GetColumnCount(); ++column) {
            if (GetCellKind(row, column) == CellAction) {
                // The row's first action cell runs, whichever column is current. The method
                // returns right after it because the handler may have inserted or deleted rows.
                OnPropertyAction(row, column);
                event->accept();
                return;
            }
        }
    }
    QTreeView::keyPressEvent(event);
}

void CEntryGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // Moving between the cells of one row is not reported, so listeners hear only of a different
    // row, or of -1 when there is no longer a current one.
    if (current.row() == previous.row() && current.isValid() == previous.isValid())
        return;
    const int row = current.isValid() ? current.row() : -1;
    OnCurrentRowChanged(row);
    Q_EMIT CurrentRowChanged(row);
}

void CEntryGrid::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    // The base class paints first, so the lines lie on top of the cell backgrounds.
    QTreeView::drawRow(painter, option, index);
    if (!(m_gridStyle & GridStyleLines))
        return;
    // Grid lines: below the row, and between the cells of an entry row.
    painter->save();
    painter->setPen(palette().color(QPalette::Midlight));
    const QRect row = option.rect;
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    if (!IsCategory(index.row())) {
        // Stops before the last column, which needs no line on its right. A column starting at 0
        // with a width of 100 gets its line at x = 99, its own last pixel; the viewport position
        // already takes horizontal scrolling into account.
        for (int column = 0; column + 1 < GetColumnCount(); ++column) {
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            painter->drawLine(x, row.top(), x, row.bottom());
        }
    }
    painter->restore();
}

} // namespace tessaro
