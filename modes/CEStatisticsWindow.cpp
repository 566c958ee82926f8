/*
 * Shows the values of chosen analysis objects per sequence frame in a grid, keeps the grid in step
 * with its document, and copies, exports and stores it. Rebuild turns m_selection into columns
 * through the table model, which reads from m_source. It is reached from SetSelection after the
 * dialog, or by a reload: the factory creates the window, LoadImpl collects the stored state and
 * the CollectionReadEnd message builds the table. Grid row r stands for frame r - 1, and row 0 for
 * no frame. Selections travel both ways between grid and document, with m_selecting stopping the
 * echo.
 */
#include "modes/CEStatisticsWindow.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagramWindow.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "modes/CDialogEStatistics.h"
#include "modes/CEStatsDataSource.h"
#include "modes/CEStatsTableModel.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/IPersistentStatic.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/Exceptions.h"
#include "platform/ostrel/CDialogClipFormat.h"
#include "platform/ostrel/CTableFile.h"
#include "platform/ostrel/ExportFormat.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>
#include <QTableView>

#include <typeindex>

namespace tessaro {

namespace {

constexpr const char* PlaceKey = "wmm_place";
constexpr const char* WidthsKey = "column_widths";
// Highest column number accepted from a stored record; it bounds how far LoadImpl can grow
// m_pendingWidths.
constexpr int MaxStoredColumn = 1000;

// Creates the window while a collection of its document is read; the window lives on in the
// workspace once its record has been read, and goes when the record fails.
class CEStatisticsWindowFactory final : public IPersistentFactory
{
public:
    CEStatisticsWindowFactory() { m_registered = IPersistentFactory::Registry(*this); }
    ~CEStatisticsWindowFactory() override
    {
        // Only a factory that got itself registered takes itself out again.
        if (m_registered)
            IPersistentFactory::Unregister(*this);
    }
    CString GetKey() const override { return CEStatisticsWindow::FactoryKey; }
    std::type_index GetFamily() const override { return std::type_index(typeid(IPersistentStatic)); }
    // Yields an empty pointer when the context carries no document or the document has no
    // workspace. Otherwise the window is already shown, still without its table, before its record
    // is read.
    PersistentPtr<> CreateObject(const PersistentContext& context) override
    {
        ThermoDoc* document = context.Get<ThermoDoc>();
        if (!document)
            return PersistentPtr<>();
        auto* window = new CEStatisticsWindow(*document);
        if (!window->CreateAndShow()) {
            delete window;
            return PersistentPtr<>();
        }
        // The deleter leads back to Destroy below, so letting go of the pointer does not by itself
        // end the window.
        return PersistentPtr<>(static_cast<IPersistent*>(window), PersistentDeleter(this));
    }
    // IsReloadPending tells the two outcomes apart: AfterLoadImpl has set it once the record was
    // read, and the window then stays in the workspace. Without it the load did not get that far
    // and the window is deleted.
    void Destroy(IPersistent* object) override
    {
        auto* window = dynamic_cast<CEStatisticsWindow*>(object);
        if (window && !window->IsReloadPending())
            delete window;
    }

private:
    bool m_registered = false;
};

// Constructing this object at program start registers the factory; nothing refers to it by name.
const CEStatisticsWindowFactory s_factory;

} // namespace

// Sets up the grid but does not build the table; that waits for SetSelection or the end of a
// reload.
CEStatisticsWindow::CEStatisticsWindow(ThermoDoc& document)
    : AppMessageSubscriber(1), m_document(&document), m_selection(document),
      m_source(std::make_unique<CEStatsDataSource>(document)),
      m_place(this, WindowWithPlace::kTypeSequenceStatistics)
{
    // close() therefore also destroys the window. Qt defers that deletion to the event loop, so
    // the message handlers below may still return normally after calling it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CEStatisticsWindow"));
    m_model = new CEStatsTableModel(*m_source, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    // With this policy Qt hands the context menu event to the parent, so it arrives in
    // contextMenuEvent of this window.
    m_grid->setContextMenuPolicy(Qt::NoContextMenu);
    setWidget(m_grid);
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would be to the old one.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    OnCellSelected(current.row(), current.column());
            });
    // Each start() begins the interval again, so moving quickly through the rows selects just the
    // frame where the movement stops.
    m_rowTimer.setSingleShot(true);
    m_rowTimer.setInterval(RowSettleMs);
    connect(&m_rowTimer, &QTimer::timeout, this, &CEStatisticsWindow::OnRowTimer);
    UpdateTitle();
}

