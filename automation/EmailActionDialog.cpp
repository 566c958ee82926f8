/*
 * Edits the parameters of an e-mail routine directly. The constructor fills the controls from the
 * routine once; after that each user change goes through WriteParams, so there is no separate step
 * to accept or cancel. Control ids serve as object names, which is how FocusControl finds a
 * control.
 */
#include "automation/EmailActionDialog.h"

#include "automation/ActionRoutineEmail.h"
#include "automation/EmailServerSettings.h"
#include "platform/framework/TextTranslation.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

using Params = EmailActionRoutineParams;

QString Text(const char* keyed)
{
    return TextTranslation::Translate(QString::fromUtf8(keyed));
}

QCheckBox* MakeBox(const char* name, const char* keyed, QWidget* parent)
{
    auto* box = new QCheckBox(Text(keyed), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// The page keeps a reference to the routine, which must therefore outlive it. The controls are
// children of the page, so Qt deletes them with it.
EmailActionDialog::EmailActionDialog(ActionRoutineEmail& routine, QWidget* parent)
    : QWidget(parent), m_routine(routine), m_addresses(new QLineEdit(this)), m_subject(new QLineEdit(this)),
      m_snapshot(MakeBox("800", "TA002220_Snapshot", this)),
      m_alarms(MakeBox("826", "TA001870_Alarms and Signals", this)),
      m_measurements(MakeBox("828", "TA001259_Measurement Outputs", this)),
      m_conditions(MakeBox("827", "RT017_Conditions", this)),
      m_server(new QPushButton(Text("TA002402_Server settings"), this))
{
    setObjectName(QStringLiteral("EmailActionDialog433"));
    m_addresses->setObjectName(QString::number(AddressesId));
    m_subject->setObjectName(QString::number(SubjectId));
    m_server->setObjectName(QString::number(ServerSettingsId));

    auto* toLabel = new QLabel(Text("TA002400_Send notification e-mail To:"), this);
    // As buddy of the label, the edit gets the focus when the label's mnemonic key is pressed.
    toLabel->setBuddy(m_addresses);
    auto* subjectLabel = new QLabel(Text("**(TA002401_Subject):"), this);
    subjectLabel->setBuddy(m_subject);
    auto* contents = new QLabel(Text("TA002497_E-mail contents:"), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toLabel);
    layout->addWidget(m_addresses);
    layout->addWidget(subjectLabel);
    layout->addWidget(m_subject);
    layout->addWidget(contents);
    for (QCheckBox* box : {m_snapshot, m_alarms, m_measurements, m_conditions})
        layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_server);
    layout->addLayout(buttons);
    layout->addStretch(1);

    const Params params = m_routine.GetParams();
    m_addresses->setText(params.addresses.toQString());
    m_subject->setText(params.subject.toQString());
    m_snapshot->setChecked(params.options & Params::OptionSnapshot);
    m_alarms->setChecked(params.options & Params::OptionAlarms);
    m_measurements->setChecked(params.options & Params::OptionMeasurementOutputs);
    m_conditions->setChecked(params.options & Params::OptionConditions);
    // This has to follow the last setter above: until it is false, WriteParams returns at once and
    // cannot overwrite the routine with half-filled controls.
    m_filling = false;

    connect(m_addresses, &QLineEdit::textChanged, this, &EmailActionDialog::WriteParams);
    connect(m_subject, &QLineEdit::textChanged, this, &EmailActionDialog::WriteParams);
    // QCheckBox emits clicked for user actions but not for setChecked, while textChanged of the
    // edits also follows setText. Code that sets a box later must therefore call WriteParams
    // itself.
    for (QCheckBox* box : {m_snapshot, m_alarms, m_measurements, m_conditions})
        connect(box, &QCheckBox::clicked, this, &EmailActionDialog::WriteParams);
    connect(m_server, &QPushButton::clicked, this, &EmailActionDialog::OpenServerSettings);
}

void EmailActionDialog::WriteParams()
{
    if (m_filling)
        return;
    // Starting from the routine's current parameters keeps fields and option bits that have no
    // control on this page.
    Params params = m_routine.GetParams();
    params.addresses = CString(m_addresses->text());
    params.subject = CString(m_subject->text());
    // Sets or clears one bit and leaves the others alone: with options 5, a checked box for bit 2
    // gives 7 and an unchecked one for bit 4 gives 1.
    const auto set = [&params](int bit, const QCheckBox* box) {
        params.options = box->isChecked() ? (params.options | bit) : (params.options & ~bit);
    };
    set(Params::OptionSnapshot, m_snapshot);
    set(Params::OptionAlarms, m_alarms);
    set(Params::OptionMeasurementOutputs, m_measurements);
    set(Params::OptionConditions, m_conditions);
    m_routine.SetParams(params);
}

void EmailActionDialog::FocusControl(int id)
{
    // The search includes nested children, and an id that no control has leaves the focus where it
    // is.
    if (QWidget* control = findChild<QWidget*>(QString::number(id)))
        control->setFocus();
}

void EmailActionDialog::OpenServerSettings()
{
    EmailServerSettings::Instance().EditCustomServer(CString(m_addresses->text()), this);
}

} // namespace tessaro
