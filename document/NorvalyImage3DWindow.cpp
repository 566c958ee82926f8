/*
 * Shows the document's current picture as a 3D scene in an MDI child window that can copy, print
 * and export it. Bus messages drive it: a picture notice clones the document's thermogram into the
 * view, a collection being saved collects the window's record, and a collection read or reset can
 * close the window. Toolbar clicks and menu choices both go through OnCmdMsg, while changes of
 * mode, scene or place mark the document modified. Stored windows come back through a registered
 * factory, which creates the frame first and then lets the record override place, mode and
 * orientation.
 */
#include "document/NorvalyImage3DWindow.h"

#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "app/ProductInfo.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "app/WindowPlaceInfo.h"
#include "app/WindowPlaceMemory.h"
#include "app/WindowWithPlaceFinder.h"
#include "document/CCollection.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/IPersistentFactory.h"
#include "platform/dravune/IPersistentStatic.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/FrameBase.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/norvaly/PalScale.h"
#include "platform/ostrel/ExportFormat.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

// The formats the export offers: pictures, and a video clip of the view over the document's
// frames once the clip writer is installed.
constexpr unsigned kExportFormats = ExportFormatPng | ExportFormatJpeg | ExportFormatAvi;

// One clip writer serves all windows. The function-local static is built on first use, so it can
// be installed at any time, whatever the initialization order of other files.
NorvalyImage3DWindow::ClipExport& InstalledClipExport()
{
    static NorvalyImage3DWindow::ClipExport clipExport;
    return clipExport;
}

unsigned OfferedExportFormats()
{
    // Clears the AVI bit while no clip writer is installed. The file dialog and ExportTo both ask
    // here, so what is offered and what is accepted stay the same.
    return kExportFormats & ~(InstalledClipExport() ? 0u : unsigned(ExportFormatAvi));
}

struct ModeCommand
{
    CommandId id;
    e_Norvaly3dDisplayMode mode;
};
constexpr ModeCommand kModeCommands[] = {
    {Image3DCommand::Surface, Norvaly3dSurface},
    {Image3DCommand::Lattice, Norvaly3dLattice},
    {Image3DCommand::Dots, Norvaly3dDots},
};

// Surface is the answer for an id outside the table; OnCmdMsg passes only the three ids that are
// in it.
e_Norvaly3dDisplayMode ModeOfCommand(CommandId id)
{
    for (const ModeCommand& entry : kModeCommands)
        if (entry.id == id)
            return entry.mode;
    return Norvaly3dSurface;
}

// The QPointer turns null when the area is deleted, so AreaFor then moves on to the main window
// instead of using a dangling pointer.
QPointer<QMdiArea>& FallbackArea()
{
    static QPointer<QMdiArea> area;
    return area;
}

// The MDI area of the document's image window, else the fallback, else the main window's.
QMdiArea* AreaFor(ThermoDoc* document)
{
    // The first view whose frame sits in an MDI area decides. Views without a parent frame, or
    // whose frame widget is not an MDI child, are passed over.
    if (document)
        for (View* view : document->GetViews())
            if (FrameBase* frame = view->GetParentFrame())
                if (auto* child = qobject_cast<QMdiSubWindow*>(frame->GetFrameWidget()))
                    if (QMdiArea* area = child->mdiArea())
                        return area;
    if (QMdiArea* area = FallbackArea().data())
        return area;
    if (WinApp* app = WinApp::Current())
        if (auto* frame = qobject_cast<MdiFrame*>(app->GetMainWnd()))
            return frame->GetMdiArea();
    return nullptr;
}

