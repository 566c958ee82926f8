/*
 * Shows one pane of shutter settings per imager and passes their entries to storage or to the
 * shutter controller. Stored entries are read once, in the constructor; after that the panes hold
 * the current settings, and Start, Save, rebuilds and the query for condition users all collect
 * from them. A change of live source posts a rebuild, which gathers the entries, drops the panes
 * and builds new ones for the imagers found now. The page also listens to the session's
 * conditions, so that panes follow changes, deletions and renames.
 */
#include "devices/ShutterAutomationSetupDialog.h"

#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/AppMessageTypes.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/CameraShutterController.h"
#include "devices/DeviceAutomationModules.h"
#include "devices/ShutterAutomationSetupPage.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/ostrel/CRolloutContainer.h"
#include "platform/ostrel/ControlStylers.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/ThermoImageSource.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace tessaro {

namespace {

// Names the hidden placeholder and is also the id the rollout container is created with.
constexpr int kControlsId = 753;
// Pane styles: shown and expanded, the panes of connected and of absent imagers alike.
constexpr unsigned kConnectedPaneStyle = CRolloutContainer::PaneVisible | CRolloutContainer::PaneExpanded;
constexpr unsigned kAbsentPaneStyle = CRolloutContainer::PaneVisible | CRolloutContainer::PaneExpanded;

} // namespace

// Missing environment members are filled in first, because loading the entries and building the
// panes below use both of them.
ShutterAutomationSetupDialog::ShutterAutomationSetupDialog(ProcessControlSetupDialog& dialog,
                                                           CameraShutterController& controller,
                                                           Environment environment)
    : ProcessControlSetupPage(&dialog), AppMessageSubscriber(AppMessageList::Normal),
      m_controller(controller), m_env(std::move(environment)), m_session(dialog.GetSession())
{
    setObjectName(QStringLiteral("ShutterAutomationSetupDialog"));
    if (!m_env.section)
        m_env.section = Project::Instance().GetSection(CameraShutterConditions::SectionName);
    // Kept as a function and called on every build, so a rebuild sees the document that is live at
    // that moment.
    if (!m_env.liveDocument)
        m_env.liveDocument = [] { return GetThermoDocInstance(); };

    auto* layout = new QVBoxLayout(this);
    m_description = new QLabel(
        TranslateText(
            "TA002189",
            "Camera needs to close the shutter periodically to do the non-uniformity correction (NUC). "
            "It is possible to control the time when automatic NUC is allowed to run. NUC can also be "
            "initiated explicitly with a trigger condition.")
            .toQString(),
        this);
    m_description->setObjectName(QStringLiteral("472"));
    m_description->setWordWrap(true);
    layout->addWidget(m_description);
    m_placeholder = new QLabel(QStringLiteral("Controls"), this);
    m_placeholder->setObjectName(QString::number(kControlsId));
    m_placeholder->hide();
    layout->addWidget(m_placeholder);
    m_rollout = new CRolloutContainer(CRolloutContainer::FlagScroll);
    m_rollout->CreateEx(this, kControlsId);
    m_rollout->SetStyler(CRefcountPtr<IRolloutStyler>(new RolloutStylerInDialog(15, 4)));
    layout->addWidget(m_rollout, 1);

    CameraShutterConditionsList list;
    LoadShutterConditions(m_env.section.Get(), list);
    BuildPanes(list);
    // The page registers itself as a sink by reference, so the destructor has to remove it again.
    // m_session holds a counted reference, which keeps the session alive until then.
    if (m_session)
        m_session->GetSurrounding().AddSink(*this);
    SetEnabled(1);
}

ShutterAutomationSetupDialog::~ShutterAutomationSetupDialog()
{
    if (m_session)
        m_session->GetSurrounding().RemoveSink(*this);
}

CString ShutterAutomationSetupDialog::GetTitle(bool) const
{
    return TranslateText("TA002186", "Shutter Control");
}

// Uses the panes' entries as they stand, whether or not they have been saved.
void ShutterAutomationSetupDialog::Start(ProcessControlSession&)
{
    CameraShutterConditionsList list;
    CollectShutterConditions(list);
    m_controller.Start(list);
}

