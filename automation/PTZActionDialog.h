#pragma once
// PTZActionDialog: the options page of the pan-tilt action (ActionRoutinePTZ), a child window of
// the routine dialog. Four radio buttons choose the command (object names "819" to "822"); the
// preset is chosen or typed in a sorted, editable list of the head's presets ("788"); the hold time
// in whole seconds, 1 to 1000000, in a spin box ("823"). The preset list is enabled only for the
// move to a preset, the hold time only for its change.
//
// Every change (a radio button, the list's text, a chosen list entry, the hold time) writes the
// page's values into the routine at once, so the page needs no check of its own.
//
// The page lists the presets of the device it is given (none, or a device that fails to list
// them: the list stays empty and the name can still be typed). User-interface thread only.
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QSpinBox;

namespace tessaro {

class ActionRoutinePTZ;
class PTZDevice;

class PTZActionDialog final : public QWidget
{
public:
    static constexpr int MinHoldSeconds = 1;
    static constexpr int MaxHoldSeconds = 1000000;

    // `routine` outlives the page; `device` may be null.
    PTZActionDialog(ActionRoutinePTZ& routine, const PTZDevice* device, QWidget* parent);

private:
    // Enables the preset list and the hold time for the checked command.
    void ApplyEnabling();
    // Writes the checked command, `preset` and the hold time into the routine.
    void WriteBack(const QString& preset);

    ActionRoutinePTZ& m_routine;
    QButtonGroup* m_commands;
    QComboBox* m_preset;
    QSpinBox* m_holdTime;
};

} // namespace tessaro
