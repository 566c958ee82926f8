/*
 * Offers three median window sizes through the radio dialog base, starting with the smallest.
 */
#include "objectdialogs/CDialogMedianFilter.h"

namespace tessaro {

CDialogMedianFilter::CDialogMedianFilter(QWidget* parent)
    : RadioChoiceDialog("CDialogMedianFilter", "D0209_Median Filter",
                        {{"Size3x3", "3x3"}, {"Size5x5", "5x5"}, {"Size7x7", "7x7"}}, parent)
{
    SetSelection(0);
}

} // namespace tessaro
