#pragma once
// CustomEmailServerDialog: edits the custom e-mail server: whether it is used instead of the
// installation's default server (shown for comparison, without its password), host, port, sender
// address, login, password (never shown), the CA file and whether the server's certificate is
// checked. Turning the check off shows a warning in the dialog. OK is refused, with the reason and
// the focus on the field, while the custom server is used and its host, port or sender address is
// not valid. User-interface thread only.
#include "platform/vossik/CustomMailServerParams.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tessaro {

class CustomEmailServerDialog final : public QDialog
{
public:
    // `addresses`: the recipients of the e-mail action the dialog was opened from (shown only).
    CustomEmailServerDialog(const CustomMailServerParams& custom, const CString& addresses,
                            const CustomMailServerParams& defaultServer, QWidget* parent);

    // The custom server as the controls show it.
    CustomMailServerParams GetParams() const;

    void accept() override;

private:
    void UpdateEnabling();
    // The first problem of the entries (empty when none) and the control to focus.
    QString FindProblem(QWidget*& focus) const;

    QCheckBox* m_use;
    QLineEdit* m_smtp;
    QSpinBox* m_port;
    QLineEdit* m_from;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QLineEdit* m_caFile;
    QCheckBox* m_verify;
    QLabel* m_warning;
    QLabel* m_message;
};

} // namespace tessaro
