#pragma once
// MdiFrame: the main MDI frame, a QMainWindow whose central widget is a QMdiArea holding
// MdiChildFrameBase windows. Commands go to the active child first (its view, document and the child
// itself), then to this frame's own handlers, then to the application object.
#include "platform/framework/FrameWindow.h"

class QMdiArea;

namespace tessaro {

class MdiChildFrameBase;

class MdiFrame : public FrameWindow
{
    Q_OBJECT
public:
    explicit MdiFrame(QWidget* parent = nullptr);
    ~MdiFrame() override;

    QMdiArea* GetMdiArea() const { return m_mdiArea; }
    // The active (or last active) child frame, or null.
    MdiChildFrameBase* MDIGetActive() const;
    void MDIActivate(MdiChildFrameBase* child);
    QList<MdiChildFrameBase*> GetChildFrames() const;

    // The view of the active child (an MDI frame has no view of its own).
    Document* GetActiveDocument() const override;

    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    // Refreshes the frame's actions and those of every child frame.
    void OnIdleUpdateCmdUI() override;

protected:
    CString ComposeWindowTitle() const override;

private:
    QMdiArea* m_mdiArea = nullptr; // owned as the central widget
};

} // namespace tessaro
