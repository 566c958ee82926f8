/*
 * Shows one row per isotherm, filled from a copy of the scale's palette definition, and turns the
 * rows back into a definition on OK. Toggling a row changes only its widgets; m_definition stays
 * as loaded until OnOK has accepted every row, so Cancel leaves it as it was. Values pass through
 * m_values in both directions, as formatted text into the fields and as parsed numbers out of
 * them.
 */
#include "panes/IsothermsDialog.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/PalScale.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace tessaro {

IsothermsDialog::IsothermsDialog(const PalScale& scale, QWidget* parent)
    : KeyedDialog(parent), m_definition(scale.GetPaletteDefinition()), m_values(scale)
{
    setObjectName(QStringLiteral("IsothermsDialog"));
    setWindowTitle(TranslateText("TA001189", "Isotherms").toQString());
    double min = 0.0;
    double max = 0.0;
    // A range of 20 to 40 gives 30 as the starting value of a newly switched-on isotherm.
    if (scale.GetRangeMinMax(min, max))
        m_middle = (min + max) / 2.0;

    auto* grid = new QGridLayout;
    const QString rowText = TranslateText("NVD0005", "Isotherm").toQString();
    for (int index = 0; index < NorvalyPaletteDefinition::IsothermCount; ++index) {
        Row& row = m_rows[size_t(index)];
        row.on = new QCheckBox(QStringLiteral("%1 %2").arg(rowText).arg(index + 1), this);
        row.on->setObjectName(QStringLiteral("Isotherm%1").arg(index));
        QPixmap swatch(16, 16);
        swatch.fill(QColor::fromRgb(NorvalyPaletteDefinition::IsothermColor(index)));
        row.on->setIcon(QIcon(swatch));
        row.value = new QLineEdit(this);
        row.value->setObjectName(QStringLiteral("IsothermValue%1").arg(index));
        NorvalyPaletteDefinition::Isotherm isotherm;
        const bool on = m_definition.GetIsotherm(index, isotherm);
        // The check state is set before toggled is connected. Otherwise each isotherm that is
        // already on would run OnRowToggled during construction, which fills the empty field with
        // the middle value and asks for the focus.
        row.on->setChecked(on);
        row.value->setEnabled(on);
        if (on)
            row.value->setText(m_values.Format(isotherm.value).toQString());
        connect(row.on, &QCheckBox::toggled, this,
                [this, index](bool checked) { OnRowToggled(index, checked); });
        grid->addWidget(row.on, index, 0);
        grid->addWidget(row.value, index, 1);
        grid->addWidget(new QLabel(m_values.GetUnit().toQString(), this), index, 2);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

IsothermsDialog::~IsothermsDialog() = default;

void IsothermsDialog::OnRowToggled(int index, bool on)
{
    Row& row = m_rows[size_t(index)];
    row.value->setEnabled(on);
    // Only a blank field gets the middle value. Text left from before the row was switched off
    // stays, so switching off and on again does not lose it.
    if (on && row.value->text().trimmed().isEmpty())
        row.value->setText(m_values.Format(m_middle).toQString());
    if (on)
        row.value->setFocus();
}

void IsothermsDialog::OnOK()
{
    // The rows are written to a local copy. If rows 0 to 2 are accepted and row 3 is refused, the
    // return below leaves m_definition without any of the edits.
    NorvalyPaletteDefinition edited = m_definition;
    for (int index = 0; index < NorvalyPaletteDefinition::IsothermCount; ++index) {
        const Row& row = m_rows[size_t(index)];
        if (!row.on->isChecked()) {
            // The text of a row that is off is not read, so an invalid entry there cannot block
            // OK.
            edited.DeleteIsotherm(index);
            continue;
        }
        // An isotherm whose text the user left alone keeps its exact value (the text is rounded).
        NorvalyPaletteDefinition::Isotherm kept;
        double value = 0.0;
        // A row that was off at the start has no stored isotherm, so its text is parsed even if it
        // is still the unmodified middle value.
        if (!row.value->isModified() && m_definition.GetIsotherm(index, kept))
            value = kept.value;
        else if (!m_values.Parse(CString(row.value->text()), value)) {
            row.value->setFocus();
            row.value->selectAll();
            PEMessageBox(TranslateText("S0050", "Please, enter a correct temperature value."),
                         PE_MB_ICONWARNING);
            return;
        }
        edited.SetIsothermT(index, value);
    }
    m_definition = edited;
    KeyedDialog::OnOK();
}

} // namespace tessaro
