/*
 * Runs the MDI child window that shows one picture out of a list of items, with the functions that
 * find, save, restore and close such windows. ShowItem lets the item call the show method for its
 * kind; that method builds a picture and hands it to SetPicture, which creates the frame for the
 * first picture. Until then the window sits in no MDI area and its creator owns it. Finding works
 * by a message that the windows answer by adding themselves to the finder. Loading collects items
 * first and shows the first one at the end.
 */
#include "document/PreviewPictureWindow.h"

#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CFilePreviewDialog.h"
#include "app/CalvetroApp.h"
#include "app/FileFilterString.h"
#include "app/IVisualTheme.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "app/WindowExportHook.h"
#include "app/WindowPlaceMemory.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/PreviewWindowPosition.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CVisualImage.h"
#include "platform/ostrel/CDialogClipFormat.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

const IPersistentImpl<PreviewPictureWindow>::Factory s_windowFactory(PreviewPictureWindow::PersistKey);

// The QPointer turns null by itself when the area is destroyed, so AreaFor can test it instead of
// meeting a dangling pointer.
QPointer<QMdiArea>& FallbackArea()
{
    static QPointer<QMdiArea> area;
    return area;
}

bool SamePath(const CString& a, const CString& b)
{
    // Letter case is ignored but separators are not normalised: "D:/Shots/Pump.jpg" equals
    // "d:/shots/pump.jpg", yet differs from the same path written with backslashes. Two empty
    // paths count as equal.
    return a.toQString().compare(b.toQString(), Qt::CaseInsensitive) == 0;
}

// The image window's MDI area of the document, else the fallback, else the main window's.
QMdiArea* AreaFor(ThermoDoc* document)
{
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

// The image window of the document (its first view's frame), or null.
QWidget* ImageFrameOf(ThermoDoc* document)
{
    if (document)
        for (View* view : document->GetViews())
            if (FrameBase* frame = view->GetParentFrame())
                return frame->GetFrameWidget();
    return nullptr;
}

// A path read from a file names a picture only when it is an absolute path of a readable regular
// file; anything else (relative paths, devices, folders) is never opened.
bool IsAcceptablePicturePath(const CString& path)
{
    const QString text = path.toQString();
    // These tests work on the text alone and come before QFileInfo touches the file system: an
    // empty path, one above 4096 characters or one with an embedded null character is refused
    // here.
    if (text.isEmpty() || text.size() > 4096 || text.contains(QChar(0)))
        return false;
    const QFileInfo info(text);
    return info.isAbsolute() && info.isFile() && info.isReadable();
}

QByteArray EncodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The client window: the toolbar above the picture, drawn at its aspect ratio on the theme's
// panel colour. A double click activates the shown infrared picture.
class PreviewPictureView : public QWidget
{
public:
    PreviewPictureView(PreviewPictureWindow& window) : m_window(window)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_toolBar = new QToolBar(this);
        m_toolBar->setIconSize(QSize(16, 16));
        layout->addWidget(m_toolBar);
        m_canvas = new Canvas(window, this);
        layout->addWidget(m_canvas, 1);
    }

    QToolBar* GetToolBar() const { return m_toolBar; }
    QWidget* GetCanvas() const { return m_canvas; }

private:
    class Canvas : public QWidget
    {
    public:
        Canvas(PreviewPictureWindow& window, QWidget* parent) : QWidget(parent), m_window(window)
        {
            // Qt does not clear the background of an opaque widget, so Draw has to cover the whole
            // rectangle, also when there is no picture.
            setAttribute(Qt::WA_OpaquePaintEvent);
            setMinimumSize(32, 32);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            m_window.Draw(painter, rect());
        }
        void mouseDoubleClickEvent(QMouseEvent*) override
        {
            m_window.RunCommand(PreviewPictureWindow::CmdActivate);
        }

    private:
        PreviewPictureWindow& m_window;
    };

    PreviewPictureWindow& m_window;
    QToolBar* m_toolBar = nullptr;
    Canvas* m_canvas = nullptr;
};

PreviewPictureWindow::PreviewPictureWindow(ThermoDoc* document)
    : AppMessageSubscriber(AppMessageList::Normal), m_document(document),
      m_windowPlace(this, WindowWithPlace::kTypePreviewPicture)
{
    Init();
}

PreviewPictureWindow::PreviewPictureWindow(const PersistentContext& context)
    : AppMessageSubscriber(AppMessageList::Normal),
      m_document(context.Get<ThermoDoc>() ? context.Get<ThermoDoc>() : GetThermoDocInstance()),
      m_windowPlace(this, WindowWithPlace::kTypePreviewPicture)
{
    Init();
}

PreviewPictureWindow::~PreviewPictureWindow()
{
    // Pairs with the message of code 0 sent by CreateFrame; a window that got no frame was not
    // announced and so is not withdrawn.
    if (m_frameCreated)
        Send(AppMsg::ExportableWindowChanged, 1, nullptr);
}