// Creates a window for the document of the collection being read (else the current document) and
// lets it read its record; without a document nothing is made and the record is skipped.
//
// The collection reader lets go of what it created as soon as the record is read: a window that
// read its record completely stays open (the MDI area owns it), one whose record broke off is
// closed. The records belong to the family of the document's stored settings, which the
// collection reads.
class NorvalyImage3DWindowFactory final : public IPersistentFactory
{
public:
    NorvalyImage3DWindowFactory() { m_registered = IPersistentFactory::Registry(*this); }
    ~NorvalyImage3DWindowFactory() override
    {
        // Unregisters only what was registered, so a factory whose registration was refused does
        // not take out another entry.
        if (m_registered)
            IPersistentFactory::Unregister(*this);
    }
    CString GetKey() const override { return NorvalyImage3DWindow::PersistKey; }
    std::type_index GetFamily() const override { return std::type_index(typeid(IPersistentStatic)); }
    PersistentPtr<> CreateObject(const PersistentContext& context) override
    {
        ThermoDoc* document = context.Get<ThermoDoc>();
        if (!document)
            document = GetThermoDocInstance();
        if (!document)
            return PersistentPtr<>();
        // The unique_ptr deletes the window again if no MDI area is found and CreateFrame fails;
        // only a window with a frame is released to the reader.
        auto window = std::make_unique<NorvalyImage3DWindow>(*document);
        if (!window->CreateFrame())
            return PersistentPtr<>();
        // The deleter carries this factory, so when the reader lets go of the pointer, Destroy
        // decides what becomes of the window instead of a plain delete.
        return PersistentPtr<>(static_cast<IPersistent*>(window.release()), PersistentDeleter(this));
    }
    void Destroy(IPersistent* object) override
    {
        auto* window = dynamic_cast<NorvalyImage3DWindow*>(object);
        if (!window)
            return;
        // Without a frame no MDI area owns the window, so it is deleted here. With a frame it must
        // go through CloseWindow, and a completely read one is left alone.
        if (!window->HasFrame())
            delete window;
        else if (!window->IsLoadComplete())
            window->CloseWindow();
    }

private:
    bool m_registered = false;
};

// Constructing this object registers the factory during static initialization, before any
// collection is read.
const NorvalyImage3DWindowFactory s_factory;

// A failed picture operation goes to the event log, and to the user unless the program runs silent.
void ShowError(const CString& text)
{
    SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
    if (!PESilent(0, 0))
        PEMessageBox(text, PE_MB_OK | PE_MB_ICONERROR);
}

} // namespace

NorvalyImage3DWindow::NorvalyImage3DWindow(ThermoDoc& document)
    : AppMessageSubscriber(AppMessageList::Normal), m_document(&document),
      m_place(this, WindowWithPlace::kType3D)
{
    // Remembers whether a collection read is creating this window. The CollectionReadEnd handler
    // needs it to tell new windows from those that were there before, so it must be taken now,
    // while the read is still running.
    m_fromRead = document.GetCollection().IsLoading();
    setWindowFlags(AdjustChildStyle(windowFlags()));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(client);
    m_toolBar->setIconSize(QSize(16, 16));
    layout->addWidget(m_toolBar);
    m_view = new C3DNorvalyImageView(client);
    layout->addWidget(m_view, 1);
    setWidget(client);
    // The scene uses the palette and range of the document's pictures.
    m_view->SetPalScale(&document.GetSequencePalScaleFrontEnd().GetPalScale(),
                        C3DNorvalyImageView::kFollowScale);
    // Comes after the view and the toolbar exist, because it adds actions to the toolbar and
    // queries the command states at once. With no thermogram yet, the three mode buttons start
    // disabled.
    CreateToolBar();
    ApplyMinimumSize();
    // The end of a move or resize by the user changes what the collection stores.
    connect(this, &MdiChildFrame::sizeMoveFinished, this, [this] { MarkModified(); });
    // A document going away takes its scale with it.
    connect(&document, &QObject::destroyed, this, [this] {
        // The scale must be released before closing: closing can lead to the destructor, whose
        // SetPalScale call would otherwise detach from a scale that is already gone.
        m_view->ReleasePalScale();
        CloseWindow();
    });
}

ThermoDoc* NorvalyImage3DWindow::GetDocument() const
{
    return m_document.data();
}

NorvalyImage3DWindow::~NorvalyImage3DWindow()
{
    // The view stops listening to the document's scale (a scale already gone was released).
    m_view->SetPalScale(nullptr, 0);
}

void NorvalyImage3DWindow::SetFallbackMdiArea(QMdiArea* area)
{
    FallbackArea() = area;
}

// Puts the window into an MDI area, places it, shows it and fills it. A repeated call returns true
// without doing anything; false means no area was found, and the window then stays without a frame
// and an owner.
bool NorvalyImage3DWindow::CreateFrame()
{
    if (m_frameCreated)
        return true;
    QMdiArea* area = AreaFor(m_document.data());
    if (!area)
        return false;
    // Must precede ApplyInitialPlace, which centres the window in its parent widget; the window
    // gets that parent here.
    area->addSubWindow(this);
    m_frameCreated = true;
    ApplyInitialPlace();
    show();
    TakeThermogram();
    UpdateTitle();
    return true;
}

