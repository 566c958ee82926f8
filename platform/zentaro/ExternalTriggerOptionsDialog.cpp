#include "platform/zentaro/ExternalTriggerOptionsDialog.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace tessaro {

namespace {

struct EdgeChoice
{
    ExternalTriggerSettings::Edge edge;
    const char* text;
};

constexpr EdgeChoice EdgeChoices[] = {
    {ExternalTriggerSettings::EdgeOn, "The input turns on"},
    {ExternalTriggerSettings::EdgeOff, "The input turns off"},
    {ExternalTriggerSettings::EdgeEither, "The input changes"},
};

} // namespace

ExternalTriggerOptionsDialog::ExternalTriggerOptionsDialog(const ExternalTriggerSettings& settings,
                                                           DAQDevicePool* pool, QWidget* parent)
    : QDialog(parent), m_port(new QComboBox(this)), m_edge(new QComboBox(this)), m_error(new QLabel(this))
{
    setWindowTitle(QStringLiteral("External trigger"));
    setObjectName(QStringLiteral("ExternalTriggerOptionsDialog"));
    m_port->setObjectName(QStringLiteral("port"));
    m_edge->setObjectName(QStringLiteral("edge"));
    m_error->setObjectName(QStringLiteral("error"));

    if (pool) {
        // A pool that cannot list its inputs is treated as none: the port is typed in.
        try {
            for (const CString& name : pool->GetInputPortNames(DAQDevicePool::PortDigital))
                m_port->addItem(name.toQString());
        } catch (const CException&) {
            m_port->clear();
        }
    }
    m_listed = m_port->count() > 0;
    m_port->setEditable(!m_listed);
    if (m_listed) {
        int index = -1;
        for (int i = 0; i < m_port->count() && index < 0; ++i)
            if (CString(m_port->itemText(i)).CompareNoCase(settings.port) == 0)
                index = i;
        if (index < 0 && !settings.port.IsEmpty()) {
            // A port the pool no longer lists is shown, and OK refuses it until another is chosen.
            m_port->insertItem(0, settings.port.toQString(), -1);
            index = 0;
        }
        m_port->setCurrentIndex(std::max(index, 0));
    } else {
        m_port->setEditText(settings.port.toQString());
        m_port->lineEdit()->setMaxLength(DAQDevicePool::MaxPortNameLength);
    }
    for (const EdgeChoice& choice : EdgeChoices)
        m_edge->addItem(QString::fromLatin1(choice.text), int(choice.edge));
    m_edge->setCurrentIndex(std::max(m_edge->findData(int(settings.edge)), 0));
    m_error->setStyleSheet(QStringLiteral("color: #b00020"));
    m_error->setWordWrap(true);
    m_error->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExternalTriggerOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Digital input:"), m_port);
    layout->addRow(QStringLiteral("Fires when:"), m_edge);
    layout->addRow(m_error);
    layout->addRow(buttons);
}

ExternalTriggerSettings ExternalTriggerOptionsDialog::GetSettings() const
{
    ExternalTriggerSettings settings;
    settings.port = CString(m_listed ? m_port->currentText() : m_port->currentText().trimmed());
    settings.edge = ExternalTriggerSettings::Edge(m_edge->currentData().toInt());
    return settings;
}

CString ExternalTriggerOptionsDialog::Check() const
{
    const ExternalTriggerSettings settings = GetSettings();
    if (settings.port.IsEmpty())
        return "Choose the digital input that fires the trigger.";
    try {
        ExternalTriggerSettings::Check(settings);
    } catch (const CException& e) {
        return CString(e.what());
    }
    if (m_listed && m_port->currentData().toInt() < 0)
        return FormatString("The DAQ devices have no digital input named \"%s\".", settings.port.GetString());
    return {};
}

void ExternalTriggerOptionsDialog::accept()
{
    const CString fault = Check();
    if (!fault.IsEmpty()) {
        m_error->setText(fault.toQString());
        m_error->show();
        return;
    }
    QDialog::accept();
}

} // namespace tessaro