void PreviewPictureWindow::Init()
{
    setWindowFlags(AdjustChildStyle(windowFlags()));
    setWindowTitle(TranslateText("S0105", "View").toQString());
    // The window takes over the view through setWidget, and m_view stays as a plain pointer to it.
    // The tool bar must be known before CreateActions, which puts buttons on it.
    auto view = std::make_unique<PreviewPictureView>(*this);
    m_view = view.get();
    m_toolBar = m_view->GetToolBar();
    setWidget(view.release());
    CreateActions();
}

void PreviewPictureWindow::SetFallbackMdiArea(QMdiArea* area)
{
    FallbackArea() = area;
}

bool PreviewPictureWindow::IsVisualWindow() const
{
    // A snapshot does not count as visual here, which also decides how the window answers a finder
    // query and which branch SaveImpl takes.
    return !IsSnapshot() && m_picture && m_picture->IsVisual();
}

CString PreviewPictureWindow::GetShownPath() const
{
    return m_picture ? m_picture->GetPath() : CString();
}

bool PreviewPictureWindow::AddItemFromFile(const CString& path, bool visualFirst)
{
    // The preferred kind is tried first and the other kind second, so a thermal file opened as
    // visual can still end up as an infrared item. The result is true as well when AddItem finds
    // the picture already listed, which lets callers go on to ShowItem.
    PreviewPictureItemPtr item =
        visualFirst ? CreateVisualPreviewItem(path) : CreateInfraredPreviewItem(path);
    if (!item)
        item = visualFirst ? CreateInfraredPreviewItem(path) : CreateVisualPreviewItem(path);
    if (!item)
        return false;
    AddItem(item);
    return true;
}

void PreviewPictureWindow::AddItem(const PreviewPictureItemPtr& item)
{
    if (!item)
        return;
    // FindItem may fall back to an item of the other kind, hence the second comparison. The same
    // path can therefore be listed twice, once as visual and once as infrared, but a second item
    // of the same kind is dropped in favour of the first.
    const PreviewPictureItem* found = FindItem(item->GetPath(), item->IsVisual());
    if (found && found->IsVisual() == item->IsVisual())
        return;
    m_items.push_back(item);
    UpdateActions();
}

PreviewPictureItem* PreviewPictureWindow::FindItem(const CString& path, bool visual) const
{
    // An item of the wanted kind wins wherever it stands; otherwise the first with that path is
    // returned. With an infrared and then a visual item for one path, asking for visual gives the
    // second; with the infrared one alone, it gives that one.
    PreviewPictureItem* anyKind = nullptr;
    for (const PreviewPictureItemPtr& item : m_items) {
        if (!SamePath(item->GetPath(), path))
            continue;
        if (item->IsVisual() == visual)
            return item.Get();
        if (!anyKind)
            anyKind = item.Get();
    }
    return anyKind;
}

void PreviewPictureWindow::RemoveItem(const PreviewPictureItem* item)
{
    // The pointer is compared and not dereferenced, and null matches nothing because AddItem
    // refuses null items.
    std::erase_if(m_items, [item](const PreviewPictureItemPtr& entry) { return entry.Get() == item; });
    UpdateActions();
}

bool PreviewPictureWindow::ShowItem(const CString& path, bool visual)
{
    // This reference keeps the item alive when a failed Show leads to RemoveItem, which gives up
    // the list's own reference.
    const PreviewPictureItemPtr item(FindItem(path, visual));
    if (!item)
        return false;
    if (item->Show(*this)) {
        m_sourceKind = SourceItem;
        MarkDocumentModified();
        UpdateActions();
        return true;
    }
    // An item that cannot be shown leaves the list, so Next and Previous do not run into it again.
    // The picture shown before stays.
    RemoveItem(item.Get());
    return false;
}

bool PreviewPictureWindow::ShowVisualFile(const CString& path, int kind)
{
    std::shared_ptr<const CVisualImage> visual;
    try {
        // The file is decoded before anything in the window changes, so a failed load leaves the
        // old picture, title and source kind as they were.
        visual = CVisualImage::Load(path);
    } catch (const std::exception&) {
        return false;
    }
    if (!SetPicture(PreviewPicturePtr(new PreviewPictureBase(std::move(visual), path)), true))
        return false;
    m_sourceKind = kind;
    m_visualDataOrigin = path;
    return true;
}

bool PreviewPictureWindow::ShowVisualStream(const QByteArray& bytes, const CString& path)
{
    std::shared_ptr<const CVisualImage> visual;
    try {
        // Decodes from memory, so the picture can be shown although the file at the path is gone;
        // the path serves as its name.
        visual = CVisualImage::FromEncoded(bytes);
    } catch (const std::exception&) {
        return false;
    }
    if (!SetPicture(PreviewPicturePtr(new PreviewPictureBase(std::move(visual), path)), true))
        return false;
    m_sourceKind = SourceItem;
    m_visualDataOrigin.Empty();
    return true;
}

