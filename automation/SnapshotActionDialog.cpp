/*
 * Edits the location and options of a snapshot routine, storing each change at once. The
 * constructor builds the controls, OnInitDialog loads the routine's options into them, and after
 * that WriteOptions and OnLocationChanged copy the parameters, alter their own part and set them
 * back. m_ready separates loading from editing: until it is set, WriteOptions does nothing.
 * UpdateEnabling follows each load and each write of the options to grey out what does not apply.
 */
#include "automation/SnapshotActionDialog.h"

#include "app/SharedHelpers.h"
#include "automation/ActionRoutineSnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

namespace {

using Params = SnapshotActionRoutineParams;
// The bits that pick the file type; WriteOptions clears them as a group before it adds the bit of
// the selected entry.
constexpr int TypeBits = Params::OptionCsv | Params::OptionText | Params::OptionBinary | Params::OptionJpeg;

} // namespace

SnapshotActionDialog::SnapshotActionDialog(ActionRoutineSnapshot& routine, QWidget* parent)
    : RecordingLocationBaseDialog(*routine.GetLocation(), parent), m_routine(routine)
{
    // A page inside the routine dialog, not a window of its own.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("SnapshotActionDialog"));
    m_show = new QCheckBox(QStringLiteral("TA002294_Show on screen"), this);
    m_show->setObjectName(QStringLiteral("803"));
    m_save = new QCheckBox(QStringLiteral("TA002295_Save to disk:"), this);
    m_save->setObjectName(QStringLiteral("802"));
    m_typeLabel = new QLabel((TranslateText("TA002935", "Save as type") + ":").toQString(), this);
    m_typeLabel->setObjectName(QStringLiteral("835"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("788"));
    m_preview = new QCheckBox(QStringLiteral("TA002225_Also save preview image in jpeg format"), this);
    m_preview->setObjectName(QStringLiteral("800"));

    const CString ext = GetSnapshotFileExtension(SnapshotFormatAnalysedImage);
    // Item data is the option bit of the type. Analyzed images carry 0, so options without a type
    // bit mean this entry.
    m_type->addItem((TranslateText("IR009", "Analyzed images") + " (*." + ext + ")").toQString(), 0);
    m_type->addItem((TranslateText("S0009", "Jpeg Files") + " (*.jpg)").toQString(), int(Params::OptionJpeg));
    m_type->addItem((TranslateText("S0011", "Excel Files") + " (*.csv)").toQString(), int(Params::OptionCsv));
    m_type->addItem((TranslateText("S0010", "ASCII Files") + " (*.txt)").toQString(),
                    int(Params::OptionText));
    m_type->addItem((TranslateText("TA001785", "Binary Files") + " (*.bin)").toQString(),
                    int(Params::OptionBinary));

    auto* type = new QFormLayout;
    type->addRow(m_typeLabel, m_type);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_show);
    layout->addWidget(m_save);
    layout->addWidget(GetLocationControls());
    layout->addLayout(type);
    layout->addWidget(m_preview);
    layout->addStretch(1);

    // clicked comes from the user and not from setChecked, while currentIndexChanged also fires
    // when code changes the index; m_ready covers that case during loading.
    for (QCheckBox* box : {m_show, m_save, m_preview})
        connect(box, &QCheckBox::clicked, this, &SnapshotActionDialog::WriteOptions);
    connect(m_type, &QComboBox::currentIndexChanged, this, &SnapshotActionDialog::WriteOptions);
}

SnapshotActionDialog::~SnapshotActionDialog() = default;

void SnapshotActionDialog::OnInitDialog()
{
    RecordingLocationBaseDialog::OnInitDialog();
    const int options = m_routine.GetParams().options;
    m_show->setChecked((options & Params::OptionShowOnScreen) != 0);
    // The option is stored inverted: the box is ticked when OptionDoNotSave is absent.
    m_save->setChecked((options & Params::OptionDoNotSave) == 0);
    m_preview->setChecked((options & Params::OptionJpegPreview) != 0);
    // With no type bit set, entry 0 stays selected; with both the JPEG and CSV bits set, CSV wins
    // because it was added later.
    int selected = 0;
    for (int i = 0; i < m_type->count(); ++i)
        if (options & m_type->itemData(i).toInt())
            selected = i; // the last matching type wins
    m_type->setCurrentIndex(selected);
    m_ready = true;
    UpdateEnabling();
}

void SnapshotActionDialog::OnLocationChanged()
{
    Params params = m_routine.GetParams();
    params.location = GetLocation();
    m_routine.SetParams(params);
}

void SnapshotActionDialog::WriteOptions()
{
    if (!m_ready)
        return;
    Params params = m_routine.GetParams();
    // Bits without a control on this page pass through unchanged.
    int options = params.options & ~(Params::OptionShowOnScreen | Params::OptionDoNotSave |
                                     Params::OptionJpegPreview | TypeBits);
    if (m_show->isChecked())
        options |= Params::OptionShowOnScreen;
    if (!m_save->isChecked())
        options |= Params::OptionDoNotSave;
    if (m_preview->isChecked())
        options |= Params::OptionJpegPreview;
    options |= m_type->currentData().toInt() & TypeBits;
    params.options = options;
    m_routine.SetParams(params);
    UpdateEnabling();
}

void SnapshotActionDialog::UpdateEnabling()
{
    const bool save = m_save->isChecked();
    EnableLocationControls(save);
    m_type->setEnabled(save);
    m_typeLabel->setEnabled(save);
    // The preview box is greyed out for the JPEG type as well; disabling keeps its tick, so
    // WriteOptions still stores it.
    m_preview->setEnabled(save && m_type->currentData().toInt() != Params::OptionJpeg);
}

} // namespace tessaro
