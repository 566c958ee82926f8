#pragma once
// What a change of an image's correction parameters replaced, so that it can be put back
// (for example at the end of a scope that computed one image with other parameters).
#include "platform/norvaly/CCorrectParameterSet.h"

#include <optional>

namespace tessaro {

class CThermo;

class ThermoRestorePoint
{
public:
    ThermoRestorePoint() = default;

    // Records the set to restore; only the first record counts.
    void Record(const CCorrectParameterSet& previous);
    bool IsEmpty() const { return !m_parameters.has_value(); }
    const std::optional<CCorrectParameterSet>& GetParameters() const { return m_parameters; }

    // Puts the recorded set back onto the image (its arrays are recomputed); false when empty.
    bool Restore(CThermo& image) const;
    void Clear() { m_parameters.reset(); }

private:
    std::optional<CCorrectParameterSet> m_parameters;
};

} // namespace tessaro
