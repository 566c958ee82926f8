#include "platform/framework/MdiFrame.h"

#include "platform/framework/Document.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/WinApp.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tessaro {

MdiFrame::MdiFrame(QWidget* parent) : FrameWindow(parent), m_mdiArea(new QMdiArea(this))
{
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { OnUpdateFrameTitle(); });
}

MdiFrame::~MdiFrame()
{
    // The widget teardown below the frame classes closes the MDI children and changes the active
    // sub-window; by then the frame parts are gone, so no signal of the area may reach this frame
    // (its title update would call into destroyed bases). Child frames are closed here, while the
    // frame is still whole, so that their own teardown finds a complete frame.
    QObject::disconnect(m_mdiArea, nullptr, this, nullptr);
    const auto windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* window : windows)
        delete window;
}

MdiChildFrameBase* MdiFrame::MDIGetActive() const
{
    auto* child = dynamic_cast<MdiChildFrameBase*>(m_mdiArea->currentSubWindow());
    return child && !child->IsBeingDestroyed() ? child : nullptr;
}

void MdiFrame::MDIActivate(MdiChildFrameBase* child)
{
    if (child)
        m_mdiArea->setActiveSubWindow(child);
}

QList<MdiChildFrameBase*> MdiFrame::GetChildFrames() const
{
    QList<MdiChildFrameBase*> children;
    const auto windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* window : windows)
        if (auto* child = dynamic_cast<MdiChildFrameBase*>(window); child && !child->IsBeingDestroyed())
            children.append(child);
    return children;
}

Document* MdiFrame::GetActiveDocument() const
{
    if (MdiChildFrameBase* child = MDIGetActive())
        return child->GetActiveDocument();
    return FrameWindow::GetActiveDocument();
}

bool MdiFrame::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    if (MdiChildFrameBase* child = MDIGetActive(); child && child->OnCmdMsg(id, code, ui))
        return true;
    return FrameWindow::OnCmdMsg(id, code, ui);
}

void MdiFrame::OnIdleUpdateCmdUI()
{
    FrameWindow::OnIdleUpdateCmdUI();
    for (MdiChildFrameBase* child : GetChildFrames())
        child->OnIdleUpdateCmdUI();
}

CString MdiFrame::ComposeWindowTitle() const
{
    const Document* document = GetActiveDocument();
    if (!GetAddToTitle() || !document)
        return GetTitle();
    if (GetTitle().IsEmpty())
        return document->GetTitle();
    return GetTitle() + " - " + document->GetTitle();
}

} // namespace tessaro
