/*
 * Copies the routine's parameters into radio buttons, an editable list and a spin box, and copies
 * them back on each change. The constructor fills the controls first and connects the signals
 * last, so showing the stored values writes nothing. From then on each signal runs ApplyEnabling
 * and then WriteBack, which reads the controls and replaces the routine's parameters. The page
 * keeps no values of its own beside its controls.
 */
#include "automation/PTZActionDialog.h"

#include "automation/ActionRoutinePTZ.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/zentaro/PTZDevice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace tessaro {

namespace {

// The index of an entry in the array below becomes the button's id and so the command number that
// is stored; reordering the entries would change what a stored command means.
struct CommandButton
{
    const char* id;
    const char* text;
};

// In the order of the commands 0 to 3.
constexpr CommandButton CommandButtons[] = {
    {"819", "**(TA002406_Move to preset):"},
    {"820", "**(TA002407_Change hold time):"},
    {"821", "TA002408_Hold current preset"},
    {"822", "TA002409_Continue to next preset"},
};

// A null device and a failing one both give an empty list, so the caller needs no error handling
// of its own.
QStringList ListPresets(const PTZDevice* device)
{
    QStringList names;
    if (!device)
        return names;
    try {
        for (const CString& name : device->Presets())
            names.append(name.toQString());
    } catch (const CException&) {
        // A head that cannot list its presets leaves the name to be typed.
        names.clear();
    } catch (const std::exception&) {
        names.clear();
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

PTZActionDialog::PTZActionDialog(ActionRoutinePTZ& routine, const PTZDevice* device, QWidget* parent)
    : QWidget(parent), m_routine(routine), m_commands(new QButtonGroup(this)), m_preset(new QComboBox(this)),
      m_holdTime(new QSpinBox(this))
{
    setObjectName(QStringLiteral("PTZActionDialog"));
    auto* layout = new QGridLayout(this);
    for (int command = 0; command < 4; ++command) {
        auto* button = new QRadioButton(QString::fromLatin1(CommandButtons[command].text), this);
        button->setObjectName(QString::fromLatin1(CommandButtons[command].id));
        m_commands->addButton(button, command);
        layout->addWidget(button, command, 0);
    }
    m_preset->setObjectName(QStringLiteral("788"));
    m_preset->setEditable(true);
    m_preset->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_preset->setMinimumContentsLength(16);
    layout->addWidget(m_preset, 0, 1, 1, 2);
    m_holdTime->setObjectName(QStringLiteral("823"));
    // The spin box moves a value outside this range to the nearest bound, so a 0 passed to
    // setValue is shown as 1.
    m_holdTime->setRange(MinHoldSeconds, MaxHoldSeconds);
    layout->addWidget(m_holdTime, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("TA000780_s"), this), 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(4, 1);

    const PTZActionRoutineParams& params = m_routine.GetParams();
    m_preset->addItems(ListPresets(device));
    // A stored command outside 0 to 3 checks the nearest button: 7 checks button 3 and -2 checks
    // button 0. The routine keeps its own value until the first change writes the page back.
    if (QAbstractButton* checked = m_commands->button(std::clamp(params.command, 0, 3)))
        checked->setChecked(true);
    // Filling an editable list puts its first entry into the edit field, so the stored preset must
    // be set after addItems. It may be a name that the list does not contain.
    m_preset->setEditText(params.preset.toQString());
    m_holdTime->setValue(ActionRoutinePTZ::DwellSeconds(params.dwellTime));
    ApplyEnabling();
    KeyedDialog::TranslateControls(this);

    // idClicked reports clicks of the user, not setChecked.
    connect(m_commands, &QButtonGroup::idClicked, this, [this] {
        ApplyEnabling();
        WriteBack(m_preset->currentText());
    });
    connect(m_preset, &QComboBox::editTextChanged, this, [this](const QString& text) {
        ApplyEnabling();
        WriteBack(text);
    });
    // The edit text is not the chosen entry's yet when the choice is confirmed.
    connect(m_preset, &QComboBox::activated, this, [this](int index) {
        ApplyEnabling();
        WriteBack(m_preset->itemText(index));
    });
    connect(m_holdTime, &QSpinBox::valueChanged, this, [this] {
        ApplyEnabling();
        WriteBack(m_preset->currentText());
    });
}

// With no button checked the id is -1, which matches neither command and disables both controls.
void PTZActionDialog::ApplyEnabling()
{
    const int command = m_commands->checkedId();
    m_preset->setEnabled(command == static_cast<int>(PTZCommand::MoveToPreset));
    m_holdTime->setEnabled(command == static_cast<int>(PTZCommand::SetHoldTime));
}

// Starts from a copy of the current parameters, so fields that the page does not show keep their
// values. The preset comes as an argument because the edit field can lag behind the signal.
void PTZActionDialog::WriteBack(const QString& preset)
{
    PTZActionRoutineParams params = m_routine.GetParams();
    // checkedId is -1 when no button is checked; that is stored as command 0.
    params.command = std::max(0, m_commands->checkedId());
    params.preset = CString(preset);
    params.dwellTime = m_holdTime->value();
    m_routine.SetParams(params);
}

} // namespace tessaro
