#pragma once
// ActionConditionPTZDialog: the edit dialog of a "ptz" condition. The preset is chosen from the
// pan-tilt device's presets, the first entry being "Any preset"; without a device (or when it
// cannot list its presets) the preset is typed, an empty text meaning any preset. A stored preset
// the device does not list stays choosable, so opening and accepting never loses it.
//
// OK checks the typed name (ActionConditionPTZ::CheckPreset); a refusal shows its message and
// keeps the dialog open. Without the edit flag the chooser only shows the preset and the one
// button is Close.
#include "platform/framework/CString.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace tessaro {

class PTZDevicePresets;

class ActionConditionPTZDialog : public QDialog
{
public:
    // `presets` may be null; it is only asked for its list, here.
    ActionConditionPTZDialog(const PTZDevicePresets* presets, const CString& preset, bool edit,
                             QWidget* parent);

    // The chosen preset (empty: any preset).
    CString GetPreset() const;
    void accept() override;

    // The controls, by object name: "preset" (editable without a device's list), "message" (the
    // refusal, hidden while there is none), "buttons".
    QComboBox* PresetBox() const { return m_preset; }
    QLabel* MessageLabel() const { return m_message; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

private:
    QComboBox* m_preset;
    QLabel* m_message;
    QDialogButtonBox* m_buttons;
};

} // namespace tessaro