// Left to its parent, the model would be deleted by the QObject base class, which runs after the
// members, m_source among them, are gone. Hence the explicit delete, with the grid detached first.
CEStatisticsWindow::~CEStatisticsWindow()
{
    m_rowTimer.stop();
    // The table model reads the source: it goes first.
    m_grid->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
}

bool CEStatisticsWindow::CreateAndShow()
{
    QMdiArea* area = FindWorkspace(m_document);
    if (!area)
        return false;
    area->addSubWindow(this, windowFlags() & ~Qt::WindowMinimizeButtonHint);
    // Along the bottom of the workspace, as wide as it, 200 pixels high at 96 dpi.
    const int height = 200 * logicalDpiY() / 96;
    const QRect client = area->viewport()->rect();
    SetSnappedWindowPos(0, std::max(0, client.height() - height), client.width(), height, SWP_NOZORDER);
    show();
    return true;
}

void CEStatisticsWindow::SetSelection(const CEStatsData& selection)
{
    m_selection = selection;
    Rebuild();
}

// The order matters: widths are looked up by the new columns' keys, and the row can be selected
// once the model has its rows. Painting is held back meanwhile so that the steps in between do not
// show.
void CEStatisticsWindow::Rebuild()
{
    const CWaitCursor wait;
    m_grid->setUpdatesEnabled(false);
    m_model->Rebuild(m_selection);
    ApplyWidths();
    SelectCurrentFrameRow();
    UpdateTitle();
    m_grid->setUpdatesEnabled(true);
    m_grid->viewport()->update();
}

// Identifies a column by what it shows instead of by its position, so a width follows its value
// when other columns come or go. The frame columns have no provider and use index -1 with a fixed
// name.
CEStatisticsWindow::WidthKey CEStatisticsWindow::GetWidthKey(int column) const
{
    if (const CEStatsTextProvider* provider = m_model->GetProvider(column))
        return {provider->object->GetIndex(), provider->object->GetKind(), provider->id};
    return {-1, 0, column == 0 ? CString("frame_number") : CString("frame_time")};
}

// Call this before the model changes, while its columns still match the widths in the grid.
// Entries of columns no longer shown stay in the map and apply again if the column returns.
void CEStatisticsWindow::RememberWidths()
{
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_widths[GetWidthKey(column)] = m_grid->columnWidth(column);
}

void CEStatisticsWindow::ApplyWidths()
{
    // Starts from the default so that a column does not inherit the width of whatever stood at its
    // position before.
    const int columns = m_model->columnCount();
    for (int column = 0; column < columns; ++column)
        m_grid->setColumnWidth(column, DefaultColumnWidth);
    // Widths from a stored record go by position and take precedence once. With {120, -1, 90} the
    // first three columns become 120, 80 and 90 wide; clearing the list makes later calls use the
    // remembered keys.
    if (!m_pendingWidths.empty()) {
        for (int column = 0; column < columns && column < int(m_pendingWidths.size()); ++column)
            if (m_pendingWidths[std::size_t(column)] >= 0)
                m_grid->setColumnWidth(column, m_pendingWidths[std::size_t(column)]);
        m_pendingWidths.clear();
        return;
    }
    for (int column = 0; column < columns; ++column)
        if (const auto found = m_widths.find(GetWidthKey(column)); found != m_widths.end())
            m_grid->setColumnWidth(column, found->second);
}

// Follows the document without reporting back to it. Frame 7 selects row 8; fewer than two rows
// means there is no frame row to select.
void CEStatisticsWindow::SelectCurrentFrameRow()
{
    if (!m_document || m_model->rowCount() < 2)
        return;
    // Keeps the user's column; without a current cell column() is -1 and the first column is
    // taken.
    const int column = std::max(0, m_grid->currentIndex().column());
    // setCurrentIndex emits currentChanged at once, and the flag makes OnCellSelected ignore it.
    // The former value is restored instead of false, so a call made from inside OnCellSelected
    // does not lift the outer guard.
    const bool selecting = std::exchange(m_selecting, true);
    m_grid->setCurrentIndex(m_model->index(m_document->GetCurrentFrame() + 1, column));
    m_selecting = selecting;
}