bool PreviewPictureWindow::ShowInfraredImage(const CPreloadImagePtr& image)
{
    if (!image)
        return false;
    // A new ThermoPicture is built from the item's image on every call, so going back to an item
    // repeats the loading and the filter step.
    CRefcountPtr<ThermoPicture> picture =
        ThermoPicture::CreateFromPreloadImage(NorvalyLoadContext(), image.Get());
    if (!picture)
        return false;
    picture->SetName(image->GetPath());
    // The image's own correction parameters, without the document's filters.
    picture->ApplyFiltersStandalone(nullptr);
    picture->Invalidate(false);
    if (!SetPicture(PreviewPicturePtr(new PreviewPictureThermo(std::move(picture))), true))
        return false;
    m_sourceKind = SourceItem;
    m_visualDataOrigin.Empty();
    return true;
}

bool PreviewPictureWindow::ShowVisualThermo(const CThermo& thermogram, int flags)
{
    const std::shared_ptr<const CVisualImage>& visual = thermogram.GetVisualImage();
    if (!visual)
        return false;
    CRefcountPtr<PreviewPictureBase> picture(new PreviewPictureBase(visual, thermogram.GetFileName()));
    // Bit 2 of the flags asks for a light update: when the window already shows the same picture
    // nothing happens, and otherwise the picture changes without a new title or its message. With
    // flags 1 the bit is clear and the title is set; with flags 2 or 3 it is not.
    const bool partial = (flags & 2) != 0;
    if (partial)
        if (auto* shown = dynamic_cast<PreviewPictureBase*>(m_picture.Get());
            shown && shown->IsSame(*picture))
            return true;
    if (!SetPicture(PreviewPicturePtr(picture.Get()), !partial))
        return false;
    // The whole flags value is kept as the source kind, not just the tested bit.
    m_sourceKind = flags;
    m_visualDataOrigin.Empty();
    return true;
}

bool PreviewPictureWindow::ShowSnapshotImage(const QImage& image)
{
    if (image.isNull())
        return false;
    if (!SetPicture(PreviewPicturePtr(new PreviewPictureBase(image, CString())), true))
        return false;
    // The source kind changes after SetPicture has refreshed the actions, so they are refreshed
    // once more below.
    m_sourceKind = SourceSnapshot;
    m_visualDataOrigin.Empty();
    UpdateActions();
    return true;
}

bool PreviewPictureWindow::SetPicture(const PreviewPicturePtr& picture, bool withTitle)
{
    // The new picture is set before CreateFrame because that call shows the window, which may then
    // paint. When no MDI area is found the old picture comes back and the caller sees false with
    // nothing changed.
    const PreviewPicturePtr previous = m_picture;
    m_picture = picture;
    if (!m_frameCreated && !CreateFrame()) {
        m_picture = previous;
        return false;
    }
    if (m_view)
        m_view->GetCanvas()->update();
    // This goes out for every accepted picture, while the title message below is limited to calls
    // that also change the title.
    Send(AppMsg::PreviewPictureChanged, 1, nullptr);
    if (withTitle) {
        // The title carries the bare file name: "D:/shots/pump.jpg" gives "View - pump.jpg" when
        // the word is not translated.
        const QString name = QFileInfo(GetShownPath().toQString()).fileName();
        setWindowTitle(TranslateText("S0105", "View").toQString() + " - " + name);
        Send(AppMsg::ExportableWindowChanged, 2, nullptr);
    }
    UpdateActions();
    return true;
}

bool PreviewPictureWindow::CreateFrame()
{
    // Without an area there is nowhere to put the window, and SetPicture reports the failure. No
    // flag is set, so a later picture tries again.
    QMdiArea* area = AreaFor(m_document);
    if (!area)
        return false;
    area->addSubWindow(this);
    // The flag must be set before the waiting place is applied, since ApplyPlace would otherwise
    // put it aside again. Places are applied from weak to strong: the initial guess, then the one
    // read with the window, then whatever PendingPreviewPlaces has for it.
    m_frameCreated = true;
    ApplyInitialPlace();
    if (m_placePending) {
        m_placePending = false;
        ApplyPlace(m_pendingPlace);
    }
    PendingPreviewPlaces::Instance().ApplyTo(*this);
    // The window appears without taking the focus from the one the user works in; callers that
    // want it in front raise it themselves.
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    Send(AppMsg::ExportableWindowChanged, 0, nullptr);
    return true;
}

