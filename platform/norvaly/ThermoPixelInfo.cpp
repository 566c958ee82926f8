/*
 * Converts between a pixel's emissivity and ambient pair and its 32-bit code. Both halves of a
 * packed code are at least 1, so no packed pair equals entry 0. GetFor compares codes rather than
 * doubles to tell whether a pixel differs from its image.
 */
#include "platform/norvaly/ThermoPixelInfo.h"

#include "platform/norvaly/Radiometry.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

std::uint32_t ThermoPixelInfo::Set(double emissivity, double ambientC)
{
    const double e = std::isfinite(emissivity) ? std::clamp(emissivity, 1.0 / 65534.0, 1.0) : 1.0;
    const double a = std::isfinite(ambientC) ? ambientC : 20.0;
    // An emissivity of 0.95 gives lround(62257.3) + 1 = 62258, and Get turns that back into 62257
    // / 65534, about 0.949995.
    const auto eCode = static_cast<std::uint32_t>(std::lround(e * 65534.0)) + 1u;
    const auto aCode =
        static_cast<std::uint32_t>(std::clamp<long>(std::lround((a + KelvinOffset) * 10.0), 1L, 65535L));
    return (aCode << 16) | eCode;
}

bool ThermoPixelInfo::Get(std::uint32_t entry, double& emissivity, double& ambientC)
{
    const std::uint32_t eCode = entry & 0xFFFFu;
    const std::uint32_t aCode = entry >> 16;
    if (eCode == 0 || aCode == 0)
        return false;
    emissivity = (eCode - 1) / 65534.0;
    ambientC = aCode / 10.0 - KelvinOffset;
    return emissivity > 0;
}

bool ThermoPixelInfo::GetFor(std::uint32_t entry, double imageEmissivity, double imageAmbientC,
                             double& emissivity, double& ambientC)
{
    if (entry != Set(imageEmissivity, imageAmbientC) && Get(entry, emissivity, ambientC))
        return true;
    emissivity = imageEmissivity;
    ambientC = imageAmbientC;
    return false;
}

} // namespace tessaro
