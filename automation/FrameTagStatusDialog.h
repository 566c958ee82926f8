#pragma once
// FrameTagStatusDialog: the "Frame Tag" pane of the automation panel. It shows the controller's
// frame tag (trimmed for display; "No frame tag" when nothing is left) as an underlined link;
// clicking the link asks for a new tag in an entry box ("Frame Tag"), and OK sets the text as
// entered. The pane is a child window of the main window, so the main window's shortcuts work
// while the pane has the focus.
//
// The pane is shown only while automation mode runs: on start and stop it asks its host (the
// automation panel, which shows it as its pane 2) through the pane-visibility hook to show or hide
// it, so the pane does not depend on the panel.
//
// User-interface thread only.
#include "automation/FrameTagControllerEventSink.h"
#include "automation/ProcessControlModeEventSink.h"
#include "platform/framework/CString.h"

#include <QLabel>
#include <QWidget>

#include <functional>

namespace tessaro {

class FrameTagController;

class FrameTagStatusDialog : public QWidget,
                             public ProcessControlModeEventSink,
                             public FrameTagControllerEventSink
{
public:
    // The link that shows the tag (object name "745"); a click, or Enter or Space while it has the
    // focus, opens the entry box of the status pane it belongs to.
    class HyperLink : public QLabel
    {
    public:
        explicit HyperLink(QWidget* parent);

    protected:
        void mouseReleaseEvent(QMouseEvent* event) override;
        void keyPressEvent(QKeyEvent* event) override;

    private:
        void Activate();
    };

    // Shows (true) or hides (false) the Frame Tag pane in its host.
    using PaneVisibilityHook = std::function<void(bool show)>;

    explicit FrameTagStatusDialog(QWidget* parent = nullptr);
    ~FrameTagStatusDialog() override;

    // Builds the pane for the controller as a child of `parent` (none: keeps the present parent);
    // false, changing nothing, when the pane has a controller already. The controller and its mode
    // must outlive the pane.
    bool Create(FrameTagController& controller, QWidget* parent);
    FrameTagController* GetController() const { return m_controller; }
    void SetPaneVisibilityHook(PaneVisibilityHook hook) { m_paneVisibility = std::move(hook); }

    HyperLink* GetLink() const { return m_link; }
    // Opens the entry box with the current tag; OK sets the text as entered.
    void EditTag();

    void OnFrameTagChanged(FrameTagController& controller) override;
    void OnAutomationModeStarted() override;
    void OnAutomationModeStopped() override;

private:
    void ShowTag();
    void Destroy();

    FrameTagController* m_controller = nullptr; // not owned
    HyperLink* m_link = nullptr;
    PaneVisibilityHook m_paneVisibility;
};

} // namespace tessaro
