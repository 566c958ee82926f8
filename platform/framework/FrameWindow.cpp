/*
 * Connects a QMainWindow to the frame protocol, turning Qt close events into OnClose and passing
 * commands along from the view to the application. Closing the main window runs all save questions
 * before the first document is closed.
 */
#include "platform/framework/FrameWindow.h"

#include "platform/framework/Document.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QCloseEvent>

namespace tessaro {

FrameWindow::FrameWindow(QWidget* parent) : QMainWindow(parent) {}

FrameWindow::~FrameWindow() = default;

void FrameWindow::InsertView(std::unique_ptr<View> view)
{
    // The central widget is owned by the main window, so ownership passes to Qt here.
    View* raw = view.release();
    setCentralWidget(raw);
    if (!GetActiveView())
        SetActiveView(raw, false);
}

bool FrameWindow::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    if (View* view = GetActiveView(); view && view->OnCmdMsg(id, code, ui))
        return true;
    if (DispatchCmdMsg(id, code, ui))
        return true;
    WinApp* app = WinApp::Current();
    return app && app->OnCmdMsg(id, code, ui);
}

bool FrameWindow::OnClose()
{
    if (IsBeingDestroyed())
        return true;
    WinApp* app = WinApp::Current();
    if (!app || app->GetMainWnd() != this)
        return FrameBase::OnClose();
    if (!CanClose())
        return false;
    Document* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this))
        return false;
    // A refusal here still leaves every document and frame open.
    if (!app->SaveAllModified())
        return false;
    app->CloseAllDocuments();
    // If closing the documents already took this frame down, this call returns at once.
    DestroyFrame();
    return true;
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    // The frame decides itself and takes itself down (DestroyFrame); the Qt close never proceeds.
    event->ignore();
    OnClose();
}

} // namespace tessaro
