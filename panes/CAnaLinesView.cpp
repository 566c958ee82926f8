/*
 * Lists line objects on top of the spot list: the base keeps the rows and handles the messages,
 * while the overrides here decide which objects belong, which columns exist and what the cells
 * say. Single rows show an object's own values, connection rows the first object's minus the
 * second's. The area list reuses the six columns through the same virtual calls.
 */
#include "panes/CAnaLinesView.h"

#include "analysis/AnaObject.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/norvaly/ValueText.h"

namespace tessaro {

CAnaLinesView::CAnaLinesView(QWidget* parent) : CAnaSpotsView(parent) {}

CAnaLinesView::~CAnaLinesView() = default;

bool CAnaLinesView::IsListObject(const AnaObject* object) const
{
    return IsLineObject(object);
}

void CAnaLinesView::CreateLineColumns(const CThermo* thermo)
{
    static constexpr int widths[] = {47, 50, 50, 50, 40, 49};
    for (int column = 0; column < 6; ++column) {
        InsertColumn(column, GetColumnHeader(thermo, column), widths[column]);
        // A column may grow to twice its starting width: the one of 40 ranges from 40 to 80.
        SetColumnBounds(column, {widths[column], 2 * widths[column]});
    }
}

void CAnaLinesView::CreateColumns(const CThermo* thermo)
{
    CreateLineColumns(thermo);
    StretchColumns();
}

CString CAnaLinesView::GetColumnHeader(const CThermo* thermo, int column) const
{
    switch (column) {
    case 0:
        return TranslateText("S0121", "Line");
    case 1:
        return TranslateText("S0053", "Min") + " " + ValueUnit(thermo);
    case 2:
        return TranslateText("S0055", "Max") + " " + ValueUnit(thermo);
    case 3:
        return TranslateText("S0054", "Avg") + " " + ValueUnit(thermo);
    case 4:
        return TranslateText("S0119", "Emis.");
    case 5:
        return TranslateText("S0120", "Ta") + " " + ValueUnit(nullptr);
    default:
        return CString();
    }
}

void CAnaLinesView::GetMinMaxAvg(const AnaObject& object, double& minimum, double& maximum,
                                 double& average) const
{
    object.GetMinMaxAvg(minimum, maximum, average);
}

CString CAnaLinesView::GetCellText(const AnaListEntry& entry, int column) const
{
    if (!entry.object)
        return CString();
    const CDecimalByLocale decimals(false);
    AnaObject& a = *entry.object;
    if (column == 0)
        return LabelText(entry);
    if (column >= 1 && column <= 3) {
        double values[3] = {0.0, 0.0, 0.0};
        // The array order minimum, maximum, average matches columns 1 to 3, hence the index column
        // - 1.
        GetMinMaxAvg(a, values[0], values[1], values[2]);
        if (!entry.IsConnection())
            return ValueText(a, values[column - 1]);
        double others[3] = {0.0, 0.0, 0.0};
        GetMinMaxAvg(*entry.second, others[0], others[1], others[2]);
        return DifferenceText(a, values[column - 1], others[column - 1]);
    }
    if (column == 4 || column == 5) {
        // Both getters share one signature and answer false when the object does not offer the
        // value. The cell then stays blank; a connection needs the value from both objects.
        auto get = column == 4 ? &CAnaSpotsView::GetEmissivity : &CAnaSpotsView::GetAmbient;
        double first = 0.0;
        double second = 0.0;
        if (!get(a, first))
            return CString();
        if (!entry.IsConnection())
            return FormatString("%.2f", first);
        if (!get(*entry.second, second))
            return CString();
        return FormatString("%.2f", first - second);
    }
    return CString();
}

int CAnaLinesView::GetRowImage(const AnaListEntry& entry) const
{
    return entry.IsConnection() ? ImageConnection : ImageLine;
}

bool CAnaLinesView::RowPrecedes(const AnaListEntry& x, const AnaListEntry& y) const
{
    if (x.IsConnection() != y.IsConnection())
        return !x.IsConnection();
    if (x.object != y.object)
        return IndexPrecedes(x.object, y.object);
    return IndexPrecedes(x.second, y.second);
}

} // namespace tessaro
