#pragma once
// PythonAutomationSetupDialog: the "Python Script" page of the automation setup dialog. It edits
// the project's start and exit scripts (PythonAutomationConfig, section "PythonAutomation") in
// two code editors with the system's fixed-pitch font, where Tab (neither Shift nor Alt held)
// inserts four blanks, above a hint that says what the scripts are for. The start script's editor
// takes the room the page gains; the exit script's editor and the hint keep their heights at the
// bottom.
//
// Start hands the editors' scripts to the Python controller. The dialog's own start step has
// normally taken the interpreter already, with the same scripts (the page is saved before the
// start): the controller is then left running as it is.
//
// Controls by object name (the dialog's control ids): "6001" and "601" the labels, "824" the
// start script, "825" the exit script, "265" the hint.
//
// RegisterPythonAutomationSetupPage makes the page part of every setup dialog. User-interface
// thread only.
#include "automation/ProcessControlSetupPage.h"
#include "devices/PythonAutomationConfig.h"
#include "platform/dravune/RefCount.h"

class QLabel;

namespace tessaro {

class ProcessControlMode;
class PythonCodeEdit;
class PythonController;
class SettingsProfile;

class PythonAutomationSetupDialog final : public ProcessControlSetupPage
{
public:
    // The hint below the editors.
    static const char* const HelpText;

    // `section` null: the current project's section "PythonAutomation". `controller` and `mode`
    // outlive the page.
    PythonAutomationSetupDialog(ProcessControlSetupDialog* dialog, PythonController& controller,
                                ProcessControlMode& mode, CRefcountPtr<SettingsProfile> section = nullptr);

    CString GetTitle(bool forList) const override;
    void Start(ProcessControlSession& session) override;
    bool IsModified() const override { return m_modified; }
    bool Save() override;
    void UpdateDpi() override;

    // The scripts of the editors.
    PythonAutomationConfig CurrentConfig() const;
    PythonCodeEdit* GetStartScriptEdit() const { return m_startScript; }
    PythonCodeEdit* GetExitScriptEdit() const { return m_exitScript; }

private:
    void ApplyFonts();

    PythonController& m_controller;
    ProcessControlMode& m_mode;
    CRefcountPtr<SettingsProfile> m_section;
    PythonCodeEdit* m_startScript = nullptr;
    PythonCodeEdit* m_exitScript = nullptr;
    QLabel* m_hint = nullptr;
    bool m_modified = false;
};

void RegisterPythonAutomationSetupPage();

} // namespace tessaro