CString CEStatisticsWindow::MakeTitle(int row, int column) const
{
    CString title = TranslateText("S0188", "Sequence Statistics");
    if (!m_document || row < 0 || column < 0)
        return title;
    // Row 5 names image 4; row 0 leaves the frame part empty.
    const CString frame = row >= 1 ? m_document->GetImageSequence().GetImageName(row - 1) : CString();
    CString object;
    CString value;
    if (const CEStatsTextProvider* provider = m_model->GetProvider(column)) {
        object = GetAnaObjectCaption(provider->object, true);
        AnaObjectValue found;
        if (provider->object->GetValue(provider->id, found))
            value = found.caption;
    } else if (m_model->GetFirstDataColumn() > 0) {
        value = column == 0 ? TranslateText("S0189", "Frame Number") : TranslateText("S0190", "Frame Time");
    }
    if (!frame.IsEmpty() || !object.IsEmpty() || !value.IsEmpty())
        title += FormatString(" - [%s : %s %s]", frame.GetString(), object.GetString(), value.GetString());
    return title;
}

void CEStatisticsWindow::UpdateTitle()
{
    const QModelIndex current = m_grid ? m_grid->currentIndex() : QModelIndex();
    setWindowTitle(
        MakeTitle(current.isValid() ? current.row() : -1, current.isValid() ? current.column() : -1)
            .toQString());
}

// Brings the document in line with a cell the user chose. The title changes immediately, while the
// frame itself waits for the row timer, which spares selecting each row passed on the way.
void CEStatisticsWindow::OnCellSelected(int row, int column)
{
    if (m_selecting || !m_document)
        return;
    m_selecting = true;
    if (row >= 1) {
        m_pendingFrame = row - 1;
        m_document->UpdateTitleForFrame(m_pendingFrame);
        m_rowTimer.start();
    }
    if (const CEStatsTextProvider* provider = m_model->GetProvider(column)) {
        // The object becomes current even when the document has no view; just the refreshing and
        // scrolling are left out.
        ThermoView* view = FindDocumentView(m_document);
        if (view)
            view->RefreshObject(provider->object, false);
        // This can come back as a CurrentObjectChanged message that moves the grid's cell;
        // m_selecting is still set then, so the round ends there.
        m_document->GetAnalysisObjects().SetCurrentObject(provider->object, true, true);
        if (view) {
            view->RefreshObject(provider->object, true);
            view->EnsureObjectVisible(*provider->object);
        }
    }
    setWindowTitle(MakeTitle(row, column).toQString());
    m_selecting = false;
}

void CEStatisticsWindow::OnRowTimer()
{
    m_rowTimer.stop();
    // Checked anew because the sequence may have shrunk, or the document gone, while the timer
    // ran.
    if (m_document && m_pendingFrame >= 0 && m_pendingFrame < m_document->GetImageSequence().GetCount())
        m_document->SelectFrame(m_pendingFrame);
}

void CEStatisticsWindow::OnSelectObjects()
{
    if (!m_document)
        return;
    CDialogEStatistics dialog(*m_document, this);
    // A default selection is not passed on, so the dialog keeps its own proposal of objects and
    // values.
    if (!m_selection.IsDefault())
        dialog.SetData(m_selection);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Has to come before SetSelection, as the widths are read through the old columns. Values kept
    // in the new selection thus keep their widths.
    RememberWidths();
    SetSelection(dialog.GetData());
    m_document->SetModifiedFlag(true);
}

bool CEStatisticsWindow::FillTable(CTableFile& table)
{
    // Several columns can belong to one object: a spot shown with three values gives three
    // providers but one entry here, so it is handed to the pass once.
    std::vector<AnaObject*> objects;
    for (const CEStatsTextProvider& provider : m_model->GetProviders())
        if (std::find(objects.begin(), objects.end(), provider.object) == objects.end())
            objects.push_back(provider.object);
    if (!m_source->ComputeMissing(objects))
        return false;
    m_model->WriteTable(table);
    return true;
}

// A cancelled pass returns false without a message; a failed copy or an exception ends in the
// message box.
bool CEStatisticsWindow::OnCopy()
{
    CTableFileClipText table;
    CString error;
    try {
        if (!FillTable(table))
            return false;
        if (table.Copy(error))
            return true;
    } catch (const CException& failure) {
        error = failure.GetErrorMessage();
    }
    // PEMessageBox keeps quiet in silent mode.
    PEMessageBox(error);
    return false;
}