void PreviewPictureWindow::ApplyInitialPlace()
{
    if (!m_document)
        return;
    WindowPlaceInfo place;
    // A remembered place that is free comes first, then the spot beside the image window, then a
    // plain size of 320 by 260. A window without a document keeps the size and position the MDI
    // area gave it.
    if (WindowPlaceMemory::Instance().FindFreePlace(WindowWithPlace::kTypePreviewPicture, this, place)) {
        m_windowPlace.SetPlace(place.position.ToQRect());
        return;
    }
    QWidget* imageFrame = ImageFrameOf(m_document);
    // Geometries are relative to the parent widget, so the image window's rectangle is usable here
    // if both windows share a parent.
    if (!imageFrame || imageFrame->parentWidget() != parentWidget()) {
        resize(320, 260);
        return;
    }
    // Beside the image window, at its size.
    const QRect frame = imageFrame->geometry();
    // QRect::right() is the last column inside the rectangle, hence the added 1: an image window
    // at x 0 with width 400 has right 399, and this window starts at 400.
    SetSnappedWindowPos(frame.right() + 1, frame.top(), frame.width(), frame.height(),
                        SWP_NOACTIVATE | SWP_NOZORDER);
    if (QWidget* parent = parentWidget())
        WindowWithPlace::EnsureWindowInRect(*this, parent->rect());
}

WindowPlaceInfo PreviewPictureWindow::GetCurrentPlace() const
{
    QRect rect;
    m_windowPlace.GetPlace(rect);
    WindowPlaceInfo place;
    place.position = WindowPlaceInfo::Rect::FromQRect(rect);
    return place;
}

void PreviewPictureWindow::ApplyPlace(const WindowPlaceInfo& place)
{
    // Before the frame exists the place is stored and CreateFrame applies it later. Just one is
    // stored, so a second call replaces the first.
    if (!m_frameCreated) {
        m_placePending = true;
        m_pendingPlace = place;
        return;
    }
    m_windowPlace.SetPlace(place.position.ToQRect());
}

CString PreviewPictureWindow::GetVisualPath() const
{
    // The shown visual picture comes first, then the first visual item in the list, which may not
    // be on show; with neither the path is empty.
    if (IsVisualWindow())
        return GetShownPath();
    for (const PreviewPictureItemPtr& item : m_items)
        if (item->IsVisual())
            return item->GetPath();
    return CString();
}

QImage PreviewPictureWindow::GetCurrentImage() const
{
    return m_picture ? m_picture->GetImage() : QImage();
}

void PreviewPictureWindow::RedrawNow()
{
    // repaint() draws before it returns, unlike the update() calls elsewhere, which wait for the
    // event loop.
    if (m_view)
        m_view->GetCanvas()->repaint();
}

QSize PreviewPictureWindow::GetDrawingSize() const
{
    // The picture's own size counts, not the window's, so copies do not depend on how large the
    // window is. The canvas size stands in when there is no picture.
    if (m_picture)
        return m_picture->GetSize();
    return m_view ? m_view->GetCanvas()->size() : QSize();
}

void PreviewPictureWindow::Draw(QPainter& painter, const QRect& rect) const
{
    const QColor background = GetVisualTheme().GetPanelColor(isMaximized());
    if (m_picture)
        m_picture->Draw(painter, rect, background);
    else
        painter.fillRect(rect, background);
}

QImage PreviewPictureWindow::RenderDrawing() const
{
    const QSize size = GetDrawingSize();
    if (size.isEmpty())
        return QImage();
    // Drawn on white instead of the theme's panel colour, since the result leaves the window.
    // Without a picture it is a white sheet of the canvas size.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (m_picture)
        m_picture->Draw(painter, QRect(QPoint(0, 0), size), Qt::white);
    return image;
}

void PreviewPictureWindow::MarkDocumentModified()
{
    if (m_document)
        m_document->SetModifiedFlag(true);
}

// Commands ----------------------------------------------------------------------------------------

void PreviewPictureWindow::CreateActions()
{
    struct Entry
    {
        int command;
        const char* key;
        const char* text;
        const char* suffix;
    };
    // Every command passed to GetAction in this class needs an entry here, because the tool bar
    // and the context menu use the returned action without a null test.
    static const Entry entries[] = {
        {CmdActivate, "M0145", "Activate", ""}, {CmdShowInNewWindow, "M0146", "Show in New Window", ""},
        {CmdNext, "M0149", "Next", ""},         {CmdPrevious, "M0150", "Previous", ""},
        {CmdOpen, "M0147", "Open", " ..."},     {CmdDelete, "M0148", "Delete", ""},
        {CmdCopy, "M0132", "Copy", ""},         {CmdExport, "M0138", "Export", " ..."},
    };
    for (const Entry& entry : entries) {
        auto* action = new QAction(TranslateText(entry.key, entry.text).toQString() + entry.suffix, this);
        const int command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] {
            // The enabled state may be out of date by the time of the click: the shown file can
            // vanish from disk or the application mode can change without a call to UpdateActions.
            // The condition is therefore evaluated again.
            if (IsCommandEnabled(command))
                RunCommand(command);
        });
        m_actions.emplace_back(command, action);
    }
    // Qt menus draw the text after a tab in the shortcut column; it is a label and binds no key.
    GetAction(CmdShowInNewWindow)
        ->setText(GetAction(CmdShowInNewWindow)->text() + "\t" + TranslateText("K02", "Ctrl").toQString() +
                  "+N");
    const QStyle* style = this->style();
    GetAction(CmdPrevious)->setIcon(style->standardIcon(QStyle::SP_ArrowLeft));
    GetAction(CmdNext)->setIcon(style->standardIcon(QStyle::SP_ArrowRight));
    GetAction(CmdDelete)->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    GetAction(CmdActivate)->setIcon(style->standardIcon(QStyle::SP_DialogApplyButton));
    m_toolBar->addAction(GetAction(CmdPrevious));
    m_toolBar->addAction(GetAction(CmdNext));
    m_toolBar->addSeparator();
    m_toolBar->addAction(GetAction(CmdDelete));
    m_toolBar->addSeparator();
    m_toolBar->addAction(GetAction(CmdActivate));
    UpdateActions();
}

