#pragma once
// ActuatorSetupDialog: the page of the automation setup dialog on which the user edits the rules of
// one output set: a grid with one row per rule (the set's columns), Add, Edit, Delete, Up and Down,
// and a combo box for the set's general update condition. The derived pages give the set, the port
// kind, the title and the start (AnalogActuatorSetupDialog: "Measurement Outputs").
//
// - The set is read from its project section when the page is made; a set that cannot be read is
//   reported once and the page goes on with an empty set. Save writes it back (a failure shows
//   this page, reports the error and answers false).
// - Add and Edit build the rule's properties (with the setup dialog's DAQ share; without one they
//   do nothing) and open the property dialog; OK appends or replaces the rule, Cancel changes
//   nothing. Delete asks first. Up and Down swap with the neighbour.
// - The output column marks ports used by the other pages of the same kind (" (in use)"), refreshed
//   whenever the page is shown; CollectUsedOutputs reports the page's ports of its kind.
// - The page follows the session's conditions: a deleted condition that the general update
//   condition names resets it to the constant-true condition and removes the rules that use it; a
//   renamed one is renamed in the general update condition and in the rules (their personal update
//   conditions included); the usage query names the general update condition ("Update outputs
//   condition") and each kind of rule that uses the condition.
//
// What the page asks of the program (the property dialog, questions and error boxes, the current
// document) comes in its Environment, so tests answer them. User-interface thread only.
#include "automation/ProcessControlSetupPage.h"
#include "devices/Actuator.h"
#include "platform/dravune/RefCount.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/zentaro/ActionFunctionSurrounding.h"

#include <functional>
#include <memory>

class QComboBox;
class QPushButton;

namespace tessaro {

class ActuatorProps;
class CalvetroActionSurrounding;
class CEntryGrid;
class ProcessControlSession;
class ThermoDoc;

class ActuatorSetupDialog : public ProcessControlSetupPage, public ActionFunctionSurroundingEventSink
{
public:
    struct Environment
    {
        // The project section of the set (null: the current project's).
        CRefcountPtr<SettingsProfile> section;
        // Shows the property dialog for the rule; the new rule, or null when cancelled.
        std::function<ActuatorPtr(QWidget* parent, const ActuatorPtr& actuator,
                                  std::shared_ptr<ActuatorProps> props,
                                  ActionFunctionSurrounding* surrounding)>
            editActuator;
        // A Yes/No question; true on Yes.
        std::function<bool(QWidget* parent, const CString& question)> confirm;
        std::function<void(const CString& text)> showError;
        // The current thermal image document (null: none).
        std::function<ThermoDoc*()> document;
    };
    // The program's: ActuatorPropsDialog, message boxes, the current document, the current
    // project's section.
    static Environment ProgramEnvironment();

    ActuatorSetupDialog(ProcessControlSetupDialog& dialog, int portKind, ActuatorSetPtr set,
                        Environment environment);
    ~ActuatorSetupDialog() override;

    void OnPageShown() override;
    bool IsModified() const override { return m_modified; }
    bool Save() override;
    void CollectUsedOutputs(int kind, std::map<CString, int>& used) const override;
    void UpdateDpi() override;

    const ActuatorSetPtr& GetSet() const { return m_set; }
    int GetPortKind() const { return m_portKind; }
    CEntryGrid* GetGrid() const { return m_grid; }
    QComboBox* GetConditionBox() const { return m_conditions; }

    // The page's commands.
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    void OnConditionSelected(int index);

    // ActionFunctionSurroundingEventSink
    void OnQueryFunctionUsers(ActionFunctionSurrounding* surrounding,
                              ActionFunctionUsersRequest& request) override;
    void OnFunctionChanged(ActionFunctionSurrounding* surrounding, ActionFunction* function) override;
    void OnFunctionDeleted(ActionFunctionSurrounding* surrounding, const CString& name) override;
    void OnFunctionRenamed(ActionFunctionSurrounding* surrounding,
                           const std::pair<CString, CString>& oldAndNewName) override;
    void OnFunctionListChanged(ActionFunctionSurrounding* surrounding) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls(const CString& addLabel, const CString& conditionLabel, const CString& addButton);
    // The used outputs of the other pages of this page's kind.
    UsedOutputs OtherPagesOutputs() const;
    void FillRows(int first);
    void RefreshRow(int row, const UsedOutputs& used);
    void FillConditionBox();
    void UpdateButtons();
    void UpdateRowHeight();
    int SelectedRow() const;
    // Runs the property dialog for the rule (see above); null when nothing was made.
    ActuatorPtr EditActuator(const ActuatorPtr& actuator, int editedRow);
    void Move(int offset);
    void SetModified() { m_modified = true; }

    int m_portKind;
    ActuatorSetPtr m_set;
    Environment m_env;
    CRefcountPtr<ProcessControlSession> m_session;
    bool m_modified = false;
    bool m_filling = false;
    CEntryGrid* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QComboBox* m_conditions = nullptr;

protected:
    // Derived pages finish construction by calling this with their labels and the add button's
    // text (keyed texts).
    void Initialise(const CString& addLabel, const CString& conditionLabel,
                    const CString& addButton = "D0018_Add");
};

} // namespace tessaro
