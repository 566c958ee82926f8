/*
 * Supplies the wording and object family of areas to the shared MinMaxAvgFields builder, with the
 * descriptions in the order maximum, average, minimum.
 */
#include "reports/AreaFields.h"

#include "analysis/AnaObject.h"

namespace tessaro {

void AreaFields::Build(std::uint32_t capabilities)
{
    MinMaxAvgFields::Build({"AR_", "S0058", "Area", "A", "TA000472", "Maximum temperature in the area.",
                            "TA000473", "Average of area pixels temperatures.", "TA000471",
                            "Minimum temperature in the area.", AnaFamilyArea},
                           capabilities);
}

} // namespace tessaro
