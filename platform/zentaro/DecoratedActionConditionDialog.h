#pragma once
// DecoratedActionConditionDialog: the delays of a delayed condition: how long its condition must
// have turned true before the change shows (on-delay) and how long it must have turned false
// (off-delay), in seconds. OK writes both; Cancel changes nothing.
#include <QDialog>

class QDoubleSpinBox;
class QLabel;

namespace tessaro {

class DecoratedActionCondition;

class DecoratedActionConditionDialog final : public QDialog
{
public:
    DecoratedActionConditionDialog(DecoratedActionCondition& condition, QWidget* parent);

    // Writes the delays and closes, or shows why it cannot.
    void accept() override;

    // The controls, by object name: "onDelay", "offDelay" (seconds), "message".
    QDoubleSpinBox* OnDelayBox() const { return m_onDelay; }
    QDoubleSpinBox* OffDelayBox() const { return m_offDelay; }
    QLabel* MessageLabel() const { return m_message; }

private:
    DecoratedActionCondition& m_condition;
    QDoubleSpinBox* m_onDelay;
    QDoubleSpinBox* m_offDelay;
    QLabel* m_message;
};

} // namespace tessaro