bool CEStatisticsWindow::OnCopyPicture()
{
    CDialogClipFormat dialog(this);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    // The header row and the visible rows, as the grid shows them; a vector picture beside the
    // bitmap when that format was chosen.
    auto data = std::make_unique<QMimeData>();
    data->setImageData(m_grid->grab().toImage());
    if (CDialogClipFormat::GetClipFormat() == CDialogClipFormat::FormatMetafile) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        // On failure the clipboard keeps its former content, and the QMimeData is freed with its
        // unique_ptr.
        if (!RenderGrid(svg))
            return false;
        data->setData(QStringLiteral("image/svg+xml"), buffer.data());
    }
    QApplication::clipboard()->setMimeData(data.release()); // the clipboard takes ownership
    return true;
}

// Ends the painter explicitly because QSvgGenerator writes its output at that point. OnCopyPicture
// reads its buffer right afterwards, and the result of end() is the success reported to callers.
bool CEStatisticsWindow::RenderGrid(QSvgGenerator& svg) const
{
    svg.setSize(m_grid->size());
    svg.setViewBox(QRect(QPoint(0, 0), m_grid->size()));
    QPainter painter(&svg);
    m_grid->render(&painter);
    return painter.end();
}

bool CEStatisticsWindow::ExportTable(const CString& path, bool csv, CString& error)
{
    // Cleared first because an empty error together with false is how OnExport recognises a
    // cancelled pass.
    error = CString();
    std::unique_ptr<CTableFile> table;
    if (csv)
        table = std::make_unique<CTableFileCsv>();
    else
        table = std::make_unique<CTableFileText>();
    // A cancelled pass writes nothing.
    if (!FillTable(*table))
        return false;
    return table->WriteTo(path, error);
}

void CEStatisticsWindow::OnExport()
{
    CString path;
    CString extension;
    const unsigned kinds =
        ExportFormatPng | ExportFormatJpeg | ExportFormatText | ExportFormatCsv | ExportFormatMetafile;
    if (!ExportFileDialog(this, MakeExportFileFilter(kinds), 4, CString(), path, extension))
        return;
    // The extension decides the format. CSV and text write the whole table, while the picture
    // formats show the grid as it is on screen.
    const unsigned format = FormatByExt(extension);
    CString error;
    bool written = false;
    if (format == ExportFormatCsv || format == ExportFormatText) {
        written = ExportTable(path, format == ExportFormatCsv, error);
        if (!written && error.IsEmpty())
            return; // cancelled
    } else if (format == ExportFormatMetafile) {
        QSvgGenerator svg;
        svg.setFileName(path.toQString());
        written = RenderGrid(svg);
    } else {
        // An extension that is neither table, vector nor JPEG format is written as PNG.
        written = m_grid->grab().toImage().save(path.toQString(), format == ExportFormatJpeg ? "JPG" : "PNG");
    }
    if (!written)
        QMessageBox::warning(
            this, windowTitle(),
            (TranslateText("CV0451", "The table could not be exported.") + "\n" + path + "\n" + error)
                .toQString());
}

// Drops an object that is about to go, while its pointer can still be used to find its columns and
// its group.
void CEStatisticsWindow::OnObjectRemoving(AnaObject* object)
{
    bool shown = false;
    bool others = false;
    // Sets one of the two flags per column. With columns of A, A and B, removing B sets both and
    // the table shrinks; with columns of A alone, removing A sets just shown and the window
    // closes.
    for (const CEStatsTextProvider& provider : m_model->GetProviders())
        (provider.object == object ? shown : others) = true;
    if (shown && !others) {
        close();
        return;
    }
    // Widths are saved by key before the columns move and put back afterwards. The selection and
    // the source below are updated even for an object that has no column.
    if (shown) {
        RememberWidths();
        m_model->RemoveObjectColumns(object);
        ApplyWidths();
    }
    m_selection.OnObjectRemoved(object);
    m_source->RemoveObject(object);
    UpdateTitle();
}

