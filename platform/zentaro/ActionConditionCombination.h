#pragma once
// ActionConditionCombination (type "combo"): AND, OR or NOT over named conditions of the same
// set, in three-valued logic: AND is false when an operand is false, else undefined when one is
// undefined, else true; OR is true when one is true, else undefined when one is undefined, else
// false; NOT inverts its single operand and keeps undefined. An unknown operand is undefined.
// The set refuses a combination that reaches itself, so evaluation always ends.
#include "platform/zentaro/ActionCondition.h"

namespace tessaro {

class ActionConditionCombination final : public ActionCondition
{
public:
    static constexpr const char* TypeId = "combo";
    static constexpr int MaxOperands = 64;
    enum class Operator : int
    {
        And = 0,
        Or = 1,
        Not = 2,
    };

    Operator GetOperator() const { return m_operator; }
    const std::vector<CString>& GetOperands() const { return m_operands; }
    // Throws CCustomException for no operands, more than MaxOperands, NOT without exactly one
    // operand, or an operand name CheckFunctionNameSyntax refuses (constant conditions allowed).
    void SetCombination(Operator op, const std::vector<CString>& operands);

    CString GetTypeId() const override { return TypeId; }
    int Evaluate(const ActionConditionContext& context) override;
    std::vector<CString> GetReferencedConditions() const override { return m_operands; }
    void RenameReferencedCondition(const CString& oldName, const CString& newName) override;
    void SaveOptions(IOStream& out) const override;
    void LoadOptions(IIStream& in) override;
    // "a AND b", "a OR b", "NOT a".
    CString DescribeOptions(const ThermoProbeNameConverter& converter) const override;
    bool EditUI(QWidget* parent, ProbedThermoImage* image, const ActionIO& io, bool edit) override;

private:
    Operator m_operator = Operator::And;
    std::vector<CString> m_operands;
};

} // namespace tessaro
