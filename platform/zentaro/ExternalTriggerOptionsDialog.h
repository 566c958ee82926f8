#pragma once
// ExternalTriggerOptionsDialog: the options of an "External" recording trigger: the digital input
// of the DAQ pool it watches and the edge that fires it. The port is chosen from the pool's digital
// inputs when a pool lists them, else typed in. OK checks the choice and shows what is wrong instead
// of closing.
#include "platform/zentaro/RealtimeTriggerFactory.h"

#include <QDialog>

class QComboBox;
class QLabel;

namespace tessaro {

class DAQDevicePool;

class ExternalTriggerOptionsDialog : public QDialog
{
public:
    // `pool` may be null; it is only read while the dialog is built.
    ExternalTriggerOptionsDialog(const ExternalTriggerSettings& settings, DAQDevicePool* pool,
                                 QWidget* parent);

    ExternalTriggerSettings GetSettings() const;
    // The text of the first fault of the fields, empty when they are good.
    CString Check() const;
    void accept() override;

    // The controls, by object name: "port", "edge" (items carry the edge), "error".
    QComboBox* PortBox() const { return m_port; }
    QComboBox* EdgeBox() const { return m_edge; }
    QLabel* ErrorLabel() const { return m_error; }

private:
    QComboBox* m_port;
    QComboBox* m_edge;
    QLabel* m_error;
    bool m_listed = false; // the pool listed digital inputs: the port is chosen from them
};

} // namespace tessaro
