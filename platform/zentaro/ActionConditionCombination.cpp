/*
 * Combines the states of other named conditions with AND, OR or NOT, where a negative state means
 * undefined. Evaluate fetches operand states through the context's stateOf, so the class holds
 * names and no pointers to other conditions. Both LoadOptions and the edit dialog store their
 * result through SetCombination, which checks it as a whole. Renaming is the exception and
 * replaces names in place.
 */
#include "platform/zentaro/ActionConditionCombination.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionCombinationDialog.h"

namespace tessaro {

void ActionConditionCombination::SetCombination(Operator op, const std::vector<CString>& operands)
{
    if (operands.empty() || operands.size() > std::size_t(MaxOperands) ||
        (op == Operator::Not && operands.size() != 1) ||
        (op != Operator::And && op != Operator::Or && op != Operator::Not))
        throw CCustomException("A combination needs one operand for NOT and 1 to 64 for AND and OR.");
    // All names are checked before anything is assigned, so a throw leaves the former combination
    // intact.
    for (const CString& operand : operands) {
        CString message;
        if (!IsConstCondition(operand) && !CheckFunctionNameSyntax(operand, message))
            throw CCustomException(message);
    }
    m_operator = op;
    m_operands = operands;
}

void ActionConditionCombination::RenameReferencedCondition(const CString& oldName, const CString& newName)
{
    for (CString& operand : m_operands)
        if (IsSameActionFunction(operand, oldName))
            operand = newName;
}

CString ActionConditionCombination::DescribeOptions(const ThermoProbeNameConverter&) const
{
    if (m_operator == Operator::Not)
        return m_operands.empty() ? CString("NOT") : "NOT " + m_operands.front();
    const char* joint = m_operator == Operator::And ? " AND " : " OR ";
    CString text;
    for (const CString& operand : m_operands)
        text += (text.IsEmpty() ? CString() : CString(joint)) + operand;
    return text;
}

int ActionConditionCombination::Evaluate(const ActionConditionContext& context)
{
    if (m_operator == Operator::Not) {
        // front() relies on SetCombination letting NOT through only with exactly one operand.
        const int state = context.stateOf(m_operands.front());
        return state < 0 ? -1 : 1 - state;
    }
    // The deciding value: false decides AND, true decides OR.
    const int decisive = m_operator == Operator::And ? 0 : 1;
    // An undefined operand does not end the loop, since a later one may still decide: AND over 1,
    // -1, 0 gives 0, while 1, -1 gives -1.
    bool undefined = false;
    for (const CString& operand : m_operands) {
        const int state = context.stateOf(operand);
        if (state == decisive)
            return decisive;
        undefined = undefined || state < 0;
    }
    return undefined ? -1 : 1 - decisive;
}

void ActionConditionCombination::SaveOptions(IOStream& out) const
{
    out.WriteInt("operator", int(m_operator));
    for (const CString& operand : m_operands)
        out.WriteStr("operand", operand);
}

void ActionConditionCombination::LoadOptions(IIStream& in)
{
    // Stays -1 when the block has no operator key, which SetCombination then refuses.
    int op = -1;
    std::vector<CString> operands;
    CString key;
    while (in.ReadKey(key)) {
        if (key == "operator") {
            op = in.ReadInt();
        } else if (key == "operand") {
            // Checked while reading, so an overlong list is refused before it grows past the
            // limit.
            if (operands.size() >= std::size_t(MaxOperands))
                throw CCustomException("A combination has too many operands.");
            operands.push_back(in.ReadStr());
        } else {
            in.SkipValue();
        }
    }
    SetCombination(Operator(op), operands);
}

bool ActionConditionCombination::EditUI(QWidget* parent, ProbedThermoImage* /*image*/, const ActionIO& /*io*/,
                                        bool edit)
{
    ActionConditionCombinationDialog dialog(*this, edit, parent);
    return dialog.Run();
}

} // namespace tessaro
