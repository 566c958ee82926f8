#pragma once
// ActionConditionCombinationDialog: the edit dialog of a combination ("combo"): the operator (AND,
// OR, NOT) and the names of the conditions it reads, one a line (blank lines are skipped). The
// dialog knows only the condition, not its set: it checks each name's syntax and that the
// combination does not read itself; the set refuses unknown names and longer loops when the
// combination is added to it.
#include "platform/zentaro/ActionConditionDialog.h"

class QComboBox;

namespace tessaro {

class ActionConditionCombination;
class NoAccelEdit;

class ActionConditionCombinationDialog final : public ActionConditionDialog
{
public:
    ActionConditionCombinationDialog(ActionConditionCombination& condition, bool edit, QWidget* parent);

    // The controls, by object name: "operator" (item data the enumeration's value), "operands".
    QComboBox* OperatorBox() const { return m_operator; }
    NoAccelEdit* OperandsEdit() const { return m_operands; }

protected:
    void Apply(const CString& name) override;

private:
    ActionConditionCombination& m_condition;
    QComboBox* m_operator;
    NoAccelEdit* m_operands;
};

} // namespace tessaro
