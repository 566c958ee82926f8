/*
 * Keeps a list of tickable entries for what can be exported now (the infrared image, tables,
 * diagrams and preview pictures) and copies the ticked ones into the word processor's document.
 * Showing the page and most messages only start a short timer; when it fires, the items are
 * collected afresh and the list is brought in line, keeping the ticks of entries that remain. A
 * row remembers its object by kind and address, and the object may be gone by the time the row is
 * used. For that reason copying refreshes the list first and looks each address up again among
 * what exists before drawing.
 */
#include "reports/CDialogMultiExport.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/ReportSettings.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeDiagramWindow.h"
#include "diagrams/PrintPageSources.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoDoc.h"
#include "panes/CAnaSpotsView.h"
#include "panes/CAnalysisView.h"
#include "panes/CameraInfoWindow.h"
#include "panes/ToolsPanel.h"
#include "platform/bridges/WordAutomation.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/ostrel/CEntryGridExporter.h"
#include "reports/CDrawingExporter.h"
#include "reports/ImageExporter.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

// These two values are a row's identity; the text is for display and sorting and may change while
// the row stays the same.
constexpr int KindRole = Qt::UserRole;
constexpr int ObjectRole = Qt::UserRole + 1;

// The tools panel holds the page as its picture export pane, enabled while the writer can write.
const bool registered = ToolsPanel::AddToolWindowMaker(ToolsPanel::paneOfficeExport, [](ToolsPanel& panel) {
    auto* page = new CDialogMultiExport; // owned by the panel once created
    // A failed Create has set no parent, so the page still has to be deleted here.
    if (!page->Create(&panel)) {
        delete page;
        return ToolsPanel::ToolWindow{};
    }
    return ToolsPanel::ToolWindow{page, [](ThermoDoc*) { return WordAutomation::IsAvailable(); }, {}};
});

// Gives an empty array for a null picture or a failed encoding, never a partly written one.
QByteArray EncodePng(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// The picture for the writer: its PNG, the SVG drawing when asked, and its size at 96 dpi.
WordAutomation::Picture MakePicture(const QImage& picture, QByteArray svg, int dpi)
{
    WordAutomation::Picture out;
    out.png = EncodePng(picture);
    out.svg = std::move(svg);
    // Keeps a resolution of zero or less from reaching the divisions below.
    const int from = std::max(1, dpi);
    // 1250 pixels at 300 dpi become 1250 * 96 / 300 = 400. Very small pictures would truncate to
    // nothing (2 * 96 / 300 = 0), so each side is at least 1.
    out.size = QSize(std::max(1, picture.width() * 96 / from), std::max(1, picture.height() * 96 / from));
    return out;
}

// For pointers this compares addresses only. The value may therefore be a QObject pointer whose
// object is already gone, looked up in a list of live windows.
template <class Container, class Value>
bool Contains(const Container& container, const Value& value)
{
    return std::find(container.begin(), container.end(), value) != container.end();
}

} // namespace

CDialogMultiExport::CDialogMultiExport() : AppMessageSubscriber(AppMessageList::Normal)
{
    setObjectName(QStringLiteral("CDialogMultiExport"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("360"));
    m_list->setSortingEnabled(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_copy = new QPushButton(TranslateText("D0006", "Copy").toQString(), this);
    m_copy->setObjectName(QStringLiteral("357"));
    // Otherwise Enter pressed elsewhere in a surrounding dialog could trigger the copying.
    m_copy->setAutoDefault(false);
    buttons->addWidget(m_copy);
    layout->addLayout(buttons);
    connect(m_copy, &QPushButton::clicked, this, &CDialogMultiExport::OnCopy);

    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(RefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CDialogMultiExport::OnRefreshTimer);
    SetEnabled(1);
}

CDialogMultiExport::~CDialogMultiExport() = default;

// Setting the parent hands the page to it, and the parent then deletes it. After false the caller
// still owns the page.
bool CDialogMultiExport::Create(QWidget* parent)
{
    if (!parent)
        return false;
    setParent(parent);
    return true;
}

QSize CDialogMultiExport::sizeHint() const
{
    return QSize(180, 160);
}

// Null in three cases: no document is open, the open one is just being reset, or it has no current
// frame (-1).
ThermoDoc* CDialogMultiExport::CurrentDocument() const
{
    ThermoDoc* document = GetThermoDocInstance();
    return document && document != m_resetting && document->GetCurrentFrame() != -1 ? document : nullptr;
}

// A running timer is not restarted. A burst of messages thus leads to one refresh, and a steady
// stream of them cannot put it off again and again.
void CDialogMultiExport::StartRefreshTimer()
{
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

// Messages that arrive while the page is hidden start no refresh, so the list may be stale when it
// is shown.
void CDialogMultiExport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    StartRefreshTimer();
}

void CDialogMultiExport::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
    case AppMsg::ObjectAdded:
    case AppMsg::ObjectRemoved:
    case AppMsg::ExportableWindowChanged:
        if (isVisible())
            StartRefreshTimer();
        break;
    case AppMsg::ContentReset: {
        // The document still names its current frame while it tells of the reset: it is left out.
        m_resetting = dynamic_cast<ThermoDoc*>(message.sender);
        // Done at once and not by the timer, since m_resetting excludes the document only during
        // this call. It also runs while the page is hidden, so rows for the document being reset
        // do not linger.
        Refresh();
        m_resetting = nullptr;
        break;
    }
    default:
        break;
    }
}

