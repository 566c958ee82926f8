#include "platform/framework/WinApp.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/FrameBase.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace tessaro {

namespace {
WinApp* g_current = nullptr;

// Events that do not end an idle period: painting, and the idle machinery's own timer. Everything
// else delivered by the event loop (input, window-system notifications, timers, queued calls and
// posted events) starts a new idle period with count 0.
bool IsPaintEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::DeferredDelete:
    case QEvent::LayoutRequest:
    case QEvent::ToolTip:
    case QEvent::StatusTip:
        return true;
    default:
        return false;
    }
}
} // namespace

WinApp::WinApp()
{
    Q_ASSERT(QCoreApplication::instance());
    Q_ASSERT(!g_current);
    g_current = this;
    m_idleTimer = new QTimer(this);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(0);
    connect(m_idleTimer, &QTimer::timeout, this, &WinApp::RunIdleStep);
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &WinApp::OnAboutToBlock);
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance()))
        gui->setQuitOnLastWindowClosed(false);
}

WinApp::~WinApp()
{
    m_templates.clear();
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (g_current == this)
        g_current = nullptr;
}

WinApp* WinApp::Current()
{
    return g_current;
}

bool WinApp::InitInstance()
{
    return true;
}

int WinApp::ExitInstance()
{
    return m_exitCode;
}

int WinApp::Run()
{
    if (!InitInstance()) {
        if (m_mainWindow)
            m_mainWindow->close();
        return ExitInstance();
    }
    m_exitCode = QCoreApplication::exec();
    return ExitInstance();
}

bool WinApp::OnIdle(long count)
{
    if (count <= 0) {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            if (auto* frame = dynamic_cast<FrameBase*>(window))
                frame->OnIdleUpdateCmdUI();
    }
    return count < 1;
}

QWidget* WinApp::GetMainWnd() const
{
    return m_mainWindow;
}

void WinApp::SetMainWnd(QWidget* window)
{
    if (m_mainWindow)
        disconnect(m_mainWindow, &QObject::destroyed, this, nullptr);
    m_mainWindow = window;
    if (window)
        connect(window, &QObject::destroyed, this, &WinApp::OnMainWindowDestroyed);
}

void WinApp::OnMainWindowDestroyed()
{
    // Only a running loop is ended. With none running (the window goes after the loop has
    // returned, during the shut-down), the exit would stay pending and make the next loop
    // that starts, a dialog's exec() included, return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

DocTemplate* WinApp::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate)
{
    if (!docTemplate)
        return nullptr;
    m_templates.push_back(std::move(docTemplate));
    return m_templates.back().get();
}

QList<DocTemplate*> WinApp::GetDocTemplates() const
{
    QList<DocTemplate*> templates;
    for (const auto& docTemplate : m_templates)
        templates.append(docTemplate.get());
    return templates;
}

Document* WinApp::OpenDocumentFile(const CString& path)
{
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

bool WinApp::SaveAllModified()
{
    for (const auto& docTemplate : m_templates)
        if (!docTemplate->SaveAllModified())
            return false;
    return true;
}

void WinApp::CloseAllDocuments()
{
    for (const auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments();
}

void WinApp::AddToRecentFileList(const CString&) {}

bool WinApp::DoPromptFileName(CString&, const CString&, bool)
{
    return false;
}

bool WinApp::eventFilter(QObject* watched, QEvent* event)
{
    if (m_inIdle || (watched == m_idleTimer && event->type() == QEvent::Timer))
        return false;
    const QEvent::Type type = event->type();
    if (IsPaintEvent(type))
        return false;
    if (type == QEvent::MouseMove || type == QEvent::HoverMove) {
        // A mouse that rests where it was is no input (a window system repeats such moves).
        const QPoint pos = type == QEvent::MouseMove
                               ? static_cast<QMouseEvent*>(event)->globalPosition().toPoint()
                               : QPoint(-1, -1);
        if (type == QEvent::HoverMove || pos == m_lastMousePos)
            return false;
        m_lastMousePos = pos;
    }
    // Only what the event loop delivers counts: synchronous sendEvent calls made by handlers
    // (for instance widgets told that an action changed) would otherwise restart idle forever.
    if (event->spontaneous() || type == QEvent::Timer || type == QEvent::MetaCall || type >= QEvent::User)
        RestartIdle();
    return false;
}

void WinApp::RestartIdle()
{
    m_idleCount = 0;
    m_idleActive = true;
}

void WinApp::OnAboutToBlock()
{
    // Idle passes belong to the outermost loop; modal loops (dialogs, menus) do not run them.
    if (!m_idleActive || m_idleTimer->isActive() || QThread::currentThread()->loopLevel() > 1)
        return;
    m_idleTimer->start();
}

void WinApp::RunIdleStep()
{
    if (!m_idleActive)
        return;
    m_inIdle = true;
    bool more = false;
    // No exception may cross the event loop: a failing idle handler ends this idle period.
    try {
        more = OnIdle(m_idleCount++);
    } catch (const CException& e) {
        qWarning("Idle processing failed: %s", e.GetErrorMessage().GetString());
    } catch (const std::exception& e) {
        qWarning("Idle processing failed: %s", e.what());
    }
    m_inIdle = false;
    if (!more)
        m_idleActive = false;
}

} // namespace tessaro
