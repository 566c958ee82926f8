/*
 * Shows the notations of the current image in an editor and stores the user's changes in the
 * document. Application messages choose the document and request a reload, which waits for
 * showEvent while the pane is hidden. Reload combines the briefcase's selected notations with the
 * document's own and records in m_loaded which thermogram and frame they belong to. StoreEdits
 * writes back only while that image is still the current one, so edits must be stored before the
 * image changes or the editor is refilled.
 */
#include "panes/NotationsWindow.h"

#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/MainFrameDocking.h"
#include "document/ThermoDoc.h"
#include "platform/framework/TextTranslation.h"
#include "platform/ostrel/DockingPaneManager.h"

#include <QMenu>

namespace tessaro {

namespace {

// The variable exists for its initializer, which registers the pane's maker during static
// initialization. The frame is also passed as the Qt parent and so owns the window.
[[maybe_unused]] const bool g_registered =
    MainFrameDocking::AddPaneWindowMaker(MainFrameDocking::paneNotations, [](CMainFrame& frame) -> QWidget* {
        return new NotationsWindow(&frame, &frame);
    });

} // namespace

NotationsWindow::NotationsWindow(CMainFrame* frame, QWidget* parent)
    : CLegacyNotationsEditor(parent), AppMessageSubscriber(AppMessageList::Normal), m_frame(frame)
{
    setObjectName(QStringLiteral("NotationsWindow"));
    setMinimumWidth(180);
    setWindowTitle(TextTranslation::Translate(QStringLiteral("WD0227_Notations")));
    EnablePreviewMode(true);
    // The pane can be created when a document is already open, so it takes the current one instead
    // of waiting for the next ContentLoaded.
    m_document = GetThermoDocInstance();
    RefreshIfVisible();
    SetEnabled(1);
}

NotationsWindow::~NotationsWindow()
{
    // The briefcase would otherwise keep a sink that no longer exists.
    if (m_briefcase)
        m_briefcase->RemoveSink(*this);
}

ThermoDoc* NotationsWindow::GetDocument() const
{
    return m_document;
}

NotationsWindow::ImageIdentity NotationsWindow::CurrentIdentity() const
{
    // The default identity stands for no image; Reload and StoreEdits both compare against it.
    if (!m_document || !m_document->GetThermo())
        return ImageIdentity();
    return ImageIdentity{m_document->GetThermo(), m_document->GetCurrentFrame()};
}

void NotationsWindow::ListenTo(NotationsBriefcase* briefcase)
{
    if (m_briefcase)
        m_briefcase->RemoveSink(*this);
    m_briefcase = briefcase;
    if (briefcase)
        briefcase->AddSink(*this);
}

void NotationsWindow::RefreshIfVisible()
{
    // The flag is set even when the pane is visible, since Reload clears it; when hidden, it stays
    // set for showEvent.
    m_reloadPending = true;
    if (isVisible())
        Reload();
}

void NotationsWindow::Reload()
{
    m_reloadPending = false;
    if (!m_document && m_loaded == ImageIdentity())
        return;
    NotationsBriefcase* briefcase = CMainFrame::GetNotationsBriefcase();
    // The window stops listening while the editor is refilled, so a briefcase change cannot start
    // another reload in the middle of this one.
    ListenTo(nullptr);
    if (!briefcase)
        m_document = nullptr;
    if (m_document && briefcase) {
        m_loaded = CurrentIdentity();
        const CString source = m_document->GetImageSourceName();
        const CLegacyNotations inherited = *briefcase->GetSelectedNotations(source.toQString());
        const CLegacyNotations edited = m_document->GetLegacyNotations();
        Load(inherited, edited, true);
        ListenTo(briefcase);
    } else {
        m_loaded = ImageIdentity();
        LoadEmpty();
    }
}

void NotationsWindow::StoreEdits()
{
    // If the editor was loaded for frame 3 and the document is now at frame 4, nothing is written,
    // which keeps the notations of one frame out of another.
    if (!m_document || m_loaded == ImageIdentity() || !(CurrentIdentity() == m_loaded))
        return;
    CLegacyNotations& edited = GetEdited();
    if (!edited.IsChanged())
        return;
    // The document receives only what differs from the inherited notations. The subtraction works
    // on a copy, so the editor goes on showing the full set.
    auto difference = std::make_unique<CLegacyNotations>(edited);
    difference->SetReadOnly(false);
    difference->Subtract(GetInherited());
    difference->ClearChanged();
    m_document->SetLegacyNotations(std::move(difference), false);
    m_document->SetModifiedFlag(true);
    // Without this, every idle tick would store the same edits again and mark the document as
    // modified.
    edited.ClearChanged();
}

void NotationsWindow::UpdatePaneVisibility()
{
    if (!m_frame)
        return;
    DockingPaneManager& panes = m_frame->GetDocking().GetPaneManager();
    const ImageWorkflow* workflow = m_document ? m_document->GetWorkflow() : nullptr;
    // Any other workflow, a document without one, and no document at all close the pane.
    if (workflow && workflow->GetKind() == WorkflowKindSingleFrame)
        panes.ShowPane(MainFrameDocking::paneNotations, false);
    else
        panes.ClosePane(MainFrameDocking::paneNotations);
}

void NotationsWindow::OnNotationsSet()
{
    NotationsBriefcase* briefcase = CMainFrame::GetNotationsBriefcase();
    if (m_document && briefcase)
        briefcase->ShowActiveNotationsDialog(m_document->GetImageSourceName().toQString(), this);
}

void NotationsWindow::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::WorkflowChanged:
        UpdatePaneVisibility();
        break;
    case AppMsg::NewCurrentPicture:
        RefreshIfVisible();
        break;
    // FrameLeaving has to arrive while the loaded frame is still current, or StoreEdits skips the
    // edits. Idle ticks store what is changed while the user stays on a frame.
    case AppMsg::FrameLeaving:
    case AppMsg::IdleTick:
        StoreEdits();
        break;
    case AppMsg::ContentLoaded:
        if (auto* document = dynamic_cast<ThermoDoc*>(message.sender))
            m_document = document;
        // The reload is requested before the pane may be shown, so a pane that was hidden finds
        // the pending flag in showEvent and loads the new content.
        RefreshIfVisible();
        UpdatePaneVisibility();
        break;
    case AppMsg::ContentReset:
        m_document = nullptr;
        // This reload does not wait for visibility, so even a hidden editor drops the old content
        // at once.
        Reload();
        break;
    default:
        break;
    }
}

void NotationsWindow::OnBriefcaseChanged()
{
    if (!IsEnabled())
        return;
    // The edits are stored first because the reload replaces them, and because they must be
    // subtracted from the inherited set they were made on.
    StoreEdits();
    RefreshIfVisible();
}

void NotationsWindow::CustomizeContextMenu(QMenu& menu)
{
    const QList<QAction*> actions = menu.actions();
    // The first action of the inherited menu gives way to the command inserted below. The menu is
    // the new action's parent and deletes it.
    if (!actions.isEmpty())
        menu.removeAction(actions.first());
    auto* set =
        new QAction(TextTranslation::Translate(QStringLiteral("**(TA002410_Notations Set) ...")), &menu);
    set->setData(ID_NOTATIONS_PANE_SET);
    connect(set, &QAction::triggered, this, &NotationsWindow::OnNotationsSet);
    menu.insertAction(menu.actions().isEmpty() ? nullptr : menu.actions().first(), set);
}

void NotationsWindow::showEvent(QShowEvent* event)
{
    CLegacyNotationsEditor::showEvent(event);
    // Catches up on a reload requested while the pane was hidden; showing it again without such a
    // request keeps the editor's content.
    if (m_reloadPending)
        Reload();
}

} // namespace tessaro