void NorvalyImage3DWindow::ApplyMinimumSize()
{
    const int dpi = GetDpi();
    // The size constants are meant for 96 dpi. Multiplying before dividing keeps the fraction: a
    // width of 250 at 120 dpi gives 30000 / 96 = 312, whereas 120 / 96 first would give a factor
    // of 1.
    setMinimumSize(kMinimumSize.width() * dpi / 96, kMinimumSize.height() * dpi / 96);
}

void NorvalyImage3DWindow::ApplyInitialPlace()
{
    WindowPlaceInfo place;
    // A remembered place that is free wins and is used as it is; the default size and centring
    // below apply only when there is none.
    if (WindowPlaceMemory::Instance().FindFreePlace(WindowWithPlace::kType3D, this, place)) {
        m_place.SetPlace(place.position.ToQRect());
        return;
    }
    // The default size, on the grid, centred in the workspace.
    const int dpi = GetDpi();
    const int grid = GetGridSize(dpi);
    // Rounds to the nearest grid multiple but never below one grid step. With a grid of 8, 317
    // gives 321 / 8 = 40 steps, so 320, and 3 gives 0 steps, raised to 8.
    const auto onGrid = [grid](int value) { return std::max(grid, (value + grid / 2) / grid * grid); };
    const int width = onGrid(kDefaultSize.width() * dpi / 96);
    const int height = onGrid(kDefaultSize.height() * dpi / 96);
    const QWidget* parent = parentWidget();
    // Without a parent the workspace is taken as the window's own size, so both centring offsets
    // become 0.
    const QRect workspace = parent ? parent->rect() : QRect(0, 0, width, height);
    SetSnappedWindowPos(workspace.left() + (workspace.width() - width) / 2,
                        workspace.top() + (workspace.height() - height) / 2, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Picture -------------------------------------------------------------------------------------

void NorvalyImage3DWindow::TakeThermogram()
{
    // A copy: later changes of the document's picture reach the view only with the next notice.
    const CThermo* current = m_document ? m_document->GetThermo(false) : nullptr;
    // With no document or no picture the view is given a null image, so the old scene's picture is
    // not kept.
    m_thermogram = current ? current->Clone(true, true) : CThermoPtr();
    m_view->SetImage(m_thermogram, 0);
    // The mode buttons depend on HasDrawableImage, which may have changed with the new picture.
    UpdateActions();
}

void NorvalyImage3DWindow::UpdateTitle()
{
    const CString name = m_document ? m_document->GetImageFileName() : CString();
    setWindowTitle(TranslateText("3S001", "3D Image").toQString() + " - " + name.toQString());
}

// The null test comes first, so without a thermogram neither its size nor the view's height field
// is asked for. This decides whether the display modes can be switched.
bool NorvalyImage3DWindow::HasDrawableImage() const
{
    return m_thermogram && m_thermogram->GetWidth() > 0 && m_thermogram->GetHeight() > 0 &&
           !m_view->GetHeightField().IsEmpty();
}

void NorvalyImage3DWindow::MarkModified()
{
    // Once closing has begun, late move or scene events no longer mark the document, so a window
    // closed by a reset does not leave it modified.
    if (m_document && !m_closing)
        m_document->SetModifiedFlag(true);
}

// ---- Commands ------------------------------------------------------------------------------------

void NorvalyImage3DWindow::CreateToolBar()
{
    struct Entry
    {
        CommandId id;
        const char* key;
        const char* text;
        const char* icon;
    };
    static const Entry entries[] = {
        {ID_EDIT_COPY, "M0132", "Copy", ":/view3d/copy.svg"},
        {Image3DCommand::Print, "TA001159", "Prints the 3D image.", ":/view3d/print.svg"},
        {ID_EDIT_EXPORT, "M0138", "Export", ":/view3d/export.svg"},
        {Image3DCommand::Surface, "TA001140", "Displays image as 3D surface.", ":/view3d/surface.svg"},
        {Image3DCommand::Lattice, "TA001141", "Displays image as 3D lattice.", ":/view3d/lattice.svg"},
        {Image3DCommand::Dots, "TA001142", "Displays image as 3D dots.", ":/view3d/dots.svg"},
    };
    for (const Entry& entry : entries) {
        const QString text = TranslateText(entry.key, entry.text).toQString();
        auto* action = new QAction(QIcon(QString::fromLatin1(entry.icon)), text, this);
        action->setToolTip(text);
        action->setData(entry.id);
        const CommandId id = entry.id;
        // Clicks take the same route as any other command, so the handling exists once, in
        // OnCmdMsg. The id is captured by value because the lambda outlives this loop.
        connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id, CN_COMMAND, nullptr); });
        m_actions.emplace_back(id, action);
        if (id == Image3DCommand::Surface)
            m_toolBar->addSeparator();
        m_toolBar->addAction(action);
    }
    // A check mark shows only on a checkable action, so this comes before UpdateActions. GetAction
    // finds all three, since the table above lists every mode command.
    for (const ModeCommand& entry : kModeCommands)
        GetAction(entry.id)->setCheckable(true);
    UpdateActions();
}

