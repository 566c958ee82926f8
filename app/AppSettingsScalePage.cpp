/*
 * Shows the stored scale defaults and turns the controls back into a ScaleDefaults on Apply.
 * OnInitDialog loads m_defaults, builds the two groups, fills them and connects the signals last.
 * BuildPaletteDefinition is the single way from controls to palette, used for both the preview and
 * Apply, so the two agree. OnApply validates the typed limits before it changes anything, then
 * updates the global defaults, the profile and m_defaults, in that order. Limits are typed in the
 * display unit and converted on the way to storage.
 */
#include "app/AppSettingsScalePage.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/ContrastEnhancement.h"
#include "platform/norvaly/PalScaleHost.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/PaletteComboBox.h"
#include "platform/ostrel/PaletteWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tessaro {

namespace {

constexpr int kBandSteps = 16;

QString Name(int id)
{
    return QString::number(id);
}

} // namespace

// m_contrast starts with a null entry for each method number, so it can be indexed by method
// before the buttons exist and for methods that get none.
AppSettingsScalePage::AppSettingsScalePage(QWidget* parent)
    : AppSettingsPage(CString("D0162_Temperature Scale"), parent),
      m_contrast(ContrastEnhancement::MethodCount, nullptr)
{
    setObjectName(QStringLiteral("AppSettingsScalePage"));
}

AppSettingsScalePage::~AppSettingsScalePage() = default;

void AppSettingsScalePage::OnInitDialog()
{
    // The stored values, not the defaults this run may have changed in memory.
    m_defaults.LoadGlobal();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildPaletteGroup());
    layout->addWidget(BuildRangeGroup());
    auto* note = new QLabel(
        QStringLiteral("TA001511_\"Keep last used settings\": when this option is enabled, palette "
                       "or range settings are not reset when you close and open images."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);

    m_keepPalette->setChecked(ScaleDefaults::IsRememberLastPalette());
    m_keepRange->setChecked(ScaleDefaults::IsRememberLastRange());
    m_palette->LoadPalettes();
    // The list must be loaded before a palette can be selected in it by name.
    m_palette->SelectPalette(m_defaults.definition.GetPaletteName());
    // Ticked for exactly 16 steps. Any other stored step count shows as unticked, the palette's
    // own steps.
    m_16Colors->setChecked(m_defaults.definition.GetColorSteps() == kBandSteps);
    m_preview->SetPalette(m_defaults.definition, true);
    // The method number is used as an index without a check, so it must lie between 0 and
    // MethodCount - 1. A method without a button leaves the whole contrast group unchecked.
    if (QRadioButton* button =
            m_contrast[static_cast<size_t>(m_defaults.definition.GetContrastEnhancement().GetMethod())])
        button->setChecked(true);

    switch (m_defaults.rangeType) {
    case PalScaleHost::RangeAutomatic:
        m_auto->setChecked(true);
        break;
    case PalScaleHost::RangeCustom:
        m_custom->setChecked(true);
        break;
    // A range type other than automatic or custom is shown as preset, and Apply then stores it as
    // RangePreset.
    default:
        m_preset->setChecked(true);
        break;
    }
    m_max->setText(T2S(nullptr, m_defaults.customMax, -1).toQString());
    m_min->setText(T2S(nullptr, m_defaults.customMin, -1).toQString());
    // Called by hand because setChecked does not emit clicked, the signal that otherwise updates
    // the edits.
    UpdateCustomEdits();

    const auto modified = [this] { SetModified(true); };
    connect(m_palette, &PaletteComboBox::PaletteSelected, this, [this] {
        UpdatePreview();
        SetModified(true);
    });
    connect(m_16Colors, &QCheckBox::clicked, this, [this] {
        UpdatePreview();
        SetModified(true);
    });
    for (QRadioButton* button : {m_preset, m_auto, m_custom})
        connect(button, &QRadioButton::clicked, this, [this] {
            UpdateCustomEdits();
            SetModified(true);
        });
    // textEdited reports typing but not setText, so filling the edits above does not count as a
    // change.
    connect(m_min, &QLineEdit::textEdited, this, modified);
    connect(m_max, &QLineEdit::textEdited, this, modified);
    connect(m_keepPalette, &QCheckBox::clicked, this, modified);
    connect(m_keepRange, &QCheckBox::clicked, this, modified);
    AppSettingsPage::OnInitDialog();
}

