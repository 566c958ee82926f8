/*
 * Edits a temperature offset on a private copy of the parameters, which the caller fetches with
 * GetParams after OK. OnInitDialog converts the offset to the value type of the current image and,
 * for temperatures, to the display unit; OnOK runs the same conversions backwards. The two radio
 * buttons choose between constant and script, and UpdateControls shows or hides the script area to
 * match. A script has to pass ValidateTempOffsetScript before OK closes the dialog.
 */
#include "objectdialogs/FilterTempOffsetDialog.h"

#include "filters/FilterOutsideAccess.h"
#include "filters/TempOffsetScript.h"
#include "objectdialogs/FilterDialogPlacement.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/ValueText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>

#include <algorithm>

namespace tessaro {

FilterTempOffsetDialog::FilterTempOffsetDialog(const TempOffsetParams& params, bool mainOffset, bool readOnly,
                                               FilterOutsideAccess* access, QWidget* parent)
    : KeyedDialog(parent), m_params(params), m_mainOffset(mainOffset), m_readOnly(readOnly), m_access(access),
      m_constant(new QRadioButton(QStringLiteral("TA002499_Constant:"), this)),
      m_script(new QRadioButton(QStringLiteral("TA002500_Script:"), this)),
      m_value(new CDoubleSpinButtonCtrl(this)), m_unit(new QLabel(QStringLiteral("CC"), this)),
      m_scriptEdit(new NoAccelEdit(this))
{
    setObjectName(QStringLiteral("FilterTempOffsetDialog"));
    setWindowTitle(QStringLiteral("S0158_Temperature Offset"));
    m_constant->setObjectName(QStringLiteral("831"));
    m_script->setObjectName(QStringLiteral("832"));
    m_value->setObjectName(QStringLiteral("824"));
    m_value->setMinimumWidth(100);
    m_unit->setObjectName(QStringLiteral("197"));
    m_unit->setAlignment(Qt::AlignCenter);
    m_scriptEdit->setObjectName(QStringLiteral("825"));
    m_scriptEdit->setTabChangesFocus(true);
    m_scriptEdit->setMinimumSize(280, 150);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("D0000_OK"));
    ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("D0001_Cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    m_okButton = ok;
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_constant, &QRadioButton::clicked, this, &FilterTempOffsetDialog::OnModeClicked);
    connect(m_script, &QRadioButton::clicked, this, &FilterTempOffsetDialog::OnModeClicked);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_constant, 0, 0);
    layout->addWidget(m_value, 0, 1);
    layout->addWidget(m_unit, 0, 2);
    layout->addWidget(m_script, 1, 0, 1, 3);
    layout->addWidget(m_scriptEdit, 2, 0, 1, 3);
    layout->addWidget(buttons, 3, 0, 1, 3);
    // Ties the dialog to its layout's size hint, so it shrinks and grows with the script area and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

FilterTempOffsetDialog::~FilterTempOffsetDialog() = default;

void FilterTempOffsetDialog::SetPlacement(const QRect* placement)
{
    // Only the pointer is kept, so the rectangle must live until OnInitDialog has used it. Calling
    // this later has no effect on the position.
    m_placement = placement;
}

CThermo* FilterTempOffsetDialog::GetImage() const
{
    // Null when the dialog was opened without access to a document.
    return m_access ? m_access->GetThermo() : nullptr;
}

bool FilterTempOffsetDialog::ShowsTemperature() const
{
    return t_value::TypeOf(GetImage()) == PixelValueTemperature;
}

bool FilterTempOffsetDialog::IsScriptMode() const
{
    return m_script->isChecked();
}

bool FilterTempOffsetDialog::IsScriptAreaShown() const
{
    // Asks for the explicit hidden flag, because isVisible would also be false while the dialog
    // itself is not yet on screen.
    return !m_scriptEdit->isHidden();
}

void FilterTempOffsetDialog::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    const t_value shown = m_params.offset.ConvertTo(GetImage());
    // An offset is a difference between temperatures, so it takes the delta conversion and not the
    // one for absolute temperatures. Values of other types are shown unconverted.
    const double value = shown.GetType() == PixelValueTemperature
                             ? TempUnitConv::Instance().DeltaToDisplay(shown.GetValue())
                             : shown.GetValue();
    m_value->SetRange(-kOffsetLimit, kOffsetLimit);
    m_value->SetPrecision(shown.Precision(), 10);
    m_value->SetPosition(value);
    m_value->SetDefaultValue(0.0);
    m_scriptEdit->setPlainText(m_params.script.toQString());
    (m_params.use_script ? m_script : m_constant)->setChecked(true);
    UpdateControls();
    UpdateUnitLabel();
    ApplyReadOnly();
    // Placing comes last because the dialog's size depends on whether the script area is shown.
    // Without a rectangle the position is left alone here.
    if (m_placement)
        PlaceFilterDialog(*this, m_placement);
}

void FilterTempOffsetDialog::OnModeClicked()
{
    UpdateControls();
    UpdateUnitLabel();
}

void FilterTempOffsetDialog::ShowScriptArea(bool show)
{
    m_scriptEdit->setVisible(show);
    adjustSize();
}

void FilterTempOffsetDialog::UpdateControls()
{
    const bool script = IsScriptMode();
    m_value->setEnabled(!script && !m_readOnly);
    // Shown before the focus is set, since a hidden widget does not accept focus until it appears.
    ShowScriptArea(script);
    if (script) {
        m_scriptEdit->setFocus();
        m_scriptEdit->selectAll();
        m_scriptEdit->ensureCursorVisible();
    } else {
        // The value is selected as a whole, so typing replaces it at once.
        m_value->setFocus();
        m_value->SelectAll();
    }
}

void FilterTempOffsetDialog::UpdateUnitLabel()
{
    m_unit->setText(ValueUnit(GetImage()).toQString());
}

void FilterTempOffsetDialog::ApplyReadOnly()
{
    for (QWidget* control : {static_cast<QWidget*>(m_constant), static_cast<QWidget*>(m_script),
                             static_cast<QWidget*>(m_value), static_cast<QWidget*>(m_scriptEdit), m_okButton})
        control->setEnabled(!m_readOnly);
}

void FilterTempOffsetDialog::OnOK()
{
    // Ending as rejected tells the caller not to fetch the parameters, and m_params stays
    // untouched.
    if (m_readOnly) {
        EndDialog(QDialog::Rejected);
        return;
    }
    // Offset and script are both stored whichever mode is chosen, so the unused one is not lost.
    // They are written before the check: after a refused script m_params already holds the new
    // input, but the dialog is still open and the next OK overwrites it.
    m_params.use_script = IsScriptMode() ? 1 : 0;
    const double shown = m_value->GetPosition();
    // Reverses the conversion made in OnInitDialog, so that the stored offset does not depend on
    // the display unit.
    const double value = ShowsTemperature() ? TempUnitConv::Instance().DeltaFromDisplay(shown) : shown;
    m_params.offset = t_value(value, GetImage(), true);
    m_params.script = CString(m_scriptEdit->toPlainText());
    if (m_params.use_script) {
        CString error;
        // The validator can return a text for an accepted script too. That text appears as
        // information and the dialog closes, while a refusal shows the error icon and leaves the
        // dialog open for correction.
        const bool accepted = ValidateTempOffsetScript(m_mainOffset, m_params.script, m_access, &error);
        if (!error.IsEmpty())
            PEMessageBox(error, PE_MB_OK | (accepted ? PE_MB_ICONINFORMATION : PE_MB_ICONERROR));
        if (!accepted)
            return;
    }
    KeyedDialog::OnOK();
}

} // namespace tessaro