void CEStatisticsWindow::OnAppMessage(const AppMessage& message)
{
    ThermoDoc* document = m_document;
    if (!document)
        return;
    const auto* sender = message.sender;
    // The casts matter: with several base classes the AppMessageSender part may lie at another
    // address than the object, so pointers are compared as that base type.
    const bool fromDocument = sender == static_cast<const AppMessageSender*>(document);
    const bool fromSequence = sender == static_cast<const AppMessageSender*>(&document->GetImageSequence());
    const bool fromCollection = sender == static_cast<const AppMessageSender*>(&document->GetCollection());
    switch (message.type) {
    case AppMsg::FramesInserted:
    case AppMsg::FramesRemoved:
    case AppMsg::SequenceSorted:
        // A sort is taken from any sender, insertions and removals just from this document's own
        // sequence.
        if (message.type == AppMsg::SequenceSorted || fromSequence) {
            // Frame positions moved: the picture kept for a position is another frame's now.
            m_source->SetCurrentFrame(-1);
            m_model->Refresh();
            SelectCurrentFrameRow();
            UpdateTitle();
        }
        break;
    case AppMsg::CurrentFrameIndexChanged:
        if (fromDocument)
            SelectCurrentFrameRow();
        break;
    case AppMsg::CollectionSaving:
        // The collection announces its saving while its output is open, and the window adds its
        // record to that stream.
        if (fromCollection)
            if (IOStream* out = document->GetCollection().GetCurrentOutput())
                Save(*out);
        break;
    case AppMsg::CollectionReadEnd:
        // Second half of a reload: param 0 builds the table from the loaded selection and widths,
        // any other value closes the window.
        if (m_reloadPending) {
            m_reloadPending = false;
            if (message.param == 0) {
                Rebuild();
                ActivateFrame();
            } else {
                close();
            }
        }
        break;
    case AppMsg::CollectionApplyEnd:
        // A collection applied to the document ends a window that belongs to the former state; one
        // still waiting for its CollectionReadEnd is spared.
        if (fromCollection && !m_reloadPending)
            close();
        break;
    case AppMsg::ContentReset:
        if (fromDocument)
            close();
        break;
    case AppMsg::ObjectChanged:
        if (m_model->rowCount() >= 2) {
            m_source->Invalidate(message.DataOf<AppMsg::ObjectChanged>());
            m_grid->viewport()->update();
        }
        break;
    case AppMsg::CurrentObjectChanged:
        // Moves to the object's first column and stays in the current row, but at least in row 1,
        // since row 0 is no frame. The guard keeps OnCellSelected from making the object current
        // again.
        if (m_model->rowCount() > 1) {
            const AnaObject* object = message.DataOf<AppMsg::CurrentObjectChanged>();
            for (int column = 0; column < m_model->columnCount(); ++column) {
                const CEStatsTextProvider* provider = m_model->GetProvider(column);
                if (provider && provider->object == object) {
                    const bool selecting = std::exchange(m_selecting, true);
                    m_grid->setCurrentIndex(
                        m_model->index(std::max(1, m_grid->currentIndex().row()), column));
                    m_selecting = selecting;
                    break;
                }
            }
        }
        break;
    case AppMsg::ObjectRemoving:
        // Ignored during a reload, when the table is not built yet, and for objects that are not
        // in this document's collection of analysis objects.
        if (!m_reloadPending)
            if (AnaObject* object = message.DataOf<AppMsg::ObjectRemoving>();
                object && document->GetAnalysisObjects().Contains(object))
                OnObjectRemoving(object);
        break;
    case AppMsg::ObjectsRenumbered:
        // Headers name the objects, so the captions are fetched anew while the columns and their
        // values stay.
        m_model->headerDataChanged(Qt::Horizontal, 0, std::max(0, m_model->columnCount() - 1));
        UpdateTitle();
        break;
    case AppMsg::SubFrameMaskChanged:
        m_source->Invalidate(nullptr);
        m_grid->viewport()->update();
        break;
    default:
        break;
    }
}

// Answers both the question whether a command is available and the command itself; true means
// handled here, and other ids go to the base class. The four commands are always enabled.
bool CEStatisticsWindow::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    const bool update = code == CN_UPDATE_COMMAND_UI;
    switch (id) {
    case ID_EDIT_COPY:
    case ID_EDIT_COPY_PICTURE:
    case ID_EDIT_EXPORT:
    case ID_SELECT_STATISTICS_OBJECTS:
        if (update) {
            if (ui)
                ui->Enable(true);
            return true;
        }
        if (id == ID_EDIT_COPY)
            OnCopy();
        else if (id == ID_EDIT_COPY_PICTURE)
            OnCopyPicture();
        else if (id == ID_EDIT_EXPORT)
            OnExport();
        else
            OnSelectObjects();
        return true;
    default:
        return MdiChildFrame::OnCmdMsg(id, code, ui);
    }
}

void CEStatisticsWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const auto add = [&](CommandId id, const char* key, const char* text) {
        QAction* action = menu.addAction(TranslateText(key, text).toQString());
        action->setData(id);
    };
    add(ID_EDIT_COPY, "M0132", "Copy");
    add(ID_EDIT_COPY_PICTURE, "M0167", "Copy Picture");
    add(ID_EDIT_EXPORT, "M0138", "Export");
    menu.addSeparator();
    add(ID_SELECT_STATISTICS_OBJECTS, "M0196", "Select Objects");
    // A menu opened by key has no meaningful mouse position, so it appears at the window's centre.
    const QPoint at =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
    // Runs the choice through OnCmdMsg, the same path as commands from elsewhere.
    if (QAction* chosen = menu.exec(at); chosen && chosen->data().isValid())
        OnCmdMsg(chosen->data().toUInt(), CN_COMMAND, nullptr);
}

void CEStatisticsWindow::OnExitSizeMove()
{
    MdiChildFrame::OnExitSizeMove();
    // The place goes with the collection.
    if (m_document)
        m_document->SetModifiedFlag(true);
}

void CEStatisticsWindow::SaveImpl(IOStream& out) const
{
    QRect place;
    m_place.GetPlace(place);
    out.BeginBlock(PlaceKey);
    out.WriteInt("left", place.left());
    out.WriteInt("top", place.top());
    // Stores the edge just past the rectangle, as QRect::right() is one pixel less: left 10 and
    // width 800 give 810. LoadImpl takes the 1 off again.
    out.WriteInt("right", place.left() + place.width());
    out.WriteInt("bottom", place.top() + place.height());
    out.EndBlock();
    m_selection.Save(out);
    if (m_model->columnCount() > 0) {
        out.BeginBlock(WidthsKey);
        // Keys count from 1 by position, so "1" is column 0.
        for (int column = 0; column < m_model->columnCount(); ++column)
            out.WriteInt(FormatString("%d", column + 1), m_grid->columnWidth(column));
        out.EndBlock();
    }
}

// Runs before the table has columns, so widths are merely collected for ApplyWidths. Returning
// false tells the caller that the key is not one of this window's.
bool CEStatisticsWindow::LoadImpl(IIStream& in, const CString& key)
{
    if (key == PlaceKey) {
        in.EnterBlock();
        int left = 0, top = 0, right = 0, bottom = 0;
        CString placeKey;
        while (in.ReadKey(placeKey)) {
            int* target = placeKey == "left"     ? &left
                          : placeKey == "top"    ? &top
                          : placeKey == "right"  ? &right
                          : placeKey == "bottom" ? &bottom
                                                 : nullptr;
            // Unknown keys must have their value skipped, or the next ReadKey would start in the
            // middle of it.
            if (target)
                *target = in.ReadInt();
            else
                in.SkipValue();
        }
        const int dpi = in.GetUserData("DPI", 96).toInt();
        const int here = logicalDpiX();
        // Converts from the resolution of the record to this screen's: 800 stored at 96 dpi
        // becomes 1200 at 144. The product is formed in 64 bits to avoid overflow, and a dpi of 0
        // or less leaves the number unscaled.
        const auto scale = [&](int v) { return dpi > 0 ? int(qint64(v) * here / dpi) : v; };
        // Edges missing from the record stay 0, and an empty or reversed rectangle leaves the
        // present place alone.
        if (right > left && bottom > top)
            m_place.SetPlace(
                QRect(QPoint(scale(left), scale(top)), QPoint(scale(right) - 1, scale(bottom) - 1)));
        return true;
    }
    if (key == CEStatsData::Key) {
        m_selection.Load(in);
        return true;
    }
    if (key == WidthsKey) {
        in.EnterBlock();
        CString columnKey;
        while (in.ReadKey(columnKey)) {
            bool number = false;
            const int n = columnKey.toQString().toInt(&number);
            if (!number || n < 1) {
                in.SkipValue();
                continue;
            }
            // Read before the checks, so that a rejected entry is still consumed from the stream.
            const int width = in.ReadInt();
            if (n > MaxStoredColumn || width < 0)
                continue;
            // Gaps are filled with -1, meaning no stored width: if "3" comes first, the list
            // becomes {-1, -1, width}.
            if (int(m_pendingWidths.size()) < n)
                m_pendingWidths.resize(std::size_t(n), -1);
            m_pendingWidths[std::size_t(n - 1)] = std::min(width, 4000);
        }
        return true;
    }
    return false;
}

// The record is complete, but building waits for CollectionReadEnd, which tells whether the whole
// read succeeded. Until then the flag also keeps the factory from deleting the window.
void CEStatisticsWindow::AfterLoadImpl(IIStream&)
{
    m_reloadPending = true;
}

} // namespace tessaro
