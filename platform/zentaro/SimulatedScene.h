#pragma once
// SimulatedScene: the deterministic thermal scene of the simulated camera. A frame is a function
// of the settings and its frame index only (scene time = index / rate), never of the clock, so
// the same seed always gives the same pictures:
//   - a background at about 20 to 24 °C with a gentle gradient;
//   - three hot spots (20 to 50 K above the background) moving on slow Lissajous paths whose
//     speeds and phases follow from the seed;
//   - a heating object (a block in the lower right) that heats from 25 °C towards 140 °C over
//     30 s and cools down for 10 s, in a 40 s cycle;
//   - per-pixel noise, uniform within ±noise kelvin, drawn from the seed, the frame and the pixel.
// Frames are raw images (16-bit signal with the library's default calibration, emissivity 0.95,
// reflected temperature 22 °C), as a radiometric camera delivers them.
//
// Threads: a scene is immutable after construction; Render may run on any thread.
#include "platform/norvaly/CThermo.h"

#include <cstdint>
#include <vector>

namespace tessaro {

struct SimulatedSceneSettings
{
    int width = 640;
    int height = 480;
    std::uint32_t seed = 1;
    double fps = 30.0;   // the scene time of frame i is i / fps seconds
    double noise = 0.15; // kelvin
};

class SimulatedScene
{
public:
    // The heating cycle of the heating object, in seconds.
    static constexpr double HeatingSeconds = 30.0;
    static constexpr double CoolingSeconds = 10.0;

    // Throws CCustomException for a size outside the image limits or a rate not above 0.
    explicit SimulatedScene(const SimulatedSceneSettings& settings);

    const SimulatedSceneSettings& GetSettings() const { return m_settings; }
    // Frame `index` as a new raw image (its UTC time is the scene's base time plus its scene time).
    CThermoPtr Render(std::uint64_t index) const;
    // The temperature (°C) of a pixel in frame `index` without noise.
    double TemperatureAt(std::uint64_t index, int x, int y) const;
    // The heating object's temperature (°C) at a scene time, and its rectangle.
    static double HeatingObjectTemperature(double seconds);
    QRect HeatingObjectRect() const;
    // Centre (pixels) of hot spot 0..2 at frame `index`.
    QPointF HotSpotCentre(int spot, std::uint64_t index) const;

private:
    struct Spot
    {
        double amplitude;
        double omegaX, omegaY, phaseX, phaseY;
    };
    static constexpr double LutMin = -40.0;
    static constexpr double LutStep = 0.01;

    std::uint16_t Counts(double celsius) const;

    SimulatedSceneSettings m_settings;
    double m_sigma = 1.0;
    Spot m_spots[3];
    std::vector<float> m_background;  // °C per pixel
    std::vector<std::uint16_t> m_lut; // counts from LutMin in LutStep steps
    CThermoPtr m_template;            // parameters and metadata of every frame
};

} // namespace tessaro
