#pragma once
// CompositeCorrectParameterScope: a CorrectParameterScope over a thermogram and every part it is
// composed of (the images of several cameras in one frame): the set is applied to the whole image
// and to each part that has an image; at the end every part is restored, then the whole image.
// The arrays are recomputed (Arrays::Recompute), for readers of the values.
#include "filters/CorrectParameterScope.h"

#include <memory>
#include <vector>

namespace tessaro {

class CThermo;

class CompositeCorrectParameterScope
{
public:
    CompositeCorrectParameterScope(CThermo& thermo, const CCorrectParameterSet& parameters);
    ~CompositeCorrectParameterScope();
    CompositeCorrectParameterScope(const CompositeCorrectParameterScope&) = delete;
    CompositeCorrectParameterScope& operator=(const CompositeCorrectParameterScope&) = delete;

private:
    std::unique_ptr<CorrectParameterScope> m_main;
    std::vector<std::unique_ptr<CorrectParameterScope>> m_parts;
};

} // namespace tessaro
