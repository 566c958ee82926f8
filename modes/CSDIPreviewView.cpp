/*
 * Gives a preview view its bars, commands, scrolling and closing, and gives its window the job of
 * holding that view. The Close command and the window's own close both end in the virtual
 * OnCloseView, which a derived view can override to keep the window open. Menus and tool bars are
 * wired to the parent frame's command dispatcher, so the view needs its frame before they are
 * added.
 */
#include "modes/CSDIPreviewView.h"

#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/CommandIds.h"
#include "panes/DialogTemperatureScale.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/CommandMap.h"

#include "app/SharedHelpers.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tessaro {

CSDIPreviewView::CSDIPreviewView(QWidget* parent) : View(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

CSDIPreviewView::~CSDIPreviewView() = default;

// Each link can be missing: no application, a main window of another class or a pane of another
// class gives null, so callers test the result.
DialogTemperatureScale* CSDIPreviewView::GetScaleDialog()
{
    CalvetroApp* app = CalvetroApp::Get();
    auto* frame = app ? qobject_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
    if (!frame)
        return nullptr;
    return qobject_cast<DialogTemperatureScale*>(
        frame->GetDocking().GetFramePaneWindow(MainFrameDocking::paneScale));
}

void CSDIPreviewView::SetApplicationMode(int mode)
{
    if (CalvetroApp* app = CalvetroApp::Get())
        app->GetApplicationMode().SetMode(mode, 1);
}

void CSDIPreviewView::OnCloseView()
{
    // The scale window is rebound before the frame goes, because the frame's destructor deletes
    // this view.
    if (DialogTemperatureScale* scale = GetScaleDialog())
        scale->RebindScale(false);
    if (FrameBase* frame = GetParentFrame())
        frame->DestroyFrame();
}

bool CSDIPreviewView::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    static const auto map = CommandMap<CSDIPreviewView>().On(ID_MODE_CLOSE, &CSDIPreviewView::OnClose);
    return map.Dispatch(*this, id, code, ui) || View::DispatchCmdMsg(id, code, ui);
}

void CSDIPreviewView::OnClose()
{
    OnCloseView();
}

namespace {

// The parent owns the action. The command id is stored on it, which is how ShowContextMenu later
// finds what to execute.
QAction* MakeAction(QObject* parent, const CSDIPreviewView::BarItem& item)
{
    // An entry without a key has an untranslated text.
    const CString text = item.key ? TranslateText(item.key, item.text) : CString(item.text);
    auto* action = new QAction(text.toQString(), parent);
    CommandDispatcher::SetCommandId(action, item.id);
    if (item.icon)
        action->setIcon(QIcon(QString(":/calvetro/commandbars/icons/%1.svg").arg(item.icon)));
    return action;
}

} // namespace

QMenu* CSDIPreviewView::AddFrameMenu(const char* key, const char* text, std::initializer_list<BarItem> items)
{
    auto* frame = dynamic_cast<FrameWindow*>(GetParentFrame());
    if (!frame)
        return nullptr;
    QMenu* menu = frame->menuBar()->addMenu(TranslateText(key, text).toQString());
    for (const BarItem& item : items) {
        if (item.id == 0)
            menu->addSeparator();
        else
            menu->addAction(MakeAction(menu, {item.id, item.key, item.text, nullptr}));
    }
    frame->GetCommandDispatcher().AddWidgetActions(menu);
    frame->GetCommandDispatcher().WatchMenu(menu);
    return menu;
}

QToolBar* CSDIPreviewView::AddFrameToolBar(const char* key, const char* text,
                                           std::initializer_list<BarItem> items)
{
    auto* frame = dynamic_cast<FrameWindow*>(GetParentFrame());
    if (!frame)
        return nullptr;
    auto* bar = new QToolBar(TranslateText(key, text).toQString(), frame);
    // The untranslated text keeps the name the same in every language; QMainWindow's saveState and
    // restoreState match tool bars by object name.
    bar->setObjectName(text);
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    for (const BarItem& item : items) {
        if (item.id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = MakeAction(bar, item);
        bar->addAction(action);
        if (item.id == ID_MODE_CLOSE)
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    frame->addToolBar(Qt::TopToolBarArea, bar);
    frame->GetCommandDispatcher().AddWidgetActions(bar);
    return bar;
}

void CSDIPreviewView::ShowContextMenu(const QPoint& globalPoint, std::initializer_list<BarItem> items)
{
    FrameBase* frame = GetParentFrame();
    if (!frame)
        return;
    QMenu menu(this);
    for (const BarItem& item : items)
        menu.addAction(MakeAction(&menu, item));
    // States are refreshed right before showing, since this short-lived menu is not handed to
    // WatchMenu.
    frame->GetCommandDispatcher().UpdateActions(menu.actions());
    // exec blocks until the menu closes and gives null when nothing was chosen. The menu still
    // exists here, so the action's id can be read.
    if (QAction* chosen = menu.exec(globalPoint))
        frame->GetCommandDispatcher().Execute(CommandDispatcher::GetCommandId(chosen));
}

QSize CSDIPreviewView::GetClientSize() const
{
    // The direct parent of a scrolled widget is the viewport, so the search climbs on to the
    // scrolling area itself.
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            return area->viewport()->size();
    return size();
}

void CSDIPreviewView::SetScrollSizes(const QSize& size)
{
    // The scrolling area fits the view to its viewport but not below this minimum. With a size of
    // 1000x400 in an 800x600 viewport the view is 1000 wide and scrolls sideways, while its height
    // follows the viewport.
    setMinimumSize(size.expandedTo(QSize(1, 1)));
}

CSDIPreviewFrame::CSDIPreviewFrame(QWidget* parent) : FrameWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    setCentralWidget(m_scrollArea);
    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(250);
    connect(m_updateTimer, &QTimer::timeout, this, [this] { OnIdleUpdateCmdUI(); });
    m_updateTimer->start();
}

CSDIPreviewFrame::~CSDIPreviewFrame()
{
    // The view asks its frame on the way out: it goes while this part still exists.
    delete m_scrollArea->takeWidget();
}

void CSDIPreviewFrame::InsertView(std::unique_ptr<View> view)
{
    // Ownership passes to the scrolling area; the frame's destructor takes the view back and
    // deletes it.
    View* raw = view.release();
    m_scrollArea->setWidget(raw);
    if (!GetActiveView())
        SetActiveView(raw, false);
}

bool CSDIPreviewFrame::OnClose()
{
    // A close that arrives once destruction has begun is accepted without asking the view a second
    // time.
    if (IsBeingDestroyed())
        return true;
    if (auto* view = qobject_cast<CSDIPreviewView*>(GetActiveView())) {
        view->OnCloseView();
        // If the view declined to close, the frame is not being destroyed and the answer is false,
        // so the window stays.
        return IsBeingDestroyed();
    }
    return FrameWindow::OnClose();
}

} // namespace tessaro
