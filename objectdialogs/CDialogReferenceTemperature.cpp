/*
 * Moves a reference temperature between the caller's structure and two controls, a check box and a
 * number field. OnInitDialog converts the stored value to the display unit and ReadControls
 * converts it back, both through TempUnitConv. The check box decides whether the field can be
 * edited, and the structure is updated on each click of it and again on OK.
 */
#include "objectdialogs/CDialogReferenceTemperature.h"
#include "objectdialogs/OkCancelButtons.h"

#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/norvaly/CReferenceTemperature.h"
#include "platform/norvaly/TempUnitConv.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

CDialogReferenceTemperature::CDialogReferenceTemperature(CReferenceTemperature& reference, QWidget* parent)
    : KeyedDialog(parent), m_reference(reference),
      m_enable(new QCheckBox(QStringLiteral("D0015_Enable"), this)), m_value(new CDoubleSpinButtonCtrl(this))
{
    setObjectName(QStringLiteral("CDialogReferenceTemperature"));
    setWindowTitle(QStringLiteral("TA001278_Reference Temperature"));
    auto* explanation = new QLabel(
        QStringLiteral("TA001919_Temperature measurements will show difference to this reference value."),
        this);
    explanation->setWordWrap(true);
    m_enable->setObjectName(QStringLiteral("7039"));
    m_value->setObjectName(QStringLiteral("7040"));
    QDialogButtonBox* buttons = OkCancelButtons::Create(*this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(m_enable);
    layout->addWidget(m_value);
    layout->addWidget(buttons);
}

void CDialogReferenceTemperature::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    m_enable->setChecked(m_reference.IsEnabled());
    // The value is shown in the user's unit, between absolute zero and 100000 K.
    const TempUnitConv& units = TempUnitConv::Instance();
    m_value->SetPrecision(units.GetPrecision());
    // Each limit takes two steps, from kelvin to the stored unit and from there to the display
    // unit, so the range follows the user's choice of unit.
    m_value->SetRange(units.ToDisplay(TempUnitConv::KelvinToInternal(0.0)),
                      units.ToDisplay(TempUnitConv::KelvinToInternal(100000.0)));
    m_value->SetPosition(units.ToDisplay(m_reference.temperature));
    ShowEnabled();
    // ShowEnabled moves the focus just when the value is on, so the check box gets it otherwise.
    if (!m_reference.IsEnabled())
        m_enable->setFocus();
    // clicked is sent for user actions and not for the setChecked call above.
    connect(m_enable, &QCheckBox::clicked, this, [this] {
        ReadControls();
        ShowEnabled();
    });
    // Runs last, when the controls are already filled; the callback is optional.
    if (m_initCallback)
        m_initCallback(*this);
}

void CDialogReferenceTemperature::ShowEnabled()
{
    const bool enabled = m_enable->isChecked();
    m_value->setEnabled(enabled);
    if (enabled) {
        m_value->setFocus();
        m_value->SelectAll();
    }
}

// The value is stored even when the box is off, so it is still there when the reference is
// switched on again.
void CDialogReferenceTemperature::ReadControls()
{
    m_reference.enabled = m_enable->isChecked();
    m_reference.temperature = TempUnitConv::Instance().FromDisplay(m_value->GetPosition());
}

void CDialogReferenceTemperature::OnOK()
{
    // The number may have been edited since the last click on the check box, so it is read once
    // more.
    ReadControls();
    KeyedDialog::OnOK();
}

} // namespace tessaro
