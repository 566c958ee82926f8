/*
 * Hands the title and two window sizes to the radio dialog base and clears the selection.
 */
#include "objectdialogs/CDialogFilterAverage.h"

namespace tessaro {

CDialogFilterAverage::CDialogFilterAverage(QWidget* parent)
    : RadioChoiceDialog("CDialogFilterAverage", "D0200_Average Filter",
                        {{"Size3x3", "3x3"}, {"Size5x5", "5x5"}}, parent)
{
    SetSelection(-1);
}

} // namespace tessaro