// Needs both sources: new panes start unmodified after a rebuild, so an earlier edit survives only
// in m_modifiedBeforeRebuild.
bool ShutterAutomationSetupDialog::IsModified() const
{
    if (m_modifiedBeforeRebuild)
        return true;
    for (const ShutterAutomationSetupPage* pane : m_panes)
        if (pane->IsModified())
            return true;
    return false;
}

// The modified marks are cleared after the write, in both places IsModified looks: the page's own
// flag and each pane.
bool ShutterAutomationSetupDialog::Save()
{
    CameraShutterConditionsList list;
    CollectShutterConditions(list);
    if (m_env.section)
        SaveShutterConditions(*m_env.section, list);
    m_modifiedBeforeRebuild = false;
    for (ShutterAutomationSetupPage* pane : m_panes)
        pane->SetModified(false);
    return true;
}

// Replaces the list's content. Panes whose GetConditions returns false are left out, so the list
// can be shorter than m_panes and its positions needn't match pane positions.
void ShutterAutomationSetupDialog::CollectShutterConditions(CameraShutterConditionsList& list) const
{
    list.clear();
    for (const ShutterAutomationSetupPage* pane : m_panes) {
        CameraShutterConditions entry;
        if (pane->GetConditions(entry))
            list.push_back(entry);
    }
}

// Live imagers pick their entries first, and what is left over gets the "not present" panes. With
// stored entries A and B and only B connected, the result is B followed by "A (not present)".
// Without a live document, supply or image source, every stored entry ends up as not present.
void ShutterAutomationSetupDialog::BuildPanes(const CameraShutterConditionsList& list)
{
    // A rebuild starts every pane unmodified: what was modified before stays so for the page.
    m_modifiedBeforeRebuild = IsModified();
    // IsModified has to run before this, as it asks the old panes. m_panes holds plain pointers to
    // panes owned by the container, so it is emptied together with it.
    m_rollout->RemoveAllPanes();
    m_panes.clear();
    // A working copy: AddImagerPane erases each entry it uses, which keeps one entry from
    // appearing in two panes.
    CameraShutterConditionsList remaining = list;
    const ThermoDoc* document = m_env.liveDocument();
    RealtimeSupply* supply = document ? GetRealtimeSupply(*document) : nullptr;
    if (ThermoImageSource* source = supply ? supply->GetImageSource() : nullptr)
        ForEachImager(*source, [&](const ShutterImagerKey& key, ThermoCameraControl* control) {
            // A connected imager without a camera control still gets a pane, marked as
            // unsupported.
            AddImagerPane(key, control != nullptr, true, remaining);
        });
    // What is left belongs to imagers that are not connected now; the loop takes its own entry.
    while (!remaining.empty()) {
        const ShutterImagerKey key{remaining.front().imagerIndex, remaining.front().imagerName};
        // The key comes from the front entry itself, so the lookup finds a match and erases it.
        // The loop ends only because each pass shortens the list. An absent imager is passed as
        // supported, as there is no control to ask.
        AddImagerPane(key, true, false, remaining);
    }
}

// Takes the matching entry out of the remaining list, or starts from a default one when the imager
// has no stored settings.
void ShutterAutomationSetupDialog::AddImagerPane(const ShutterImagerKey& key, bool supported, bool connected,
                                                 CameraShutterConditionsList& remaining)
{
    CameraShutterConditions entry;
    if (const int found = FindShutterConditions(remaining, key); found >= 0) {
        entry = remaining[std::size_t(found)];
        remaining.erase(remaining.begin() + found);
    }
    // A match can rest on the name alone, so the entry takes over the imager's present index. An
    // entry stored with index 0 whose imager is now found at index 1 is collected, and later
    // saved, with index 1.
    entry.imagerIndex = key.index;
    entry.imagerName = key.name;
    QString title = key.name.toQString();
    if (!connected)
        title +=
            QStringLiteral(" (") + TranslateText("TA002187", "not present").toQString() + QStringLiteral(")");
    auto* pane = new ShutterAutomationSetupPage(
        key, supported, entry, m_session ? m_session->GetConditionSet() : nullptr, m_rollout);
    // Pane ids go on counting across rebuilds because m_paneCount isn't reset: two panes get 1 and
    // 2, and after a rebuild 3 and 4. A refused pane doesn't advance the count, so the next one
    // tries the same id.
    if (m_rollout->AddPane(m_paneCount + 1, pane, title,
                           connected ? kConnectedPaneStyle : kAbsentPaneStyle)) {
        ++m_paneCount;
        m_panes.push_back(pane);
    } else {
        // A refused pane isn't recorded in m_panes, so it is deleted here.
        delete pane;
    }
}

