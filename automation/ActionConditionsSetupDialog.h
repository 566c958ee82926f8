#pragma once
// ActionConditionsSetupDialog: the "Conditions" page of the automation setup dialog. It reads the
// project's conditions (section "Conditions") into the setup dialog's session and hosts the
// conditions editor (ActionConditionsEditor) over them, stretched over the whole page.
//
// Conditions that cannot be read are reported in an error box; the page then opens with what was
// read (the set as the reading left it) and writes nothing until the user saves. Save writes the
// whole set and clears the editor's modified mark; a failing write keeps the page modified.
// Start starts the condition monitor with the session, without waiting for devices; its failure
// reaches the setup dialog as an exception.
//
// User-interface thread only.
#include "automation/ActionConditionsEditor.h"
#include "automation/ProcessControlSetupPage.h"
#include "platform/dravune/RefCount.h"

#include <functional>

namespace tessaro {

class ActionConditionSet;
class ProcessControlMode;
class ProcessControlSession;
class SettingsProfile;

class ActionConditionsSetupDialog final : public ProcessControlSetupPage
{
public:
    // What the page reads, writes and starts.
    struct Environment
    {
        ProcessControlMode* mode = nullptr;    // lends the devices, runs the monitor; not null
        CRefcountPtr<SettingsProfile> section; // the project's "Conditions"; not null
        // Shows an error text (reading failed).
        std::function<void(const CString& text)> showError;
        // Writes the set into the section (WriteConditionSet: shows its own error, false then).
        std::function<bool(const ActionConditionSet& set, SettingsProfile& section)> write;
        // The editor's questions and dialogs.
        ActionConditionsEditor::Environment editor;
    };
    // The program's: the current project's section, error boxes and the engine's dialogs.
    static Environment ProgramEnvironment(ProcessControlMode& mode);

    // Reads the conditions into `dialog`'s session and creates the editor.
    explicit ActionConditionsSetupDialog(ProcessControlSetupDialog& dialog, Environment environment);
    ~ActionConditionsSetupDialog() override;

    CString GetTitle(bool forList) const override;
    // Starts the condition monitor with the session (no waits); throws when it cannot.
    void Start(ProcessControlSession& session) override;
    // True when the editor holds changes.
    bool IsModified() const override;
    // Writes the set; on success the editor's modified mark is cleared.
    bool Save() override;

    ActionConditionsEditor* GetEditor() const { return m_editor; }

private:
    ProcessControlMode& m_mode;
    CRefcountPtr<SettingsProfile> m_section;
    CRefcountPtr<ProcessControlSession> m_session;
    std::function<bool(const ActionConditionSet& set, SettingsProfile& section)> m_write;
    ActionConditionsEditor* m_editor = nullptr; // a child of the page
};

} // namespace tessaro
