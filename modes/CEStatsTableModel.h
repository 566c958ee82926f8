#pragma once
// CEStatsTableModel: the table of the sequence statistics window as a Qt item model. Row 0 holds
// the captions of the columns' values; row r shows frame r - 1 of the sequence in its current
// order. With frame info, columns 0 "Frame" and 1 "Time" come first; then, for the groups spots,
// lines, areas, every selected object with one column per value id of its group. The header of an
// object's first column is its caption, of its further columns "<<<". Cells are computed when
// first shown (CEStatsDataSource); the columns of every second object are tinted.
// User-interface thread only.
#include "modes/CEStatsData.h"

#include <QAbstractTableModel>

#include <vector>

namespace tessaro {

class AnaObject;
class CEStatsDataSource;
class CTableFile;

// The provider of one data column: an object, a value id and where the id was last found.
struct CEStatsTextProvider
{
    AnaObject* object = nullptr;
    CString id;
    int objectNumber = 0; // the object's position among the columns' objects, from 0
    int position = -1;
};

class CEStatsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    CEStatsTableModel(CEStatsDataSource& source, QObject* parent = nullptr);

    // Makes the columns of the selection; rows follow the sequence.
    void Rebuild(const CEStatsData& selection);
    // The sequence's frames, their order or their values changed.
    void Refresh();
    // The object's columns leave the table.
    void RemoveObjectColumns(const AnaObject* object);

    int GetFirstDataColumn() const { return m_frameInfo ? 2 : 0; }
    const std::vector<CEStatsTextProvider>& GetProviders() const { return m_providers; }
    // The provider of a column, or null for a frame column.
    const CEStatsTextProvider* GetProvider(int column) const;
    CString GetColumnHeader(int column) const;
    // The cell's text: for display with the locale's decimal sign, else with a decimal point.
    CString GetCellText(int row, int column, bool display = true);
    // The whole table with decimal points: the column headers, then every row (computing what is
    // missing).
    void WriteTable(CTableFile& table);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    CEStatsDataSource& m_source;
    bool m_frameInfo = true;
    std::vector<CEStatsTextProvider> m_providers;
};

} // namespace tessaro
