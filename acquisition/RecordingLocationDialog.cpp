/*
 * Builds one dialog in two variants: with a check box that picks one sequence file or one file per
 * frame, and without it for trends. Both public constructors delegate to the private one, whose
 * bool chooses the title and the box's visibility. OnInitDialog loads the box from the location,
 * and a click goes straight into the dialog's own copy, so the result is read through GetLocation.
 */
#include "acquisition/RecordingLocationDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

RecordingLocationDialog::RecordingLocationDialog(const RecordingLocation& location, QWidget* parent)
    : RecordingLocationDialog(location, true, parent)
{}

// The type of the second argument picks the variant: an int lands here, while a bool selects the
// private constructor.
RecordingLocationDialog::RecordingLocationDialog(const RecordingLocation& location, int /*templateNumber*/,
                                                 QWidget* parent)
    : RecordingLocationDialog(location, false, parent)
{}

RecordingLocationDialog::RecordingLocationDialog(const RecordingLocation& location, bool sequence,
                                                 QWidget* parent)
    : RecordingLocationBaseDialog(location, parent)
{
    setObjectName(QStringLiteral("RecordingLocationDialog"));
    setWindowTitle(sequence ? QStringLiteral("D0285_Save Sequence")
                            : QStringLiteral("TA002231_Trend Recording"));
    m_separately = new QCheckBox(QStringLiteral("D0288_Store frames separately"), this);
    m_separately->setObjectName(QStringLiteral("459"));
    // The trend variant hides the box but still creates it, so OnInitDialog can set it without a
    // null check.
    m_separately->setVisible(sequence);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("D0000_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("D0001_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Unlike toggled, clicked is not emitted by setChecked, so filling the box in OnInitDialog
    // writes nothing back to the location.
    connect(m_separately, &QCheckBox::clicked, this, &RecordingLocationDialog::OnSeparatelyClicked);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GetLocationControls());
    layout->addWidget(m_separately);
    layout->addWidget(buttons);
}

RecordingLocationDialog::~RecordingLocationDialog() = default;

void RecordingLocationDialog::OnInitDialog()
{
    RecordingLocationBaseDialog::OnInitDialog();
    m_separately->setChecked(!GetLocation()->HasFlag(RecordingLocation::FlagOneSequenceFile));
}

void RecordingLocationDialog::OnSeparatelyClicked(bool checked)
{
    EditLocation().SetOneSequenceFile(!checked);
}

} // namespace tessaro
