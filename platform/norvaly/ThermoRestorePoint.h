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
    // Records the image's raw-value offset to restore; only the first record counts.
    void RecordRawValueOffset(double offset);
    bool IsEmpty() const { return !m_parameters.has_value(); }
    const std::optional<CCorrectParameterSet>& GetParameters() const { return m_parameters; }
    const std::optional<double>& GetRawValueOffset() const { return m_rawOffset; }

    // Puts the recorded offset and set back onto the image (its arrays are recomputed when a
    // set was recorded); false when no set was recorded.
    bool Restore(CThermo& image) const;
    void Clear()
    {
        m_parameters.reset();
        m_rawOffset.reset();
    }

private:
    std::optional<CCorrectParameterSet> m_parameters;
    std::optional<double> m_rawOffset;
};

} // namespace tessaro