void ShutterAutomationSetupDialog::RebuildPanes()
{
    // Cleared before the work starts, so a source change that arrives during the rebuild can post
    // another one.
    m_rebuildPending = false;
    CameraShutterConditionsList list;
    // Must come before BuildPanes, which removes the panes that hold the edits.
    CollectShutterConditions(list);
    BuildPanes(list);
}

void ShutterAutomationSetupDialog::OnAppMessage(const AppMessage& message)
{
    if (message.type != AppMsg::LiveSourceAttached && message.type != AppMsg::LiveSourceDetaching)
        return;
    // exchange returns the previous value: the first message of a burst gets false and posts, and
    // the following ones get true and return until RebuildPanes clears the flag.
    if (m_rebuildPending.exchange(true))
        return;
    // If posting fails no rebuild will come to clear the flag, so it is reset here; otherwise all
    // later source messages would be ignored.
    if (!RunLater::Instance()->Post([this] { RebuildPanes(); }, this))
        m_rebuildPending = false;
}

// ---- The session's conditions ---------------------------------------------------------------------

void ShutterAutomationSetupDialog::OnQueryFunctionUsers(ActionFunctionSurrounding*,
                                                        ActionFunctionUsersRequest& request)
{
    // Asks the panes rather than the stored settings, so a condition chosen but not yet saved
    // counts as used. A condition named under a switched-off option doesn't count.
    CameraShutterConditionsList list;
    CollectShutterConditions(list);
    for (const CameraShutterConditions& entry : list) {
        if ((entry.enablePreventCondition && IsSameActionFunction(entry.preventCondition, request.name)) ||
            (entry.enableNUCTrigger && IsSameActionFunction(entry.nucTriggerCondition, request.name))) {
            request.users.push_back(TranslateText("TA002188", "Camera shutter control condition"));
            // One mention is enough: the page adds itself once even when several imagers use the
            // condition.
            return;
        }
    }
}

void ShutterAutomationSetupDialog::RefreshPanesFromControls()
{
    for (ShutterAutomationSetupPage* pane : m_panes)
        pane->RefreshFromControls();
}

void ShutterAutomationSetupDialog::OnFunctionChanged(ActionFunctionSurrounding*, ActionFunction*)
{
    RefreshPanesFromControls();
}

void ShutterAutomationSetupDialog::OnFunctionDeleted(ActionFunctionSurrounding*, const CString&)
{
    RefreshPanesFromControls();
}

// Every pane gets the old and the new name, instead of the plain refresh that the other
// notifications lead to.
void ShutterAutomationSetupDialog::OnFunctionRenamed(ActionFunctionSurrounding*,
                                                     const std::pair<CString, CString>& oldAndNewName)
{
    for (ShutterAutomationSetupPage* pane : m_panes)
        pane->RenameCondition(oldAndNewName.first, oldAndNewName.second);
}

void ShutterAutomationSetupDialog::OnFunctionListChanged(ActionFunctionSurrounding*)
{
    RefreshPanesFromControls();
}

// The maker passes no environment, so pages made this way use the current project's section and
// the program's live document.
void RegisterShutterAutomationSetupPage()
{
    ProcessControlSetupDialog::PageMaker maker;
    maker.startPosition = ProcessControlSetupDialog::StartShutter;
    maker.make = [](ProcessControlSetupDialog& dialog) -> ProcessControlSetupPage* {
        return new ShutterAutomationSetupDialog(dialog, GetProgramCameraShutterController());
    };
    ProcessControlSetupDialog::AddPageMaker(ProcessControlSetupDialog::ListShutter, std::move(maker));
}

} // namespace tessaro
