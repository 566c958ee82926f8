/*
 * Lists measured areas by extending the line list with one more column. Columns 0 to 5, the
 * sorting and the row handling come from the base classes; the overrides here add the area text,
 * its header and the row image. The header carries a unit that depends on the document's
 * coordinate system, so the message handler renews it when that system or the content changes.
 */
#include "panes/CAnaAreasView.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectValue.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDecimalByLocale.h"

namespace tessaro {

CAnaAreasView::CAnaAreasView(QWidget* parent) : CAnaLinesView(parent) {}

CAnaAreasView::~CAnaAreasView() = default;

bool CAnaAreasView::IsListObject(const AnaObject* object) const
{
    return IsAreaObject(object);
}

void CAnaAreasView::CreateColumns(const CThermo* thermo)
{
    // Inserts columns 0 to 5 without stretching them, so that the area column can follow as 6 and
    // StretchColumns runs once over the full set. Column 0 already reads "Area" here, because the
    // header call is virtual.
    CreateLineColumns(thermo);
    InsertColumn(AreaColumn, GetColumnHeader(thermo, AreaColumn), 80);
    SetColumnBounds(AreaColumn, {80, 160});
    StretchColumns();
}

CString CAnaAreasView::GetColumnHeader(const CThermo* thermo, int column) const
{
    if (column == 0)
        return TranslateText("S0058", "Area");
    if (column == AreaColumn)
        return TranslateText("S0122", "Area") + " " + GetAreaUnitText();
    return CAnaLinesView::GetColumnHeader(thermo, column);
}

CString CAnaAreasView::GetAreaUnitText() const
{
    // The document's coordinate system measures in image pixels until rulers give world units;
    // the area values follow it, and so does their header.
    ThermoDoc* document = GetDocument();
    const CString unit = document ? document->GetCoordinateSystem().GetUnit(-1).GetName(true) : CString("px");
    return unit + "\xC2\xB2";
}

bool CAnaAreasView::GetArea(const AnaObject& object, double& area)
{
    AnaObjectValue value;
    if (!object.GetValue("area", value))
        return false;
    bool ok = false;
    // `area` is written even when the conversion fails, so callers must heed the returned flag.
    area = value.value.toDouble(&ok);
    return ok;
}

CString CAnaAreasView::GetCellText(const AnaListEntry& entry, int column) const
{
    if (column != AreaColumn)
        return CAnaLinesView::GetCellText(entry, column);
    if (!entry.object)
        return CString();
    const CDecimalByLocale decimals(false);
    double first = 0.0;
    if (!GetArea(*entry.object, first))
        return CString();
    if (!entry.IsConnection())
        return FormatString("%g", first);
    double second = 0.0;
    if (!GetArea(*entry.second, second))
        return CString();
    // A connection shows first minus second with its sign: areas 4 and 12.5 give -8.5.
    return FormatString("%g", first - second);
}

int CAnaAreasView::GetRowImage(const AnaListEntry& entry) const
{
    return entry.IsConnection() ? ImageConnection : ImageArea;
}

void CAnaAreasView::RefreshAreaHeader()
{
    SetColumnTitle(AreaColumn, GetColumnHeader(GetDocumentThermo(), AreaColumn));
}

void CAnaAreasView::RefreshHeaders()
{
    CAnaLinesView::RefreshHeaders();
    RefreshAreaHeader();
}

void CAnaAreasView::OnAppMessage(const AppMessage& message)
{
    CAnaLinesView::OnAppMessage(message);
    if (message.type == AppMsg::ContentLoaded) {
        RefreshAreaHeader();
    } else if (message.type == AppMsg::CoordinateSystemChanged) {
        RefreshAreaHeader();
        // The area numbers change with the unit, so the cells are rewritten along with the header.
        RefreshAll();
    }
}

} // namespace tessaro
