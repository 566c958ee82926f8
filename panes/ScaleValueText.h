#pragma once
// ScaleValueText: the texts of a palette scale's values as the scale windows show and read them.
// Temperatures (the scale's unit is the display unit's symbol) are shown in the display unit with
// the converter's precision and read back into the internal unit; other values (digital levels)
// are plain numbers.
#include "platform/framework/CString.h"

namespace tessaro {

class PalScale;

class ScaleValueText
{
public:
    explicit ScaleValueText(const PalScale& scale);

    CString Format(double value) const;
    // Reads a value typed by the user; false when the text is not a number.
    bool Parse(const CString& text, double& value) const;
    // The unit text of the scale's values (empty when the scale has no host).
    const CString& GetUnit() const { return m_unit; }
    bool IsTemperature() const { return m_temperature; }

private:
    CString m_unit;
    bool m_temperature = true;
};

} // namespace tessaro
