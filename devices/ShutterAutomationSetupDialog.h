#pragma once
// ShutterAutomationSetupDialog: the "Shutter Control" page of the automation setup dialog. It
// edits the project's camera-shutter settings (section "Shutter", CameraShutterConditions): one
// rollout pane (ShutterAutomationSetupPage) per imager of the live camera, titled with the
// imager's name, then one pane per stored entry whose imager is not connected now, titled
// "<name> (not present)". Stored entries are matched to imagers as the controller matches them
// (index and name, else name). On the setup dialog's start it starts the camera-shutter controller
// with the panes' entries (an empty list too).
//
// The panes follow the camera while the page is open: each live source attached or detached
// posts one rebuild (an atomic pending flag coalesces a burst into one), which collects the
// panes' current entries and builds the panes again from them, so no edit is lost. The page
// keeps its modified state across rebuilds (IsModified is true when a pane was modified before
// a rebuild or is modified now) and Save clears it.
//
// It answers the session's questions: a condition used by an enabled option is reported as
// "Camera shutter control condition"; changed, deleted and renamed conditions refresh the panes.
//
// Controls by object name: "472" the description, "753" the hidden placeholder, "Rollout753" the
// pane container. RegisterShutterAutomationSetupPage makes the page part of every setup dialog
// (list and start place "Shutter"). User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "automation/ProcessControlSetupPage.h"
#include "devices/CameraShutterConditions.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionFunctionSurrounding.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace tessaro {

class CameraShutterController;
class CRolloutContainer;
class ProcessControlSession;
class SettingsProfile;
class ShutterAutomationSetupPage;
class ThermoDoc;

class ShutterAutomationSetupDialog final : public ProcessControlSetupPage,
                                           public AppMessageSubscriber,
                                           public ActionFunctionSurroundingEventSink
{
public:
    // What the page needs of the program; empty members take the program's.
    struct Environment
    {
        // The "Shutter" section (null: the current project's).
        CRefcountPtr<SettingsProfile> section;
        // The live document whose camera the panes show (empty: GetThermoDocInstance).
        std::function<ThermoDoc*()> liveDocument;
    };

    // `controller` outlives the page.
    ShutterAutomationSetupDialog(ProcessControlSetupDialog& dialog, CameraShutterController& controller,
                                 Environment environment = {});
    ~ShutterAutomationSetupDialog() override;

    CString GetTitle(bool forList) const override;
    void Start(ProcessControlSession& session) override;
    bool IsModified() const override;
    bool Save() override;

    // The entries of the panes in order (panes without shutter control give none).
    void CollectShutterConditions(CameraShutterConditionsList& list) const;
    // Builds the panes again from the live camera and the list (see above).
    void BuildPanes(const CameraShutterConditionsList& list);
    // The rebuild a live-source message posts (runs when it is its turn; public for tests).
    void RebuildPanes();

    const std::vector<ShutterAutomationSetupPage*>& GetPanes() const { return m_panes; }
    CRolloutContainer* GetRollout() const { return m_rollout; }

    void OnAppMessage(const AppMessage& message) override;
    // ActionFunctionSurroundingEventSink
    void OnQueryFunctionUsers(ActionFunctionSurrounding* surrounding,
                              ActionFunctionUsersRequest& request) override;
    void OnFunctionChanged(ActionFunctionSurrounding* surrounding, ActionFunction* function) override;
    void OnFunctionDeleted(ActionFunctionSurrounding* surrounding, const CString& name) override;
    void OnFunctionRenamed(ActionFunctionSurrounding* surrounding,
                           const std::pair<CString, CString>& oldAndNewName) override;
    void OnFunctionListChanged(ActionFunctionSurrounding* surrounding) override;

private:
    void AddImagerPane(const ShutterImagerKey& key, bool supported, bool connected,
                       CameraShutterConditionsList& remaining);
    void RefreshPanesFromControls();

    CameraShutterController& m_controller;
    Environment m_env;
    CRefcountPtr<ProcessControlSession> m_session;
    CRolloutContainer* m_rollout = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_placeholder = nullptr;
    int m_paneCount = 0;
    std::vector<ShutterAutomationSetupPage*> m_panes; // owned by the rollout container
    bool m_modifiedBeforeRebuild = false;
    std::atomic<bool> m_rebuildPending{false};
};

void RegisterShutterAutomationSetupPage();

} // namespace tessaro
