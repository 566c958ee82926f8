#pragma once
// FrameWindow: a top-level frame over QMainWindow. Commands go to its active view (then the view's
// document and template), then to the frame's own handlers, then to the application object.
// Closing the application's main window also asks every document to save and closes them.
#include "platform/framework/FrameBase.h"

#include <QMainWindow>

namespace tessaro {

class FrameWindow : public QMainWindow, public FrameBase
{
    Q_OBJECT
public:
    explicit FrameWindow(QWidget* parent = nullptr);
    ~FrameWindow() override;

    QWidget* GetFrameWidget() override { return this; }
    // The view becomes the central widget.
    void InsertView(std::unique_ptr<View> view) override;

    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    bool OnClose() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace tessaro
