#pragma once
// EmailActionDialog: the options page of the e-mail action in the routine dialog: the recipients
// ("825"), the subject ("824"), what the e-mail contains (check boxes "800" picture, "826" alarm
// and signal outputs, "828" measurement outputs, "827" condition states) and the "Server
// settings" button ("784"), which opens the custom-server dialog. Every change of an edit or a
// check box writes all parameters into the routine at once. User-interface thread only.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tessaro {

class ActionRoutineEmail;

class EmailActionDialog final : public QWidget
{
public:
    static constexpr int AddressesId = 825;
    static constexpr int SubjectId = 824;
    static constexpr int ServerSettingsId = 784;

    EmailActionDialog(ActionRoutineEmail& routine, QWidget* parent);

    // Puts the focus on the control of that id.
    void FocusControl(int id);
    // What the "Server settings" button does: the custom-server dialog for the entered addresses.
    void OpenServerSettings();

private:
    void WriteParams();

    ActionRoutineEmail& m_routine;
    bool m_filling = true; // while the controls are filled, nothing is written back
    QLineEdit* m_addresses;
    QLineEdit* m_subject;
    QCheckBox* m_snapshot;
    QCheckBox* m_alarms;
    QCheckBox* m_measurements;
    QCheckBox* m_conditions;
    QPushButton* m_server;
};

} // namespace tessaro