void CDialogMultiExport::OnRefreshTimer()
{
    m_refreshTimer.stop();
    Refresh();
}

void CDialogMultiExport::Refresh()
{
    // A pending timer is dropped because this call already does its work.
    m_refreshTimer.stop();
    SyncList(CollectItems());
}

// The document's own items need a current frame; diagram and preview windows are collected even
// without one. The order does not matter, as SyncList sorts the rows by text.
std::vector<MultiExportItem> CDialogMultiExport::CollectItems() const
{
    std::vector<MultiExportItem> items;
    if (ThermoDoc* document = CurrentDocument()) {
        items.push_back({MultiExportItem::kindInfrared, document});
        CMainFrame* frame = PrintPageSources::FindMainFrame(*document);
        if (CameraInfoWindow* information = PrintPageSources::FindImageInformation(frame)) {
            // Brought up to date here, so a table copied later shows the values of the current
            // image.
            information->UpdateNow();
            items.push_back({MultiExportItem::kindImageInfo, information});
        }
        const std::vector<AnaObject*>& objects = document->GetAnalysisObjects().GetObjects();
        const auto any = [&objects](bool (*family)(const AnaObject*)) {
            return std::any_of(objects.begin(), objects.end(), family);
        };
        const CAnalysisView* lists = PrintPageSources::FindAnalysisObjects(frame);
        // Ties each statistics table to its list in the pane and to the test for its objects. A
        // table is offered only if the pane has that list and the document holds at least one such
        // object: with lines but no spots, the lines table appears and the points table does not.
        const struct
        {
            int kind;
            int group;
            bool (*family)(const AnaObject*);
        } tables[] = {
            {MultiExportItem::kindStatisticsPoints, CAnalysisView::GroupSpots, &IsSpotObject},
            {MultiExportItem::kindStatisticsLines, CAnalysisView::GroupLines, &IsLineObject},
            {MultiExportItem::kindStatisticsAreas, CAnalysisView::GroupAreas, &IsAreaObject},
        };
        for (const auto& table : tables)
            if (CAnaSpotsView* list = lists ? lists->GetList(table.group) : nullptr;
                list && any(table.family))
                items.push_back({table.kind, list});
    }
    if (const CPeDiagramFactory* factory = CPeDiagramFactory::Instance())
        for (CPeDiagramWindow* window : factory->GetWindows())
            if (window)
                items.push_back({MultiExportItem::kindDiagram, window});
    for (PreviewPictureWindow* window : FindPreviewPictureWindows(0))
        items.push_back({MultiExportItem::kindPreview, window});
    return items;
}

// Reads the object itself, so it may be called only for items just collected, not for one rebuilt
// from an old row.
QString CDialogMultiExport::TextOf(const MultiExportItem& item) const
{
    switch (item.kind) {
    case MultiExportItem::kindInfrared: {
        const auto* document = qobject_cast<const ThermoDoc*>(item.object);
        // Frames count from 0 but are shown from 1: frame 0 reads "Infrared Image 1" in the
        // untranslated text.
        return FormatString("%s %d", TranslateText("SD033", "Infrared Image").GetString(),
                            document->GetCurrentFrame() + 1)
            .toQString();
    }
    case MultiExportItem::kindPreview:
    case MultiExportItem::kindDiagram:
        return qobject_cast<const QWidget*>(item.object)->windowTitle();
    case MultiExportItem::kindImageInfo:
        return TranslateText("S0021", "Image Info").toQString();
    case MultiExportItem::kindStatisticsPoints:
        return TranslateText("SD034", "Statistics - Points").toQString();
    case MultiExportItem::kindStatisticsLines:
        return TranslateText("SD035", "Statistics - Lines").toQString();
    case MultiExportItem::kindStatisticsAreas:
        return TranslateText("SD036", "Statistics - Areas").toQString();
    default:
        return QString();
    }
}

