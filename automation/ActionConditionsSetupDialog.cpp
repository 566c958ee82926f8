/*
 * Ties one project section, one session and one editor together. The constructor fills the
 * session's condition set from the section, the editor then works on that same set object, and
 * Save hands it to the write function, so edits are in the session at once but reach the section
 * only through Save. The page keeps no modified state of its own and relies on the editor's flag.
 */
#include "automation/ActionConditionsSetupDialog.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ConditionSetStorage.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QVBoxLayout>

#include <utility>

namespace tessaro {

ActionConditionsSetupDialog::Environment
ActionConditionsSetupDialog::ProgramEnvironment(ProcessControlMode& mode)
{
    Environment environment;
    environment.mode = &mode;
    // Looked up once here, so the page reads and writes the section of the project that is current
    // at this call.
    environment.section = Project::Instance().GetSection(ConditionSetSection);
    environment.showError = [](const CString& text) { PEMessageBox(text, PE_MB_ICONERROR); };
    environment.write = &WriteConditionSet;
    environment.editor = ActionConditionsEditor::ProgramEnvironment();
    return environment;
}

// The mode is dereferenced before the body runs, so it must be set. The section and the write
// function are moved out of the environment here; the body may use only what is left of it, the
// error box and the editor's part.
ActionConditionsSetupDialog::ActionConditionsSetupDialog(ProcessControlSetupDialog& dialog,
                                                         Environment environment)
    : ProcessControlSetupPage(&dialog), m_mode(*environment.mode), m_section(std::move(environment.section)),
      m_session(dialog.GetSession()), m_write(std::move(environment.write))
{
    const CWaitCursor wait;
    setObjectName(QStringLiteral("ActionConditionsSetupDialog"));
    const ActionConditionFactory& factory = RealtimeFactory::Instance().GetActionConditionFactory();
    try {
        // Must come before the editor is created, which is given the set as this call leaves it.
        // Exceptions other than CException leave the constructor.
        ReadConditionSet(*m_section, *m_session->GetConditionSet(), factory);
    } catch (const CException& error) {
        // The page opens with what the set holds; nothing is written until the user saves.
        environment.showError(error.GetErrorMessage());
    }
    m_editor = new ActionConditionsEditor(m_mode, factory, m_session->GetSurrounding(),
                                          CRefcountPtr<ActionConditionSet>(m_session->GetConditionSet()),
                                          true, std::move(environment.editor), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
}

ActionConditionsSetupDialog::~ActionConditionsSetupDialog() = default;

CString ActionConditionsSetupDialog::GetTitle(bool) const
{
    return TranslateText("RT017", "Conditions");
}

void ActionConditionsSetupDialog::Start(ProcessControlSession& session)
{
    m_mode.GetConditionMonitor().Start(false, session);
}

bool ActionConditionsSetupDialog::IsModified() const
{
    return m_editor && m_editor->IsModified();
}

bool ActionConditionsSetupDialog::Save()
{
    if (!m_write(*m_session->GetConditionSet(), *m_section))
        return false;
    if (m_editor)
        m_editor->SetModified(false);
    return true;
}

} // namespace tessaro
