#pragma once
// AreaFields: the Area group of the report fields (AR_MAX, AR_AVR, AR_MIN) with its "Temperature
// params" sub-group, and their values for every area object of a document.
#include "reports/MinMaxAvgFields.h"

namespace tessaro {

class AreaFields : public MinMaxAvgFields
{
public:
    void Build(std::uint32_t capabilities);
};

} // namespace tessaro
