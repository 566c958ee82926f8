/*
 * Turns the selected index of a five-button radio dialog directly into an action number, checking
 * the range in both directions.
 */
#include "objectdialogs/CDialogFilterMemory.h"

namespace tessaro {

// The list order is the action numbering; moving an entry would change what SetAction and
// GetAction mean.
CDialogFilterMemory::CDialogFilterMemory(QWidget* parent)
    : RadioChoiceDialog("CDialogFilterMemory", "D0210_Memory Filter",
                        {{"Load", "D0211_Load"},
                         {"Plus", "D0212_Plus"},
                         {"Minus", "D0213_Minus"},
                         {"Swap", "D0214_Swap"},
                         {"Reset", "D0215_Reset"}},
                        parent)
{
    SetSelection(0);
}

void CDialogFilterMemory::SetAction(int action)
{
    if (action >= 0 && action < GetButtonCount())
        SetSelection(action);
}

void CDialogFilterMemory::GetAction(int& action) const
{
    const int selection = GetSelection();
    if (selection >= 0 && selection < GetButtonCount())
        action = selection;
}

} // namespace tessaro
