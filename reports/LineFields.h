#pragma once
// LineFields: the Line group of the report fields (LN_MAX, LN_AVR, LN_MIN) with its "Temperature
// params" sub-group, and their values for every line object of a document.
#include "reports/MinMaxAvgFields.h"

namespace tessaro {

class LineFields : public MinMaxAvgFields
{
public:
    void Build(std::uint32_t capabilities);
};

} // namespace tessaro
