#pragma once
// CDiagramTableModel: the rows of a diagram's details table (CDiagramTable) as a two-column item
// model (name, value) for item views and report exports. Value and cursor rows carry their
// colour as decoration; every row answers its kind under KindRole. Refresh re-reads the table.
#include "platform/dravune/CDiagramTable.h"

#include <QAbstractTableModel>

namespace tessaro {

class CDiagramTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        NameColumn = 0,
        ValueColumn = 1,
        ColumnCount
    };
    // DiagramTableRow::Kind of the row, as an int.
    static constexpr int KindRole = Qt::UserRole + 1;

    // The table is kept, not owned.
    explicit CDiagramTableModel(CDiagramTable& table, QObject* parent = nullptr);

    // Reads the table's rows again (CDiagramTable::Update) and resets the model.
    void Refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    CDiagramTable& m_table;
    std::vector<DiagramTableRow> m_rows;
};

} // namespace tessaro
