// Two probed documents measure one frame at once, each over its own snapshot of the document, on
// two threads: both read what one probed document reads alone, and the frame keeps its values.
// (A build with -DCALVETRO_SANITIZE=thread checks the same run for data races.)
#include "corrections/ThermoDocProbedDataCopy.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedThermoDoc.h"
#include "tests/probes/ProbeFixtureDocument.h"

#include <gtest/gtest.h>

#include <thread>

namespace tessaro {
namespace {

const char* const kNames[] = {"point A", "point B", "line 1", "line 2", "area 1", "area 2", "point A!"};

// Every supported code of every name, in order.
std::vector<double> ReadAll(ThermoDocProbedData& data, CThermo& frame)
{
    std::vector<double> values;
    CRefcountPtr<ProbedThermoImage> probed = CreateProbedThermoDoc(&data, &frame, nullptr, 0);
    for (const char* name : kNames) {
        std::vector<int> codes;
        probed->GetProbeMeasurements(CString(name), codes);
        const ThermoProbe* probe = probed->FindProbe(CString(name));
        for (int code : codes) {
            double value = 0.0;
            values.push_back(probe && probe->GetValue(code, value) ? value : -1.0);
        }
    }
    return values;
}

TEST(ConcurrentProbing, TwoProbedDocumentsMeasureOneFrame)
{
    test::ProbeFixtureDocument fixture;
    ASSERT_TRUE(fixture.shown);
    fixture.AddObjects();
    CRefcountPtr<ThermoDocProbedData> first(new ThermoDocProbedDataCopy(&fixture.document));
    CRefcountPtr<ThermoDocProbedData> second(new ThermoDocProbedDataCopy(&fixture.document));
    CThermoPtr frame = first->GetThermo();
    ASSERT_TRUE(frame);
    const std::vector<double> alone = ReadAll(*first->Clone(), *frame);
    const std::vector<double> working(frame->GetWorkingArray(),
                                      frame->GetWorkingArray() + frame->PixelCount());

    std::vector<double> a;
    std::vector<double> b;
    std::thread one([&] { a = ReadAll(*first, *frame); });
    std::thread two([&] { b = ReadAll(*second, *frame); });
    one.join();
    two.join();
    EXPECT_EQ(a, alone);
    EXPECT_EQ(b, alone);
    EXPECT_EQ(std::vector<double>(frame->GetWorkingArray(), frame->GetWorkingArray() + frame->PixelCount()),
              working);
}

} // namespace
} // namespace tessaro
