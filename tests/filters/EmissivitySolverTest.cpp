// The emissivity solver fits the emissivity with which a pixel shows a typed temperature.
#include "filters/EmissivitySolver.h"

#include "common/TestImages.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// One pixel whose signal shows `shown` °C at emissivity `e` with ambient `ambient`.
CThermoPtr PixelShowing(double shown, double e, double ambient)
{
    CThermoPtr image = CThermo::Create(1, 1);
    CCorrectParameterSet set = image->GetCorrectParameterSet();
    set.SetEmissivity(e);
    set.SetAmbient(ambient);
    image->SetCorrectParameterSet(set);
    image->RawData()[0] = std::uint16_t(std::lround(image->T2I(shown)));
    // Solving starts from another emissivity.
    set.SetEmissivity(0.95);
    image->SetCorrectParameterSet(set);
    return image;
}

TEST(EmissivitySolver, FitsTheEmissivityOfATypedTemperature)
{
    const struct
    {
        const char* name;
        double temperature;
        double emissivity;
        double ambient;
    } cases[] = {
        {"hot surface", 80.0, 0.8, 20.0},
        {"warm surface, low emissivity", 45.0, 0.45, 22.0},
        {"cold surface below the ambient", 2.0, 0.7, 25.0},
    };
    for (const auto& c : cases) {
        CThermoPtr image = PixelShowing(c.temperature, c.emissivity, c.ambient);
        EmissivitySolveData data{image.Get(), c.temperature, image->EmissivityMax(), 0};
        const double solved = SolveEmissivityForTemperature(data, 0, 0);
        EXPECT_EQ(data.failures, 0) << c.name;
        EXPECT_NEAR(solved, c.emissivity, 0.01) << c.name;
        // The pixel at the solved emissivity shows the typed temperature within the tolerance.
        EXPECT_NEAR(image->TemperatureAt(0, 0, solved, c.ambient), c.temperature, 0.05) << c.name;
        EXPECT_EQ(image->GetEmissivity(), 0.95) << c.name; // the image keeps its own parameters
    }
}

TEST(EmissivitySolver, AnUnreachableTemperatureCountsAFailureAndGivesTheBestValue)
{
    // A surface that shows 60 °C at emissivity 1 cannot show 40 °C with any emissivity up to the
    // maximum (lower emissivities make it hotter): the bisection runs up to the maximum.
    CThermoPtr image = PixelShowing(60.0, 1.0, 20.0);
    EmissivitySolveData data{image.Get(), 40.0, 0.9, 0};
    const double solved = SolveEmissivityForTemperature(data, 0, 0);
    EXPECT_EQ(data.failures, 1);
    EXPECT_LE(solved, 0.9);
    EXPECT_GT(solved, 0.85);
}

} // namespace
} // namespace tessaro
