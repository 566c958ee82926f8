#pragma once
// CDialogFilterMemory: chooses the action of a memory filter; the buttons "Load", "Plus", "Minus",
// "Swap" and "Reset" stand in the order of the MemoryAction values 0 .. 4 (0 after construction).
// User-interface thread only.
#include "objectdialogs/RadioChoiceDialog.h"

namespace tessaro {

class CDialogFilterMemory final : public RadioChoiceDialog
{
    Q_OBJECT
public:
    explicit CDialogFilterMemory(QWidget* parent = nullptr);

    // Selects the button of an action 0 .. 4; any other value leaves the selection.
    void SetAction(int action);
    // The action of the selected button; `action` is left unchanged when none is selected.
    void GetAction(int& action) const;
};

} // namespace tessaro