QAction* NorvalyImage3DWindow::GetAction(CommandId id) const
{
    for (const auto& [command, action] : m_actions)
        if (command == id)
            return action;
    return nullptr;
}

// Asks OnCmdMsg for the state of each command and copies it to the action. An action whose command
// is not answered keeps its state.
void NorvalyImage3DWindow::UpdateActions()
{
    for (const auto& [id, action] : m_actions) {
        CmdUI ui(id);
        if (OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui))
            CommandDispatcher::ApplyState(*action, ui, true);
    }
}

// Serves two calls by code: the update code only reports state through ui, any other code carries
// the command out. True means handled; ids not listed here go to the base class.
bool NorvalyImage3DWindow::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    const bool update = code == CN_UPDATE_COMMAND_UI;
    switch (id) {
    case Image3DCommand::Surface:
    case Image3DCommand::Lattice:
    case Image3DCommand::Dots: {
        const bool drawable = HasDrawableImage();
        if (update) {
            if (ui) {
                ui->Enable(drawable);
                ui->SetCheck(drawable && m_view->GetDisplayMode() == ModeOfCommand(id) ? 1 : 0);
            }
            return true;
        }
        // The command still counts as handled, so it is not offered elsewhere, but without a
        // picture neither the mode nor the document's modified state changes.
        if (!drawable)
            return true;
        m_view->SetDisplayMode(ModeOfCommand(id));
        MarkModified();
        // Qt toggles a checkable action on every click, and these actions form no exclusive group.
        // Refreshing them unchecks the former mode and checks the current one again if it was
        // clicked twice.
        UpdateActions();
        return true;
    }
    case ID_EDIT_COPY:
    case Image3DCommand::Print:
    case ID_EDIT_EXPORT:
        if (update) {
            if (ui)
                ui->Enable(true);
            return true;
        }
        if (id == ID_EDIT_COPY)
            OnCopy();
        else if (id == Image3DCommand::Print)
            OnPrint();
        else
            OnExport();
        return true;
    default:
        return MdiChildFrame::OnCmdMsg(id, code, ui);
    }
}

void NorvalyImage3DWindow::OnCopy()
{
    if (!m_view->CopyImageToClipboard())
        ShowError(TranslateText("CV0751", "The 3D picture could not be made: the 3D view needs OpenGL."));
}

void NorvalyImage3DWindow::OnPrint()
{
    // Checked before printing so that a missing scene is reported instead of a print being
    // started.
    if (!m_view->HasScene()) {
        ShowError(TranslateText("CV0751", "The 3D picture could not be made: the 3D view needs OpenGL."));
        return;
    }
    m_view->PrintImage(GetProductInfo().companyName,
                       m_document ? m_document->GetImageSourceName() : CString());
}

void NorvalyImage3DWindow::OnExport()
{
    CString path;
    CString extension;
    const CString name = m_document ? m_document->GetImageFileName() : CString();
    if (ExportFileDialog(this, MakeExportFileFilter(OfferedExportFormats()), 1, name, path, extension))
        ExportTo(path, extension);
}

void NorvalyImage3DWindow::SetClipExport(ClipExport clipExport)
{
    // Replaces the writer for all windows; an empty function withdraws the AVI format again.
    // Dialogs opened later show the change.
    InstalledClipExport() = std::move(clipExport);
}

