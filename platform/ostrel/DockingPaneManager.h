#pragma once
// DockingPaneManager: the docking panes of a main window addressed by pane id. A pane is a
// QDockWidget named after its id (the layout is saved under that name, see CommandBars); windows
// made elsewhere are attached to a pane and detached again by id. Options follow the pane option
// bits: 1 cannot be closed (no close button), 2 cannot be hidden (the toolkit's auto-hide, which
// Qt's panes do not have: kept, without effect), 4 cannot float.
#include "platform/framework/CString.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>

class QDockWidget;
class QMainWindow;
class QWidget;

namespace tessaro {

class DockingPaneManager
{
public:
    enum Option
    {
        NoClose = 1,
        NoHide = 2,
        NoFloat = 4
    };

    explicit DockingPaneManager(QMainWindow& window);

    // Makes the pane (or returns the existing one) in the given area, closed, sized for 96 dots
    // per inch and scaled to the window's DPI (integer division).
    QDockWidget* CreatePane(int paneId, const CString& title, Qt::DockWidgetArea area, QSize size96);
    QDockWidget* FindPane(int paneId) const;
    int GetPaneId(const QDockWidget* pane) const;
    QList<QDockWidget*> GetPanes() const;

    void SetTitle(int paneId, const CString& title);
    void SetOptions(int paneId, int options);
    int GetOptions(int paneId) const;

    // Shows a pane (and raises it when `activate`); ClosePane hides it. Nothing without the pane.
    // A docked pane shown for the first time gets its default size, so a pane that starts closed
    // does not open as the sliver its area has left or at the depth of another pane of its area.
    void ShowPane(int paneId, bool activate = false);
    void ClosePane(int paneId);
    bool IsPaneClosed(int paneId) const;
    // After a stored layout was restored: the panes it showed keep the sizes it gave them when
    // they are shown again.
    void KeepRestoredSizes();

    // Puts a window into a pane and shows the pane (with its default size when shown for the first
    // time, as ShowPane does); returns the pane, or null without it.
    QDockWidget* AttachPaneWindow(int paneId, QWidget* window);
    // Takes the window out again, only when it is the one attached to that pane.
    void DetachPaneWindow(int paneId, QWidget* window);
    QWidget* GetPaneWindow(int paneId) const;

private:
    // Gives a pane just shown its default size once (see ShowPane).
    void GiveDefaultSize(QDockWidget& pane);

    QMainWindow& m_window;
    QHash<int, QPointer<QWidget>> m_attached;
};

} // namespace tessaro
