// The radiometric model: the calibration curve, the emissivity and atmosphere corrections and
// the no-value marker at the curve's limit.
#include "platform/norvaly/Radiometry.h"
#include "platform/norvaly/CThermo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessaro {
namespace {

// With emissivity and transmission both at 1.0 no correction applies, so this pins the bare
// calibration curve at one known count.
TEST(Radiometry, DefaultCalibrationMapsRaw18109To23_62Celsius)
{
    const RadiometricModel model(CThermoCalibration{}, 1.0, 20.0, 20.0, 1.0);
    EXPECT_NEAR(model.Temperature(18109.0), 23.62, 0.01);
}

TEST(Radiometry, RoundTripAtUnitEmissivityAndTransmissionOverTheRawRange)
{
    const RadiometricModel model(CThermoCalibration{}, 1.0, 20.0, 20.0, 1.0);
    // Starts above the curve limit, because 7340 already gives no value, and steps by 97 up to
    // 65503, which makes 600 signals. The assertion for each signal shows that none of them falls
    // into the no-value range.
    for (int signal = 7400; signal <= 65535; signal += 97) {
        const double t = model.Temperature(signal);
        ASSERT_FALSE(IsNoValue(t)) << signal;
        EXPECT_NEAR(model.Signal(t), signal, 1e-6) << signal;
    }
}

TEST(Radiometry, RoundTripHoldsWithEmissivityAndAtmosphere)
{
    const double tau = AtmosphereTransmission(30.0, 60.0, 15.0);
    // The transmission must lie strictly below 1, otherwise the atmosphere term would drop out and
    // the round trip would prove nothing about it.
    ASSERT_GT(tau, 0.5);
    ASSERT_LT(tau, 1.0);
    const RadiometricModel model(CThermoCalibration{}, 0.7, 25.0, 15.0, tau);
    for (double t : {-10.0, 0.0, 37.5, 80.0, 140.0})
        EXPECT_NEAR(model.Temperature(model.Signal(t)), t, 1e-6) << t;
}

TEST(Radiometry, LowerEmissivityRaisesAPixelHotterThanTheReflectedTemperature)
{
    const double signal = 30000.0;
    const RadiometricModel black(CThermoCalibration{}, 1.0, 20.0, 20.0, 1.0);
    const RadiometricModel grey(CThermoCalibration{}, 0.8, 20.0, 20.0, 1.0);
    // The direction of the effect depends on this: the correction removes the reflected share,
    // which raises the result only for a pixel hotter than the reflected temperature.
    ASSERT_GT(black.Temperature(signal), 20.0);
    EXPECT_GT(grey.Temperature(signal), black.Temperature(signal));
}

TEST(Radiometry, ReflectedTemperatureHasNoEffectAtUnitEmissivity)
{
    const RadiometricModel cold(CThermoCalibration{}, 1.0, -30.0, 20.0, 1.0);
    const RadiometricModel hot(CThermoCalibration{}, 1.0, 90.0, 20.0, 1.0);
    // The reflected share is weighted by one minus the emissivity, which is exactly 0 here, so -30
    // and 90 degrees must give identical results.
    EXPECT_DOUBLE_EQ(cold.Temperature(25000.0), hot.Temperature(25000.0));
}

TEST(Radiometry, SignalsAtOrBelowTheCurveLimitGiveNoValue)
{
    const RadiometricModel model(CThermoCalibration{}, 1.0, 20.0, 20.0, 1.0);
    // NaN compares false with everything, so the limit check has to catch it too; the result must
    // be the marker and not a NaN passed through.
    for (double signal : {7340.0, 7000.0, 0.0, -5.0, std::nan("")}) {
        const double t = model.Temperature(signal);
        EXPECT_TRUE(IsNoValue(t)) << signal;
        EXPECT_FALSE(std::isnan(t));
    }
    // A low emissivity drives the object signal of a cold pixel below the limit.
    const RadiometricModel grey(CThermoCalibration{}, 0.1, 60.0, 20.0, 1.0);
    // The same count 7400 has a temperature at unit emissivity, as the round trip shows, so the
    // missing value here comes from the correction alone.
    EXPECT_TRUE(IsNoValue(grey.Temperature(7400.0)));
}

TEST(Radiometry, NoValueMarkerIsTheDoubleWithBitPatternOne)
{
    EXPECT_TRUE(IsNoValue(NoValue));
    EXPECT_GT(NoValue, 0.0); // a denormal, not zero: no flush-to-zero in this build
    EXPECT_FALSE(IsNoValue(0.0));
    // The next double up, bit pattern two, is an ordinary value: the marker is compared exactly
    // and not with a tolerance.
    EXPECT_FALSE(IsNoValue(std::nextafter(NoValue, 1.0)));
}

TEST(Radiometry, TransmissionIsOneWithoutDistanceAndFallsWithDistanceAndHumidity)
{
    EXPECT_DOUBLE_EQ(AtmosphereTransmission(0.0, 80.0, 20.0), 1.0);
    EXPECT_GT(AtmosphereTransmission(10.0, 50.0, 20.0), AtmosphereTransmission(100.0, 50.0, 20.0));
    EXPECT_GT(AtmosphereTransmission(50.0, 10.0, 20.0), AtmosphereTransmission(50.0, 90.0, 20.0));
}

} // namespace
} // namespace tessaro
