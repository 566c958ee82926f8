/*
 * Builds the form that edits a condition testing a device input, and copies the choice back only
 * when Apply is called. The constructor fills the controls from the condition, and later changes
 * of port or test run through two handlers that keep the test, the unit suffix and the threshold
 * field in step. OK goes through accept, which closes the dialog only when Check finds no fault.
 * Whether the port was picked from a list or typed is decided once, in the constructor, and steers
 * the later port lookups.
 */
#include "platform/zentaro/ActionConditionDAQDialog.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/DAQPortBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace tessaro {

namespace {

// The spin box keeps its value between minus and plus this limit, so the threshold read back from
// it is a finite number.
constexpr double ThresholdLimit = 1e9;

// Pairs a test with its text in the box; the test travels as item data, so the order of the rows
// carries no meaning.
struct TestChoice
{
    ActionConditionDAQ::Test test;
    const char* text;
};

constexpr TestChoice TestChoices[] = {
    {ActionConditionDAQ::TestOn, "Digital input is on"},
    {ActionConditionDAQ::TestOff, "Digital input is off"},
    {ActionConditionDAQ::TestAbove, "Analog input is above the threshold"},
    {ActionConditionDAQ::TestBelow, "Analog input is below the threshold"},
};

} // namespace

ActionConditionDAQDialog::ActionConditionDAQDialog(const ActionConditionDAQ& condition, DAQDevicePool* pool,
                                                   bool edit, QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(this)), m_description(new QLineEdit(this)),
      m_port(new QComboBox(this)), m_test(new QComboBox(this)), m_threshold(new QDoubleSpinBox(this)),
      m_error(new QLabel(this))
{
    setWindowTitle(QStringLiteral("DAQ condition"));
    setObjectName(QStringLiteral("ActionConditionDAQDialog"));
    m_name->setObjectName(QStringLiteral("name"));
    m_description->setObjectName(QStringLiteral("description"));
    m_port->setObjectName(QStringLiteral("port"));
    m_test->setObjectName(QStringLiteral("test"));
    m_threshold->setObjectName(QStringLiteral("threshold"));
    m_error->setObjectName(QStringLiteral("error"));

    const ActionConditionDAQ::Settings& settings = condition.GetSettings();
    m_name->setMaxLength(MaxFunctionNameLength);
    m_name->setText(condition.GetName().toQString());
    m_description->setText(condition.GetDescription().toQString());

    // When this is false the pool may be null, so the code below touches the pool only behind this
    // flag.
    m_listed =
        FillDAQPortBox(*m_port, pool, {DAQDevicePool::PortDigital, DAQDevicePool::PortAnalog}, settings.port);
    // Builds m_units in step with the items of the port box. Two digital ports followed by an
    // analog one in V give "", "", "V", so an item's index is also the index of its unit.
    for (int i = 0; m_listed && i < m_port->count(); ++i) {
        double minimum = 0.0;
        double maximum = 0.0;
        CString unit;
        bool ranged = false;
        if (m_port->itemData(i).toInt() == DAQDevicePool::PortAnalog) {
            // A port whose range cannot be read goes without a unit; the failure does not keep the
            // dialog from opening.
            try {
                ranged = pool->GetAnalogInputRange(CString(m_port->itemText(i)), minimum, maximum, unit);
            } catch (const CException&) {
            }
        }
        // Digital ports and ports without a range get an empty entry too, since skipping one would
        // shift the units of the ports after it.
        m_units.push_back(ranged ? unit.toQString() : QString());
    }

    for (const TestChoice& choice : TestChoices)
        m_test->addItem(QString::fromLatin1(choice.text), int(choice.test));
    // The item is looked up by its test value and not by its position, so the table above can be
    // reordered.
    m_test->setCurrentIndex(m_test->findData(int(settings.test)));
    m_threshold->setRange(-ThresholdLimit, ThresholdLimit);
    m_threshold->setDecimals(3);
    m_threshold->setValue(settings.threshold);
    m_error->setStyleSheet(QStringLiteral("color: #b00020"));
    m_error->setWordWrap(true);
    m_error->hide();

    auto* buttons = new QDialogButtonBox(
        edit ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ActionConditionDAQDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Name:"), m_name);
    layout->addRow(QStringLiteral("Description:"), m_description);
    layout->addRow(QStringLiteral("Input port:"), m_port);
    layout->addRow(QStringLiteral("Test:"), m_test);
    layout->addRow(QStringLiteral("Threshold:"), m_threshold);
    layout->addRow(m_error);
    layout->addRow(buttons);

    // This has to come before the call of OnTestChanged below, which takes the name field's
    // enabled state as the edit flag.
    for (QWidget* field :
         {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_description), static_cast<QWidget*>(m_port),
          static_cast<QWidget*>(m_test), static_cast<QWidget*>(m_threshold)})
        field->setEnabled(edit);

    // Connected only now, so that filling the boxes above does not run the handlers: OnPortChanged
    // could replace the stored test, and ShowUnit would index m_units before it is complete. The
    // two calls below set the initial state instead.
    connect(m_port, &QComboBox::currentIndexChanged, this, [this] { OnPortChanged(); });
    connect(m_test, &QComboBox::currentIndexChanged, this, [this] { OnTestChanged(); });
    OnTestChanged();
    ShowUnit();
}

