/*
 * Maps an image type to its correction bits, and forms the overall word by asking the same
 * function for each listed type.
 */
#include "platform/norvaly/CorrectionCapabilities.h"

#include "platform/norvaly/CThermo.h"

namespace tessaro {

std::uint32_t GetSupportedCorrectionParameters(int imageType)
{
    switch (imageType) {
    case CThermo::TypeRadiometricRaw:
    case CThermo::TypeTemperature:
        return CorrectionCapEmissivity | CorrectionCapAmbient | CorrectionCapTransmission |
               CorrectionCapDistance | CorrectionCapCorrectionMode;
    default:
        return 0;
    }
}

std::uint32_t GetAllSupportedCorrectionParameters()
{
    std::uint32_t all = 0;
    // A new image type must be added here as well, or bits only it supports are missing from the
    // result.
    for (int type : {CThermo::TypeRadiometricRaw, CThermo::TypeTemperature, CThermo::TypeNonRadiometric})
        all |= GetSupportedCorrectionParameters(type);
    return all;
}

} // namespace tessaro