QAction* PreviewPictureWindow::GetAction(int command) const
{
    for (const auto& [id, action] : m_actions)
        if (id == command)
            return action;
    return nullptr;
}

void PreviewPictureWindow::UpdateActions()
{
    for (const auto& [id, action] : m_actions)
        action->setEnabled(IsCommandEnabled(id));
}

PreviewPictureItem* PreviewPictureWindow::ShownItem() const
{
    if (!m_picture)
        return nullptr;
    // The picture is matched to the list by path and kind, not by a stored position. A picture
    // that was shown without being added, such as one from ShowVisualThermo, gives null unless an
    // item has its path.
    PreviewPictureItem* item = FindItem(GetShownPath(), IsVisualWindow());
    // A snapshot is not an item, whatever its path.
    return IsSnapshot() ? nullptr : item;
}

PreviewPictureItem* PreviewPictureWindow::Neighbour(bool next) const
{
    // When the shown picture is not in the list, both directions lead to the first item. With A, B
    // and C listed, next from B is C, next from C is null and previous from A is null; there is no
    // wrap-around.
    const PreviewPictureItem* shown = ShownItem();
    if (!shown)
        return m_items.empty() ? nullptr : m_items.front().Get();
    // The search succeeds because ShownItem returned a pointer taken from this same list, so
    // stepping from the iterator is valid.
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [shown](const PreviewPictureItemPtr& item) { return item.Get() == shown; });
    if (next)
        return it + 1 < m_items.end() ? (it + 1)->Get() : nullptr;
    return it == m_items.begin() ? nullptr : (it - 1)->Get();
}

bool PreviewPictureWindow::IsCommandEnabled(int command) const
{
    switch (command) {
    case CmdOpen:
    case CmdCopy:
    case CmdExport:
        return true;
    case CmdShowInNewWindow: {
        const CString path = GetShownPath();
        // The new window loads the picture from disk again, so a stored picture whose file is gone
        // cannot be moved there.
        return !path.IsEmpty() && QFileInfo(path.toQString()).isFile();
    }
    case CmdNext:
    case CmdPrevious:
        return Neighbour(command == CmdNext) != nullptr;
    case CmdDelete:
        // A single item that is already on show cannot be deleted. A single item that is not on
        // show keeps the command enabled, and OnDelete then shows it instead of removing it.
        return m_items.size() >= 2 ||
               (m_items.size() == 1 && !SamePath(m_items.front()->GetPath(), GetShownPath()));
    case CmdActivate: {
        const CalvetroApp* app = CalvetroApp::Get();
        const PreviewPictureItem* item = ShownItem();
        // Activation puts the thermal image into the document, so it needs a document, a listed
        // infrared item and the analysis mode. Without an application object the mode is not asked
        // for.
        return m_document && item && !item->IsVisual() &&
               (!app ||
                const_cast<CalvetroApp*>(app)->GetApplicationMode().GetMode() == CApplicationMode::Analysis);
    }
    default:
        return false;
    }
}

void PreviewPictureWindow::RunCommand(int command)
{
    switch (command) {
    case CmdOpen:
        OnOpen();
        break;
    case CmdCopy:
        OnCopy();
        break;
    case CmdExport:
        OnExport();
        break;
    case CmdShowInNewWindow:
        OnShowInNewWindow();
        break;
    case CmdNext:
    case CmdPrevious:
        if (PreviewPictureItemPtr item = PreviewPictureItemPtr(Neighbour(command == CmdNext)))
            ShowItem(item->GetPath(), item->IsVisual());
        break;
    case CmdDelete:
        OnDelete();
        break;
    case CmdActivate:
        OnActivate();
        break;
    default:
        break;
    }
    // Commands can change the list, the shown picture or the document, so every enabled state is
    // worked out anew.
    UpdateActions();
}

