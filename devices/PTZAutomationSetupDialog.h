#pragma once
// PTZAutomationSetupDialog: the "P&T Control" page of the automation setup dialog. It edits the
// project's pan-tilt patrol configuration (PTZAutomationConfig, the object "Config" of the section
// "PTZAutomation"): the condition under which the patrol runs and the hold time of each preset (1
// to 86400 s). On the dialog's start it starts the pan-tilt automation with the page's
// configuration (without waiting for the device).
//
// The condition list offers the constant-false condition first (shown as "(never)": no patrol),
// then the session's lasting, visible conditions except the pan-tilt position conditions: a
// patrol that ran only while the head stood at a preset would stop itself with its first move.
// The page follows the session's conditions: a deleted condition that is selected gives way to
// the constant-false condition, a renamed one is selected under its new name (both mark the page
// modified), other changes refill the list keeping the selection, and the usage query names the
// selected condition ("Patrol mode condition").
//
// Controls by object name (the dialog's control ids): "6001" the group, "725" the condition
// label, "724" the condition list, "817" the hold time (with its up-down arrows).
//
// RegisterPTZAutomationSetupPage makes the page part of every setup dialog while pan-tilt control
// is available (IsPTZControlAvailable). User-interface thread only.
#include "automation/ProcessControlSetupPage.h"
#include "devices/PTZAutomationConfig.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionFunctionSurrounding.h"

class QComboBox;
class QSpinBox;

namespace tessaro {

class PTZAutomationController;
class ProcessControlSession;
class SettingsProfile;

class PTZAutomationSetupDialog final : public ProcessControlSetupPage,
                                       public ActionFunctionSurroundingEventSink
{
public:
    // `section` null: the current project's section "PTZAutomation". `controller` outlives the page.
    PTZAutomationSetupDialog(ProcessControlSetupDialog& dialog, PTZAutomationController& controller,
                             CRefcountPtr<SettingsProfile> section = nullptr);
    ~PTZAutomationSetupDialog() override;

    CString GetTitle(bool forList) const override;
    void Start(ProcessControlSession& session) override;
    bool IsModified() const override { return m_modified; }
    bool Save() override;

    // The configuration the controls stand for.
    PTZAutomationConfig ReadPage() const;
    // Refills the condition list selecting `name` (empty: the present selection).
    void FillConditionList(const CString& name);
    QComboBox* GetConditionList() const { return m_conditions; }
    QSpinBox* GetHoldTime() const { return m_holdTime; }

    // ActionFunctionSurroundingEventSink
    void OnQueryFunctionUsers(ActionFunctionSurrounding* surrounding,
                              ActionFunctionUsersRequest& request) override;
    void OnFunctionChanged(ActionFunctionSurrounding* surrounding, ActionFunction* function) override;
    void OnFunctionDeleted(ActionFunctionSurrounding* surrounding, const CString& name) override;
    void OnFunctionRenamed(ActionFunctionSurrounding* surrounding,
                           const std::pair<CString, CString>& oldAndNewName) override;
    void OnFunctionListChanged(ActionFunctionSurrounding* surrounding) override;

private:
    void CreateControls();
    // The name of the selected condition (empty: none).
    CString GetSelectedCondition() const;

    PTZAutomationController& m_controller;
    CRefcountPtr<SettingsProfile> m_section;
    CRefcountPtr<ProcessControlSession> m_session;
    QComboBox* m_conditions = nullptr;
    QSpinBox* m_holdTime = nullptr;
    bool m_modified = false;
    bool m_filling = false;
};

void RegisterPTZAutomationSetupPage();

} // namespace tessaro
