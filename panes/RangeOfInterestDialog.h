#pragma once
// RangeOfInterestDialog: edits the document's temperature range of interest (the "Range of
// Interest ..." image command). A low limit, a high limit or both restrict the pixels every
// measured area takes, and show as two isotherms of the palette; with neither the range is
// unrestricted. Values are shown and typed in the palette scale's unit. OK refuses a value that is
// not a number, or a low limit that is not below the high limit, with a message and stays open;
// otherwise the range is set on the document's current image and the areas are measured again.
#include "panes/ScaleValueText.h"
#include "platform/framework/KeyedDialog.h"

class QCheckBox;
class QLineEdit;

namespace tessaro {

class ThermoDoc;

class RangeOfInterestDialog : public KeyedDialog
{
public:
    explicit RangeOfInterestDialog(ThermoDoc& document, QWidget* parent = nullptr);
    ~RangeOfInterestDialog() override;

    // Runs the dialog for the document (through the modal runner) and applies it on OK.
    static void Run(ThermoDoc& document, QWidget* parent);

    // The range as accepted (valid after OK): limits (bit 1 low, bit 2 high), low and high in the
    // image's values.
    int GetLimits() const { return m_limits; }
    double GetLow() const { return m_low; }
    double GetHigh() const { return m_high; }

protected:
    void OnOK() override;

private:
    bool ReadLimit(QCheckBox* on, QLineEdit* value, double& result);

    ThermoDoc& m_document;
    ScaleValueText m_values;
    int m_limits = 0;
    double m_low = 0.0;
    double m_high = -1.0;
    QCheckBox* m_lowOn = nullptr; // owned by the dialog
    QLineEdit* m_lowValue = nullptr;
    QCheckBox* m_highOn = nullptr;
    QLineEdit* m_highValue = nullptr;
};

} // namespace tessaro
