#pragma once
// Deterministic synthetic thermal scenes: the bundled samples, tests, benchmarks and simulated
// sources build their images here. The same arguments always give the same pixels.
#include "platform/norvaly/CThermo.h"

#include <QImage>

namespace tessaro {

class SyntheticScenes
{
public:
    // A circuit board at about 30 °C with hot components (up to about 85 °C); raw image,
    // emissivity 0.95, reflected 22 °C.
    static CThermoPtr CircuitBoard(int width, int height);
    // A visual picture of the same board (components drawn where the hot spots are).
    static QImage CircuitBoardVisual(int width, int height);
    // A house wall with two windows leaking heat on a cold day (about 0..18 °C).
    static CThermoPtr HouseWall(int width, int height);
    static QImage HouseWallVisual(int width, int height);
    // Frame `index` of `count` of a plate heated from below: the hot zone grows from 25 °C
    // to about 180 °C. Frames are 40 ms apart.
    static CThermoPtr HeatingFrame(int width, int height, int index, int count);
    // A super-frame image of a rotor at about 30 °C whose hot blade tip (about 95 °C) turns on
    // between its `count` sub-frames (2..32), taken 250 µs apart from 0 µs: each sub-frame shows
    // the tip at another place around the hub.
    static CThermoPtr RotorSubFrames(int width, int height, int count);
    // A temperature image (float °C): a gradient with a hot spot, as cameras export to TIFF.
    static CThermoPtr TemperatureGradient(int width, int height);

    // The start time of every scene (UTC).
    static QDateTime BaseTime();

private:
    // Fills the raw data of a raw image from a temperature function of (x, y) in °C.
    template <class Function>
    static void FillRaw(CThermo& image, Function temperatureAt);
};

} // namespace tessaro
