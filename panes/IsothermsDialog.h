#pragma once
// IsothermsDialog: the modal isotherms dialog of the temperature-scale window. It edits a copy of
// a scale's palette definition: each of the eight isotherms, in its own colour, is on or off and
// has a value in the scale's unit. A newly switched-on isotherm starts at the middle of the shown
// range. OK checks every value of an isotherm that is on: a value that is not a number is refused
// with a message and the dialog stays open. The caller copies the isotherms (PartIsotherms) of
// the edited definition into its scale.
#include "panes/ScaleValueText.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/norvaly/NorvalyPaletteDefinition.h"

#include <array>

class QCheckBox;
class QLineEdit;

namespace tessaro {

class PalScale;

class IsothermsDialog : public KeyedDialog
{
    Q_OBJECT
public:
    IsothermsDialog(const PalScale& scale, QWidget* parent = nullptr);
    ~IsothermsDialog() override;

    // The definition with the isotherms as accepted (valid after OK).
    const NorvalyPaletteDefinition& GetDefinition() const { return m_definition; }

protected:
    void OnOK() override;

private:
    struct Row
    {
        QCheckBox* on = nullptr; // owned by the dialog
        QLineEdit* value = nullptr;
    };

    void OnRowToggled(int index, bool on);

    NorvalyPaletteDefinition m_definition;
    ScaleValueText m_values;
    double m_middle = 0.0; // the middle of the scale's shown range (0 without a range)
    std::array<Row, NorvalyPaletteDefinition::IsothermCount> m_rows;
};

} // namespace tessaro
