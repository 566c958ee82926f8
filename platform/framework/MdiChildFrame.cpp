/*
 * Connects a QMdiSubWindow to the frame protocol: Qt close events become OnClose, and commands go
 * to the active view before the frame's own handlers.
 */
#include "platform/framework/MdiChildFrame.h"

#include "platform/framework/View.h"

#include <QCloseEvent>
#include <QMdiArea>

namespace tessaro {

MdiChildFrame::MdiChildFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    // DestroyFrame deletes the window through deleteLater, so Qt must not also delete it on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

MdiChildFrame::~MdiChildFrame() = default;

void MdiChildFrame::InsertView(std::unique_ptr<View> view)
{
    View* raw = view.release();
    setWidget(raw);
    if (!GetActiveView())
        SetActiveView(raw, false);
}

bool MdiChildFrame::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    if (View* view = GetActiveView(); view && view->OnCmdMsg(id, code, ui))
        return true;
    return DispatchCmdMsg(id, code, ui);
}

void MdiChildFrame::ActivateFrame(int showCommand)
{
    if (showCommand == 0) {
        hide();
        return;
    }
    show();
    // Activating through the area keeps its current sub-window in step; outside an area the window
    // can only be raised.
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    else
        raise();
}

Qt::WindowFlags MdiChildFrame::AdjustChildStyle(Qt::WindowFlags flags)
{
    // Clears the one minimize bit and leaves the other flags as given.
    return flags & ~Qt::WindowMinimizeButtonHint;
}

void MdiChildFrame::closeEvent(QCloseEvent* event)
{
    // The frame decides itself and takes itself down (DestroyFrame); the Qt close never proceeds.
    event->ignore();
    OnClose();
}

} // namespace tessaro
