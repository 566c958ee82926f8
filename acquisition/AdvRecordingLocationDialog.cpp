/*
 * Builds the widgets, fills them from a private copy of the location and rebuilds that copy as the
 * name, the style or an option changes. A typed name goes straight into the location, while a
 * click on a style or option first rewrites the name field from the location's pattern and then
 * rebuilds. The sample is read from the location, so it is refreshed after each rebuild. While
 * m_updating is true, from construction to the end of OnInitDialog and around some changes made by
 * the code, the option and tag handlers do nothing.
 */
#include "acquisition/AdvRecordingLocationDialog.h"

#include "app/SharedHelpers.h"
#include "platform/framework/ModalRunner.h"
#include "platform/framework/TextTranslation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The radio buttons of the styles, in style order.
constexpr const char* kStyleTexts[] = {
    "TA001972_Counter",       "TA001973_Date (+counter)", "TA001973A_Date and Hour (+counter)",
    "TA001974_Date and Time", "TA001975_Custom Tags",
};
// The radio of style n gets the object name 730 + n, so the third text (index 2) is "732".
constexpr int kFirstStyleControl = 730;

} // namespace

// Only makes, names and connects the widgets; the values come later, in OnInitDialog. m_updating
// is still true here.
AdvRecordingLocationDialog::AdvRecordingLocationDialog(const RecordingLocation& location, QWidget* parent)
    : KeyedDialog(parent), m_location(new RecordingLocation(location))
{
    setObjectName(QStringLiteral("AdvRecordingLocationDialog"));
    setWindowTitle(QStringLiteral("TA001929_Storage location"));

    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("376"));
    m_browse = new QPushButton(QStringLiteral("**(D0002_Browse) ..."), this);
    m_browse->setObjectName(QStringLiteral("458"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("378"));
    m_sample = new QLineEdit(this);
    m_sample->setObjectName(QStringLiteral("468"));
    m_sample->setReadOnly(true);
    m_frameTag = new QCheckBox(QStringLiteral("TA001786_Frame Tag"), this);
    m_frameTag->setObjectName(QStringLiteral("735"));
    m_digitsLabel = new QLabel(QStringLiteral("TA001976_Digits in counter:"), this);
    m_digitsLabel->setObjectName(QStringLiteral("855"));
    m_digits = new QSpinBox(this);
    m_digits->setObjectName(QStringLiteral("729"));
    m_tags = new QComboBox(this);
    m_tags->setObjectName(QStringLiteral("788"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("**(TA001977_Folder):"), this), 0, 0);
    fields->addWidget(m_folder, 0, 1);
    fields->addWidget(m_browse, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("**(V0005_Name):"), this), 1, 0);
    fields->addWidget(m_name, 1, 1);
    fields->addWidget(m_tags, 1, 2);
    fields->addWidget(m_sample, 2, 1, 1, 2);
    fields->setColumnStretch(1, 1);
    m_folder->setMinimumWidth(m_folder->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);

    auto* group = new QGroupBox(QStringLiteral("TA001971_Make filename unique"), this);
    m_styles = new QButtonGroup(this);
    auto* groupLayout = new QGridLayout(group);
    for (int style = 0; style < static_cast<int>(std::size(kStyleTexts)); ++style) {
        auto* radio = new QRadioButton(QString::fromUtf8(kStyleTexts[style]), group);
        radio->setObjectName(QString::number(kFirstStyleControl + style));
        // The button id is the style itself, which lets GetStyle return checkedId without a table.
        m_styles->addButton(radio, style);
        groupLayout->addWidget(radio, style, 0);
    }
    auto* digits = new QHBoxLayout;
    digits->addWidget(m_digitsLabel);
    digits->addWidget(m_digits);
    digits->addStretch();
    groupLayout->addLayout(digits, 0, 1);
    // Row 4 is the row of the last radio, and the digits above share row 0 with the first one.
    groupLayout->addWidget(m_frameTag, 4, 1);
    groupLayout->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("D0000_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("D0001_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(group);
    layout->addWidget(buttons);

    connect(m_name, &QLineEdit::textChanged, this, &AdvRecordingLocationDialog::OnNameChanged);
    connect(m_styles, &QButtonGroup::idClicked, this, &AdvRecordingLocationDialog::OnStyleClicked);
    // clicked and idClicked come only from the user, so setChecked calls elsewhere start no
    // handler. The spin box and the list also signal changes made by code, which is why those
    // handlers test m_updating.
    connect(m_frameTag, &QCheckBox::clicked, this, &AdvRecordingLocationDialog::OnOptionChanged);
    connect(m_digits, &QSpinBox::valueChanged, this, &AdvRecordingLocationDialog::OnOptionChanged);
    connect(m_tags, &QComboBox::currentIndexChanged, this, &AdvRecordingLocationDialog::OnTagChosen);
    connect(m_browse, &QPushButton::clicked, this, &AdvRecordingLocationDialog::OnBrowse);
}

