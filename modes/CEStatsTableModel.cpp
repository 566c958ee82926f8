/*
 * Lays the selection out as table columns and supplies the cell texts to the Qt view and to a
 * table file. Rebuild flattens groups, objects and value ids into m_providers, one entry per data
 * column, and headers, cells and tints find their entry through GetProvider. No values are kept
 * here: GetCellText asks the data source, which may measure a frame during the call. Changes are
 * announced as a model reset, so attached views read everything again.
 */
#include "modes/CEStatsTableModel.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "app/SharedHelpers.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "modes/CEStatsDataSource.h"
#include "platform/dravune/CDateTime.h"
#include "platform/ostrel/CTableFile.h"

#include <QApplication>
#include <QPalette>

namespace tessaro {

CEStatsTableModel::CEStatsTableModel(CEStatsDataSource& source, QObject* parent)
    : QAbstractTableModel(parent), m_source(source)
{}

void CEStatsTableModel::Rebuild(const CEStatsData& selection)
{
    // Both the frame columns and the providers decide columnCount, so they change only between the
    // begin and end of the reset.
    beginResetModel();
    m_frameInfo = selection.GetAddFrameInfo();
    m_providers.clear();
    // Counts on across the groups, so the tint keeps alternating from one group to the next. Two
    // spots with two ids each and one area with three ids give 0, 0, 1, 1, 2, 2, 2.
    int objectNumber = 0;
    for (int group = 0; group < CEStatsData::GroupCount; ++group) {
        std::vector<AnaObject*> objects;
        std::vector<CString> ids;
        selection.GetSelection(group, objects, ids);
        for (AnaObject* object : objects) {
            // Such an object gets no column and must not use up a number either, or the tint would
            // skip a step.
            if (ids.empty())
                continue;
            for (const CString& id : ids)
                m_providers.push_back({object, id, objectNumber, -1});
            ++objectNumber;
        }
    }
    endResetModel();
}

void CEStatsTableModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

void CEStatsTableModel::RemoveObjectColumns(const AnaObject* object)
{
    beginResetModel();
    // Compares the pointer only and does not look into the object.
    std::erase_if(m_providers,
                  [object](const CEStatsTextProvider& provider) { return provider.object == object; });
    endResetModel();
}

const CEStatsTextProvider* CEStatsTableModel::GetProvider(int column) const
{
    // Negative for the frame columns: with frame info, column 1 gives -1 and so null, and column 2
    // gives provider 0. The returned pointer is good only until the providers are next changed.
    const int index = column - GetFirstDataColumn();
    return index >= 0 && index < int(m_providers.size()) ? &m_providers[std::size_t(index)] : nullptr;
}

CString CEStatsTableModel::GetColumnHeader(int column) const
{
    if (m_frameInfo && column == 0)
        return TranslateText("S0142", "Frame");
    if (m_frameInfo && column == 1)
        return TranslateText("S0187", "Time");
    const CEStatsTextProvider* provider = GetProvider(column);
    if (!provider)
        return CString();
    // Null in front of the first data column, so that column gets the caption. An object with
    // three ids reads caption, "<<<", "<<<".
    const CEStatsTextProvider* previous = GetProvider(column - 1);
    if (previous && previous->object == provider->object)
        return "<<<";
    return GetAnaObjectCaption(provider->object, true);
}

CString CEStatsTableModel::GetCellText(int row, int column, bool display)
{
    const ImageSequence& sequence = m_source.GetDocument().GetImageSequence();
    // A row equal to the frame count is valid, because row 0 holds the captions and the last frame
    // stands one row lower.
    if (row < 0 || row > sequence.GetCount())
        return CString();
    const int frame = row - 1;
    if (m_frameInfo && column < 2) {
        if (row == 0)
            return CString();
        if (column == 0)
            return FormatString("%d", row);
        return sequence.GetSpreadImageTime(frame).GetUTCAsLocal().GetTimeString(true);
    }
    const CEStatsTextProvider* provider = GetProvider(column);
    if (!provider)
        return CString();
    // The data source writes the found position back into the provider, so the next row of this
    // column starts its search there.
    auto& mutableProvider = const_cast<CEStatsTextProvider&>(*provider);
    if (row == 0) {
        // The value's caption, as the object reports it.
        AnaObjectValue value;
        return provider->object->GetValue(provider->id, value) ? value.caption : CString();
    }
    return m_source.GetValueText(provider->object, frame, provider->id, mutableProvider.position, display);
}

void CEStatsTableModel::WriteTable(CTableFile& table)
{
    std::vector<CString> header;
    for (int column = 0; column < columnCount(); ++column)
        header.push_back(GetColumnHeader(column));
    table.AddRow(std::move(header));
    // Going row by row keeps the reads on one frame, so the picture the data source holds serves
    // the whole row. Row 0, the value captions, is written below the header.
    for (int row = 0; row < rowCount(); ++row) {
        std::vector<CString> cells;
        for (int column = 0; column < columnCount(); ++column)
            cells.push_back(GetCellText(row, column, false));
        table.AddRow(std::move(cells));
    }
}

int CEStatsTableModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children in a flat table, hence 0 for a valid parent.
    return parent.isValid() ? 0 : m_source.GetDocument().GetImageSequence().GetCount() + 1;
}

int CEStatsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetFirstDataColumn() + int(m_providers.size());
}

QVariant CEStatsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Qt declares this method const, but reading a cell may measure values and update the position
    // hint.
    auto* self = const_cast<CEStatsTableModel*>(this);
    switch (role) {
    case Qt::DisplayRole:
        return self->GetCellText(index.row(), index.column()).toQString();
    case Qt::BackgroundRole: {
        // The columns of the first, third, fifth ... object are tinted.
        const CEStatsTextProvider* provider = GetProvider(index.column());
        if (provider && provider->objectNumber % 2 == 0)
            return QApplication::palette().brush(QPalette::ToolTipBase);
        return QVariant();
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant CEStatsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return GetColumnHeader(section).toQString();
    return QVariant();
}

} // namespace tessaro
