#pragma once
// AnaToolArea: an area tool as the tool set places it (the rectangle, ellipse, circle and polygon
// tools); it adds nothing to AnaToolAreaImpl.
#include "mousetools/AnaToolAreaImpl.h"

namespace tessaro {

class AnaToolArea : public AnaToolAreaImpl
{
public:
    using AnaToolAreaImpl::AnaToolAreaImpl;
};

} // namespace tessaro
