#pragma once
// The reference temperature of an image: a point of known temperature that measurements can be
// corrected against. Temperatures in °C, position in image pixels.
namespace tessaro {

struct CReferenceTemperature
{
    bool enabled = false;
    double temperature = 0.0; // the known temperature of the reference
    int x = 0;                // the reference's position in the image
    int y = 0;

    bool IsEnabled() const { return enabled; }
    friend bool operator==(const CReferenceTemperature&, const CReferenceTemperature&) = default;
};

} // namespace tessaro
