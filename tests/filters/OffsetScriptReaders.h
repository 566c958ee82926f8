#pragma once
// Runs one offset script through every entry of the script parser (validation with and without a
// document, as the main offset and as an ordinary filter, and plain parsing) and checks that the
// answers agree. Shared by the fuzz target and the corpus test.
#include "filters/TempOffsetScript.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "tests/filters/TempOffsetTestAccess.h"

#include <QByteArray>

namespace tessaro::test {

// Answers whether the script parses; throws nothing.
inline bool ReadOffsetScript(const QByteArray& input)
{
    const CString script(std::string(input.constData(), std::size_t(input.size())));
    TableOutsideAccess access;
    access.values[{ThermoProbeTypeArea, 0, ThermoProbeMeasurementMax}] = 36.0;
    CString error;
    const TempOffsetCalculatorPtr parsed = ParseTempOffsetScript(script);
    for (const bool main : {false, true}) {
        const bool valid = ValidateTempOffsetScript(main, script, &access, &error);
        ValidateTempOffsetScript(main, script, nullptr, nullptr);
        // What validates parses too.
        if (valid && !parsed)
            __builtin_trap();
    }
    if (parsed) {
        parsed->GetTableOffset(access);
        double measured = 0.0;
        parsed->GetReference(access, measured, nullptr);
    }
    return bool(parsed);
}

} // namespace tessaro::test
