/*
 * Builds a small form over a private copy of a palette definition and keeps copy and preview in
 * step with the controls. The constructor sets the controls from the definition before it connects
 * them; from then on each change signal runs TakeControls, which reads all three controls, not
 * just the changed one. Cancel does not undo the changes to the copy, so the caller has to check
 * the dialog's result before using it.
 */
#include "panes/PaletteDialog.h"

#include "app/SharedHelpers.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/ostrel/PaletteComboBox.h"
#include "platform/ostrel/PaletteWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The spin box's lowest entry stands for the continuous ramp (0 colour steps).
constexpr int kContinuousEntry = 1;
constexpr int kMaxSteps = NorvalyPalette::LevelCount - 1;

} // namespace

PaletteDialog::PaletteDialog(const NorvalyPaletteDefinition& definition, QWidget* parent)
    : KeyedDialog(parent), m_definition(definition)
{
    setObjectName(QStringLiteral("PaletteDialog"));
    setWindowTitle(TranslateText("TA001186", "Palette").toQString());

    m_combo = new PaletteComboBox(this);
    m_combo->setObjectName(QStringLiteral("PaletteCombo"));
    m_combo->LoadPalettes();
    // The list has to be loaded before a palette in it can be selected.
    m_combo->SelectPalette(definition.GetPaletteName());

    m_steps = new QSpinBox(this);
    m_steps->setObjectName(QStringLiteral("ColorSteps"));
    m_steps->setRange(kContinuousEntry, kMaxSteps);
    m_steps->setSpecialValueText(TranslateText("NVD0002", "Continuous").toQString());
    const int steps = definition.GetColorSteps();
    // A step count outside 2 to kMaxSteps, such as 0 or 1, is shown as continuous. The copied
    // definition keeps its original count until a control changes.
    m_steps->setValue(steps >= 2 && steps <= kMaxSteps ? steps : kContinuousEntry);

    m_inverted = new QCheckBox(TranslateText("NVD0003", "Inverted").toQString(), this);
    m_inverted->setObjectName(QStringLiteral("Inverted"));
    m_inverted->setChecked(definition.IsInverted());

    m_preview = new PaletteWindow(this);
    m_preview->setObjectName(QStringLiteral("PalettePreview"));
    m_preview->setMinimumHeight(24);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(TranslateText("NVD0004", "Palette:").toQString(), m_combo);
    form->addRow(TranslateText("NVD0001", "Color steps:").toQString(), m_steps);
    form->addRow(QString(), m_inverted);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview);
    layout->addWidget(buttons);

    // Connected only now, so that setting the initial values does not run TakeControls, which
    // needs all the controls and the preview.
    connect(m_combo, &QComboBox::currentIndexChanged, this, &PaletteDialog::TakeControls);
    connect(m_steps, &QSpinBox::valueChanged, this, &PaletteDialog::TakeControls);
    connect(m_inverted, &QCheckBox::toggled, this, &PaletteDialog::TakeControls);
    m_preview->SetPalette(m_definition, false);
}

PaletteDialog::~PaletteDialog() = default;

void PaletteDialog::TakeControls()
{
    const CString name = m_combo->GetSelectedPalette();
    // Without a selected palette the previous name stays in the definition.
    if (!name.IsEmpty())
        m_definition.SetPaletteName(name);
    const int steps = m_steps->value();
    // Translates the lowest entry back: 1 is stored as 0, while 8 stays 8.
    m_definition.SetColorSteps(steps == kContinuousEntry ? 0 : steps);
    m_definition.SetInverted(m_inverted->isChecked());
    m_preview->SetPalette(m_definition, false);
}

} // namespace tessaro