// Rebuilds the pointer from the stored number without checking it. The result is good for
// comparing; before it is followed, it must be found among the live objects.
MultiExportItem CDialogMultiExport::ItemOf(const QListWidgetItem& entry)
{
    return {entry.data(KindRole).toInt(),
            reinterpret_cast<QObject*>(entry.data(ObjectRole).value<quintptr>())};
}

// Takes the items by value because matched ones are struck off, and what is left are the new
// entries. With rows A and B and items B and C, B keeps its row and tick, A is deleted and C is
// added ticked.
void CDialogMultiExport::SyncList(std::vector<MultiExportItem> items)
{
    // Rows stay put while the list is brought in line; it is sorted again at the end.
    m_list->setSortingEnabled(false);
    // Entries still there get a fresh text and keep their tick; the others go.
    for (int row = m_list->count() - 1; row >= 0; --row) {
        // Going from the last row up, a removal does not shift the rows still to be visited.
        QListWidgetItem* entry = m_list->item(row);
        const MultiExportItem item = ItemOf(*entry);
        const auto found = std::find(items.begin(), items.end(), item);
        if (found == items.end()) {
            // takeItem only detaches the entry and passes its ownership on, so it has to be
            // deleted.
            delete m_list->takeItem(row);
            continue;
        }
        // The match shows that the object was just collected, so its text can be read. It must
        // come before the erase, which invalidates the iterator.
        entry->setText(TextOf(item));
        items.erase(found);
    }
    for (const MultiExportItem& item : items) {
        // Made without a parent list, so it joins the list only at addItem, when its flags, tick
        // and identity are complete.
        auto* entry = new QListWidgetItem(TextOf(item));
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Checked);
        entry->setData(KindRole, item.kind);
        entry->setData(ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(item.object)));
        m_list->addItem(entry); // owned by the list
    }
    // Sorting had to stay off until now: with it on, a changed text could move its row during the
    // walk, and one entry might be skipped and another met twice.
    m_list->setSortingEnabled(true);
    m_list->sortItems();
}

int CDialogMultiExport::GetEntryCount() const
{
    return m_list->count();
}

// A row out of range gives kind -1 and no object, which CopyItem refuses.
MultiExportItem CDialogMultiExport::GetEntryItem(int row) const
{
    const QListWidgetItem* entry = m_list->item(row);
    return entry ? ItemOf(*entry) : MultiExportItem{-1, nullptr};
}

QString CDialogMultiExport::GetEntryText(int row) const
{
    const QListWidgetItem* entry = m_list->item(row);
    return entry ? entry->text() : QString();
}

bool CDialogMultiExport::IsEntryChecked(int row) const
{
    const QListWidgetItem* entry = m_list->item(row);
    return entry && entry->checkState() == Qt::Checked;
}

