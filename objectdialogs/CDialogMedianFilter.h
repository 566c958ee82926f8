#pragma once
// CDialogMedianFilter: chooses the window of a median filter, "3x3", "5x5" or "7x7" (selection 0,
// 1, 2; 0 after construction). User-interface thread only.
#include "objectdialogs/RadioChoiceDialog.h"

namespace tessaro {

class CDialogMedianFilter final : public RadioChoiceDialog
{
    Q_OBJECT
public:
    explicit CDialogMedianFilter(QWidget* parent = nullptr);
};

} // namespace tessaro
