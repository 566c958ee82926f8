/*
 * Lets the user edit a combination's operator and its operand names in a combo box and a text box.
 * The constructor fills both from the condition and calls FinishSetUp once the rows are in place.
 * Apply turns the text back into names, checks each one and writes the result through
 * SetCombination; until then the condition is untouched.
 */
#include "platform/zentaro/ActionConditionCombinationDialog.h"

#include "platform/dravune/NoAccelEdit.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionCombination.h"

#include <QComboBox>
#include <QFormLayout>
#include <QStringList>

#include <algorithm>

namespace tessaro {

ActionConditionCombinationDialog::ActionConditionCombinationDialog(ActionConditionCombination& condition,
                                                                   bool edit, QWidget* parent)
    : ActionConditionDialog(condition, QStringLiteral("Combination condition"), edit, parent),
      m_condition(condition), m_operator(new QComboBox(this)), m_operands(new NoAccelEdit(this))
{
    setObjectName(QStringLiteral("ActionConditionCombinationDialog"));
    m_operator->setObjectName(QStringLiteral("operator"));
    m_operands->setObjectName(QStringLiteral("operands"));

    using Operator = ActionConditionCombination::Operator;
    m_operator->addItem(QStringLiteral("AND: all of the conditions are true"), int(Operator::And));
    m_operator->addItem(QStringLiteral("OR: one of the conditions is true"), int(Operator::Or));
    m_operator->addItem(QStringLiteral("NOT: the condition is false"), int(Operator::Not));
    // findData gives -1 for a value not in the list; the first entry, AND, is then selected.
    m_operator->setCurrentIndex(std::max(0, m_operator->findData(int(condition.GetOperator()))));
    QStringList names;
    for (const CString& operand : condition.GetOperands())
        names.append(operand.toQString());
    m_operands->setPlainText(names.join(QLatin1Char('\n')));
    // Tab leaves the box instead of being typed into a name.
    m_operands->setTabChangesFocus(true);

    OptionsLayout().addRow(QStringLiteral("True when:"), m_operator);
    OptionsLayout().addRow(QStringLiteral("Conditions (one a line):"), m_operands);
    FinishSetUp();
}

void ActionConditionCombinationDialog::Apply(const CString& name)
{
    std::vector<CString> operands;
    for (const QString& line : m_operands->toPlainText().split(QLatin1Char('\n'))) {
        // Trimming lets padded lines pass; lines of blanks only become empty and are skipped.
        const CString operand(line.trimmed());
        if (operand.IsEmpty())
            continue;
        CString message;
        if (!IsConstCondition(operand) && !CheckFunctionNameSyntax(operand, message))
            throw CCustomException::Formatted("'%s': %s", operand.GetString(), message.GetString());
        // Catches only direct self-reference, against the name passed in; a loop through other
        // conditions can't be seen from here.
        if (IsSameActionFunction(operand, name))
            throw CCustomException::Formatted("A combination cannot read itself ('%s').",
                                              operand.GetString());
        operands.push_back(operand);
    }
    // The operand count is checked in SetCombination: two names with NOT, for example, throw there
    // and leave the condition as it was.
    m_condition.SetCombination(ActionConditionCombination::Operator(m_operator->currentData().toInt()),
                               operands);
}

} // namespace tessaro
