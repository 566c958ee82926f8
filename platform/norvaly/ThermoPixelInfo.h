#pragma once
// One entry of a thermogram's pixel-info array: a pixel's own emissivity and reflected (ambient)
// temperature packed into 32 bits. Entry 0 means "use the image's correction parameters".
// Layout: bits 0-15 emissivity as round(e * 65534) + 1 (e in (0, 1]); bits 16-31 the ambient
// temperature as round((°C + 273.15) * 10) in 1..65535 (0.1 K steps, about -273 °C to 6280 °C).
// A Celsius value in tenths lies half-way between two steps (22.0 °C is 2951.5), so an entry gives
// back such a value only to 0.05 K (22.05 °C). Most entries carry the image's own parameters:
// GetFor answers the image's exact values for those.
#include <cstdint>

namespace tessaro {

class ThermoPixelInfo
{
public:
    // Packs the pair; emissivity is clamped to (0, 1], ambient to the representable range.
    static std::uint32_t Set(double emissivity, double ambientC);
    // Unpacks an entry; false for entry 0 (no per-pixel values).
    static bool Get(std::uint32_t entry, double& emissivity, double& ambientC);
    // The emissivity and ambient a pixel with `entry` is corrected with in an image whose own
    // values are imageEmissivity and imageAmbientC: the image's exact values for entry 0 and for
    // the entry they pack into, else the entry's. True when the pixel has values of its own.
    static bool GetFor(std::uint32_t entry, double imageEmissivity, double imageAmbientC, double& emissivity,
                       double& ambientC);
};

} // namespace tessaro