void CDialogMultiExport::SetEntryChecked(int row, bool checked)
{
    if (QListWidgetItem* entry = m_list->item(row))
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Compares kind and address, not the text, so two windows with the same title are told apart.
// Answers -1 when there is no such row.
int CDialogMultiExport::FindEntry(const MultiExportItem& item) const
{
    for (int row = 0; row < m_list->count(); ++row)
        if (ItemOf(*m_list->item(row)) == item)
            return row;
    return -1;
}

void CDialogMultiExport::OnCopy()
{
    // Brings the list up to date first, so entries whose object has gone are dropped before the
    // ticks are read.
    Refresh();
    // The ticked items are copied out before any writing starts, so the loop below does not depend
    // on the rows staying as they are.
    std::vector<MultiExportItem> ticked;
    for (int row = 0; row < m_list->count(); ++row)
        if (IsEntryChecked(row))
            ticked.push_back(GetEntryItem(row));
    if (ticked.empty())
        return;
    const CWaitCursor wait;
    // A writer set in m_writer takes the place of the shared instance.
    WordAutomation& writer = m_writer ? *m_writer : WordAutomation::Instance();
    if (!writer.Connect()) {
        // The writer's reason says what to mend (the documents folder); there is no program to install.
        const CString reason = writer.GetLastError();
        PEMessageBox(reason.IsEmpty()
                         ? TranslateText("S0031", "This feature requires Microsoft Word installed.")
                         : reason,
                     PE_MB_ICONWARNING);
        return;
    }
    int copied = 0;
    // An item that fails is passed over and the others still go in; only when none succeeds is the
    // document given up.
    for (const MultiExportItem& item : ticked)
        if (CopyItem(item, writer))
            ++copied;
    if (copied == 0) {
        writer.Quit(); // nothing to write: the empty document is dropped
        return;
    }
    // A document that cannot be written or opened is no success to keep quiet about.
    if (!writer.Finish())
        PEMessageBox(writer.GetLastError(), PE_MB_ICONERROR);
}

// Draws one item and hands it to the writer; false means nothing was pasted for it. The item may
// be older than the current windows and document, so each kind is checked against them before it
// is drawn.
bool CDialogMultiExport::CopyItem(const MultiExportItem& item, WordAutomation& writer) const
{
    if (!item.object)
        return false;
    ReportSettings settings;
    settings.Load();
    // The print format adds an SVG drawing; the PNG is made in either case.
    const bool vector = settings.format == ReportSettings::formatPrint;
    const DpiSource dpi = MakeExportDpiSource();
    QImage picture;
    QByteArray svg;
    // Stays at 96 for preview pictures, so MakePicture keeps their pixel size (width * 96 / 96).
    // The other kinds replace it with the resolution they were drawn at.
    int pictureDpi = 96;
    switch (item.kind) {
    case MultiExportItem::kindInfrared: {
        // Compares addresses before the cast below follows the pointer. A document that was closed
        // or has lost its current frame is refused here.
        if (item.object != CurrentDocument())
            return false;
        ImageExporter exporter(dpi, dpi, *qobject_cast<ThermoDoc*>(item.object), true);
        constexpr int placementStandard = 1;
        if (!exporter.RenderPicture(placementStandard, true, picture, vector ? &svg : nullptr))
            return false;
        pictureDpi = exporter.GetDpiSourceFor(placementStandard).dpi;
        break;
    }
    case MultiExportItem::kindPreview: {
        const std::vector<PreviewPictureWindow*> windows = FindPreviewPictureWindows(0);
        // The window is taken from the live list and not from the item, whose pointer is only
        // compared.
        const auto found = std::find(windows.begin(), windows.end(), item.object);
        if (found == windows.end())
            return false;
        const CDrawingExporter exporter(**found, QSize(0, 0), qRgb(255, 255, 255));
        picture = exporter.RenderBitmap();
        if (vector)
            svg = exporter.RenderSvg();
        break;
    }
    case MultiExportItem::kindDiagram: {
        const CPeDiagramFactory* factory = CPeDiagramFactory::Instance();
        if (!factory || !Contains(factory->GetWindows(), item.object))
            return false;
        // Cast only after the address was found among the factory's windows, since qobject_cast
        // reads the object.
        auto* window = qobject_cast<CPeDiagramWindow*>(item.object);
        if (!window || !window->RenderPicture(dpi, picture, vector ? &svg : nullptr))
            return false;
        pictureDpi = dpi.dpi;
        break;
    }
    case MultiExportItem::kindImageInfo:
    case MultiExportItem::kindStatisticsPoints:
    case MultiExportItem::kindStatisticsLines:
    case MultiExportItem::kindStatisticsAreas: {
        // Only a table the page collects now is drawn (it may have gone with its frame).
        const auto* grid = qobject_cast<const CEntryGrid*>(item.object);
        if (!grid || !Contains(CollectItems(), item))
            return false;
        CEntryGridExporter exporter(dpi.dpi, *grid);
        // The same style as the report's image information table, so both look alike; the
        // statistics tables keep the exporter's default.
        if (item.kind == MultiExportItem::kindImageInfo)
            exporter.SetStyle(false, true, false, false);
        picture = exporter.CreatePicture();
        if (vector)
            svg = exporter.CreateSvg();
        pictureDpi = dpi.dpi;
        break;
    }
    default:
        return false;
    }
    // Catches the kinds above that do not test their picture themselves, such as previews and
    // tables.
    if (picture.isNull())
        return false;
    // The SVG is empty unless the print format asked for it. The answer decides whether OnCopy
    // counts the item as copied.
    return writer.PasteClipboard(MakePicture(picture, std::move(svg), pictureDpi));
}

} // namespace tessaro
