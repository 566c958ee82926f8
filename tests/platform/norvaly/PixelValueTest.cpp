// The float pixel arrays: the no-value marker crosses between float and double exactly, and the
// temperatures the arrays hold stay within 0.001 K of the double computation and of the
// independent radiometry table.
#include "platform/norvaly/PixelValue.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ThermoPixelInfo.h"

#include "common/RadiometryReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace tessaro {
namespace {

TEST(PixelValue, TheMarkerCrossesBetweenFloatAndDoubleExactly)
{
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ToPixel(NoValue)), 1u);
    EXPECT_TRUE(IsNoValue(FromPixel(PixelNoValue)));
    // A plain conversion loses the marker both ways: the reason for ToPixel and FromPixel.
    EXPECT_FALSE(IsNoValue(static_cast<PixelValue>(NoValue)));
    EXPECT_FALSE(IsNoValue(static_cast<double>(PixelNoValue)));

    // Other values: rounded to nearest one way, widened exactly the other, and a widened float
    // converts back to itself. Neighbours of the marker are values.
    const float smallest = std::numeric_limits<float>::denorm_min();
    const float next = std::bit_cast<float>(std::uint32_t{2});
    for (const float value : {0.0f, -0.0f, 23.62f, -273.15f, 65535.0f, 1e-30f, next, -smallest,
                              std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(IsNoValue(value)) << value;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ToPixel(FromPixel(value))),
                  std::bit_cast<std::uint32_t>(value))
            << value;
        EXPECT_EQ(FromPixel(value), double(value)) << value;
    }
    EXPECT_TRUE(std::isnan(FromPixel(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(ToPixel(0.1), 0.1f);

    std::vector<PixelValue> pixels = {1.5f, PixelNoValue, -2.25f};
    std::vector<double> doubles(3, 0.0);
    PixelsToDoubles(pixels.data(), pixels.size(), doubles.data());
    EXPECT_EQ(doubles[0], 1.5);
    EXPECT_TRUE(IsNoValue(doubles[1]));
    EXPECT_EQ(doubles[2], -2.25);
}

// One row of the radiometry table: raw counts across the range under one set of corrections.
struct RadiometryRow
{
    const char* name;
    double emissivity;
    double reflectedC;
    double transmission;
    double atmosphereC;
    bool pixelInfo; // the pixels carry their own emissivity and reflected temperature
};

TEST(PixelValue, ArrayTemperaturesStayWithinAMillikelvinOfTheDoubleComputation)
{
    const RadiometryRow rows[] = {
        {"black body", 1.0, 20.0, 1.0, 20.0, false},
        {"emissivity 0.95", 0.95, 20.0, 1.0, 20.0, false},
        {"emissivity 0.3, hot reflection", 0.3, 80.0, 1.0, 20.0, false},
        {"atmosphere", 0.9, 25.0, 0.8, 30.0, false},
        {"pixel info 0.7", 0.7, 35.0, 1.0, 20.0, true},
    };
    // Counts from just above the curve's limit to the top of the 16-bit range: every 97th count,
    // and the last one, so the whole table of counts is sampled.
    std::vector<std::uint16_t> counts;
    for (int count = 7341; count < 65536; count += 97)
        counts.push_back(std::uint16_t(count));
    counts.push_back(65535);
    const int width = int(counts.size());

    for (const RadiometryRow& row : rows) {
        SCOPED_TRACE(row.name);
        CThermoPtr image = CThermo::Create(width, 1);
        std::copy(counts.begin(), counts.end(), image->RawData());
        CCorrectParameterSet parameters = image->GetCorrectParameterSet();
        const double imageEmissivity = row.pixelInfo ? 1.0 : row.emissivity;
        const double imageReflected = row.pixelInfo ? 20.0 : row.reflectedC;
        parameters.SetEmissivity(imageEmissivity);
        parameters.SetAmbient(imageReflected);
        parameters.SetCorrectionMode(CCorrectParameterSet::ModeTransmission);
        parameters.SetTransmission(row.transmission);
        parameters.SetAtmosphereTemperature(row.atmosphereC);
        image->SetCorrectParameterSet(parameters);
        // The pixels' own values are what their packed entries give back.
        double emissivity = row.emissivity;
        double reflectedC = row.reflectedC;
        if (row.pixelInfo) {
            const std::uint32_t entry = ThermoPixelInfo::Set(row.emissivity, row.reflectedC);
            ASSERT_TRUE(ThermoPixelInfo::Get(entry, emissivity, reflectedC));
            image->AllocPixelsInfo();
            std::fill_n(image->GetPixelsInfo(), width, entry);
        }
        ASSERT_TRUE(image->AllocTemps(true, true));
        const PixelValue* result = image->GetResultArray();
        const PixelValue* working = image->GetWorkingArray();

        double worstToDouble = 0.0;
        double worstToReference = 0.0;
        int valued = 0;
        for (int x = 0; x < width; ++x) {
            const double exact = image->T(x, 0); // computed in double, pixel by pixel
            const double reference = test::ReferenceTemperature(
                counts[std::size_t(x)], emissivity, reflectedC, row.transmission, row.atmosphereC);
            if (IsNoValue(exact)) {
                EXPECT_TRUE(IsNoValue(result[x])) << counts[std::size_t(x)];
                EXPECT_TRUE(IsNoValue(working[x])) << counts[std::size_t(x)];
                EXPECT_TRUE(IsNoValue(image->D(x, 0))) << counts[std::size_t(x)];
                continue;
            }
            if (IsNoValue(reference))
                continue; // at the curve's limit the two models may round to either side
            ++valued;
            // The array holds the double result rounded to float, in both arrays.
            EXPECT_EQ(result[x], static_cast<PixelValue>(exact)) << counts[std::size_t(x)];
            EXPECT_EQ(working[x], result[x]) << counts[std::size_t(x)];
            EXPECT_EQ(image->D(x, 0), double(result[x])) << counts[std::size_t(x)];
            worstToDouble = std::max(worstToDouble, std::abs(double(result[x]) - exact));
            worstToReference = std::max(worstToReference, std::abs(double(result[x]) - reference));
        }
        std::printf("[ radiometry ] %-32s %5d counts: float vs double %.3g K, float vs table %.3g K\n",
                    row.name, valued, worstToDouble, worstToReference);
        EXPECT_GT(valued, width / 2);
        EXPECT_LE(worstToDouble, 0.001);
        EXPECT_LE(worstToReference, 0.001);
    }
}

TEST(PixelValue, MinimumAndMaximumOfTheArraysSkipTheMarker)
{
    // Counts 0 and 100 lie below the curve's limit: their pixels hold the marker.
    CThermoPtr image = CThermo::Create(4, 1);
    const std::uint16_t counts[] = {0, 18109, 100, 20000};
    std::copy(std::begin(counts), std::end(counts), image->RawData());
    ASSERT_TRUE(image->AllocTemps(true, true));
    EXPECT_TRUE(IsNoValue(image->GetResultArray()[0]));
    EXPECT_TRUE(IsNoValue(image->GetResultArray()[2]));
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(image->CalculateMinMax(min, max, false));
    EXPECT_EQ(min, double(static_cast<PixelValue>(image->T(1, 0))));
    EXPECT_EQ(max, double(static_cast<PixelValue>(image->T(3, 0))));
    // Without arrays the same figures come from values computed on the fly.
    image->FreeTemps();
    double computedMin = 0.0;
    double computedMax = 0.0;
    ASSERT_TRUE(image->CalculateMinMax(computedMin, computedMax, false));
    EXPECT_EQ(computedMin, min);
    EXPECT_EQ(computedMax, max);
}

} // namespace
} // namespace tessaro