// Writes the picture in the format the extension stands for and returns whether that worked. A
// format that is not offered, such as AVI without a clip writer, skips every attempt and ends in
// the general failure message.
bool NorvalyImage3DWindow::ExportTo(const CString& path, const CString& extension)
{
    const unsigned format = FormatByExt(extension);
    const bool offered = (format & OfferedExportFormats()) != 0;
    bool written = false;
    // A missing scene gets its own message and returns at once, so the user does not see the
    // general failure message as well.
    if (offered && !m_view->HasScene()) {
        ShowError(TranslateText("CV0751", "The 3D picture could not be made: the 3D view needs OpenGL."));
        return false;
    }
    // A clip reports its own outcome (a cancelled one nothing).
    if (offered && format == ExportFormatAvi)
        return m_document && InstalledClipExport()(*m_document, *m_view, path);
    if (offered)
        written = m_view->ExportImage(path, format);
    if (!written) {
        CString message;
        message.Format(TranslateText("CV0752", "The 3D picture could not be written to %s."),
                       path.GetString());
        ShowError(message);
    }
    return written;
}

std::unique_ptr<QMenu> NorvalyImage3DWindow::BuildContextMenu()
{
    // The menu items copy their enabled state from the toolbar actions, so those must be current
    // first. Each id added below is also in the toolbar table, which is why GetAction's result is
    // used without a null test.
    UpdateActions();
    auto menu = std::make_unique<QMenu>(this);
    const auto add = [&](CommandId id, const char* key, const char* text, const char* suffix) {
        QAction* action = menu->addAction(TranslateText(key, text).toQString() + suffix);
        action->setData(id);
        action->setEnabled(GetAction(id)->isEnabled());
    };
    add(ID_EDIT_COPY, "M0132", "Copy", "");
    add(Image3DCommand::Print, "M0007", "Print", " ...");
    add(ID_EDIT_EXPORT, "M0138", "Export", " ...");
    return menu;
}

void NorvalyImage3DWindow::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    // A menu opened by key has no useful mouse position, so it appears at the window's centre.
    const QPoint at =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
    QAction* chosen = menu->exec(at);
    // The result is null when the menu is dismissed. The chosen action belongs to the menu, so the
    // menu must live until the id has been read from it.
    if (chosen && chosen->data().isValid())
        OnCmdMsg(chosen->data().toUInt(), CN_COMMAND, nullptr);
}

// ---- Window events -------------------------------------------------------------------------------

bool NorvalyImage3DWindow::event(QEvent* event)
{
    // The view reports scene changes by a custom event. It is consumed here, since the stored
    // orientation and mode are part of the document's collection.
    if (event->type() == C3DNorvalyImageView::SceneChangedEventType()) {
        MarkModified();
        return true;
    }
    return MdiChildFrame::event(event);
}

void NorvalyImage3DWindow::moveEvent(QMoveEvent* event)
{
    MdiChildFrame::moveEvent(event);
    // update() only schedules a repaint, so the many moves of one drag are merged by Qt rather
    // than painted one by one.
    m_view->update();
}

void NorvalyImage3DWindow::OnWorkspaceResized()
{
    m_view->update();
}

void NorvalyImage3DWindow::CloseWindow()
{
    if (m_closing)
        return;
    // Set before close() so that bus messages and further CloseWindow calls arriving during the
    // close return early. A window without a frame is only flagged; its holder deletes it.
    m_closing = true;
    if (m_frameCreated && !IsBeingDestroyed())
        close();
}

// ---- Bus -----------------------------------------------------------------------------------------

bool NorvalyImage3DWindow::IsOwnCollection(const AppMessage& message) const
{
    // Includes the test for a live document, so callers may use m_document without checking it
    // again.
    return m_document && message.sender == static_cast<AppMessageSender*>(&m_document->GetCollection());
}