AdvRecordingLocationDialog::~AdvRecordingLocationDialog() = default;

// Fills the controls in an order that matters: writing the name runs OnNameChanged, which rebuilds
// m_location from the folder, style, frame tag and digits as they stand at that moment.
void AdvRecordingLocationDialog::OnInitDialog()
{
    m_updating = true;
    KeyedDialog::OnInitDialog();
    SimplifiedNameBuilderTags tags;
    m_location->ToSimplifiedTags(tags);
    // Set before the name, or the rebuild that the name starts would replace the location's folder
    // with an empty text.
    m_folder->setText(m_location->GetFolder().toQString());
    // A style without a button leaves the group unchecked, and GetStyle then answers with the
    // counter style.
    if (QAbstractButton* radio = m_styles->button(tags.style))
        radio->setChecked(true);
    m_frameTag->setChecked(tags.frameTag);
    // The range comes first because a spin box clamps a value to the range in force when it is
    // set.
    m_digits->setRange(0, CNameBuilder::kMaxCounterDigits);
    m_digits->setValue(tags.counterDigits);
    m_name->setText(tags.baseName.toQString());
    m_name->setCursorPosition(static_cast<int>(m_name->text().size()));
    m_name->setFocus();
    // Called here as well because an empty base name changes no text, so OnNameChanged does not
    // run.
    UpdateControls();
    UpdateSample();

    m_tags->clear();
    // The key of "Select" is digits only, which the keyed-text form does not take: looked up by key.
    m_tags->addItem(TextTranslation::Lookup(QStringLiteral("00000"), QStringLiteral("Select")) +
                        QStringLiteral(" ..."),
                    -1);
    // This reference belongs to the current m_location, so nothing in the loop may rebuild the
    // location. Adding items signals the list, but OnTagChosen returns at once while m_updating is
    // set.
    const CNameBuilder& builder = m_location->GetNameBuilder();
    for (int index = 0; index < builder.GetTagCount(); ++index) {
        NameTagInfo info;
        if (!builder.GetTagInfo(index, info))
            continue;
        if (info.separatorBefore && m_tags->count() > 0)
            m_tags->addItem(QStringLiteral("---"), -1);
        // The tag's index travels as item data, since the prompt, the separators and skipped tags
        // make list rows differ from tag indexes. Entries that are no tags carry -1.
        m_tags->addItem((info.showText + " " + info.description).toQString(), index);
    }
    m_tags->setCurrentIndex(0);
    m_updating = false;
}

// The checked style, or the counter style when no radio is checked (checkedId is -1 then).
int AdvRecordingLocationDialog::GetStyle() const
{
    const int style = m_styles->checkedId();
    return style < 0 ? SimplifiedNameBuilderTags::StyleCounter : style;
}

// Makes a new location from the folder, name, style, digits and frame tag and puts it in place of
// m_location. References taken from the former location must not be used afterwards.
void AdvRecordingLocationDialog::LocationFromControls()
{
    SimplifiedNameBuilderTags tags;
    tags.baseName = CString(m_name->text());
    tags.style = GetStyle();
    tags.counterDigits = m_digits->value();
    tags.frameTag = m_frameTag->isChecked();
    // A custom name that does not pass IsUnique is built as a counter name with 0 digits instead.
    // Only the tags change here: the custom radio stays checked and the name field keeps its text.
    if (tags.style == SimplifiedNameBuilderTags::StyleCustom && !CNameBuilder::IsUnique(tags.baseName)) {
        tags.style = SimplifiedNameBuilderTags::StyleCounter;
        tags.counterDigits = 0;
    }
    // The flags have no control in this dialog, so they are carried over from the location being
    // replaced.
    m_location =
        RecordingLocationPtr(new RecordingLocation(CString(m_folder->text()), tags, m_location->GetFlags()));
}

