/*
 * Keeps track of the open diagram windows and decides which of them reacts when an object is added
 * or becomes current. Messages drive it: between the begin and end of a collection read, object
 * messages are ignored and windows can be parked in the pending queue. The end message then binds
 * or deletes the parked windows, depending on whether the read succeeded. The window list itself
 * does not own its windows; the pending queue's windows are deleted here when they cannot be
 * bound.
 */
#include "diagrams/CPeDiagramFactory.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/MainFrameCompanions.h"
#include "app/MdiChildFrame.h"
#include "app/WorkspaceWindow.h"
#include "diagrams/CPeDiagram.h"
#include "diagrams/CPeDiagramWindow.h"

#include <algorithm>

namespace tessaro {

namespace {
CPeDiagramFactory* g_instance = nullptr;

bool IsActiveChildMaximized()
{
    CalvetroApp* app = CalvetroApp::Get();
    auto* frame = app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
    return frame && frame->GetWorkspace().IsActiveChildMaximized();
}
} // namespace

CPeDiagramFactory::CPeDiagramFactory() : AppMessageSubscriber(AppMessageList::Normal)
{
    g_instance = this;
}

CPeDiagramFactory::~CPeDiagramFactory()
{
    // Only the registered instance clears the pointer, so destroying another one leaves it in
    // place.
    if (g_instance == this)
        g_instance = nullptr;
}

CPeDiagramFactory* CPeDiagramFactory::Instance()
{
    return g_instance;
}

void CPeDiagramFactory::AddWindow(CPeDiagramWindow* window)
{
    // A window already listed keeps its place, which preserves the creation order the searches
    // depend on.
    if (window && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.push_back(window);
}

void CPeDiagramFactory::RemoveWindow(CPeDiagramWindow* window)
{
    // The window leaves both queues, so that no stale pointer is bound or deleted later.
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), window), m_pending.end());
}

CPeDiagramWindow* CPeDiagramFactory::FindWindowFor(const AnaObject* object) const
{
    CPeDiagramWindow* elsewhere = nullptr;
    for (CPeDiagramWindow* window : m_windows) {
        const CPeDiagram* diagram = window->GetDiagram();
        if (!diagram || !diagram->AcceptsObject(object))
            continue;
        AnaObject* bound = nullptr;
        window->GetWindowInfo(nullptr, &bound, nullptr);
        if (bound == object)
            return window;
        // The search goes on, because a later window may be bound to the object itself. If A, B
        // and C all accept it and none shows it, C is returned.
        elsewhere = window;
    }
    return elsewhere;
}

bool CPeDiagramFactory::HasWindowBoundTo(const AnaObject* object) const
{
    for (CPeDiagramWindow* window : m_windows) {
        AnaObject* bound = nullptr;
        window->GetWindowInfo(nullptr, &bound, nullptr);
        if (bound && bound == object)
            return true;
    }
    return false;
}

void CPeDiagramFactory::AddPendingWindow(CPeDiagramWindow* window)
{
    if (window && std::find(m_pending.begin(), m_pending.end(), window) == m_pending.end())
        m_pending.push_back(window);
}

void CPeDiagramFactory::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::CollectionReadBegin:
        m_loadingSender = message.sender;
        break;
    case AppMsg::CollectionReadEnd:
        // Loading ends before the pending windows are handled, so object messages sent while they
        // are being bound are acted on again.
        m_loadingSender = nullptr;
        // The windows of a collection that failed to load go with it.
        if (message.param == 0)
            BindPendingWindows();
        else
            DropPendingWindows();
        break;
    case AppMsg::ObjectAdded:
    case AppMsg::CurrentObjectChanged:
        if (!m_loadingSender)
            OnObjectSelected(message.DataOf<AppMsg::ObjectAdded, AppMsg::CurrentObjectChanged>());
        break;
    default:
        break;
    }
}

void CPeDiagramFactory::DropPendingWindows()
{
    std::deque<CPeDiagramWindow*> pending;
    // The queue is emptied before the loop, so a window that removes itself while being deleted
    // does not disturb the iteration.
    pending.swap(m_pending);
    for (CPeDiagramWindow* window : pending)
        delete window;
}

void CPeDiagramFactory::BindPendingWindows()
{
    std::deque<CPeDiagramWindow*> pending;
    pending.swap(m_pending);
    for (CPeDiagramWindow* window : pending) {
        // A window whose binding cannot be restored has nothing to show and is deleted.
        if (!window->RestoreBinding(MdiChildFrame::SWP_NOACTIVATE | 0x0040u))
            delete window;
    }
}

void CPeDiagramFactory::OnObjectSelected(AnaObject* object)
{
    if (!object || !object->TestAttribute(AnaObject::AttrValidated))
        return;
    bool bound = false;
    const bool maximized = IsActiveChildMaximized();
    // The loop walks a copy, so a change to m_windows during the calls does not invalidate its
    // iterators.
    for (CPeDiagramWindow* window : std::deque<CPeDiagramWindow*>(m_windows)) {
        AnaObject* shown = nullptr;
        window->GetWindowInfo(nullptr, &shown, nullptr);
        if (shown != object)
            continue;
        // A window counts as showing the object even when a maximized active child prevents
        // raising it, so no other window is switched to the object.
        bound = true;
        if (!maximized)
            window->raise();
    }
    if (bound)
        return;
    for (CPeDiagramWindow* window : std::deque<CPeDiagramWindow*>(m_windows)) {
        // Only the first window that follows the current object and accepts this one is switched;
        // the rest keep what they show.
        if (window->SupportsOption(DiagramOptionFollowCurrent) && window->GetDiagram() &&
            window->GetDiagram()->AcceptsObject(object)) {
            window->BindObject(object);
            break;
        }
    }
}

} // namespace tessaro

namespace tessaro {
namespace {
// The main frame makes the one registry of diagram windows and deletes it with itself.
class DiagramFactoryCompanion final : public MainFrameCompanion
{
public:
    CPeDiagramFactory factory;
};

// The constant exists for its initializer, which registers the maker during static initialization,
// before a main frame is created.
const bool s_companionRegistered = MainFrameCompanions::AddMaker("diagram_windows", [](CMainFrame&) {
    return std::unique_ptr<MainFrameCompanion>(new DiagramFactoryCompanion());
});
} // namespace
} // namespace tessaro
