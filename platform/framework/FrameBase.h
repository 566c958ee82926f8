#pragma once
// FrameBase: what every frame window offers, whether a top-level window (FrameWindow, MdiFrame) or
// an MDI child (MdiChildFrameBase): the active view and document, the frame title, the initial update of
// its views, the closing protocol with its veto points, and the command dispatcher for its bars.
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <QList>
#include <QPointer>

#include <memory>

class QWidget;

namespace tessaro {

class CommandDispatcher;
class Document;
class View;

class FrameBase : public CommandTarget
{
public:
    FrameBase();
    ~FrameBase() override;

    // The widget that is this frame.
    virtual QWidget* GetFrameWidget() = 0;
    const QWidget* GetFrameWidget() const { return const_cast<FrameBase*>(this)->GetFrameWidget(); }

    // Puts a newly created view into the frame (the frame takes it over).
    virtual void InsertView(std::unique_ptr<View> view) = 0;

    // The frame that holds a widget (the widget itself when it is a frame), or null.
    static FrameBase* FromWidget(QWidget* widget);

    View* GetActiveView() const;
    // Makes `view` the active view; the old and new views learn of it (View::OnActivateView).
    virtual void SetActiveView(View* view, bool notify = true);
    // The active view's document, or null.
    virtual Document* GetActiveDocument() const;
    // The views inside this frame, in creation order (views of nested frames excluded).
    QList<View*> GetViews() const;

    // The frame's own title; the shown title also names the active document unless turned off.
    const CString& GetTitle() const { return m_title; }
    void SetTitle(const CString& title);
    void SetAddToTitle(bool add) { m_addToTitle = add; }
    bool GetAddToTitle() const { return m_addToTitle; }
    // Recomputes the shown window title (called when a document's title changes).
    virtual void OnUpdateFrameTitle();

    // Shows, raises and activates the frame. `showCommand` -1 shows it normally.
    virtual void ActivateFrame(int showCommand = -1);
    // After a document was attached: every view of the frame gets OnInitialUpdate, the first view
    // becomes active when none is, the title is updated and the frame is shown when asked to.
    void InitialUpdateFrame(Document* document, bool makeVisible);

    // The closing protocol, run for a close request (window close button, File Close). The
    // default: CanClose, then the active document's CanCloseFrame (save prompt when this is its
    // last frame) may veto; then either the document closes (taking its frames with it) or only
    // this frame is destroyed. True when the frame is going away.
    virtual bool OnClose();
    // A subclass veto, asked first by OnClose; the default allows.
    virtual bool CanClose();
    // Takes the frame down now: its views leave their documents, it is hidden and deleted once
    // control returns to the event loop (it may be inside one of its own handlers).
    virtual void DestroyFrame();
    bool IsBeingDestroyed() const { return m_destroying; }

    // Refreshes the command states of the frame's actions (idle pass).
    virtual void OnIdleUpdateCmdUI();
    CommandDispatcher& GetCommandDispatcher();

protected:
    // The text the frame shows for the current title state; the default is
    // "document - title" when adding the document, else the title.
    virtual CString ComposeWindowTitle() const;

private:
    QPointer<View> m_activeView;
    std::unique_ptr<CommandDispatcher> m_dispatcher;
    CString m_title;
    bool m_addToTitle = true;
    bool m_destroying = false;
};

} // namespace tessaro
