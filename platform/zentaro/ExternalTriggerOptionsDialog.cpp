/*
 * Lets the user pick a digital input and an edge, and refuses to close on a bad choice. The
 * constructor fills both boxes from the given settings; GetSettings reads them back, Check judges
 * that result, and accept closes only when Check returns no text. Whether the port is chosen from
 * a list or typed is settled once in the constructor, and both GetSettings and Check depend on it.
 */
#include "platform/zentaro/ExternalTriggerOptionsDialog.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/DAQPortBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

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

    m_listed = FillDAQPortBox(*m_port, pool, {DAQDevicePool::PortDigital}, settings.port);
    for (const EdgeChoice& choice : EdgeChoices)
        m_edge->addItem(QString::fromLatin1(choice.text), int(choice.edge));
    // findData gives -1 for an edge that is not among the choices; the first one, EdgeOn, is then
    // selected instead of leaving the box without a selection.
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
    // Typed text may carry stray blanks; a listed name is taken unchanged so that it stays exactly
    // as the list has it.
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
    // Negative item data marks an entry that is no digital input of the pool. For a typed port
    // there is no list to compare with, so this test is skipped.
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