QWidget* AppSettingsScalePage::BuildPaletteGroup()
{
    auto* group = new QGroupBox(QStringLiteral("D0351_Default palette"), this);
    m_palette = new PaletteComboBox(group);
    m_palette->setObjectName(Name(IDC_PALETTE));
    m_16Colors = new QCheckBox(QStringLiteral("TA001149_16 colors"), group);
    m_16Colors->setObjectName(Name(IDC_16_COLORS));
    m_preview = new PaletteWindow(group);
    m_preview->setObjectName(Name(IDC_PALETTE_PLACE));
    m_keepPalette = new QCheckBox(QStringLiteral("D0352_Keep last used settings"), group);
    m_keepPalette->setObjectName(Name(IDC_KEEP_PALETTE));
    auto* layout = new QGridLayout(group);
    layout->addWidget(m_palette, 0, 0);
    layout->addWidget(m_16Colors, 0, 1);
    layout->addWidget(m_preview, 1, 0, 1, 2);
    layout->addWidget(m_keepPalette, 2, 0, 1, 2);
    // Comes after the layout is set up, since the buttons are appended below its existing rows.
    AddContrastButtons(*group);
    return group;
}

void AppSettingsScalePage::AddContrastButtons(QWidget& group)
{
    // The stored method is shown; it is chosen elsewhere, so every button is disabled.
    auto* buttons = new QButtonGroup(&group);
    // The cast is unchecked: the group must already have a QGridLayout. With the three rows filled
    // by BuildPaletteGroup, rowCount() is 3 and the first button goes to row 3.
    auto* layout = static_cast<QGridLayout*>(group.layout());
    int row = layout->rowCount();
    for (int method = 0; method < ContrastEnhancement::MethodCount; ++method) {
        // methodNone gets a button in any case; other methods get one when they are visible and
        // take no parameter.
        if (method != ContrastEnhancement::methodNone &&
            (!ContrastEnhancement::IsVisible(method) || ContrastEnhancement::IsWithParameter(method)))
            continue;
        auto* button = new QRadioButton(ContrastEnhancement::ToDisplayString(method).toQString(), &group);
        // Object names follow the method number, for example 7059 + 2 = 7061 for method 2, so a
        // skipped method leaves a gap and does not shift the others.
        button->setObjectName(Name(IDC_CONTRAST_FIRST + method));
        button->setEnabled(false);
        buttons->addButton(button, method);
        layout->addWidget(button, row++, 0, 1, 2);
        m_contrast[static_cast<size_t>(method)] = button;
    }
}

QWidget* AppSettingsScalePage::BuildRangeGroup()
{
    // The range buttons have a parent of their own. Radio buttons exclude each other within one
    // parent, so these three form a set apart from the contrast buttons.
    auto* group = new QGroupBox(QStringLiteral("D0353_Default temperature range"), this);
    m_preset = new QRadioButton(QStringLiteral("D0301_Preset"), group);
    m_preset->setObjectName(Name(IDC_RANGE_PRESET));
    m_auto = new QRadioButton(QStringLiteral("D0303_Auto"), group);
    m_auto->setObjectName(Name(IDC_RANGE_AUTO));
    m_custom = new QRadioButton(QStringLiteral("D0305_Custom:"), group);
    m_custom->setObjectName(Name(IDC_RANGE_CUSTOM));
    m_min = new QLineEdit(group);
    m_min->setObjectName(Name(IDC_CUSTOM_MIN));
    m_max = new QLineEdit(group);
    m_max->setObjectName(Name(IDC_CUSTOM_MAX));
    m_keepRange = new QCheckBox(QStringLiteral("D0352_Keep last used settings"), group);
    m_keepRange->setObjectName(Name(IDC_KEEP_RANGE));
    auto* layout = new QGridLayout(group);
    layout->addWidget(m_preset, 0, 0);
    layout->addWidget(m_auto, 1, 0);
    layout->addWidget(m_custom, 2, 0);
    layout->addWidget(m_min, 2, 1);
    layout->addWidget(m_max, 2, 2);
    layout->addWidget(m_keepRange, 3, 0, 1, 3);
    return group;
}

void AppSettingsScalePage::UpdateCustomEdits()
{
    // The limits stay visible when disabled, and OnApply still reads them, so they must remain
    // valid numbers under preset and automatic too.
    const bool custom = m_custom->isChecked();
    m_min->setEnabled(custom);
    m_max->setEnabled(custom);
}

