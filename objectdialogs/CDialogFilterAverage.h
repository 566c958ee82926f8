#pragma once
// CDialogFilterAverage: chooses the window of an averaging filter, "3x3" (selection 0) or "5x5"
// (selection 1); a filter of rate 1 opens with nothing selected (-1). User-interface thread only.
#include "objectdialogs/RadioChoiceDialog.h"

namespace tessaro {

class CDialogFilterAverage final : public RadioChoiceDialog
{
    Q_OBJECT
public:
    explicit CDialogFilterAverage(QWidget* parent = nullptr);
};

} // namespace tessaro
