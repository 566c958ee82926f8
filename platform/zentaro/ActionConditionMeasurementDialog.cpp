/*
 * Fills a form from the settings of one measurement condition and, on Apply, builds a new Settings
 * from the controls and hands it over in a single SetSettings call. The condition is held by
 * reference and stays as it was until that call, so an abandoned or refused edit leaves no trace
 * in it. The combo boxes carry enumeration values as item data, which both directions use instead
 * of item positions.
 */
#include "platform/zentaro/ActionConditionMeasurementDialog.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ThermoProbeMeasurementPicker.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

#include <algorithm>

namespace tessaro {

namespace {

// The largest threshold, hysteresis and time the dialog offers.
constexpr double MaxNumber = 1.0e6;

} // namespace

ActionConditionMeasurementDialog::ActionConditionMeasurementDialog(ActionConditionMeasurement& condition,
                                                                   ProbedThermoImage* image, bool edit,
                                                                   QWidget* parent)
    : ActionConditionDialog(condition, QStringLiteral("Measurement condition"), edit, parent),
      m_condition(condition), m_source(new ThermoProbeMeasurementPicker(image, false, this)),
      m_reference(new ThermoProbeMeasurementPicker(image, true, this)), m_mode(new QComboBox(this)),
      m_compare(new QComboBox(this)), m_threshold(new QDoubleSpinBox(this)),
      m_hysteresis(new QDoubleSpinBox(this)), m_period(new QDoubleSpinBox(this))
{
    setObjectName(QStringLiteral("ActionConditionMeasurementDialog"));
    m_source->setObjectName(QStringLiteral("source"));
    m_reference->setObjectName(QStringLiteral("reference"));
    m_mode->setObjectName(QStringLiteral("mode"));
    m_compare->setObjectName(QStringLiteral("compare"));
    m_threshold->setObjectName(QStringLiteral("threshold"));
    m_hysteresis->setObjectName(QStringLiteral("hysteresis"));
    m_period->setObjectName(QStringLiteral("period"));

    using Mode = ActionConditionMeasurement::Mode;
    using Compare = ActionConditionMeasurement::Compare;
    m_mode->addItem(QStringLiteral("its value"), int(Mode::Value));
    m_mode->addItem(QStringLiteral("its value a time ago"), int(Mode::Shifted));
    m_mode->addItem(QStringLiteral("its change over a time"), int(Mode::Change));
    m_compare->addItem(QStringLiteral("is above"), int(Compare::Above));
    m_compare->addItem(QStringLiteral("is below"), int(Compare::Below));
    // The ranges and decimals have to come before the stored values are set below, because a spin
    // box clamps and rounds in setValue. With Qt's default maximum of 99.99, a stored threshold of
    // 250 would turn into 99.99.
    m_threshold->setRange(-MaxNumber, MaxNumber);
    m_threshold->setDecimals(2);
    m_hysteresis->setRange(0.0, MaxNumber);
    m_hysteresis->setDecimals(2);
    m_period->setRange(0.0, MaxNumber);
    m_period->setDecimals(2);
    m_period->setSuffix(QStringLiteral(" s"));

    const ActionConditionMeasurement::Settings& settings = condition.GetSettings();
    m_source->SetSource(settings.source);
    m_reference->SetSource(settings.reference);
    // findData gives -1 for a value without an item; max turns that into 0, so the first entry is
    // selected and currentData stays valid for the casts in Apply.
    m_mode->setCurrentIndex(std::max(0, m_mode->findData(int(settings.mode))));
    m_compare->setCurrentIndex(std::max(0, m_compare->findData(int(settings.compare))));
    m_threshold->setValue(settings.threshold);
    m_hysteresis->setValue(settings.hysteresis);
    m_period->setValue(settings.period);
    // The time only counts for a value a time ago or a change.
    const auto showPeriod = [this] {
        m_period->setEnabled(m_mode->currentData().toInt() != int(Mode::Value));
    };
    connect(m_mode, &QComboBox::currentIndexChanged, this, showPeriod);
    // The handler is connected after the index was set and a signal comes only on a change, so the
    // first enabling is done by hand.
    showPeriod();

    QFormLayout& options = OptionsLayout();
    options.addRow(QStringLiteral("Measurement:"), m_source);
    options.addRow(QStringLiteral("True when:"), m_mode);
    // The empty label puts this box under the mode, so the two read as one phrase, such as "its
    // value" "is above".
    options.addRow(QString(), m_compare);
    options.addRow(QStringLiteral("Threshold:"), m_threshold);
    options.addRow(QStringLiteral("Plus the value of:"), m_reference);
    options.addRow(QStringLiteral("Hysteresis:"), m_hysteresis);
    options.addRow(QStringLiteral("Time:"), m_period);
    FinishSetUp();
}

void ActionConditionMeasurementDialog::Apply(const CString& /*name*/)
{
    // Collected in a local copy so that the throw below happens before the condition is touched. A
    // disabled time is still written, which keeps the number for a later change of mode.
    ActionConditionMeasurement::Settings settings;
    settings.source = m_source->GetSource();
    settings.reference = m_reference->GetSource();
    settings.mode = ActionConditionMeasurement::Mode(m_mode->currentData().toInt());
    settings.compare = ActionConditionMeasurement::Compare(m_compare->currentData().toInt());
    settings.threshold = m_threshold->value();
    settings.hysteresis = m_hysteresis->value();
    settings.period = m_period->value();
    // Only the source is required here; an empty reference passes, since adding one to the
    // threshold is optional.
    if (settings.source.IsEmpty())
        throw CCustomException("Choose the probe whose value the condition compares.");
    m_condition.SetSettings(settings);
}

} // namespace tessaro
