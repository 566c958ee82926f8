#pragma once
// The emissivity solver: the emissivity with which one pixel of a thermogram shows a wanted
// temperature (the spot object's "set temperature" command fits the emissivity this way).
//
// EmissivitySolveData carries what the solver needs of the caller's solve request: the
// thermogram, the wanted temperature (°C, the internal unit), the largest emissivity allowed and
// a failure counter the solver increments when it gives only its best value.
// Each trial computes the pixel with the trial emissivity and the image's other parameters; the
// thermogram itself is not changed. Threads: any thread that may read the thermogram.
namespace tessaro {

class CThermo;

struct EmissivitySolveData
{
    CThermo* image = nullptr;
    double target = 0.0;        // wanted temperature, °C
    double emissivityMax = 1.0; // the image's EmissivityMax unless the caller limits it further
    int failures = 0;           // incremented by every solve that did not converge
};

// The emissivity of pixel (x, y) for the wanted temperature: a bisection between the lowest
// emissivity (in steps of 0.05 from 0.05) that gives a finite temperature and the maximum. When it
// does not come within 1 % of the target, counts a failure and returns the maximum, the image's
// emissivity or the last midpoint.
double SolveEmissivityForTemperature(EmissivitySolveData& data, int x, int y);

} // namespace tessaro
