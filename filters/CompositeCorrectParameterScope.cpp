#include "filters/CompositeCorrectParameterScope.h"

#include "platform/norvaly/CompositeThermo.h"

namespace tessaro {

CompositeCorrectParameterScope::CompositeCorrectParameterScope(CThermo& thermo,
                                                               const CCorrectParameterSet& parameters)
{
    m_main = std::make_unique<CorrectParameterScope>(thermo, parameters);
    const CompositeThermo composite(thermo);
    for (int index = 0; index < composite.GetImageCount(); ++index) {
        CThermo* part = composite.GetImage(index);
        // A plain image is its own single part: it has its scope already.
        if (part && part != &thermo)
            m_parts.push_back(std::make_unique<CorrectParameterScope>(*part, parameters));
    }
}

CompositeCorrectParameterScope::~CompositeCorrectParameterScope()
{
    // The parts first, then the whole image.
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it)
        it->reset();
    m_main.reset();
}

} // namespace tessaro
