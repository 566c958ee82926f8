#pragma once
// MainFrameEventSink: the listener interface of the main frame's event source, through which
// companions follow the frame (trend panes, the automation setup dialog, report-frame editing).
// Every operation has an empty default body; listeners override what they need. Listeners are
// called on the user-interface thread, in the order they were added.
#include "platform/framework/CommandTarget.h"

class QDockWidget;

namespace tessaro {

class CMainFrame;

class MainFrameEventSink
{
public:
    // A docking pane is being closed; a listener may clear `allow` to keep it open.
    struct PaneClosing
    {
        QDockWidget* pane = nullptr;
        bool allow = true;
    };

    virtual ~MainFrameEventSink() = default;

    // The Report toolbar's "Apply" (1035) or "Close" (1036) was chosen.
    virtual void OnFrameCommand(CMainFrame& /*frame*/, CommandId /*id*/) {}
    // A docking pane is being closed by the user.
    virtual void OnPaneClosing(CMainFrame& /*frame*/, PaneClosing& /*closing*/) {}
    // A docking pane was activated or changed its docking (the pane passed on as it is).
    virtual void OnPaneNotification(CMainFrame& /*frame*/, QDockWidget* /*pane*/) {}
    // The frame is asked to close; clearing `allow` refuses the close.
    virtual void OnQueryClose(CMainFrame& /*frame*/, bool& /*allow*/) {}
    // The close goes ahead, after the frame's state was saved.
    virtual void OnFrameClosing(CMainFrame& /*frame*/) {}
    // The frame window is being destroyed.
    virtual void OnFrameDestroyed(CMainFrame& /*frame*/) {}
};

} // namespace tessaro
