/*
 * Lets the user choose where recordings go, through a plain file dialog or the advanced location
 * dialog. The dialog base holds its own copy of the location and shows its folder and a sample
 * name in read-only fields. Both buttons lead through OnChoose to ChooseRecordingLocation; an
 * accepted choice goes to SetLocation, which replaces the copy, tells the derived dialog and
 * refreshes the fields, while a cancelled one changes nothing.
 */
#include "acquisition/RecordingLocationBaseDialog.h"

#include "acquisition/AdvRecordingLocationDialog.h"
#include "app/CFilePreviewDialog.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/PathNameHelpers.h"
#include "platform/framework/ModalRunner.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tessaro {

bool ChooseRecordingLocation(QWidget* parent, const RecordingLocation& location,
                             RecordingLocationPtr& newLocation, bool advanced)
{
    SimplifiedNameBuilderTags tags;
    location.ToSimplifiedTags(tags);
    // A file dialog can return only a folder and a base name, so it serves only patterns that need
    // no more than that. A pattern with a frame tag or, say, counterDigits 4 opens the advanced
    // dialog even when advanced is false, because those settings would otherwise be lost.
    if (!advanced && tags.style == SimplifiedNameBuilderTags::StyleCounter && !tags.frameTag &&
        tags.counterDigits <= 0) {
        const CString filter =
            FormatString("%s (*.*)|*.*||", TranslateText("S0071", "All files").GetString());
        CFilePreviewDialog dialog(false, filter, 0, false, parent);
        // A recording never replaces a file (taken names are skipped), so nothing is asked.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.selectFile(location.GetDefaultFileName().toQString());
        if (ModalRunner::Run(dialog) != QDialog::Accepted || dialog.GetSelectedPaths().isEmpty())
            return false;
        CString folder, name;
        SplitPath(CString(dialog.GetSelectedPaths().front()), folder, name);
        // Only the last extension goes: "run.a.b" becomes "run.a". A leading dot, at position 0,
        // is kept, so ".run" does not become an empty name.
        if (const int dot = name.ReverseFind('.'); dot > 0)
            name = name.Left(dot);
        SimplifiedNameBuilderTags plain;
        plain.baseName = name;
        plain.style = SimplifiedNameBuilderTags::StyleCounter;
        plain.counterDigits = -1;
        // The flags are carried over, since the file dialog cannot ask for them. The constructor
        // turns a base name equal to the project's name into <project>.
        newLocation = RecordingLocationPtr(new RecordingLocation(folder, plain, location.GetFlags()));
        return true;
    }
    AdvRecordingLocationDialog dialog(location, parent);
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    newLocation = dialog.GetLocation();
    return true;
}

RecordingLocationBaseDialog::RecordingLocationBaseDialog(const RecordingLocation& location, QWidget* parent)
    : KeyedDialog(parent), m_location(new RecordingLocation(location))
{
    // The controls are laid out inside m_controls, which is not added to any layout of the dialog
    // here. Qt's parent ownership deletes them with the dialog. The fields stay empty until
    // OnInitDialog or SetLocation fills them.
    m_controls = new QWidget(this);
    m_folder = new QLineEdit(m_controls);
    m_folder->setObjectName(QStringLiteral("417"));
    m_folder->setReadOnly(true);
    m_sample = new QLineEdit(m_controls);
    m_sample->setObjectName(QStringLiteral("418"));
    m_sample->setReadOnly(true);
    m_change = new QPushButton(QStringLiteral("**(D0259_Change) ..."), m_controls);
    m_change->setObjectName(QStringLiteral("469"));
    m_advanced = new QPushButton(QStringLiteral("::"), m_controls);
    m_advanced->setObjectName(QStringLiteral("470"));
    m_advanced->setFixedWidth(m_advanced->fontMetrics().horizontalAdvance(QStringLiteral("::")) * 3);
    m_folder->setMinimumWidth(m_folder->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    auto* layout = new QGridLayout(m_controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_folder, 0, 0);
    layout->addWidget(m_change, 0, 1);
    layout->addWidget(m_sample, 1, 0);
    layout->addWidget(m_advanced, 1, 1, Qt::AlignLeft);
    layout->setColumnStretch(0, 1);
    connect(m_change, &QPushButton::clicked, this, [this] { OnChoose(false); });
    connect(m_advanced, &QPushButton::clicked, this, [this] { OnChoose(true); });
}

RecordingLocationBaseDialog::~RecordingLocationBaseDialog() = default;

void RecordingLocationBaseDialog::EnableLocationControls(bool enable)
{
    for (QWidget* control : {static_cast<QWidget*>(m_folder), static_cast<QWidget*>(m_sample),
                             static_cast<QWidget*>(m_change), static_cast<QWidget*>(m_advanced)})
        control->setEnabled(enable);
}

void RecordingLocationBaseDialog::SetLocation(const RecordingLocation& location)
{
    // The copy is made before the old object is released, so the argument may be the held location
    // itself. OnLocationChanged runs with the new location in place, and ShowLocation comes last
    // so that it also shows a location the hook has adjusted.
    m_location = RecordingLocationPtr(new RecordingLocation(location));
    OnLocationChanged();
    ShowLocation();
}

void RecordingLocationBaseDialog::OnInitDialog()
{
    KeyedDialog::OnInitDialog();
    ShowLocation();
}

void RecordingLocationBaseDialog::ShowLocation()
{
    m_folder->setText(m_location->GetFolder().toQString());
    m_sample->setText(m_location->GetSampleName().toQString());
}

void RecordingLocationBaseDialog::OnChoose(bool advanced)
{
    // The result goes into a local pointer because *m_location is in use by reference while the
    // dialog runs; m_location is replaced only afterwards.
    RecordingLocationPtr chosen;
    if (ChooseRecordingLocation(this, *m_location, chosen, advanced) && chosen)
        SetLocation(*chosen);
}

} // namespace tessaro