void AppSettingsScalePage::UpdatePreview()
{
    m_preview->SetPalette(BuildPaletteDefinition(), true);
}

NorvalyPaletteDefinition AppSettingsScalePage::BuildPaletteDefinition() const
{
    // Starts from the defaults and puts the controls' choices on top. The null checks let this run
    // before the page is built: the result is then the default palette with the stored contrast
    // method.
    NorvalyPaletteDefinition definition;
    definition.DefaultInit();
    const CString palette = m_palette ? m_palette->GetSelectedPalette() : CString();
    if (!palette.IsEmpty())
        definition.SetPaletteName(palette);
    if (m_16Colors && m_16Colors->isChecked())
        definition.SetColorSteps(kBandSteps);
    // The button group is exclusive, so at most one button is checked. DefaultParameter is enough
    // here, as a method with a parameter has no button, methodNone aside; the stored parameter of
    // such a method is kept by the copy below.
    for (size_t method = 0; method < m_contrast.size(); ++method)
        if (m_contrast[method] && m_contrast[method]->isChecked())
            definition.SetContrastEnhancement(
                ContrastEnhancement(static_cast<int>(method), ContrastEnhancement::DefaultParameter));
    // A stored method without a button keeps its method rather than losing it to the default.
    if (!m_contrast[static_cast<size_t>(m_defaults.definition.GetContrastEnhancement().GetMethod())])
        definition.SetContrastEnhancement(m_defaults.definition.GetContrastEnhancement());
    return definition;
}

void AppSettingsScalePage::Refuse(QWidget& focus, const char* key, const char* text)
{
    focus.setFocus();
    PEMessageBox(TranslateText(key, text), PE_MB_ICONWARNING);
}

bool AppSettingsScalePage::ReadTemperature(QLineEdit& edit, double& value)
{
    // On success nothing is shown and the focus stays where it is; on failure the caller is
    // expected to stop, as value must not be used.
    if (StringToDouble(CString(edit.text()), value))
        return true;
    Refuse(edit, "S0050", "Please, enter a correct temperature value.");
    return false;
}

bool AppSettingsScalePage::OnApply()
{
    // A page that was not shown has no controls to read. It reports success, so that it does not
    // hold up the sheet.
    if (!IsInitialised())
        return true;
    const int rangeType = m_auto->isChecked()     ? PalScaleHost::RangeAutomatic
                          : m_custom->isChecked() ? PalScaleHost::RangeCustom
                                                  : PalScaleHost::RangePreset;
    // The edits show the display unit; both are checked whatever range type is chosen.
    double maximum = 0.0;
    double minimum = 0.0;
    // The maximum is read first, and a failure there skips the minimum, so the user gets one
    // message at a time.
    if (!ReadTemperature(*m_max, maximum) || !ReadTemperature(*m_min, minimum))
        return false;
    // Compared as typed, in display units: 20 and 20.5 are refused, 20 and 21 pass. The absolute
    // difference lets limits entered the wrong way round through to the swap below.
    if (std::fabs(maximum - minimum) < 1.0) {
        Refuse(*m_max, "S0219", "The upper limit should be greater than the lower limit.");
        return false;
    }
    // For example, a maximum of 10 and a minimum of 50 are stored as 10 to 50. The edits keep the
    // text as typed.
    if (maximum < minimum)
        std::swap(maximum, minimum);

    ScaleDefaults defaults;
    defaults.rangeType = rangeType;
    const TempUnitConv& converter = TempUnitConv::Instance();
    defaults.customMin = converter.FromDisplay(minimum);
    defaults.customMax = converter.FromDisplay(maximum);
    defaults.definition = BuildPaletteDefinition();
    // The running program gets the defaults before they are saved, so a failed save still leaves
    // them in force for this run, as the message says.
    ScaleDefaults::SetGlobal(defaults, m_keepPalette->isChecked(), m_keepRange->isChecked());
    if (!defaults.SaveToProfile())
        PEMessageBox(
            CString("The temperature scale settings could not be saved; they apply until the program ends."),
            PE_MB_ICONERROR);
    // Keeps the page in step with what was applied: BuildPaletteDefinition falls back on the
    // contrast method in m_defaults. The result is true after a failed save too, as the user has
    // been told and the input was valid.
    m_defaults.Assign(defaults);
    return true;
}

} // namespace tessaro
