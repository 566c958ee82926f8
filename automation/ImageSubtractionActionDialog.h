#pragma once
// ImageSubtractionActionDialog: the options page of the image subtraction action: which image the
// action takes as subtrahend, chosen in the combo box (object name "788") under "Subtract current
// frame:". It lists "Whole image" and, when the current document's image is composed of several
// cameras, one entry per panel; a stored panel the image does not have is listed too, so the
// choice is never lost. A new choice is written into the routine at once.
#include "automation/ActionRoutineImageSubtraction.h"

#include <QWidget>

class QComboBox;

namespace tessaro {

class ImageSubtractionActionDialog final : public QWidget
{
public:
    ImageSubtractionActionDialog(CRefcountPtr<ActionRoutineImageSubtraction> routine, QWidget* parent);

    QComboBox* PanelBox() const { return m_panels; }

private:
    // Lists the choices and selects the routine's panel.
    void FillPanels();
    void OnSelectionChanged(int index);

    CRefcountPtr<ActionRoutineImageSubtraction> m_routine;
    QComboBox* m_panels;
};

} // namespace tessaro
