#pragma once
// AnaObjectValue: one named value of an analysis object, as the list views, labels, reports and
// probes show it, and the functions that collect and format an object's values.
#include "platform/framework/CString.h"

#include <QVariant>

#include <cstdint>
#include <vector>

namespace tessaro {

class AnaObject;
class CThermo;
struct CReferenceTemperature;

struct AnaObjectValue
{
    // Flags.
    enum : std::uint32_t
    {
        FlagTooltip = 0x01,     // listed in the select tool's tooltip
        FlagMeasured = 0x02,    // one of the object's main measured values
        FlagPresent = 0x04,     // the value is there
        FlagInLabel = 0x08,     // shown in labels
        FlagLoneValue = 0x10,   // a lone value shown by a label without caption
        FlagReferenced = 0x20,  // a temperature shown against an enabled reference
        FlagNoReference = 0x40, // a temperature shown without the reference
        FlagEmissivity = 0x80,  // an emissivity
    };

    CString id;           // "emis", "ambient", ...
    CString caption;      // long caption
    CString shortCaption; // label and column headers
    QVariant value;       // a double (or float) number, or a text
    CString text;         // spare text, empty unless a class fills it
    CString unit;         // appended when asked
    std::uint32_t flags = 0;
};

// Clears `values` and appends the values GetValue fills for each id in order; the count.
int CollectAnaObjectValues(const AnaObject& object, const std::vector<CString>& ids,
                           std::vector<AnaObjectValue>& values);
// CollectAnaObjectValues over the object's value id list.
void GetAnaObjectValues(AnaObject& object, std::vector<AnaObjectValue>& values);
// The value as text: temperatures through the thermogram's formatting (against the reference
// when flag 0x20 asks and it is enabled), emissivities with two decimals, other numbers "%g",
// texts as they are; with `withUnit` the value's unit is appended.
CString FormatAnaObjectValue(const CThermo* thermo, const AnaObjectValue& value,
                             const CReferenceTemperature* reference, bool withUnit);

} // namespace tessaro
