/*
 * Shows the two delays of a condition in spin boxes and writes them back only through OK. The
 * constructor copies the current delays into the boxes; Cancel goes straight to QDialog::reject,
 * while OK passes through accept, which hands both values to SetDelays in one call and closes only
 * if that does not throw.
 */
#include "platform/zentaro/DecoratedActionConditionDialog.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DecoratedActionCondition.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

namespace tessaro {

namespace {

// The longest delay offered: one day.
constexpr double MaxDelay = 24.0 * 3600.0;

// The range must be set before the value: a fresh QDoubleSpinBox ends at 99.99 and would cut a
// delay of 120 s down to that.
void SetUpDelayBox(QDoubleSpinBox& box, double value)
{
    box.setRange(0.0, MaxDelay);
    box.setDecimals(2);
    box.setSuffix(QStringLiteral(" s"));
    box.setValue(value);
}

} // namespace

// The condition is held by reference, so it must outlive the dialog. The widgets are children of
// the dialog and are deleted with it.
DecoratedActionConditionDialog::DecoratedActionConditionDialog(DecoratedActionCondition& condition,
                                                               QWidget* parent)
    : QDialog(parent), m_condition(condition), m_onDelay(new QDoubleSpinBox(this)),
      m_offDelay(new QDoubleSpinBox(this)), m_message(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Condition filter"));
    setObjectName(QStringLiteral("DecoratedActionConditionDialog"));
    m_onDelay->setObjectName(QStringLiteral("onDelay"));
    m_offDelay->setObjectName(QStringLiteral("offDelay"));
    m_message->setObjectName(QStringLiteral("message"));
    SetUpDelayBox(*m_onDelay, condition.GetOnDelay());
    SetUpDelayBox(*m_offDelay, condition.GetOffDelay());
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_message->hide();

    auto* explanation = new QLabel(
        QStringLiteral("The condition '%1' shows a change only after it has held for the delay; a change "
                       "back within the delay is never shown.")
            .arg(condition.GetName().toQString()),
        this);
    explanation->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DecoratedActionConditionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(explanation);
    layout->addRow(QStringLiteral("Delay when turning true:"), m_onDelay);
    layout->addRow(QStringLiteral("Delay when turning false:"), m_offDelay);
    layout->addRow(m_message);
    layout->addRow(buttons);
}

void DecoratedActionConditionDialog::accept()
{
    // SetDelays leaves both delays as they were when it throws, so the dialog can stay open for
    // another try.
    try {
        m_condition.SetDelays(m_onDelay->value(), m_offDelay->value());
    } catch (const CException& error) {
        m_message->setText(error.GetErrorMessage().toQString());
        m_message->show();
        return;
    }
    QDialog::accept();
}

} // namespace tessaro
