/*
 * Serves a private copy of the table's rows to item views. The table may be updated elsewhere, for
 * instance while a styler paints, without the row count changing under a view; new rows appear
 * only through Refresh.
 */
#include "platform/dravune/CDiagramTableModel.h"

#include <QColor>

namespace tessaro {

CDiagramTableModel::CDiagramTableModel(CDiagramTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_rows(table.GetRows())
{}

void CDiagramTableModel::Refresh()
{
    // The copy is replaced between the begin and end calls, so that attached views drop their old
    // indexes before rows change.
    beginResetModel();
    m_table.Update();
    m_rows = m_table.GetRows();
    endResetModel();
}

int CDiagramTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CDiagramTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CDiagramTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= ColumnCount)
        return {};
    const DiagramTableRow& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return (index.column() == NameColumn ? row.name : row.value).toQString();
    case Qt::DecorationRole:
        // Header and separator rows give no decoration, so their stored colour is not shown.
        if (index.column() == NameColumn &&
            (row.kind == DiagramTableRow::Value || row.kind == DiagramTableRow::CursorRow))
            return ColorRefToQColor(row.colour);
        return {};
    case Qt::TextAlignmentRole:
        return int((index.column() == ValueColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case KindRole:
        return int(row.kind);
    default:
        return {};
    }
}

} // namespace tessaro
