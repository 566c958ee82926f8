#pragma once
// CPeDiagramFactory: the application-wide registry of the open diagram windows, in creation
// order. While an analysis collection is read it tells the window factories so (they
// create windows only then) and keeps the windows read from the collection until
// the objects are in place, then binds and shows them; outside loading it brings the windows of a
// newly selected object to the front or lets a following window switch to it. One instance, made
// with the main frame. User-interface thread only.
#include "app/AppMessageSubscriber.h"

#include <deque>

namespace tessaro {

class AnaObject;
class CPeDiagramWindow;

class CPeDiagramFactory : public AppMessageSubscriber
{
public:
    CPeDiagramFactory();
    ~CPeDiagramFactory() override;
    CPeDiagramFactory(const CPeDiagramFactory&) = delete;
    CPeDiagramFactory& operator=(const CPeDiagramFactory&) = delete;

    // The one instance, or null while none exists.
    static CPeDiagramFactory* Instance();

    const std::deque<CPeDiagramWindow*>& GetWindows() const { return m_windows; }
    void AddWindow(CPeDiagramWindow* window);
    void RemoveWindow(CPeDiagramWindow* window);
    // The first window whose diagram accepts the object and is bound to it; else the last window
    // that accepts it while bound elsewhere; null when none accepts it.
    CPeDiagramWindow* FindWindowFor(const AnaObject* object) const;
    // True when some window is bound to the object.
    bool HasWindowBoundTo(const AnaObject* object) const;

    // True while an analysis collection is being read (between its begin and end messages).
    bool IsLoading() const { return m_loadingSender != nullptr; }
    void AddPendingWindow(CPeDiagramWindow* window);
    const std::deque<CPeDiagramWindow*>& GetPendingWindows() const { return m_pending; }

    void OnAppMessage(const AppMessage& message) override;
    void BindPendingWindows();
    // Deletes the windows of a collection that failed to load.
    void DropPendingWindows();
    void OnObjectSelected(AnaObject* object);

private:
    std::deque<CPeDiagramWindow*> m_windows;
    std::deque<CPeDiagramWindow*> m_pending;
    const void* m_loadingSender = nullptr; // the collection being read; only compared
};

} // namespace tessaro
