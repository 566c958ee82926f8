#pragma once
// ActionConditionDAQDialog: the edit dialog of a "daq" condition (ActionConditionDAQ::EditUI):
// its name and description, the input port, the test and, for an analog test, the threshold.
// When the DAQ device pool lists inputs, the port is chosen from them (digital ones first) and
// the test offered follows the port's kind; without a pool, or a pool without inputs, the port is
// typed in. OK checks the choice and shows what is wrong instead of closing; with `edit` false
// every field is read-only and the dialog only closes.
#include "platform/zentaro/ActionConditionDAQ.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace tessaro {

class DAQDevicePool;

class ActionConditionDAQDialog : public QDialog
{
public:
    // `pool` may be null; it is only read while the dialog is built.
    ActionConditionDAQDialog(const ActionConditionDAQ& condition, DAQDevicePool* pool, bool edit,
                             QWidget* parent);

    // Writes the accepted name, description and settings into the condition.
    void Apply(ActionConditionDAQ& condition) const;

    // Checks the fields; the text of the first fault, empty when they are good.
    CString Check() const;
    void accept() override;

    // The controls, by object name: "name", "description", "port" (items carry the port kind as
    // data when the pool lists them), "test" (items carry the ActionConditionDAQ::Test),
    // "threshold", "error" (the fault OK found).
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* DescriptionEdit() const { return m_description; }
    QComboBox* PortBox() const { return m_port; }
    QComboBox* TestBox() const { return m_test; }
    QDoubleSpinBox* ThresholdBox() const { return m_threshold; }
    QLabel* ErrorLabel() const { return m_error; }

private:
    ActionConditionDAQ::Settings GetSettings() const;
    // The kind of the chosen port as the pool lists it, or -1 when it does not.
    int ChosenPortKind() const;
    void OnPortChanged();
    void OnTestChanged();
    // Shows the chosen analog input's unit beside the threshold.
    void ShowUnit();

    QLineEdit* m_name;
    QLineEdit* m_description;
    QComboBox* m_port;
    QComboBox* m_test;
    QDoubleSpinBox* m_threshold;
    QLabel* m_error;
    bool m_listed = false;        // the pool listed inputs: the port is chosen from them
    std::vector<QString> m_units; // per listed port: the analog input's unit
};

} // namespace tessaro