void PreviewPictureWindow::OnOpen()
{
    const CString filter =
        GetInfraredOpenFilter(0, false) + CVisualImage::GetOpenFilter() + "|" + GetAllFilesFilter();
    CFilePreviewDialog dialog(true, filter, 0, false, this);
    dialog.EnableVisualImageOption();
    if (dialog.exec() != QDialog::Accepted || dialog.GetSelectedPaths().isEmpty())
        return;
    // One file is taken even if the dialog returns more. ShowItem gets the requested kind, and
    // FindItem's fallback finds the item if the file was added as the other kind.
    const CString path(dialog.GetSelectedPaths().front());
    const bool visual = dialog.IsVisualImageChecked();
    if (AddItemFromFile(path, visual))
        ShowItem(path, visual);
}

void PreviewPictureWindow::OnCopy()
{
    CDialogClipFormat dialog(this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // Vector pictures have no place on this platform's clipboard; both formats copy the bitmap.
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setImage(RenderDrawing());
}

void PreviewPictureWindow::OnExport()
{
    // The drawing's export (file kinds, dialog, writers) is installed by the reports at start-up.
    if (const WindowExportHandler& exporter = WindowExportHook())
        exporter(*this);
}

void PreviewPictureWindow::OnShowInNewWindow()
{
    const CString path = GetShownPath();
    const bool visual = IsVisualWindow();
    // The new window gets its own item made from the path. If adding or showing fails, the
    // unique_ptr destroys it on return and this window keeps its item.
    auto window = std::make_unique<PreviewPictureWindow>(m_document);
    if (!window->AddItemFromFile(path, visual) || !window->ShowItem(path, visual))
        return;
    if (PreviewPictureWindow* shown = KeepIfShown(std::move(window))) {
        shown->raise();
        shown->show();
    }
    // The picture moves rather than being copied: with A and B listed and A on show, A goes to the
    // new window and this one shows B. A list of one stays as it is, so both windows then show the
    // picture.
    if (m_items.size() >= 2)
        OnDelete();
}

void PreviewPictureWindow::OnDelete()
{
    const PreviewPictureItem* shown = ShownItem();
    // With a picture on show that is not in the list, the command removes nothing and turns to the
    // first item.
    if (!shown) {
        if (!m_items.empty()) {
            const PreviewPictureItemPtr first = m_items.front();
            ShowItem(first->GetPath(), first->IsVisual());
        }
        return;
    }
    if (m_items.size() < 2)
        return;
    // The neighbour is looked up before the removal, because Neighbour starts from the shown item.
    // With A, B and C listed, deleting B shows C, and deleting C, which has no next, shows B.
    PreviewPictureItemPtr neighbour(Neighbour(true));
    if (!neighbour)
        neighbour = Neighbour(false);
    RemoveItem(shown);
    if (neighbour)
        ShowItem(neighbour->GetPath(), neighbour->IsVisual());
}

void PreviewPictureWindow::OnActivate()
{
    // The cast gives null for a visual item as well as for no item, so one test covers both.
    auto* item = dynamic_cast<PreviewPictureInfraredItem*>(ShownItem());
    if (!item || !m_document || !item->GetImage())
        return;
    ImageSequence& sequence = m_document->GetImageSequence();
    const int current = m_document->GetCurrentFrame();
    // The sequence hands back the image it gave up; null means that nothing was replaced, and the
    // window stays unchanged.
    const CPreloadImagePtr replaced = sequence.ReplaceImage(current, item->GetImage());
    if (!replaced)
        return;
    const std::vector<int>& changed = sequence.GetChangedIndices();
    // The first index that the sequence lists as changed is selected, or the current frame if it
    // lists none.
    m_document->SelectFrameNoLeave(changed.empty() ? current : changed.front());
    // The window and the document swap their images.
    const PreviewPictureItemPtr keep(item);
    // The item keeps its position in the list and changes its image: if the document had image X
    // and the window Y, the document now has Y and the window shows X. Activating again offers X
    // for the current frame.
    item->SetImage(replaced);
    ShowItem(replaced->GetPath(), false);
}

// Window events -----------------------------------------------------------------------------------

void PreviewPictureWindow::closeEvent(QCloseEvent* event)
{
    // Sent before the base class handles the close, so receivers still find the window with its
    // picture. Code 2 marks the closing, code 1 in SetPicture a new picture.
    Send(AppMsg::PreviewPictureChanged, 2, nullptr);
    MdiChildFrame::closeEvent(event);
}

void PreviewPictureWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // Brings the states up to date for changes that no earlier call noticed, such as a deleted
    // file.
    UpdateActions();
    QMenu menu(this);
    menu.addAction(GetAction(CmdActivate));
    menu.addAction(GetAction(CmdShowInNewWindow));
    menu.addSeparator();
    menu.addAction(GetAction(CmdNext));
    menu.addAction(GetAction(CmdPrevious));
    menu.addSeparator();
    menu.addAction(GetAction(CmdOpen));
    menu.addAction(GetAction(CmdDelete));
    menu.addSeparator();
    menu.addAction(GetAction(CmdCopy));
    menu.addAction(GetAction(CmdExport));
    menu.setDefaultAction(GetAction(CmdActivate));
    // A menu opened from the keyboard has no useful mouse position, so it appears at the centre of
    // the window.
    const QPoint at =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : event->globalPos();
    menu.exec(at);
}

