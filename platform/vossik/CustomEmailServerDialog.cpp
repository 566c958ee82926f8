/*
 * Shows a set of mail server settings in form fields and gives them back after checking them. The
 * constructor fills the controls from `custom`, while the default server and the recipients appear
 * as labels only. Two check boxes drive UpdateEnabling, which keeps the fields and the certificate
 * warning in step with them. OK leads to accept, which asks FindProblem and closes the dialog only
 * when that finds nothing; FindProblem reads the entries through GetParams, so what is checked is
 * what the caller later gets.
 */
#include "platform/vossik/CustomEmailServerDialog.h"

#include "platform/vossik/EmailAddresses.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaro {

namespace {

QString DescribeServer(const CustomMailServerParams& server)
{
    // A server without a host counts as not set, whatever its port. Host "mail", port 25 and no
    // sender give "mail:25". Login and password are left out of the text.
    if (server.smtp.IsEmpty())
        return QStringLiteral("(none)");
    QString text = server.smtp.toQString() + u':' + QString::number(server.port);
    if (!server.fromEmail.IsEmpty())
        text += QStringLiteral(", from ") + server.fromEmail.toQString();
    return text;
}

bool IsHostName(const QString& host)
{
    // Either a name or IPv4 address of up to 253 characters, or an IPv6 address in brackets:
    // "[::1]" matches, "::1" does not, because its colons would run into the port in the URL. An
    // empty text fails as well.
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9.-]{1,253}|\\[[0-9A-Fa-f:.]+\\])$"));
    return pattern.match(host).hasMatch();
}

QLineEdit* MakeEdit(const char* name, const CString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text.toQString(), parent);
    // The name under which findChild and style sheets reach the field.
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

// The initialisers run in the order of the members in the class. Qt moves the keyboard focus in
// the order in which widgets are made, so that order is also the Tab order; the browse button,
// made in the body, comes after these controls.
CustomEmailServerDialog::CustomEmailServerDialog(const CustomMailServerParams& custom,
                                                 const CString& addresses,
                                                 const CustomMailServerParams& defaultServer, QWidget* parent)
    : QDialog(parent),
      m_use(new QCheckBox(QStringLiteral("Use this server instead of the default server"), this)),
      m_smtp(MakeEdit("SMTP", custom.smtp, this)), m_port(new QSpinBox(this)),
      m_from(MakeEdit("FromEmail", custom.fromEmail, this)), m_login(MakeEdit("Login", custom.login, this)),
      m_password(MakeEdit("Password", custom.password, this)),
      m_caFile(MakeEdit("CAFile", custom.caFile, this)),
      m_verify(new QCheckBox(QStringLiteral("Check the server's certificate and host name"), this)),
      m_warning(new QLabel(this)), m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("CustomEmailServerDialog"));
    setWindowTitle(QStringLiteral("E-mail Server"));
    m_use->setObjectName(QStringLiteral("UseCustomServer"));
    m_use->setChecked(custom.use);
    m_port->setObjectName(QStringLiteral("Port"));
    // The range has to be set before the value: a new spin box ends at 99 and would cut a port of
    // 587 down to 99. The lowest value, 0, stands for "not set" and is shown as "-".
    m_port->setRange(0, 65535);
    m_port->setSpecialValueText(QStringLiteral("-"));
    m_port->setValue(custom.port);
    m_password->setEchoMode(QLineEdit::Password);
    // Shown while the field is empty, which is also the value that makes the sender use the
    // system's store.
    m_caFile->setPlaceholderText(QStringLiteral("the system's certificates"));
    m_verify->setObjectName(QStringLiteral("VerifyCertificate"));
    m_verify->setChecked(custom.verifyCertificate);
    m_warning->setObjectName(QStringLiteral("CertificateWarning"));
    m_warning->setWordWrap(true);
    m_warning->setText(
        QStringLiteral("Warning: without the check, anyone on the way to the server can read and "
                       "change the e-mails and the login."));
    m_warning->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    // Stays hidden until accept has a problem to report.
    m_message->hide();

    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("BrowseCAFile"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("CA Certificates"), m_caFile->text(),
                                         QStringLiteral("Certificates (*.pem *.crt);;All Files (*)"), nullptr,
                                         QFileDialog::DontUseNativeDialog);
        // A cancelled file dialog returns an empty name; the entry is kept then.
        if (!file.isEmpty())
            m_caFile->setText(file);
    });
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile, 1);
    caRow->addWidget(browse);

    auto* defaults = new QLabel(DescribeServer(defaultServer), this);
    defaults->setObjectName(QStringLiteral("DefaultServer"));
    auto* recipients = new QLabel(addresses.toQString(), this);
    recipients->setObjectName(QStringLiteral("Recipients"));
    recipients->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Default server:"), defaults);
    form->addRow(QStringLiteral("Recipients:"), recipients);
    form->addRow(m_use);
    form->addRow(QStringLiteral("SMTP server:"), m_smtp);
    form->addRow(QStringLiteral("Port:"), m_port);
    form->addRow(QStringLiteral("From:"), m_from);
    form->addRow(QStringLiteral("Login:"), m_login);
    form->addRow(QStringLiteral("Password:"), m_password);
    form->addRow(QStringLiteral("CA file:"), caRow);
    form->addRow(m_verify);
    form->addRow(m_warning);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CustomEmailServerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CustomEmailServerDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);

    connect(m_use, &QCheckBox::toggled, this, &CustomEmailServerDialog::UpdateEnabling);
    connect(m_verify, &QCheckBox::toggled, this, &CustomEmailServerDialog::UpdateEnabling);
    // The boxes got their state before the signals were connected, so nothing has run
    // UpdateEnabling yet; this call sets the first state.
    UpdateEnabling();
}

