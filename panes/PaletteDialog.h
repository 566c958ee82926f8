#pragma once
// PaletteDialog: the modal palette dialog of the temperature-scale window. It edits a copy of a
// palette definition: the palette, the number of colour steps (a continuous ramp or 2 to 254
// bands) and inversion, with a preview of the result. The caller reads the edited definition after
// OK and copies the edited parts (kEditedParts) into its scale.
#include "platform/framework/KeyedDialog.h"
#include "platform/norvaly/NorvalyPaletteDefinition.h"

class QCheckBox;
class QSpinBox;

namespace tessaro {

class PaletteComboBox;
class PaletteWindow;

class PaletteDialog : public KeyedDialog
{
    Q_OBJECT
public:
    // The parts of a definition the dialog edits.
    static constexpr unsigned kEditedParts = NorvalyPaletteDefinition::PartName |
                                             NorvalyPaletteDefinition::PartSteps |
                                             NorvalyPaletteDefinition::PartInverted;

    explicit PaletteDialog(const NorvalyPaletteDefinition& definition, QWidget* parent = nullptr);
    ~PaletteDialog() override;

    // The definition as the controls set it.
    const NorvalyPaletteDefinition& GetDefinition() const { return m_definition; }

private:
    // Takes the controls' values into the definition and shows it in the preview.
    void TakeControls();

    NorvalyPaletteDefinition m_definition;
    PaletteComboBox* m_combo = nullptr; // the controls are owned by the dialog
    QSpinBox* m_steps = nullptr;
    QCheckBox* m_inverted = nullptr;
    PaletteWindow* m_preview = nullptr;
};

} // namespace tessaro
