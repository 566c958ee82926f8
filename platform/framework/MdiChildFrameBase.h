#pragma once
// MdiChildFrameBase: the framework base of MDI child windows, over QMdiSubWindow. Commands go to
// its active view (then the view's document and template), then to the child's own handlers. A close request
// runs the closing protocol of FrameBase: the subclass veto (CanClose), the document's
// CanCloseFrame (save prompt on its last frame), then the document or only this frame closes.
#include "platform/framework/FrameBase.h"

#include <QMdiSubWindow>

namespace tessaro {

class MdiChildFrameBase : public QMdiSubWindow, public FrameBase
{
    Q_OBJECT
public:
    explicit MdiChildFrameBase(QWidget* parent = nullptr);
    ~MdiChildFrameBase() override;

    QWidget* GetFrameWidget() override { return this; }
    // The view becomes the sub-window's widget.
    void InsertView(std::unique_ptr<View> view) override;

    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void ActivateFrame(int showCommand = -1) override;

    // Window flags for a child without a minimize button.
    static Qt::WindowFlags AdjustChildStyle(Qt::WindowFlags flags);

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tessaro