// A typed port has no kind, so callers must treat -1 as unknown and not as digital.
int ActionConditionDAQDialog::ChosenPortKind() const
{
    return m_listed && m_port->currentIndex() >= 0 ? m_port->currentData().toInt() : -1;
}

// Changes the test only when it does not fit the new port. Going from a digital to an analog port
// selects TestAbove, while going from one analog port to another keeps TestBelow. With kind -1
// neither branch applies. Setting the test index signals OnTestChanged, which updates the
// threshold field.
void ActionConditionDAQDialog::OnPortChanged()
{
    const int kind = ChosenPortKind();
    const bool analogTest = ActionConditionDAQ::IsAnalogTest(GetSettings().test);
    // The test follows the kind of the chosen port.
    if (kind == DAQDevicePool::PortDigital && analogTest)
        m_test->setCurrentIndex(m_test->findData(int(ActionConditionDAQ::TestOn)));
    else if (kind == DAQDevicePool::PortAnalog && !analogTest)
        m_test->setCurrentIndex(m_test->findData(int(ActionConditionDAQ::TestAbove)));
    ShowUnit();
}

// The index check keeps an empty selection (-1) out of m_units. The suffix includes its own space,
// so 5 with unit V reads "5.000 V"; an empty unit clears the suffix left by the previous port.
void ActionConditionDAQDialog::ShowUnit()
{
    const int index = m_port->currentIndex();
    const QString unit = m_listed && index >= 0 ? m_units[std::size_t(index)] : QString();
    m_threshold->setSuffix(unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
}

// The threshold field is open only for an analog test in an editable dialog; its value is kept
// while it is disabled.
void ActionConditionDAQDialog::OnTestChanged()
{
    m_threshold->setEnabled(m_name->isEnabled() && ActionConditionDAQ::IsAnalogTest(GetSettings().test));
}

// Typed text is trimmed, but a listed name is taken exactly as the list shows it, so that it still
// names the same port.
ActionConditionDAQ::Settings ActionConditionDAQDialog::GetSettings() const
{
    ActionConditionDAQ::Settings settings;
    settings.port = CString(m_listed ? m_port->currentText() : m_port->currentText().trimmed());
    settings.test = ActionConditionDAQ::Test(m_test->currentData().toInt());
    settings.threshold = m_threshold->value();
    return settings;
}

// Tests run from the fields alone to the fields against the port list: name syntax, then settings,
// then port kind. The first failure ends the check.
CString ActionConditionDAQDialog::Check() const
{
    CString message;
    if (!CheckFunctionNameSyntax(CString(m_name->text()), message))
        return message;
    const ActionConditionDAQ::Settings settings = GetSettings();
    try {
        ActionConditionDAQ::CheckSettings(settings);
    } catch (const CException& e) {
        return CString(e.what());
    }
    // A typed port has no list to be compared with, so its name and test are accepted on syntax
    // alone.
    if (!m_listed)
        return {};
    const int kind = ChosenPortKind();
    if (kind < 0)
        return FormatString("The DAQ devices have no input named \"%s\".", settings.port.GetString());
    // Both sides answer "analog?", so a difference is a mismatch: a digital port (false) with
    // TestAbove (true) is refused.
    if ((kind == DAQDevicePool::PortAnalog) != ActionConditionDAQ::IsAnalogTest(settings.test))
        return FormatString("\"%s\" is %s input: choose a test of %s input.", settings.port.GetString(),
                            kind == DAQDevicePool::PortAnalog ? "an analog" : "a digital",
                            kind == DAQDevicePool::PortAnalog ? "an analog" : "a digital");
    return {};
}

void ActionConditionDAQDialog::accept()
{
    const CString fault = Check();
    if (!fault.IsEmpty()) {
        m_error->setText(fault.toQString());
        m_error->show();
        return;
    }
    QDialog::accept();
}

// The settings go first because SetSettings may throw, and the name and description are then still
// the old ones.
void ActionConditionDAQDialog::Apply(ActionConditionDAQ& condition) const
{
    condition.SetSettings(GetSettings());
    condition.SetName(CString(m_name->text()));
    condition.SetDescription(CString(m_description->text()));
}

} // namespace tessaro
