// The probed document measures within the document's range of interest, as the document does:
// probed areas read what the document's own areas read, through a snapshot and through the live
// view, and the automatic hot and cold spots are sought within the range's limits.
#include "corrections/ThermoDocProbedDataCopy.h"
#include "corrections/ThermoDocProbedDataRef.h"
#include "document/ThermoDocRangeOI.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedThermoDoc.h"
#include "tests/probes/ProbeFixtureDocument.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tessaro {
namespace {

using test::ProbeFixtureDocument;

struct RangeCase
{
    const char* what;
    int limits;
    double low;
    double high;
};

// Each cuts into the areas of the fixture (area 1 spans about 24 to 32 °C, area 2 about 32 to
// 42 °C) and excludes the cold place (5 °C), the hot place (80 °C) or both.
const RangeCase kRanges[] = {
    {"low limit", PixelMaskRangeOI::LimitLow, 28.0, 0.0},
    {"high limit", PixelMaskRangeOI::LimitHigh, 0.0, 36.0},
    {"both limits", PixelMaskRangeOI::LimitLow | PixelMaskRangeOI::LimitHigh, 27.0, 37.0},
};

// The probed data of both kinds over the document, made after the range was set.
std::vector<CRefcountPtr<ThermoDocProbedData>> ProbedDataOf(ThermoDoc& document)
{
    return {CRefcountPtr<ThermoDocProbedData>(new ThermoDocProbedDataRef(document, false)),
            CRefcountPtr<ThermoDocProbedData>(new ThermoDocProbedDataCopy(&document))};
}

double ProbeValue(ProbedThermoImage& probed, const char* name, int code)
{
    ThermoProbe* probe = probed.FindProbe(CString(name));
    double value = -1000.0;
    EXPECT_NE(probe, nullptr) << name;
    if (probe) {
        EXPECT_TRUE(probe->GetValue(code, value)) << name << " " << code;
    }
    return value;
}

TEST(RangeOfInterestProbing, ProbedAreasMeasureTheDocumentsPixels)
{
    for (const RangeCase& range : kRanges) {
        SCOPED_TRACE(range.what);
        ProbeFixtureDocument fixture;
        ASSERT_TRUE(fixture.shown);
        fixture.AddObjects();
        const auto pixels = [&fixture] {
            return std::pair(fixture.area1->GetHistogram().GetPixelCount(),
                             fixture.area2->GetHistogram().GetPixelCount());
        };
        const auto whole = pixels();
        ThermoDocRangeOI::Of(fixture.document)
            ->SetRange(fixture.document.GetThermo(), range.limits, range.low, range.high, true);
        // The document's own areas take fewer pixels now, and some.
        const auto within = pixels();
        ASSERT_LT(within.first + within.second, whole.first + whole.second);
        ASSERT_GT(within.first, 0);
        ASSERT_GT(within.second, 0);

        for (const CRefcountPtr<ThermoDocProbedData>& data : ProbedDataOf(fixture.document)) {
            CRefcountPtr<ProbedThermoImage> probed =
                CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0);
            for (const auto& [name, area] : {std::pair<const char*, AnaHistObj*>{"area 1", fixture.area1},
                                             std::pair<const char*, AnaHistObj*>{"area 2", fixture.area2}}) {
                double minimum = 0.0;
                double maximum = 0.0;
                double average = 0.0;
                area->GetMinMaxAvg(minimum, maximum, average);
                EXPECT_EQ(ProbeValue(*probed, name, ThermoProbeMeasurementMin), minimum) << name;
                EXPECT_EQ(ProbeValue(*probed, name, ThermoProbeMeasurementMax), maximum) << name;
                EXPECT_EQ(ProbeValue(*probed, name, ThermoProbeMeasurementAvg), average) << name;
                EXPECT_EQ(ProbeValue(*probed, name, ThermoProbeMeasurementPixelCount),
                          double(area->GetHistogram().GetPixelCount()))
                    << name;
            }
        }
    }
}

TEST(RangeOfInterestProbing, HotAndColdSpotsAreSoughtWithinTheRange)
{
    // Ranges with an upper limit: the search finds spots within them (under a lower limit alone
    // it finds none, the document's as well as the probed one).
    const RangeCase ranges[] = {
        {"high limit", PixelMaskRangeOI::LimitHigh, 0.0, 36.0},
        {"both limits", PixelMaskRangeOI::LimitLow | PixelMaskRangeOI::LimitHigh, 10.0, 60.0},
        {"narrow", PixelMaskRangeOI::LimitLow | PixelMaskRangeOI::LimitHigh, 27.0, 37.0},
    };
    for (const RangeCase& range : ranges) {
        SCOPED_TRACE(range.what);
        ProbeFixtureDocument fixture;
        ASSERT_TRUE(fixture.shown);
        fixture.AddObjects();
        ThermoDocRangeOI::Of(fixture.document)
            ->SetRange(fixture.document.GetThermo(), range.limits, range.low, range.high, true);
        fixture.document.GetExtension<AnalysisExtrema>()->Update(0);
        AnaPointObj* hot = dynamic_cast<AnaPointObj*>(fixture.HotSpot());
        AnaPointObj* cold = dynamic_cast<AnaPointObj*>(fixture.ColdSpot());
        ASSERT_NE(hot, nullptr);
        ASSERT_NE(cold, nullptr);
        // The document's own search keeps to the limits.
        if (range.limits & PixelMaskRangeOI::LimitHigh) {
            ASSERT_LE(hot->GetSpotValue(), range.high);
        }
        if (range.limits & PixelMaskRangeOI::LimitLow) {
            ASSERT_GE(cold->GetSpotValue(), range.low);
        }

        for (const CRefcountPtr<ThermoDocProbedData>& data : ProbedDataOf(fixture.document)) {
            CRefcountPtr<ProbedThermoImage> probed =
                CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0);
            EXPECT_EQ(ProbeValue(*probed, "point A!", ThermoProbeMeasurementValue), hot->GetSpotValue());
            EXPECT_EQ(ProbeValue(*probed, "point a!", ThermoProbeMeasurementValue), cold->GetSpotValue());
        }
    }
}

} // namespace
} // namespace tessaro
