/*
 * Passes the line group's key prefix, texts and object family to the base class, which makes the
 * fields and compiles their values.
 */
#include "reports/LineFields.h"

#include "analysis/AnaObject.h"

namespace tessaro {

void LineFields::Build(std::uint32_t capabilities)
{
    MinMaxAvgFields::Build({"LN_", "S0040", "Line", "L", "TA000469", "Maximum temperature on the line.",
                            "TA000470", "Average of line pixels temperatures.", "TA000468",
                            "Minimum temperature on the line.", AnaFamilyLine},
                           capabilities);
}

} // namespace tessaro
