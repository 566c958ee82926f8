#pragma once
// ActionRoutineDialog: the modal window that adds or edits one action routine. It shows the
// routine's type (chosen from the routine factory for a new routine, fixed for an existing one),
// the trigger-condition chooser (the condition set's visible conditions in set order) and hosts
// the routine's options page (ActionRoutine::CreateOptionsDialog).
//
// OK asks for a chosen trigger condition and the options page's ValidateOptions (which writes the
// entries into the routine); then GetRoutine answers the edited routine. An existing routine is
// edited as a copy made through the factory, so Cancel (or a refused OK) leaves the routine as it
// was; the caller puts the copy in the original's place. The window grows when another options
// page or a refusal needs more height than it has.
#include "platform/zentaro/ActionConstIO.h"
#include "platform/zentaro/ActionRoutine.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace tessaro {

class ActionConditionSet;
class ActionRoutineFactory;

class ActionRoutineDialog : public QDialog
{
public:
    // A new routine of one of the factory's types (the first at the start).
    ActionRoutineDialog(QWidget* parent, const ActionRoutineFactory& factory,
                        const ActionConditionSet& conditions, const ActionConstIO& io);
    // An existing routine, edited as a copy that the factory makes; throws CCustomException when
    // the factory does not make the routine's type. A trigger condition that the set no longer
    // holds leaves the chooser empty until the user picks one.
    ActionRoutineDialog(QWidget* parent, const ActionRoutine& routine, const ActionRoutineFactory& factory,
                        const ActionConditionSet& conditions, const ActionConstIO& io);
    ~ActionRoutineDialog() override;

    // The routine the dialog edits (after OK: the accepted one); null when the factory offers no type.
    CRefcountPtr<ActionRoutine> GetRoutine() const { return m_routine; }

    // The controls, by object name: "routineType", "triggerCondition", "options" (the group box
    // holding the options page, "optionsPage" when the routine has one) and "error" (why OK was
    // refused).
    QComboBox* TypeBox() const { return m_type; }
    QComboBox* TriggerBox() const { return m_trigger; }
    QWidget* OptionsPage() const { return m_page; }
    QLabel* ErrorLabel() const { return m_error; }

    void accept() override;

private:
    ActionRoutineDialog(QWidget* parent, const ActionRoutineFactory& factory,
                        const ActionConditionSet& conditions, const ActionConstIO& io, bool existing);
    // Makes `routine` the edited one: selects its trigger and shows its options page.
    void ShowRoutine(const CRefcountPtr<ActionRoutine>& routine);
    // Makes the window as high as its contents need at its width: an options page or a message
    // shown later may hold wrapped text that the window's size did not allow for.
    void GrowToContents();
    void OnTypeChosen(int index);

    const ActionRoutineFactory& m_factory;
    ActionConstIO m_io;
    CRefcountPtr<ActionRoutine> m_routine;
    QComboBox* m_type;
    QComboBox* m_trigger;
    QGroupBox* m_options;
    QVBoxLayout* m_optionsLayout;
    QWidget* m_page = nullptr;
    QLabel* m_error;
};

} // namespace tessaro