// After a click the radio already shows the new style while m_location still holds the pattern of
// the former one. A change to custom therefore starts from the tags of the style just left, and a
// change away from custom drops them.
void AdvRecordingLocationDialog::ShowNameForStyle()
{
    const CString name = GetStyle() == SimplifiedNameBuilderTags::StyleCustom
                             ? m_location->GetPattern()
                             : m_location->GetPatternWithoutTags();
    // When the text differs, this runs OnNameChanged and so replaces m_location; name is a
    // separate value and is not affected.
    m_name->setText(name.toQString());
}

void AdvRecordingLocationDialog::OnNameChanged()
{
    // Runs while updating too: the sample follows the name the dialog writes.
    const QString text = m_name->text();
    // An angle bracket in the name marks a tag, so it selects the custom style. setChecked does
    // not raise idClicked, so OnStyleClicked does not rewrite the name under the user's typing.
    // Removing the brackets does not switch back.
    if (text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>'))) {
        if (QAbstractButton* custom = m_styles->button(SimplifiedNameBuilderTags::StyleCustom))
            custom->setChecked(true);
    }
    LocationFromControls();
    UpdateSample();
    UpdateControls();
}

// The two date styles with a counter start with 0 digits; the other styles keep the digits shown.
void AdvRecordingLocationDialog::OnStyleClicked(int style)
{
    if (style == SimplifiedNameBuilderTags::StyleDateCounter ||
        style == SimplifiedNameBuilderTags::StyleDateHourCounter) {
        const bool updating = m_updating;
        m_updating = true; // one update below, not one for the digits as well
        m_digits->setValue(0);
        m_updating = updating;
    }
    OnOptionChanged();
}

void AdvRecordingLocationDialog::OnOptionChanged()
{
    if (m_updating)
        return;
    // Must precede LocationFromControls, because it reads the pattern of the location that the
    // rebuild replaces.
    ShowNameForStyle();
    // Needed even after the name was written: if the text stayed the same, no signal came and the
    // new style or digits would not be in the location yet.
    LocationFromControls();
    UpdateSample();
    UpdateControls();
}

// Inserts the chosen tag at the cursor of the name field; the text change then updates location,
// sample and controls through OnNameChanged. Item 0 is the prompt and inserts nothing.
void AdvRecordingLocationDialog::OnTagChosen(int item)
{
    if (m_updating || item <= 0)
        return;
    const int index = m_tags->itemData(item).toInt();
    NameTagInfo info;
    // A separator carries -1 and inserts nothing, but the list still goes back to its prompt
    // below.
    if (index >= 0 && m_location->GetNameBuilder().GetTagInfo(index, info)) {
        m_name->setFocus();
        m_name->insert(info.tagText.toQString());
    }
    // Back to the prompt, so that the same tag can be picked twice in a row: the list signals only
    // a change of index. m_updating was false on entry, so it can simply be cleared.
    m_updating = true;
    m_tags->setCurrentIndex(0);
    m_updating = false;
}

void AdvRecordingLocationDialog::OnBrowse()
{
    // Typing in the folder field has no handler, so the location is rebuilt first to open the
    // browser at the folder now shown.
    LocationFromControls();
    QFileDialog browser(this, TranslateText("SD014", "Select folder to save images into:").toQString(),
                        m_location->GetFolder().toQString());
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly, true);
    browser.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ModalRunner::Run(browser) != QDialog::Accepted || browser.selectedFiles().isEmpty())
        return;
    // Changes only the field; m_location takes the new folder at the next rebuild, at the latest
    // in OnOK.
    m_folder->setText(browser.selectedFiles().front());
}

void AdvRecordingLocationDialog::UpdateControls()
{
    const int style = GetStyle();
    // Relies on the styles with a counter coming first in the enumeration; a new style must keep
    // that order or change this test.
    const bool counter = style <= SimplifiedNameBuilderTags::StyleDateHourCounter;
    m_digits->setVisible(counter);
    m_digitsLabel->setVisible(counter);
    const bool custom = style == SimplifiedNameBuilderTags::StyleCustom;
    // Clears the tag without starting OnOptionChanged, which follows clicks only. It stays off
    // when the user leaves the custom style again.
    if (custom)
        m_frameTag->setChecked(false);
    m_frameTag->setEnabled(!custom);
    m_tags->setVisible(custom);
}

void AdvRecordingLocationDialog::UpdateSample()
{
    m_sample->setText(m_location->GetSampleName().toQString());
}

void AdvRecordingLocationDialog::OnOK()
{
    // Takes in a folder typed or browsed since the last rebuild, before the base class handles OK.
    LocationFromControls();
    KeyedDialog::OnOK();
}

} // namespace tessaro
