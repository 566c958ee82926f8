/*
 * Gives MDI children their link between QMdiSubWindow and the frame protocol, with closing decided
 * by OnClose and commands offered to the active view first.
 */
#include "platform/framework/MdiChildFrameBase.h"

#include "platform/framework/View.h"

#include <QCloseEvent>
#include <QMdiArea>

namespace tessaro {

MdiChildFrameBase::MdiChildFrameBase(QWidget* parent) : QMdiSubWindow(parent)
{
    // The window's end belongs to DestroyFrame and its deleteLater, so deletion by Qt on close
    // stays off.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

MdiChildFrameBase::~MdiChildFrameBase() = default;

void MdiChildFrameBase::InsertView(std::unique_ptr<View> view)
{
    View* raw = view.release();
    setWidget(raw);
    if (!GetActiveView())
        SetActiveView(raw, false);
}

bool MdiChildFrameBase::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    if (View* view = GetActiveView(); view && view->OnCmdMsg(id, code, ui))
        return true;
    // When this answers false, MdiFrame carries on with its own handlers.
    return DispatchCmdMsg(id, code, ui);
}

void MdiChildFrameBase::ActivateFrame(int showCommand)
{
    if (showCommand == 0) {
        hide();
        return;
    }
    show();
    // MdiFrame finds its active child through the area's current sub-window, so activation has to
    // go through the area.
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    else
        raise();
}

Qt::WindowFlags MdiChildFrameBase::AdjustChildStyle(Qt::WindowFlags flags)
{
    return flags & ~Qt::WindowMinimizeButtonHint;
}

void MdiChildFrameBase::closeEvent(QCloseEvent* event)
{
    // The frame decides itself and takes itself down (DestroyFrame); the Qt close never proceeds.
    event->ignore();
    OnClose();
}

} // namespace tessaro