// Reads the controls whether or not the custom server is in use, so switching it off does not lose
// the entries.
CustomMailServerParams CustomEmailServerDialog::GetParams() const
{
    CustomMailServerParams params;
    params.use = m_use->isChecked();
    params.smtp = CString(m_smtp->text().trimmed());
    params.port = m_port->value();
    params.fromEmail = CString(m_from->text().trimmed());
    // Login and password are taken as typed, since a blank at either end may belong to them; host,
    // sender and CA file are trimmed.
    params.login = CString(m_login->text());
    params.password = CString(m_password->text());
    params.caFile = CString(m_caFile->text().trimmed());
    params.verifyCertificate = m_verify->isChecked();
    return params;
}

// Checks in the order of the form and stops at the first problem, so the user is led from top to
// bottom. `focus` is set only together with a problem. Login, password and CA file are not checked
// here.
QString CustomEmailServerDialog::FindProblem(QWidget*& focus) const
{
    // An unused server may stay incomplete: its entries are accepted as they are.
    if (!m_use->isChecked())
        return {};
    const CustomMailServerParams params = GetParams();
    if (!IsHostName(params.smtp.toQString())) {
        focus = m_smtp;
        return QStringLiteral("Enter the host name or address of the SMTP server.");
    }
    if (params.port <= 0) {
        focus = m_port;
        return QStringLiteral("Enter the port of the SMTP server.");
    }
    if (!IsValidEmailAddress(params.fromEmail)) {
        focus = m_from;
        return QStringLiteral("Enter a valid sender address.");
    }
    return {};
}

// Both a click on OK and a call from code end here. With a problem the base class is not called,
// so the dialog stays open with its entries; the message then remains until OK is pressed again.
void CustomEmailServerDialog::accept()
{
    QWidget* focus = nullptr;
    const QString problem = FindProblem(focus);
    if (!problem.isEmpty()) {
        m_message->setText(problem);
        m_message->show();
        if (focus)
            focus->setFocus();
        return;
    }
    QDialog::accept();
}

void CustomEmailServerDialog::UpdateEnabling()
{
    const bool use = m_use->isChecked();
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* control :
         {static_cast<QWidget*>(m_smtp), static_cast<QWidget*>(m_port), static_cast<QWidget*>(m_from),
          static_cast<QWidget*>(m_login), static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_caFile),
          static_cast<QWidget*>(m_verify)})
        control->setEnabled(use);
    // Depends on the certificate box alone, so the warning also shows while the custom server is
    // switched off.
    m_warning->setVisible(!m_verify->isChecked());
}

} // namespace tessaro
