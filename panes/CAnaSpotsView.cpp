/*
 * Keeps a grid of spot rows in step with the analysis objects of the bound document. m_entries
 * holds the rows in RowPrecedes order, one entry per grid row at the same position, and
 * m_connections finds the connection rows that name an object. Application messages add, remove
 * and rewrite rows; a row picked by the user goes the other way and sets the document's current
 * object. m_changing keeps these two directions from answering each other, and m_batchRedrawOff
 * holds back painting and selection during a run of messages.
 */
#include "panes/CAnaSpotsView.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/ValueText.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace tessaro {

namespace {

constexpr int kImageSize = 14;

// The small images of the rows: spot, automatic spot, connection, line, area.
std::vector<QPixmap> MakeRowImages()
{
    // The position in this vector is the image number, so the loop has to follow the order of the
    // Image constants; the area box is what remains for the default branch.
    std::vector<QPixmap> images;
    for (int kind = 0; kind < 5; ++kind) {
        QPixmap pixmap(kImageSize, kImageSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink(40, 40, 40);
        painter.setPen(QPen(ink, 1.5));
        switch (kind) {
        case CAnaSpotsView::ImageSpot:
        case CAnaSpotsView::ImageAutoSpot:
            if (kind == CAnaSpotsView::ImageAutoSpot)
                painter.setBrush(QColor(220, 60, 40));
            painter.drawEllipse(QRectF(3.5, 3.5, 7, 7));
            painter.drawLine(QPointF(7, 0.5), QPointF(7, 3));
            painter.drawLine(QPointF(7, 11), QPointF(7, 13.5));
            painter.drawLine(QPointF(0.5, 7), QPointF(3, 7));
            painter.drawLine(QPointF(11, 7), QPointF(13.5, 7));
            break;
        case CAnaSpotsView::ImageConnection: {
            const QPointF triangle[3] = {{7, 2}, {12.5, 12}, {1.5, 12}};
            painter.drawPolygon(triangle, 3);
            break;
        }
        case CAnaSpotsView::ImageLine:
            painter.drawLine(QPointF(1.5, 12.5), QPointF(12.5, 1.5));
            break;
        default:
            painter.drawRect(QRectF(1.5, 3.5, 11, 7));
            break;
        }
        images.push_back(pixmap);
    }
    return images;
}

// Ordinary spots before the automatic hot and cold spots, each by index; absent objects last.
bool SpotPrecedes(const AnaObject* p, const AnaObject* q)
{
    if (!p || !q)
        return CAnaSpotsView::IndexPrecedes(p, q);
    const bool pOrdinary = p->GetIndex() < AnaHotSpotIndexBase;
    const bool qOrdinary = q->GetIndex() < AnaHotSpotIndexBase;
    if (pOrdinary == qOrdinary)
        return p->GetIndex() < q->GetIndex();
    return pOrdinary;
}

bool HasValueId(AnaObject& object, const char* id)
{
    const std::vector<CString>& ids = object.GetValueIdList();
    return std::find(ids.begin(), ids.end(), CString(id)) != ids.end();
}

} // namespace

CAnaSpotsView::CAnaSpotsView(QWidget* parent)
    : CEntryGrid(parent), AppMessageSubscriber(AppMessageList::Normal)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CAnaSpotsView::~CAnaSpotsView() = default;

// The columns are created here and not in the constructor, where the virtual calls would not yet
// reach the overrides of a derived list.
void CAnaSpotsView::OnCreate()
{
    SetImageList(MakeRowImages());
    SetExtendedGridStyle(GridStyleLines);
    SetContextMenuItems({{ID_EDIT_COPY, "M0132_Copy"},
                         {ID_EDIT_COPY_PICTURE, "M0167_Copy Picture"},
                         {0, CString()},
                         {ID_EDIT_EXPORT, "**(M0138_Export) ..."}});
    ThermoDoc* document = GetThermoDocInstance();
    CreateColumns(document ? document->GetThermo(false) : nullptr);
    // Clear also unbinds the document, so it must come before BindDocument. Without a document
    // FillFromDocument then leaves the list empty.
    Clear();
    BindDocument(document);
    FillFromDocument();
}

// ---- What the lists differ in ---------------------------------------------------------------------

bool CAnaSpotsView::IsListObject(const AnaObject* object) const
{
    return IsSpotObject(object);
}

void CAnaSpotsView::CreateColumns(const CThermo* thermo)
{
    static constexpr int widths[] = {47, 48, 37, 44};
    for (int column = 0; column < 4; ++column) {
        InsertColumn(column, GetColumnHeader(thermo, column), widths[column]);
        SetColumnBounds(column, {widths[column], 2 * widths[column]});
    }
    StretchColumns();
}

CString CAnaSpotsView::GetColumnHeader(const CThermo* thermo, int column) const
{
    switch (column) {
    case 0:
        return TranslateText("WD0299", "Spot");
    case 1:
        return ValueName(thermo, true) + " " + ValueUnit(thermo);
    case 2:
        return TranslateText("S0119", "Emis.");
    case 3:
        return TranslateText("S0120", "Ta") + " " + ValueUnit(nullptr);
    default:
        return CString();
    }
}

CString CAnaSpotsView::GetCellText(const AnaListEntry& entry, int column) const
{
    if (!entry.object)
        return CString();
    const CDecimalByLocale decimals(false);
    AnaObject& a = *entry.object;
    double value = 0.0;
    double maximum = 0.0;
    double average = 0.0;
    switch (column) {
    case 0:
        return LabelText(entry);
    case 1: {
        a.GetMinMaxAvg(value, maximum, average);
        // A spot shows the average; the minimum and maximum are fetched only because the call
        // delivers the three together.
        if (!entry.IsConnection())
            return ValueText(a, average);
        double other = 0.0;
        double otherAverage = 0.0;
        entry.second->GetMinMaxAvg(other, maximum, otherAverage);
        return DifferenceText(a, average, otherAverage);
    }
    case 2: {
        double first = 0.0;
        double second = 0.0;
        if (!GetEmissivity(a, first))
            return CString();
        if (!entry.IsConnection())
            return FormatString("%.2f", first);
        if (!GetEmissivity(*entry.second, second))
            return CString();
        return FormatString("%.2f", first - second);
    }
    case 3: {
        double first = 0.0;
        double second = 0.0;
        if (!GetAmbient(a, first))
            return CString();
        const CThermo* thermo = GetDocumentThermo();
        if (!entry.IsConnection())
            return T2S(thermo, first, -1);
        if (!GetAmbient(*entry.second, second))
            return CString();
        return DifferenceText(a, first, second);
    }
    default:
        return CString();
    }
}

int CAnaSpotsView::GetRowImage(const AnaListEntry& entry) const
{
    if (entry.IsConnection())
        return ImageConnection;
    return entry.object && entry.object->GetIndex() > AnaHotSpotIndexBase - 1 ? ImageAutoSpot : ImageSpot;
}

// A strict order by index with absent objects last: null never precedes, and an object never
// precedes itself. LowerBound relies on this.
bool CAnaSpotsView::IndexPrecedes(const AnaObject* p, const AnaObject* q)
{
    if (p == q || !p)
        return false;
    return !q || p->GetIndex() < q->GetIndex();
}

bool CAnaSpotsView::RowPrecedes(const AnaListEntry& x, const AnaListEntry& y) const
{
    // Single rows form the first block and connections the second; among connections the first
    // object decides, then the second. Spots 1, 2 and 3 with the links 1-3 and 1-2 are listed as
    // 1, 2, 3, 1-2, 1-3.
    if (x.IsConnection() != y.IsConnection())
        return !x.IsConnection();
    if (x.object == y.object)
        return SpotPrecedes(x.second, y.second);
    return SpotPrecedes(x.object, y.object);
}

void CAnaSpotsView::RefreshHeaders()
{
    const CThermo* thermo = GetDocumentThermo();
    for (int column = 0; column < GetColumnCount(); ++column)
        SetColumnTitle(column, GetColumnHeader(thermo, column));
}

// ---- Formatting helpers ----------------------------------------------------------------------------

CString CAnaSpotsView::ValueText(const AnaObject& object, double value)
{
    return T2SU(object.GetThermo(), value, -1, true);
}

CString CAnaSpotsView::DifferenceText(const AnaObject& first, double a, double b)
{
    const CThermo* thermo = first.GetThermo();
    // A missing value on either side makes the whole difference missing; subtracting the marker
    // would give a number that looks like a result.
    if (IsNoValue(a) || IsNoValue(b))
        return T2SU(thermo, NoValue, -1, true);
    // A temperature difference is shown as a difference in the display unit (a difference of
    // 10 K is 18 degrees Fahrenheit, not a temperature of -12 degrees Celsius).
    if (!thermo || thermo->IsTemperatureSelected()) {
        // Without a thermo the values are taken as temperatures too.
        const TempUnitConv& converter = TempUnitConv::Instance();
        const int precision = converter.GetPrecision();
        return FormatString("%.*f", precision, converter.DeltaToDisplay(a - b));
    }
    return T2S(thermo, a - b, -1);
}

bool CAnaSpotsView::GetEmissivity(AnaObject& object, double& emissivity)
{
    // The object's list of value ids decides whether it has an emissivity; on false `emissivity`
    // stays untouched.
    if (!HasValueId(object, "emis"))
        return false;
    double ambient = 0.0;
    object.GetEmissivityAndAmbient(emissivity, ambient);
    return true;
}

bool CAnaSpotsView::GetAmbient(AnaObject& object, double& ambient)
{
    if (!HasValueId(object, "ambient"))
        return false;
    double emissivity = 0.0;
    object.GetEmissivityAndAmbient(emissivity, ambient);
    return true;
}

CString CAnaSpotsView::LabelText(const AnaListEntry& entry)
{
    if (!entry.object)
        return CString();
    if (!entry.IsConnection())
        return entry.object->GetLabelText(false);
    return entry.object->GetLabelText(false) + " - " + entry.second->GetLabelText(false);
}

const CThermo* CAnaSpotsView::GetDocumentThermo() const
{
    return m_document ? m_document->GetThermo(false) : nullptr;
}

// ---- Rows ----------------------------------------------------------------------------------------------

void CAnaSpotsView::BindDocument(ThermoDoc* document)
{
    m_document = document;
}

void CAnaSpotsView::FillFromDocument()
{
    if (!m_document)
        return;
    // Painting waits until the rows are in. AddRow finds the place of each, so the order of the
    // objects here does not matter.
    SetRedraw(false);
    const std::vector<AnaObject*> objects = m_document->GetAnalysisObjects().GetObjects();
    for (AnaObject* object : objects) {
        if (!IsListObject(object))
            continue;
        AddRow({object, nullptr});
        for (AnaObject* connected : object->GetConnections())
            AddRow({object, connected});
    }
    SetRedraw(true);
}

void CAnaSpotsView::Clear()
{
    // The entries, the noted selection and the half finished link are bare object pointers, so
    // they are dropped together; none may outlive the document's objects.
    m_document = nullptr;
    m_pendingLinkFirst = nullptr;
    m_batchSelection.reset();
    m_pictureRefresh.Cancel();
    // The earlier value is put back at the end, so a call nested in another change does not lift
    // that change's guard.
    const bool changing = m_changing;
    m_changing = true;
    m_entries.clear();
    m_connections.clear();
    DeleteAllRows();
    m_changing = changing;
}

// Finds the first position whose row does not precede `entry`: its own place, or where to insert
// it, or the size when there is none. Needs m_entries sorted. With four rows and position 2 as the
// answer, the range 0-4 is tested at 2 and becomes 0-2, then at 1 and becomes 2-2.
int CAnaSpotsView::LowerBound(const AnaListEntry& entry) const
{
    int low = 0;
    int high = static_cast<int>(m_entries.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if (RowPrecedes(m_entries[static_cast<std::size_t>(middle)], entry))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int CAnaSpotsView::FindRow(const AnaListEntry& entry) const
{
    if (!entry.object)
        return -1;
    const int position = LowerBound(entry);
    if (position < static_cast<int>(m_entries.size()) &&
        m_entries[static_cast<std::size_t>(position)] == entry)
        return position;
    // Renumbering keeps the order of the rows, but a row whose object changed its index while it
    // was not yet refreshed may sit elsewhere: look for it.
    const auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}

void CAnaSpotsView::SetRowCells(int row, const AnaListEntry& entry)
{
    const int columns = GetColumnCount();
    // Column 0 is left out: InsertRow sets it for a new row, and UpdateRow and RefreshAll write it
    // themselves.
    for (int column = 1; column < columns; ++column)
        SetCellText(row, column, GetCellText(entry, column));
}

void CAnaSpotsView::AddRow(const AnaListEntry& entry)
{
    if (!m_document || !entry.object)
        return;
    const int position = LowerBound(entry);
    const bool changing = m_changing;
    m_changing = true;
    // The grid row and the entry go in at the same position, which keeps the two lists aligned.
    // Between the two insertions they differ, and the guard keeps a current-row change from
    // reaching the document.
    const int row = InsertRow(position, GetCellText(entry, 0));
    m_entries.insert(m_entries.begin() + row, entry);
    IndexConnection(entry, true);
    SetRowImage(row, GetRowImage(entry));
    SetRowCells(row, entry);
    // SelectRow does nothing while m_changing is set, so the guard is lifted for this one call and
    // the caller's value restored after it.
    m_changing = false;
    SelectRow(entry);
    m_changing = changing;
}

void CAnaSpotsView::RemoveRowAt(int row)
{
    const AnaListEntry& entry = m_entries[static_cast<std::size_t>(row)];
    // The second test covers a run that reaches the row already noted. With rows A, B, C and A
    // current, removing A notes B and removing B notes C; removing C as well leaves nothing to
    // select.
    if (m_batchRedrawOff && (currentIndex().row() == row || m_batchSelection == entry)) {
        // The grid would move the current row to the next row (the previous one at the end) and
        // lay out every row again for each removal of a run: within a run that move is only
        // noted, and made when the run ends.
        const int count = static_cast<int>(m_entries.size());
        // Row 2 of 5 gives 3, the last row 4 gives 3, and a sole row gives -1.
        const int next = row + 1 < count ? row + 1 : row - 1;
        m_batchSelection.reset();
        if (next >= 0)
            m_batchSelection = m_entries[static_cast<std::size_t>(next)];
        if (currentIndex().isValid())
            CEntryGrid::SelectRow(-1, false);
    }
    // `entry` refers into m_entries, so the index is updated before the erase, which invalidates
    // the reference.
    IndexConnection(entry, false);
    m_entries.erase(m_entries.begin() + row);
    DeleteRow(row);
}

std::vector<AnaListEntry> CAnaSpotsView::ConnectionsOf(const AnaObject* object) const
{
    const auto found = m_connections.find(object);
    // The copy lets RemoveRows walk the connections while its removals change the index
    // underneath.
    return found == m_connections.end() ? std::vector<AnaListEntry>() : found->second;
}

void CAnaSpotsView::IndexConnection(const AnaListEntry& entry, bool add)
{
    if (!entry.IsConnection())
        return;
    // A connection is filed under both of its objects, so it is found from either end.
    for (const AnaObject* object : {entry.object, entry.second}) {
        std::vector<AnaListEntry>& named = m_connections[object];
        if (add) {
            named.push_back(entry);
        } else {
            // One occurrence per row: a connection listed twice keeps its other row.
            const auto found = std::find(named.begin(), named.end(), entry);
            if (found != named.end())
                named.erase(found);
        }
        // Also drops the empty list that operator[] has just made when an unknown connection is to
        // be removed.
        if (named.empty())
            m_connections.erase(object);
        // A connection of an object to itself has one list only; a second pass would add or remove
        // it twice.
        if (entry.object == entry.second)
            break;
    }
}

// The search reads the objects' indices, so they must still exist at this point. For a single row
// its connection rows go too; for a connection, one matching row goes per call.
void CAnaSpotsView::RemoveRows(const AnaListEntry& entry)
{
    if (!m_document || !entry.object)
        return;
    const bool changing = m_changing;
    m_changing = true;
    if (!entry.IsConnection()) {
        // Every connection row that names the object, from it or to it.
        for (const AnaListEntry& connection : ConnectionsOf(entry.object)) {
            const int row = FindRow(connection);
            if (row >= 0)
                RemoveRowAt(row);
        }
    }
    const int row = FindRow(entry);
    if (row >= 0)
        RemoveRowAt(row);
    m_changing = changing;
}

void CAnaSpotsView::UpdateRow(const AnaListEntry& entry)
{
    const int row = FindRow(entry);
    if (row < 0)
        return;
    SetCellText(row, 0, GetCellText(entry, 0));
    SetRowCells(row, entry);
}

void CAnaSpotsView::UpdateObjectRows(AnaObject* object)
{
    if (!IsListObject(object))
        return;
    UpdateRow({object, nullptr});
    for (const AnaListEntry& connection : ConnectionsOf(object))
        UpdateRow(connection);
}

// Rewrites the texts only: the rows keep their places, and images and selection stay as they are.
void CAnaSpotsView::RefreshAll()
{
    m_pictureRefresh.Refreshed();
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        const AnaListEntry entry = m_entries[row];
        SetCellText(static_cast<int>(row), 0, GetCellText(entry, 0));
        SetRowCells(static_cast<int>(row), entry);
    }
}

void CAnaSpotsView::SelectRow(const AnaListEntry& entry)
{
    // Drops requests that come back while the list itself is changing, such as a message that
    // arrives while OnCurrentRowChanged runs.
    if (m_changing)
        return;
    if (m_batchRedrawOff) {
        // During a run the latest request replaces the earlier one; SwitchRedrawForBatch carries
        // it out at the end.
        m_batchSelection = entry;
        return;
    }
    m_changing = true;
    // Without a current object (or with one that has no row) no row is selected.
    CEntryGrid::SelectRow(FindRow(entry), true);
    m_changing = false;
}

// ---- Bus
// ---------------------------------------------------------------------------------------------------

void CAnaSpotsView::SwitchRedrawForBatch(int param)
{
    // The sender ends a run of additions or removals with parameter 0: paint once at its end.
    if (param != 0 && !m_batchRedrawOff) {
        m_batchRedrawOff = true;
        SetRedraw(false);
    } else if (param == 0 && m_batchRedrawOff) {
        // The flag falls first, since SelectRow would otherwise just note the row again. Painting
        // returns last, so that the selection is part of the one paint.
        m_batchRedrawOff = false;
        if (m_batchSelection) {
            const AnaListEntry entry = *m_batchSelection;
            m_batchSelection.reset();
            SelectRow(entry);
        }
        SetRedraw(true);
    }
}

bool CAnaSpotsView::IsMessageForList(const AppMessage& message, AnaObject*& object) const
{
    object = nullptr;
    switch (message.type) {
    case AppMsg::ObjectAdded:
    case AppMsg::ObjectChanged:
    case AppMsg::ObjectDragging:
    case AppMsg::CurrentObjectChanged:
    case AppMsg::ObjectRemoving:
    case AppMsg::ObjectRemoved:
    case AppMsg::ObjectsLinked:
    case AppMsg::ObjectsUnlinked:
        object = static_cast<AnaObject*>(message.data);
        // A null object passes, so that CurrentObjectChanged without an object can clear the
        // selection. An object of another kind stops here and never reaches the row handling.
        return !object || IsListObject(object);
    default:
        return true;
    }
}

void CAnaSpotsView::OnAppMessage(const AppMessage& message)
{
    // Comes before the filter, because the message that ends a run may carry an object of another
    // list, and painting would then stay off. The object of that last message is handled with
    // painting back on.
    if (message.type == AppMsg::ObjectAdded || message.type == AppMsg::ObjectRemoving)
        SwitchRedrawForBatch(message.param);
    AnaObject* object = nullptr;
    if (!IsMessageForList(message, object))
        return;
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
        // The cast gives null when the sender is no ThermoDoc; AddRow and RemoveRows then do
        // nothing until a document is bound again.
        BindDocument(dynamic_cast<ThermoDoc*>(message.sender));
        m_pictureRefresh.PictureChanged();
        break;
    case AppMsg::ContentLoading:
        BindDocument(dynamic_cast<ThermoDoc*>(message.sender));
        break;
    case AppMsg::ContentReset:
        Clear();
        break;
    case AppMsg::ObjectAdded:
        AddRow({object, nullptr});
        break;
    case AppMsg::ObjectChanged:
    case AppMsg::ObjectDragging:
        if (message.type == AppMsg::ObjectChanged &&
            message.param == ObjectChangeAspect::FiltersOrCorrection) {
            // A correction changed: the document has just recomputed the values it covers, those of
            // every object for the image's, those of one object for its own.
            if (object)
                UpdateObjectRows(object);
            else
                RefreshAll();
        } else if (m_document && object && object == m_document->GetAnalysisObjects().GetCurrentObject()) {
            // Ordinary changes and drags rewrite rows for the current object alone.
            UpdateObjectRows(object);
        }
        break;
    case AppMsg::CurrentObjectChanged:
        // Selects the object's own row, not one of its connections; null, or an object without a
        // row, deselects.
        SelectRow({object, nullptr});
        break;
    case AppMsg::ObjectRemoving:
        // Handled while the object is being removed and not at ObjectRemoved, since finding its
        // rows still calls GetIndex on it.
        RemoveRows({object, nullptr});
        break;
    case AppMsg::ObjectsRenumbered:
        // Refreshed whatever the current object is: the renumbered objects may be of this list
        // while the current object is of another.
        RefreshAll();
        break;
    case AppMsg::ObjectsLinked:
    case AppMsg::ObjectsUnlinked:
        if (!object)
            break;
        if (message.param == 0) {
            // A link comes as two messages: parameter 0 brings the first object, any other value
            // the second. The first is kept in between, and a second without a first is ignored.
            m_pendingLinkFirst = object;
        } else if (m_pendingLinkFirst) {
            if (message.type == AppMsg::ObjectsLinked)
                AddRow({m_pendingLinkFirst, object});
            else
                RemoveRows({m_pendingLinkFirst, object});
            m_pendingLinkFirst = nullptr;
        }
        break;
    case AppMsg::SubFrameMaskChanged:
        RefreshAll();
        RefreshHeaders();
        break;
    default:
        break;
    }
}

// ---- User interface -------------------------------------------------------------------------------------

void CAnaSpotsView::OnCurrentRowChanged(int row)
{
    if (m_changing || row < 0 || row >= static_cast<int>(m_entries.size()) || !m_document)
        return;
    // Held during the calls below: a CurrentObjectChanged that arrives meanwhile would otherwise
    // move the selection from a connection row to the first object's own row.
    m_changing = true;
    AnaObject* object = m_entries[static_cast<std::size_t>(row)].object;
    AnalysisObjects& objects = m_document->GetAnalysisObjects();
    ThermoView* view = nullptr;
    // Takes the document's first ThermoView. Without one the current object is still set, but
    // nothing is redrawn or scrolled to from here.
    for (View* candidate : m_document->GetViews()) {
        view = dynamic_cast<ThermoView*>(candidate);
        if (view)
            break;
    }
    // The selection is read twice: here it still holds the objects about to lose it, and after
    // SetCurrentObject it holds the new ones. Both need redrawing.
    if (view)
        view->RefreshObjects(objects.GetSelection(), false);
    objects.SetCurrentObject(object, true, true);
    if (view) {
        view->RefreshObjects(objects.GetSelection(), false);
        // `object` is not null, since AddRow takes no entry without an object.
        view->EnsureObjectVisible(*object);
    }
    m_changing = false;
}

void CAnaSpotsView::OnContextCommand(CommandId id)
{
    if (id == ID_EDIT_COPY)
        CopyRowsAsText();
    else if (id == ID_EDIT_COPY_PICTURE)
        CopyRowsAsPicture();
    else if (id == ID_EDIT_EXPORT)
        ExportRows();
}

} // namespace tessaro