void PreviewPictureWindow::OnExitSizeMove()
{
    MdiChildFrame::OnExitSizeMove();
    // Moving or resizing counts as a change to the document if the place memory answers true.
    if (WindowPlaceMemory::Instance().OnWindowMessage(WindowWithPlace::kTypePreviewPicture, this,
                                                      WindowPlaceMemory::kMessageExitSizeMove))
        MarkDocumentModified();
}

void PreviewPictureWindow::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::CollectionSaving:
        // Each window writes its own position into the file being saved; without a current output
        // there is nothing to write to.
        if (auto* collection = dynamic_cast<CCollection*>(message.sender))
            if (IOStream* out = collection->GetCurrentOutput(); out && !IsBeingDestroyed())
                PreviewWindowPosition(GetShownPath(), GetCurrentPlace()).Save(*out);
        break;
    case AppMsg::DpiChanged:
        m_toolBar->setIconSize(QSize(16, 16));
        break;
    case AppMsg::ContentLoaded:
        if (auto* document = dynamic_cast<ThermoDoc*>(message.sender))
            m_document = document;
        break;
    case AppMsg::ContentReset:
        // The pointer is cleared before close(), so nothing that runs during closing can reach the
        // old document through it.
        m_document = nullptr;
        if (m_frameCreated && !IsBeingDestroyed())
            close();
        break;
    case AppMsg::WindowFinderQuery:
        if (auto* finder = dynamic_cast<PreviewPictureWindowFinder*>(message.sender);
            finder && !IsBeingDestroyed())
            if (message.param == 0 || (message.param == 1 && IsVisualWindow()) ||
                (message.param == 2 && !IsVisualWindow()))
                finder->Add(this);
        break;
    case AppMsg::VisualLayerChanged:
        if (IsVisualWindow() && m_view)
            m_view->GetCanvas()->update();
        break;
    default:
        break;
    }
}

// Persistence -------------------------------------------------------------------------------------

void PreviewPictureWindow::SaveImpl(IOStream& out) const
{
    if (IsVisualWindow()) {
        // The origin has to be written before the data: LoadImpl makes the item as soon as it
        // reads "visual_data" and needs the path by then.
        out.WriteStr("visual_data_origin", GetShownPath());
        QByteArray bytes;
        if (const auto* base = dynamic_cast<const PreviewPictureBase*>(m_picture.Get());
            base && base->GetVisual())
            bytes = base->GetVisual()->Encoded();
        else
            bytes = EncodePng(RenderDrawing());
        out.WriteBin("visual_data", bytes);
    } else {
        out.WriteStr("infrared_path", GetShownPath());
    }
    out.BeginBlock("wmm_place");
    GetCurrentPlace().Save(out);
    out.EndBlock();
}

bool PreviewPictureWindow::LoadImpl(IIStream& in, const CString& key)
{
    // Three keys name a file, and "visual_path" alone prefers the visual picture. The value counts
    // as read even if the path is refused, so one lost file does not make the key unknown.
    if (key == "path" || key == "infrared_path" || key == "visual_path") {
        const CString path = in.ReadStr();
        // Only a readable picture file is offered; a path another window shows stays there.
        if (IsAcceptablePicturePath(path) && !FindPreviewPictureWindowByPath(path))
            AddItemFromFile(path, key == "visual_path");
        return true;
    }
    if (key == "visual_data_origin") {
        m_visualDataOrigin = in.ReadStr();
        return true;
    }
    if (key == "visual_data") {
        // A picture that another window already shows is not loaded a second time; an empty origin
        // skips this test.
        if (!m_visualDataOrigin.IsEmpty() && FindPreviewPictureWindowByPath(m_visualDataOrigin))
            return false;
        const QByteArray bytes = in.ReadBin();
        // Since bytes are given, a stored item is made without looking at the file, and decoding
        // waits until the item is shown. The origin is then cleared so that it cannot attach to
        // later data.
        AddItem(CreateVisualPreviewItem(m_visualDataOrigin, &bytes));
        m_visualDataOrigin.Empty();
        return true;
    }
    if (key == "wmm_place") {
        in.EnterBlock();
        WindowPlaceInfo place;
        place.Load(in);
        // Converts from the DPI the reader was told about, with 96 as the default. ApplyPlace
        // stores the result, because the frame is not created until AfterLoadImpl shows an item.
        place.ScaleFromDpi(in.GetUserData("DPI", 96).toInt());
        ApplyPlace(place);
        return true;
    }
    return false;
}