void NorvalyImage3DWindow::OnAppMessage(const AppMessage& message)
{
    if (m_closing || IsBeingDestroyed())
        return;
    const bool fromDocument =
        m_document && message.sender == static_cast<AppMessageSender*>(m_document.data());
    switch (message.type) {
    case AppMsg::CollectionSaving:
        if (IsOwnCollection(message))
            if (IOStream* out = m_document->GetCollection().GetCurrentOutput())
                Save(*out);
        break;
    case AppMsg::CollectionReadEnd:
        // A collection read replaces the windows stored with the document once it took effect;
        // a failed one takes back the windows it made.
        if (IsOwnCollection(message)) {
            // A param other than 0 means the read failed. Success (0) closes older windows (false
            // == false) and keeps new ones (true == false fails); failure closes new ones (true ==
            // true) and keeps older ones.
            if (m_fromRead == (message.param != 0))
                CloseWindow();
            // A window that survives counts as an older one from now on, so the next successful
            // read replaces it.
            m_fromRead = false;
        }
        break;
    case AppMsg::CollectionApplyBegin:
        // A reset empties the layout, the stored windows included.
        if (IsOwnCollection(message))
            CloseWindow();
        break;
    case AppMsg::ContentReset:
        if (fromDocument)
            CloseWindow();
        break;
    case AppMsg::NewCurrentPicture:
        if (fromDocument) {
            TakeThermogram();
            UpdateTitle();
        }
        break;
    case AppMsg::CurrentPictureChanged:
    case AppMsg::SubFrameMaskChanged:
        // The title stays as it is, because the same picture was only altered; a new current
        // picture refreshes both.
        if (fromDocument)
            TakeThermogram();
        break;
    case AppMsg::DpiChanged:
        m_toolBar->setIconSize(QSize(16, 16));
        ApplyMinimumSize();
        m_view->UpdateDpi();
        break;
    default:
        break;
    }
}

// ---- Persistence ---------------------------------------------------------------------------------

void NorvalyImage3DWindow::SaveImpl(IOStream& out) const
{
    // The place is written in the pixels of the current screen scale, and LoadImpl converts it.
    // The key names here must match those LoadImpl compares with.
    QRect rect;
    m_place.GetPlace(rect);
    WindowPlaceInfo place;
    place.position = WindowPlaceInfo::Rect::FromQRect(rect);
    out.BeginBlock("wmm_place");
    place.Save(out);
    out.EndBlock();
    out.WriteStr("display_mode", ToString(m_view->GetDisplayMode()));
    out.BeginBlock("scene_orientation");
    m_view->GetSceneOrientation().Save(out);
    out.EndBlock();
}

// Called for one key at a time; false tells the reader that the key is not known here. The frame
// already exists by then, so stored values replace the initial place and mode.
bool NorvalyImage3DWindow::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "wmm_place") {
        in.EnterBlock();
        WindowPlaceInfo place;
        place.Load(in);
        // Converts from the dpi the record was written at, taking 96 when the stream does not give
        // one.
        place.ScaleFromDpi(in.GetUserData("DPI", 96).toInt());
        const QRect rect = place.position.ToQRect();
        // An empty rectangle is ignored, and the window keeps the place CreateFrame gave it.
        if (rect.width() > 0 && rect.height() > 0)
            m_place.SetPlace(rect);
        return true;
    }
    if (key == "display_mode") {
        m_view->SetDisplayMode(FromString(in.ReadStr(), Norvaly3dSurface));
        // The mode was set directly in the view, not by a command, so the check marks must be
        // refreshed here.
        UpdateActions();
        return true;
    }
    if (key == "scene_orientation") {
        in.EnterBlock();
        Norvaly3dSceneOrientation orientation;
        orientation.Load(in);
        m_view->SetSceneOrientation(orientation);
        return true;
    }
    return false;
}

void NorvalyImage3DWindow::AfterLoadImpl(IIStream&)
{
    // Reached after the record's keys were read; a window whose record broke off earlier is closed
    // by the factory's Destroy.
    m_loadComplete = true;
}

std::vector<NorvalyImage3DWindow*> NorvalyImage3DWindow::FindAll()
{
    WindowWithPlaceFinder finder;
    finder.Query(WindowWithPlace::kType3D);
    std::vector<NorvalyImage3DWindow*> windows;
    // The answers may hold windows that are gone or of another class, which the cast turns into
    // null. Windows already closing are left out, so callers do not pick one that is about to
    // vanish.
    for (const WindowWithPlaceFinder::Answer& answer : finder.GetAnswers())
        if (auto* window = qobject_cast<NorvalyImage3DWindow*>(answer.window.data()))
            if (!window->m_closing && !window->IsBeingDestroyed())
                windows.push_back(window);
    return windows;
}

} // namespace tessaro
