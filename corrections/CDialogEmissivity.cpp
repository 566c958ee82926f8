/*
 * Edits a private copy of the image's correction parameters and keeps three things in step: that
 * copy, the controls and the palette's dew-point isotherm. Values flow from the set to the
 * controls through ShowValues and ShowInspectorValues, under a flag that stops the controls'
 * signals from writing back. Inspector edits enter the set at once, while the emissivity and
 * ambient texts are parsed only by ValidateAndStore, which OnOK calls. The constructor fills the
 * set and builds the inspector from it; OnInitDialog then sets ranges, row visibility and texts,
 * in that order.
 */
#include "corrections/CDialogEmissivity.h"

#include "app/SharedHelpers.h"
#include "corrections/DocumentFilterCommands.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterTempOffset.h"
#include "objectdialogs/FilterDialogPlacement.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CDialogEmissivityTable.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/TempUnitConv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QSignalBlocker>

#include <cmath>
#include <cstring>

namespace tessaro {

namespace {

// Both limits are in kelvin and are converted where they are used: to the display unit for the
// field's range, to the internal unit for the check of a typed value.
constexpr double kAmbientMinKelvin = 0.0;
constexpr double kAmbientMaxKelvin = 100000.0;

CString Emissivity2S(double emissivity)
{
    return FormatString("%.2f", emissivity);
}

// Scope of the filling flag.
class Filling
{
public:
    // Restores the earlier state rather than clearing it, so scopes can nest. ShowValues sets the
    // flag and calls ShowInspectorValues, whose own scope ends with the flag still true; only the
    // outer scope returns it to false.
    explicit Filling(bool& flag) : m_flag(flag), m_previous(flag) { flag = true; }
    ~Filling() { m_flag = m_previous; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace

// The sentry keeps a reference to m_parameters, so that member must stay declared before it. It
// also records the palette's isotherm here, before an edit can move it. Filling m_parameters later
// in the body is fine, because the sentry reads the set only when told of a change.
CDialogEmissivity::CDialogEmissivity(ThermoDoc& document, AnaObject* object, bool focusEmissivity,
                                     QWidget* parent)
    : KeyedDialog(parent), m_document(&document), m_object(object), m_focusEmissivity(focusEmissivity),
      m_sentry(document, m_parameters),
      m_emissivityLabel(new QLabel(QStringLiteral("D0171_Emissivity:"), this)),
      m_emissivity(new CDoubleSpinButtonCtrl(this)),
      m_tableButton(new QPushButton(QStringLiteral("..."), this)),
      m_ambientLabel(new QLabel(QStringLiteral("**(IR026_Ambient temp.):"), this)),
      m_ambient(new CDoubleSpinButtonCtrl(this)),
      m_resetBox(new QCheckBox(QStringLiteral("TA001931_Reset to image values"), this))
{
    setObjectName(QStringLiteral("CDialogEmissivity"));
    m_emissivityLabel->setObjectName(QStringLiteral("596"));
    m_emissivity->setObjectName(QStringLiteral("504"));
    m_tableButton->setObjectName(QStringLiteral("237"));
    m_ambientLabel->setObjectName(QStringLiteral("597"));
    m_ambient->setObjectName(QStringLiteral("505"));
    m_resetBox->setObjectName(QStringLiteral("235"));
    // Otherwise Enter could press this button and open the table instead of confirming the dialog.
    m_tableButton->setAutoDefault(false);
    connect(m_tableButton, &QPushButton::clicked, this, &CDialogEmissivity::OnEmissivityTable);

    if (const CThermo* image = GetImage()) {
        CCorrectParameterSet documentSet;
        GetDocumentCorrectParameterSet(document, documentSet);
        m_parameters.Recreate(*image, documentSet, 1);
    }
    // Taken after Recreate, so that IsChanged compares against the image's own values and not
    // against a default set.
    m_initial = m_parameters;
    // The image test stands before the temperature test, which dereferences the image. The flag
    // must be known before BuildInspector, since showing the dew point reads it.
    m_readOnly = IsFilterTargetDimmed(nullptr) || !GetImage() || !GetImage()->IsTemperatureSupported();

    auto* place = new QWidget(this);
    place->setObjectName(QStringLiteral("594"));
    BuildInspector(place);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    m_okButton->setText(QStringLiteral("D0000_OK"));
    m_okButton->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("D0001_Cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_emissivityLabel, 0, 0);
    layout->addWidget(m_emissivity, 0, 1);
    layout->addWidget(m_tableButton, 0, 2);
    layout->addWidget(m_ambientLabel, 1, 0);
    layout->addWidget(m_ambient, 1, 1);
    layout->addWidget(place, 2, 0, 1, 3);
    layout->addWidget(m_resetBox, 3, 0, 1, 3);
    layout->addWidget(buttons, 4, 0, 1, 3);
    // The dialog keeps to its size hint, so it shrinks when ApplyRows hides a row.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CDialogEmissivity::~CDialogEmissivity() = default;

// Looked up anew on each call; the guarded document pointer gives null once the document is gone,
// so callers test the result.
CThermo* CDialogEmissivity::GetImage() const
{
    return m_document ? m_document->GetThermo() : nullptr;
}

double CDialogEmissivity::GetEmissivityMax() const
{
    const CThermo* image = GetImage();
    return image && (image->GetFlags2() & 2) ? 3.0 : 1.0;
}

// Builds one row per extra parameter of the set and puts the dew-point row below them. The tag
// pointers are stored in m_rows and captured by the handlers without copying the text, so they
// must stay valid as long as the dialog. The values are filled in last, when the controls exist.
void CDialogEmissivity::BuildInspector(QWidget* place)
{
    auto* grid = new QGridLayout(place);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (const CCorrectParameterSet::ExtraParameter& parameter : m_parameters.GetExtraParameters()) {
        grid->addWidget(new QLabel(QString::fromUtf8(parameter.name), place), row, 0);
        QWidget* control = nullptr;
        const char* tag = parameter.tag;
        if (std::strcmp(tag, CCorrectParameterSet::tag_correction_mode) == 0) {
            auto* combo = new QComboBox(place);
            combo->addItems(
                {QStringLiteral("None"), QStringLiteral("Atmosphere"), QStringLiteral("Transmission")});
            // Connected after the items are added: the first item moves the index from -1 to 0,
            // and that signal would write mode 0 into the set. The index itself is the stored
            // value, so the item order matters.
            connect(combo, &QComboBox::currentIndexChanged, this,
                    [this, tag](int index) { OnInspectorChanged(tag, double(index)); });
            control = combo;
        } else {
            auto* spin = new QDoubleSpinBox(place);
            spin->setRange(parameter.minimum, parameter.maximum);
            spin->setDecimals(3);
            // Typing is reported when it is finished, not per key, so entering 12 does not first
            // store 1.
            spin->setKeyboardTracking(false);
            // Connected after the range is set, because a minimum of 1, for instance, would move
            // the initial 0 to 1 and report it as an edit.
            connect(spin, &QDoubleSpinBox::valueChanged, this,
                    [this, tag](double value) { OnInspectorChanged(tag, value); });
            control = spin;
        }
        control->setObjectName(QString::fromUtf8(tag));
        grid->addWidget(control, row++, 1);
        m_rows.push_back({tag, control});
    }
    m_dewPointOn = new QCheckBox(QStringLiteral("Dew point (°C)"), place);
    m_dewPointOn->setObjectName(QString::fromUtf8(CCorrectParameterSet::tag_dew_point));
    m_dewPointValue = new QDoubleSpinBox(place);
    m_dewPointValue->setObjectName(QStringLiteral("dew_point_value"));
    m_dewPointValue->setRange(-100.0, 100.0);
    m_dewPointValue->setDecimals(1);
    m_dewPointValue->setKeyboardTracking(false);
    connect(m_dewPointOn, &QCheckBox::toggled, this, &CDialogEmissivity::OnDewPointEdited);
    connect(m_dewPointValue, &QDoubleSpinBox::valueChanged, this, &CDialogEmissivity::OnDewPointEdited);
    grid->addWidget(m_dewPointOn, row, 0);
    grid->addWidget(m_dewPointValue, row, 1);
    m_inspector = place;
    ShowInspectorValues();
}

// Copies the set into the controls, matching rows by tag text. Signals are blocked because the
// spin boxes round to three decimals: 0.12345 shows as 0.123, and reporting that would overwrite
// the exact value in the set.
void CDialogEmissivity::ShowInspectorValues()
{
    const Filling filling(m_filling);
    for (const CCorrectParameterSet::ExtraParameter& parameter : m_parameters.GetExtraParameters())
        for (const InspectorRow& row : m_rows) {
            if (std::strcmp(row.tag, parameter.tag) != 0)
                continue;
            const QSignalBlocker block(row.control);
            // The mode is held as a double, so 1.0 selects index 1, Atmosphere.
            if (auto* combo = qobject_cast<QComboBox*>(row.control))
                combo->setCurrentIndex(int(std::lround(parameter.value)));
            else if (auto* spin = qobject_cast<QDoubleSpinBox*>(row.control))
                spin->setValue(parameter.value);
        }
    const QSignalBlocker blockOn(m_dewPointOn);
    const QSignalBlocker blockValue(m_dewPointValue);
    m_dewPointOn->setChecked(m_parameters.IsDewPointOn());
    m_dewPointValue->setValue(m_parameters.GetDewPoint());
    m_dewPointValue->setEnabled(!m_readOnly && m_parameters.IsDewPointOn());
}

QWidget* CDialogEmissivity::GetInspectorControl(const char* tag) const
{
    if (std::strcmp(tag, CCorrectParameterSet::tag_dew_point) == 0)
        return m_dewPointOn;
    for (const InspectorRow& row : m_rows)
        if (std::strcmp(row.tag, tag) == 0)
            return row.control;
    return nullptr;
}

void CDialogEmissivity::OnInspectorChanged(const char* tag, double value)
{
    if (m_filling)
        return;
    // Showing the values again does not lead back here, because it runs with the signals blocked
    // and the filling flag set.
    m_parameters.SetParameter(tag, value);
    // A change of one parameter may change what the others show (the correction mode).
    ShowInspectorValues();
}

void CDialogEmissivity::OnDewPointEdited()
{
    if (m_filling)
        return;
    // The set must be updated before the sentry is told, since the sentry reads the dew point from
    // it. Switch and value are stored together, so switching off keeps the temperature shown in
    // the box.
    m_parameters.SetDewPoint(m_dewPointOn->isChecked(), m_dewPointValue->value());
    m_dewPointValue->setEnabled(!m_readOnly && m_parameters.IsDewPointOn());
    m_sentry.OnDewPointChanged();
}

void CDialogEmissivity::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    setWindowTitle(TranslateText("TA001797", "Image").toQString());
    const TempUnitConv& converter = TempUnitConv::Instance();
    m_emissivity->SetPrecision(2);
    m_emissivity->SetRange(kEmissivityMin, GetEmissivityMax());
    m_emissivity->SetDefaultValue(m_parameters.GetEmissivity());
    m_ambient->SetPrecision(converter.GetPrecision());
    // The limits go from kelvin through the internal unit to the display unit; 0 K becomes -273.15
    // when Celsius is displayed.
    m_ambient->SetRange(converter.ToDisplay(TempUnitConv::KelvinToInternal(kAmbientMinKelvin)),
                        converter.ToDisplay(TempUnitConv::KelvinToInternal(kAmbientMaxKelvin)));
    m_ambient->SetDefaultValue(converter.ToDisplay(m_parameters.GetAmbient()));
    ApplyRows();
    ApplyReadOnly();
    ShowValues(m_parameters);
    QRect placement;
    PlaceFilterDialog(*this, m_document && GetDocumentDialogPlacement(*m_document, placement) ? &placement
                                                                                              : nullptr);
    // Depends on ApplyRows having run. isHidden tells what was set there even before the dialog is
    // on screen, when isVisible would still be false.
    CDoubleSpinButtonCtrl* focus = m_focusEmissivity && !m_emissivity->isHidden() ? m_emissivity : m_ambient;
    focus->setFocus();
    focus->SelectAll();
}

// Shows only the fields whose flag the image carries; without an image the flags count as 0 and
// both rows are hidden. ValidateAndStore skips a hidden field, so its value in the set stays as it
// was.
void CDialogEmissivity::ApplyRows()
{
    const CThermo* image = GetImage();
    const std::uint32_t flags = image ? image->GetFlags() : 0;
    const bool emissivity = (flags & CThermo::FlagEmissivity) != 0;
    for (QWidget* control : {static_cast<QWidget*>(m_emissivityLabel), static_cast<QWidget*>(m_emissivity)})
        control->setVisible(emissivity);
    const bool ambient = (flags & CThermo::FlagAmbient) != 0;
    m_ambientLabel->setText(TranslateText("IR026", "Ambient temp.").toQString() + QLatin1Char(':'));
    for (QWidget* control : {static_cast<QWidget*>(m_ambientLabel), static_cast<QWidget*>(m_ambient)})
        control->setVisible(ambient);
    m_resetBox->setVisible(false);
    m_tableButton->setVisible(true);
}

void CDialogEmissivity::ApplyReadOnly()
{
    if (!m_readOnly)
        return;
    // Disabling the inspector's container disables the controls inside it too. Cancel is left out,
    // so the dialog can still be closed.
    for (QWidget* control : {static_cast<QWidget*>(m_emissivity), static_cast<QWidget*>(m_ambient),
                             static_cast<QWidget*>(m_tableButton), static_cast<QWidget*>(m_resetBox),
                             m_inspector, static_cast<QWidget*>(m_okButton)})
        control->setEnabled(false);
}

void CDialogEmissivity::ShowValues(const CCorrectParameterSet& set)
{
    const Filling filling(m_filling);
    // Comes before ShowInspectorValues, which reads m_parameters and not `set`. OnInitDialog
    // passes m_parameters itself, so this may be an assignment of the set to itself.
    m_parameters.AssignSync(set);
    const CDecimalByLocale point(false);
    m_emissivity->SetText(Emissivity2S(set.GetEmissivity()).toQString());
    m_ambient->SetText(TempUnitConv::Instance().Format(set.GetAmbient(), -1, false).toQString());
    // Read back from the controls instead of kept from the formatter, so that a text the control
    // has altered still counts as untouched.
    m_shownEmissivity = m_emissivity->GetText();
    m_shownAmbient = m_ambient->GetText();
    ShowInspectorValues();
}

// Only a changed text is parsed. An emissivity of 0.956 is shown as 0.96; left alone it stays
// 0.956, whereas parsing the text would make it 0.96. In quiet mode a refused value is passed
// over: the set keeps its old one and the answer is still true.
bool CDialogEmissivity::ValidateAndStore(bool quiet)
{
    const Filling filling(m_filling);
    if (!m_emissivity->isHidden() && m_emissivity->GetText() != m_shownEmissivity) {
        double value = 0.0;
        const double maximum = GetEmissivityMax();
        // With a maximum of 1, a typed 1.2 is refused; with a maximum of 3 it is stored. The
        // emissivity is stored before the ambient temperature is checked, so it remains in the set
        // when the latter is refused.
        const bool valid = StringToDouble(CString(m_emissivity->GetText()), value) &&
                           value >= kEmissivityMin && value <= maximum;
        if (valid) {
            m_parameters.SetEmissivity(value);
        } else if (!quiet) {
            const CDecimalByLocale point(false);
            PEMessageBox(
                FormatString("%s\n[%.2f, %.2f].",
                             TranslateText("S0148", "Please, enter a correct emissivity value.").GetString(),
                             kEmissivityMin, maximum),
                PE_MB_ICONWARNING);
            m_emissivity->setFocus();
            m_emissivity->SelectAll();
            return false;
        }
    }
    if (!m_ambient->isHidden() && m_ambient->GetText() != m_shownAmbient) {
        const TempUnitConv& converter = TempUnitConv::Instance();
        double shown = 0.0;
        const bool parsed = StringToDouble(CString(m_ambient->GetText()), shown);
        const double value = converter.FromDisplay(shown);
        // The parse result has to be part of the test, because a failed parse can leave `shown` at
        // 0, which may convert to a temperature within the limits.
        const bool valid = parsed && value >= TempUnitConv::KelvinToInternal(kAmbientMinKelvin) &&
                           value <= TempUnitConv::KelvinToInternal(kAmbientMaxKelvin);
        if (valid) {
            m_parameters.SetAmbient(value);
            return true;
        }
        if (!quiet) {
            PEMessageBox(TranslateText("S0050", "Please, enter a correct temperature value."),
                         PE_MB_ICONWARNING);
            m_ambient->setFocus();
            m_ambient->SelectAll();
            return false;
        }
    }
    return true;
}

void CDialogEmissivity::OnOK()
{
    // Closes as rejected, so the caller applies nothing. The disabled inspector took no input,
    // hence there is no isotherm to put back.
    if (m_readOnly) {
        EndDialog(QDialog::Rejected);
        return;
    }
    // Read before IsChanged is asked below, since a requested reset counts as a change.
    m_reset = m_resetBox->isChecked();
    if (!ValidateAndStore(false))
        return;
    // Nothing to apply: the dew-point isotherm a switch back and forth moved goes back as well.
    if (!IsChanged())
        m_sentry.RestoreIsotherm();
    KeyedDialog::OnOK();
}

void CDialogEmissivity::OnCancel()
{
    // The isotherm is the one edit made outside the dialog's own copy, so it alone needs undoing.
    m_sentry.RestoreIsotherm();
    KeyedDialog::OnCancel();
}

void CDialogEmissivity::OnEmissivityTable()
{
    const CThermo* image = GetImage();
    if (!image || !m_document)
        return;
    // The new set starts from the document's values and is built before the table runs, so the raw
    // image pointer is not used after the modal loop. It is a local, so cancelling the table
    // leaves the fields and the edited set untouched.
    CCorrectParameterSet fresh;
    CCorrectParameterSet documentSet;
    GetDocumentCorrectParameterSet(*m_document, documentSet);
    fresh.Recreate(*image, documentSet, 1);
    CDialogEmissivityTable table;
    if (ModalRunner::Run(table) != QDialog::Accepted)
        return;
    fresh.SetEmissivity(table.GetEmissivity());
    // Also renews the remembered texts, so the chosen value keeps its full precision on OK: 0.937
    // is shown as 0.94 but stays 0.937 unless the user types over it.
    ShowValues(fresh);
    m_emissivity->setFocus();
    m_emissivity->SelectAll();
}

} // namespace tessaro
