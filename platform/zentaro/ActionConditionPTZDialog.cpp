/*
 * Lets the user choose or type the preset name of a pan-tilt condition. The constructor decides
 * between the two once, by whether a list of presets could be had, and GetPreset later tells them
 * apart by whether the box is editable. OK runs through accept, which closes the dialog only when
 * the name passes the condition's own check.
 */
#include "platform/zentaro/ActionConditionPTZDialog.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionPTZ.h"
#include "platform/zentaro/PTZDevicePresets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace tessaro {

namespace {

// No device, a failing device and a device without presets all end as an empty list, which the
// constructor answers with a typed name.
std::vector<CString> ListPresets(const PTZDevicePresets* presets)
{
    if (!presets)
        return {};
    try {
        return presets->Presets();
    } catch (const CException&) {
        return {}; // a head that cannot list its presets leaves the name to be typed
    }
}

} // namespace

ActionConditionPTZDialog::ActionConditionPTZDialog(const PTZDevicePresets* presets, const CString& preset,
                                                   bool edit, QWidget* parent)
    : QDialog(parent), m_preset(new QComboBox(this)), m_message(new QLabel(this)),
      m_buttons(new QDialogButtonBox(
          edit ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, this))
{
    setWindowTitle(QStringLiteral("P&T condition"));
    setObjectName(QStringLiteral("ActionConditionPTZDialog"));
    m_preset->setObjectName(QStringLiteral("preset"));
    m_message->setObjectName(QStringLiteral("message"));
    m_buttons->setObjectName(QStringLiteral("buttons"));

    const std::vector<CString> names = ListPresets(presets);
    if (names.empty()) {
        m_preset->setEditable(true);
        m_preset->setEditText(preset.toQString());
        m_preset->lineEdit()->setPlaceholderText(QStringLiteral("Any preset"));
    } else {
        // The label is only shown: GetPreset reads the item data, which is empty here, so "Any
        // preset" is never taken for a name.
        m_preset->addItem(QStringLiteral("Any preset"), QString());
        // An empty preset counts as listed because the first entry already stands for it;
        // otherwise a blank entry would be added at the end.
        bool listed = preset.IsEmpty();
        for (const CString& name : names) {
            m_preset->addItem(name.toQString(), name.toQString());
            listed = listed || name.CompareNoCase(preset.GetString()) == 0;
        }
        if (!listed)
            m_preset->addItem(preset.toQString(), preset.toQString());
        // Index 0 stays the choice for an empty preset. With the entries "Any preset", "Home" and
        // "Gate", a stored "gate" selects index 2, and OK then returns the listed spelling "Gate".
        int current = 0;
        for (int i = 1; i < m_preset->count(); ++i) {
            if (CString(m_preset->itemData(i).toString()).CompareNoCase(preset.GetString()) == 0)
                current = i;
        }
        m_preset->setCurrentIndex(current);
    }
    m_preset->setEnabled(edit);
    m_preset->setMinimumContentsLength(24);

    m_message->setWordWrap(true);
    m_message->hide();
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ActionConditionPTZDialog::accept);
    // Close has the reject role, so the dialog opened without the edit flag ends as rejected.
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("True while the head stands at:"), m_preset);
    layout->addRow(m_message);
    layout->addRow(m_buttons);
}

CString ActionConditionPTZDialog::GetPreset() const
{
    // Typed text belongs to no item, so it has to be read as text and not as item data.
    if (m_preset->isEditable())
        return CString(m_preset->currentText());
    return CString(m_preset->currentData().toString());
}

void ActionConditionPTZDialog::accept()
{
    const CString problem = ActionConditionPTZ::CheckPreset(GetPreset());
    if (!problem.IsEmpty()) {
        m_message->setText(problem.toQString());
        m_message->show();
        return;
    }
    QDialog::accept();
}

} // namespace tessaro