void PreviewPictureWindow::AfterLoadImpl(IIStream&)
{
    // With no usable item the window gets no frame, which is how LoadPreviewRecord recognises a
    // failed load.
    if (m_items.empty())
        return;
    const PreviewPictureItemPtr first = m_items.front();
    ShowItem(first->GetPath(), first->IsVisual());
}

// Finding windows ---------------------------------------------------------------------------------

std::vector<PreviewPictureWindow*> PreviewPictureWindowFinder::Query(int filter)
{
    m_found.clear();
    // The windows add themselves to m_found while the message is being delivered, so the list is
    // complete when Send returns.
    Send(AppMsg::WindowFinderQuery, filter, nullptr);
    return m_found;
}

std::vector<PreviewPictureWindow*> FindPreviewPictureWindows(int filter)
{
    PreviewPictureWindowFinder finder;
    std::vector<PreviewPictureWindow*> windows = finder.Query(filter);
    // Visual windows move to the front and each group keeps its order: infrared A, visual B,
    // infrared C, visual D becomes B, D, A, C.
    if (filter == 0)
        std::stable_partition(windows.begin(), windows.end(),
                              [](const PreviewPictureWindow* window) { return window->IsVisualWindow(); });
    return windows;
}

PreviewPictureWindow* FindPreviewPictureWindow(int filter)
{
    const std::vector<PreviewPictureWindow*> windows = FindPreviewPictureWindows(filter);
    return windows.empty() ? nullptr : windows.front();
}

PreviewPictureWindow* FindPreviewPictureWindowToReuse()
{
    for (PreviewPictureWindow* window : FindPreviewPictureWindows(0))
        if (window->IsSnapshot())
            return window;
    return nullptr;
}

PreviewPictureWindow* FindPreviewPictureWindowByPath(const CString& path)
{
    // Compares the path on show, not the whole list, so a picture that is merely listed in some
    // window does not count.
    for (PreviewPictureWindow* window : FindPreviewPictureWindows(0))
        if (SamePath(window->GetShownPath(), path))
            return window;
    return nullptr;
}

void ClosePreviewWindowsExcept(const CString& path)
{
    // One window with the path survives; further windows showing the same path are closed, and
    // without a match all are. The loop runs over a separate vector, so closing windows does not
    // disturb it.
    bool kept = false;
    for (PreviewPictureWindow* window : FindPreviewPictureWindows(0)) {
        if (!kept && SamePath(window->GetShownPath(), path)) {
            kept = true;
            continue;
        }
        DestroyPreviewWindow(window);
    }
}

void DestroyPreviewWindow(PreviewPictureWindow* window)
{
    if (!window)
        return;
    // A framed window goes through close(), so closeEvent can send its message. One without a
    // frame belongs to no MDI area and is deleted directly.
    if (window->HasFrame())
        window->close();
    else
        delete window;
}

void CloseIfEmpty(PreviewPictureWindow* window)
{
    // Judged by the item list, not by the picture on show.
    if (window && window->GetItems().empty())
        DestroyPreviewWindow(window);
}

PreviewPictureWindow* KeepIfShown(std::unique_ptr<PreviewPictureWindow> window)
{
    // A window without a frame is destroyed when the parameter goes out of scope. With a frame the
    // MDI area has taken it over, so the pointer is released to avoid a second deletion.
    if (!window || !window->HasFrame())
        return nullptr;
    return window.release();
}

QByteArray WriteVisualPreviewRecord()
{
    PreviewPictureWindow* window = FindPreviewPictureWindow(1);
    if (!window)
        return QByteArray();
    COStreamText out;
    window->Save(out);
    return QByteArray(out.GetString().GetString());
}

bool LoadPreviewRecord(ThermoDoc& document, const QByteArray& record)
{
    try {
        CIStreamText in;
        in.OpenFromData(record);
        in.SetUserData("DPI", 96);
        CString key;
        // The record must begin with the window's own key; anything else is refused before an
        // object is created.
        if (!in.ReadKey(key) || key != PreviewPictureWindow::PersistKey)
            return false;
        PersistentPtr<PreviewPictureWindow> window =
            IPersistentFactory::Create<PreviewPictureWindow>(in, key, PersistentContext(&document));
        if (!window || !window->HasFrame())
            return false;
        window.release(); // the MDI area owns it
        return true;
    } catch (const CException& error) {
        SystemLog::Instance().Error(CString(error.what()), CDateTime::GetUTCSystemTime());
        return false;
    }
}

bool OpenPreviewFromPath(ThermoDoc& document, const CString& path)
{
    // An existing visual window blocks the call, whatever it shows, so this path does not add a
    // second one.
    if (FindPreviewPictureWindow(1) || !IsAcceptablePicturePath(path))
        return false;
    auto window = std::make_unique<PreviewPictureWindow>(&document);
    if (!window->AddItemFromFile(path, true) || !window->ShowItem(path, true))
        return false;
    return KeepIfShown(std::move(window)) != nullptr;
}

} // namespace tessaro
