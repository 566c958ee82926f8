// The probed document over a fixture document: every object probe answers, per name and code,
// exactly what the document's own object shows (with and without object filters, in the
// temperature and the signal set, for the automatic hot and cold spots too), and the name rules.
#include "probes/ProbedThermoDoc.h"
#include "corrections/ThermoDocProbedDataCopy.h"
#include "corrections/ThermoDocProbedDataRef.h"
#include "document/ThermoDocCorrection.h"
#include "filters/AnaFilterList.h"
#include "filters/CDynamicEAByTemperature.h"
#include "filters/ThermoDocProbedData.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/WholeFrameComputations.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "tests/probes/ProbeFixtureDocument.h"
#include "tests/probes/ReachFilterRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tessaro {
namespace {

using test::ProbeFixtureDocument;

// What the document's own object shows for a temperature code.
double OwnResult(const AnaObject& object, int code)
{
    // A spot has a single value, so the code is ignored here. Rows() asks spots for codes 0 to 3
    // and expects that one value for each of them.
    if (const auto* spot = dynamic_cast<const AnaPointObj*>(&object))
        return spot->GetSpotValue();
    double minimum = 0.0;
    double maximum = 0.0;
    double average = 0.0;
    // Past this point the object is a line or an area. The three figures are fetched once, since
    // the deviations below are derived from them and the final fallback returns one of them.
    object.GetMinMaxAvg(minimum, maximum, average);
    if (const auto* line = dynamic_cast<const AnaProfObj*>(&object)) {
        int peaks = 0;
        int valleys = 0;
        // The counts are fetched for each line code, although just two of the cases use them. They
        // start at 0.
        line->GetPeakValleyCounts(&peaks, &valleys);
        switch (code) {
        case ThermoProbeMeasurementMaxDeviation:
            // The larger distance from the average to either extreme. With minimum 20, maximum 30
            // and average 23 the distances are 3 and 7, so the result is 7.
            return std::max(average - minimum, maximum - average);
        case ThermoProbeMeasurementPeakCount:
            return peaks;
        case ThermoProbeMeasurementValleyCount:
            return valleys;
        default:
            break;
        }
    }
    if (const auto* area = dynamic_cast<const AnaHistObj*>(&object)) {
        switch (code) {
        case ThermoProbeMeasurementMaxDeviation:
            // Areas go through the shared helper, where lines have the formula written out above.
            // Both branches must stay in step with what the probes answer, because the tests
            // compare exactly.
            return GetMaxDeviation(minimum, maximum, average);
        case ThermoProbeMeasurementStdDeviation:
            // The remaining area figures come from the object's own histogram, so the object must
            // have been evaluated before it is asked. The fixture's Add updates the document after
            // each insertion.
            return area->GetHistogram().GetStdDev();
        case ThermoProbeMeasurementPixelCount:
            return double(area->GetHistogram().GetPixelCount());
        case ThermoProbeMeasurementRelativeArea:
            // The probe is expected to answer in percent: a GetRelativeArea() of 0.25 has to come
            // out as 25.
            return area->GetRelativeArea() * 100.0;
        default:
            break;
        }
    }
    // Whatever was not handled above ends here, and a code that is neither minimum nor maximum
    // yields the average. A new code added to Rows() therefore needs its own case above, or it
    // would be compared with the average.
    return code == ThermoProbeMeasurementMin   ? minimum
           : code == ThermoProbeMeasurementMax ? maximum
                                               : average;
}

// One question to a probed document, with the object that knows the right answer: the name and
// code go to the probe, and the object goes to OwnResult.
struct Row
{
    const char* name;
    int code; // in the temperature set
    // A function rather than a pointer, because the table is built without a fixture. Each test
    // passes its own fixture, after AddObjects has filled the members.
    std::function<AnaObject*(ProbeFixtureDocument&)> object;
};

// Builds 42 rows: four spots with four codes each (16), two lines with six (12) and two areas with
// seven (14). The order is the same on each call, which lets a test pair results gathered from one
// call with rows from another.
std::vector<Row> Rows()
{
    const auto spotA = [](ProbeFixtureDocument& f) -> AnaObject* { return f.spotA; };
    const auto spotB = [](ProbeFixtureDocument& f) -> AnaObject* { return f.spotB; };
    // The automatic spots are looked up by index at the moment of the call, so the answer can be
    // null if the search has placed none. Tests check for null before using it.
    const auto hot = [](ProbeFixtureDocument& f) { return f.HotSpot(); };
    const auto cold = [](ProbeFixtureDocument& f) { return f.ColdSpot(); };
    const auto line1 = [](ProbeFixtureDocument& f) -> AnaObject* { return f.line1; };
    const auto line2 = [](ProbeFixtureDocument& f) -> AnaObject* { return f.line2; };
    const auto area1 = [](ProbeFixtureDocument& f) -> AnaObject* { return f.area1; };
    const auto area2 = [](ProbeFixtureDocument& f) -> AnaObject* { return f.area2; };
    std::vector<Row> rows;
    for (int code : {0, 1, 2, 3}) {
        rows.push_back({"point A", code, spotA});
        rows.push_back({"POINT B", code, spotB});
        // The labels of the hot and the cold spot differ only in case, "A!" and "a!". An inexact
        // comparison of labels would return the wrong one of the two.
        rows.push_back({"point A!", code, hot});
        rows.push_back({"point a!", code, cold});
    }
    // Codes 1 to 4 are shared with the areas, while 27 and 28 are asked of lines only.
    for (int code : {1, 2, 3, 4, 27, 28}) {
        rows.push_back({"line 1", code, line1});
        rows.push_back({"Line 2", code, line2});
    }
    // Codes 5, 6 and 7 are asked of areas only. Together with 1 to 4 they are the full list
    // NameRules expects for "area 1" in the temperature set.
    for (int code : {1, 2, 3, 4, 5, 6, 7}) {
        rows.push_back({"area 1", code, area1});
        rows.push_back({"area 2", code, area2});
    }
    return rows;
}

// The parameter picks the value set: true measures temperature, false measures signal. It goes
// straight into the fixture's constructor.
class ProbedThermoDocTable : public ::testing::TestWithParam<bool>
{};

TEST_P(ProbedThermoDocTable, EveryProbeEqualsTheObjectsOwnResult)
{
    const bool temperature = GetParam();
    ProbeFixtureDocument fixture(temperature);
    ASSERT_TRUE(fixture.shown);
    fixture.AddObjects();
    // A missing automatic spot would mean that the search did not run or found nothing. Stopping
    // here tells that apart from a failed name lookup further down.
    ASSERT_NE(fixture.HotSpot(), nullptr);
    ASSERT_NE(fixture.ColdSpot(), nullptr);
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
    // Both ways of serving probes are tried on the same data: with a cached probe per object, and
    // without caching, where the automatic spots cannot be found.
    for (int flags : {0, ProbedThermoDoc::FlagNoCache}) {
        CRefcountPtr<ProbedThermoImage> probed =
            CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, flags);
        for (const Row& row : Rows()) {
            AnaObject* object = row.object(fixture);
            ASSERT_NE(object, nullptr) << row.name;
            // The rows hold temperature codes, so the probe is asked for the code that fits the
            // set. OwnResult below still gets the untranslated code, because it only selects which
            // figure to read, and the object already shows signal when the image does.
            const int code = MeasurementCodeForUnit(row.code, temperature);
            SCOPED_TRACE(testing::Message() << row.name << " code " << code << " flags " << flags);
            ThermoProbe* probe = probed->FindProbe(CString(row.name));
            if ((flags & ProbedThermoDoc::FlagNoCache) && object->GetIndex() >= AnaHotSpotIndexBase) {
                EXPECT_EQ(probe, nullptr); // only the user-placed spots without caching
                continue;
            }
            ASSERT_NE(probe, nullptr);
            double value = -1.0;
            ASSERT_TRUE(probe->GetValue(code, value));
            // An exact comparison without tolerance: the probe has to arrive at the same double as
            // the object, so a different order of computation would already show.
            EXPECT_EQ(value, OwnResult(*object, row.code));
        }
    }
}

// Each object's probe is a copy of the shared probe of its kind: measuring the other objects
// (which binds that shared probe to them) leaves what it answers alone.
TEST_P(ProbedThermoDocTable, CachedProbesKeepTheirObjectsResultsWhileOthersAreMeasured)
{
    const bool temperature = GetParam();
    ProbeFixtureDocument fixture(temperature);
    ASSERT_TRUE(fixture.shown);
    fixture.AddObjects();
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
    CRefcountPtr<ProbedThermoImage> probed =
        CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0);
    // The lookups are completed before the first probe is asked for a value. Were two objects to
    // share one probe, the earlier pointers would by then answer for a later object.
    std::vector<const ThermoProbe*> probes;
    for (const Row& row : Rows())
        probes.push_back(probed->FindProbe(CString(row.name)));
    // The second call to Rows() gives the same order as the first, so probes[i] belongs to
    // rows[i].
    const std::vector<Row> rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AnaObject* object = rows[i].object(fixture);
        const int code = MeasurementCodeForUnit(rows[i].code, temperature);
        SCOPED_TRACE(testing::Message() << rows[i].name << " code " << code);
        ASSERT_NE(probes[i], nullptr);
        double value = -1.0;
        ASSERT_TRUE(probes[i]->GetValue(code, value));
        // By now the other objects have been looked up as well, so a value that followed the
        // shared probe would differ from this object's own.
        EXPECT_EQ(value, OwnResult(*object, rows[i].code));
        EXPECT_EQ(probes[i]->GetObjectName(), object->GetLabelText(false));
        // The display name must end in a blank and the label. For the label "A" the last 1 + 1
        // characters are taken, and " A" is the end of "Spot A".
        EXPECT_EQ(probes[i]->GetName().Right(object->GetLabelText(false).GetLength() + 1),
                  CString(" ") + object->GetLabelText(false));
    }
}

// Runs each test of the table twice, first in temperature, then in signal.
INSTANTIATE_TEST_SUITE_P(TemperatureAndSignal, ProbedThermoDocTable, ::testing::Values(true, false));

// With the image's emissivity and ambient corrected, through the snapshot and the live view alike.
TEST(ProbedThermoDoc, UnderACorrectionEveryProbeEqualsTheObjectsOwnResult)
{
    ProbeFixtureDocument fixture;
    ASSERT_TRUE(fixture.shown);
    fixture.AddObjects();
    // The set is built from the document's image, and then only emissivity and ambient are given
    // new values.
    CCorrectParameterSet set(*fixture.document.GetThermo());
    set.SetEmissivity(0.8);
    set.SetAmbient(10.0);
    // The correction has to be applied before the two data sources are made: the snapshot keeps
    // the state it was taken in, and the objects' own results used for comparison are those under
    // the correction.
    ASSERT_TRUE(ThermoDocCorrection(fixture.document).Apply(set, 0));
    const std::vector<CRefcountPtr<ThermoDocProbedData>> data = {
        CRefcountPtr<ThermoDocProbedData>(new ThermoDocProbedDataRef(fixture.document, false)),
        CRefcountPtr<ThermoDocProbedData>(new ThermoDocProbedDataCopy(&fixture.document))};
    // The live view and the snapshot must give identical answers here, because nothing changes in
    // the document after the snapshot is taken.
    for (const CRefcountPtr<ThermoDocProbedData>& probedData : data) {
        CRefcountPtr<ProbedThermoImage> probed =
            CreateProbedThermoDoc(probedData.Get(), fixture.document.GetThermo(), nullptr, 0);
        for (const Row& row : Rows()) {
            AnaObject* object = row.object(fixture);
            ASSERT_NE(object, nullptr) << row.name;
            SCOPED_TRACE(testing::Message() << row.name << " code " << row.code);
            ThermoProbe* probe = probed->FindProbe(CString(row.name));
            ASSERT_NE(probe, nullptr);
            double value = -1.0;
            // The code needs no translation, since the fixture is in temperature by default.
            ASSERT_TRUE(probe->GetValue(row.code, value));
            EXPECT_EQ(value, OwnResult(*object, row.code));
        }
    }
}

TEST(ProbedThermoDoc, ACopyMeasuresAsTheDocumentDid)
{
    ProbeFixtureDocument fixture;
    fixture.AddObjects();
    CRefcountPtr<ThermoDocProbedData> copy(new ThermoDocProbedDataCopy(&fixture.document));
    // Read before the document is changed, so that the expected number cannot be affected by the
    // removal on the next line.
    const double before = fixture.area2->GetHistogram().GetStdDev();
    // Removes the area from the document only. From here on fixture.area1 is not used any more,
    // and the area is reached through the copy alone.
    fixture.document.GetAnalysisObjects().RemoveRange({fixture.area1}, true);
    // The image also comes from the copy, so nothing of the document takes part in the
    // measurement.
    CRefcountPtr<ProbedThermoImage> probed =
        CreateProbedThermoDoc(copy.Get(), copy->GetThermo().Get(), nullptr, 0);
    ThermoProbe* area = probed->FindProbe(CString("area 2"));
    ASSERT_NE(area, nullptr);
    double value = 0.0;
    ASSERT_TRUE(area->GetValue(ThermoProbeMeasurementStdDeviation, value));
    EXPECT_EQ(value, before);
    EXPECT_NE(probed->FindProbe(CString("area 1")), nullptr); // the copy still has it
}

TEST(ProbedThermoDoc, NameRules)
{
    ProbeFixtureDocument fixture;
    fixture.AddObjects();
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
    CRefcountPtr<ProbedThermoImage> probed =
        CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0);
    // A name as a user could write it, and whether FindProbe must find an object for it.
    struct Case
    {
        const char* name;
        bool found;
    };
    // Blanks around the name and a tab between kind and label are accepted. A known kind with an
    // unused label ("area 3"), a kind without a label, an unknown kind and an empty name each find
    // nothing.
    const Case cases[] = {
        {"point A", true},     {"pOiNt A", true}, {"point a", false}, // the label is compared exactly
        {"point A1", false},   {"Spot A", false}, {"point", false},   // display type names are not names
        {"  point\tA ", true}, {"area 3", false}, {"nothing 1", false}, {"", false},
    };
    // Expectations rather than assertions, so one failing name does not hide the others. The name
    // is printed with the failure.
    for (const Case& c : cases)
        EXPECT_EQ(probed->FindProbe(CString(c.name)) != nullptr, c.found) << c.name;

    const ThermoProbe* spot = probed->FindProbe(CString("point A"));
    ASSERT_NE(spot, nullptr);
    // The probe is found as "point A" but calls itself "Spot A". The second form is for display
    // and, as the table above shows, cannot be used for a lookup.
    EXPECT_EQ(spot->GetName(), CString("Spot A"));
    EXPECT_EQ(spot->GetObjectName(), CString("A"));
    EXPECT_EQ(spot->GetType(), int(ThermoProbeTypePoint));
    EXPECT_TRUE(spot->IsMeasurementSupported(ThermoProbeMeasurementValue));
    // Support is narrower than what GetValue answers: the object tests ask a spot for codes 1 to 3
    // as well and get its value.
    EXPECT_FALSE(spot->IsMeasurementSupported(ThermoProbeMeasurementMax));
    double value = 1.0;
    const ThermoProbe* line = probed->FindProbe(CString("line 1"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->GetValue(ThermoProbeMeasurementValue, value));
    // A refused code sets the output to 0 and does not leave it alone. The variable starts at 1.0
    // so that the difference shows.
    EXPECT_EQ(value, 0.0);

    std::vector<int> codes;
    EXPECT_TRUE(probed->GetProbeMeasurements(CString("area 1"), codes));
    // The codes must come in increasing order, because the whole vector is compared.
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // Emptied so that the check on the line does not depend on whether the call appends to the
    // vector or replaces its content.
    codes.clear();
    EXPECT_TRUE(probed->GetProbeMeasurements(CString("line 9"), codes)); // names the kind only
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 4, 27, 28}));
    // The display word is refused here too, so both calls follow the same rule for the kind.
    EXPECT_FALSE(probed->GetProbeMeasurements(CString("Spot A"), codes));
    int code = -1;
    EXPECT_TRUE(probed->GetProbeDefaultMeasurement(CString("point A"), &code));
    // The default in temperature. The same spot has 10 as its default when the document shows
    // signal, see SignalDefaultsAndCachedProbes.
    EXPECT_EQ(code, 0);

    // Spots A and B plus the hot and the cold spot, which count as points when probes are cached.
    EXPECT_EQ(probed->GetProbeCount(ThermoProbeTypePoint), 4);
    EXPECT_EQ(probed->GetProbeCount(ThermoProbeTypeLine), 2);
    // Indexes start at 0 and run within one kind. With two areas, index 1 is the one labelled "2"
    // and index 2 is already past the end, which gives null and no error.
    EXPECT_EQ(probed->GetProbe(ThermoProbeTypeArea, 2), nullptr);
    ASSERT_NE(probed->GetProbe(ThermoProbeTypeArea, 1), nullptr);
    EXPECT_EQ(probed->GetProbe(ThermoProbeTypeArea, 1)->GetObjectName(), CString("2"));
    // Here the kind is given by the type, so the name is the bare label without "line".
    ASSERT_NE(probed->FindProbeOfType(ThermoProbeTypeLine, CString("2")), nullptr);

    // Without caching the automatic spots are not counted.
    CRefcountPtr<ProbedThermoImage> listing = CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(),
                                                                    nullptr, ProbedThermoDoc::FlagNoCache);
    // Only A and B remain, so index 2, valid in the cached document above, is now past the end.
    EXPECT_EQ(listing->GetProbeCount(ThermoProbeTypePoint), 2);
    EXPECT_EQ(listing->GetProbe(ThermoProbeTypePoint, 2), nullptr);
}

TEST(ProbedThermoDoc, SignalDefaultsAndCachedProbes)
{
    ProbeFixtureDocument fixture(false);
    fixture.AddObjects();
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
    // Held as the concrete class because the evaluation counter is read from it below. The other
    // tests get by with the general image interface.
    CRefcountPtr<ProbedThermoDoc> probed(
        new ProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0));
    ThermoProbe* spot = probed->FindProbe(CString("point A"));
    ASSERT_NE(spot, nullptr);
    // The signal counterpart of the default 0 that a spot has in temperature.
    EXPECT_EQ(spot->GetDefaultMeasurement(), 10);
    ThermoProbe* area = probed->FindProbe(CString("area 1"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetDefaultMeasurement(), 12);
    // Codes 6 and 7 keep their numbers in the signal set, whereas the temperature code 2 is
    // refused there. A caller must therefore not simply shift all codes by a fixed amount.
    EXPECT_TRUE(area->IsMeasurementSupported(6));
    EXPECT_TRUE(area->IsMeasurementSupported(7));
    EXPECT_FALSE(area->IsMeasurementSupported(2));
    // The same object's probe is the same cached copy, evaluated once.
    const int evaluations = probed->GetEvaluationCount();
    // The second lookup must return the very same pointer and leave the counter where it was. A
    // new copy or a second evaluation would fail one of the two checks.
    EXPECT_EQ(probed->FindProbe(CString("area 1")), area);
    EXPECT_EQ(probed->GetEvaluationCount(), evaluations);
}

TEST(ProbedThermoDoc, MeasuringLeavesTheImageAlone)
{
    ProbeFixtureDocument fixture;
    fixture.AddObjects();
    CThermo* image = fixture.document.GetThermo();
    // Full copies of both pixel arrays, 64 x 48 = 3072 doubles each, taken before the probed
    // document exists.
    const std::vector<double> working(image->GetWorkingArray(),
                                      image->GetWorkingArray() + image->PixelCount());
    const std::vector<double> result(image->GetResultArray(), image->GetResultArray() + image->PixelCount());
    const double spotB = fixture.spotB->GetSpotValue();
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
    CRefcountPtr<ProbedThermoImage> probed = CreateProbedThermoDoc(data.Get(), image, nullptr, 0);
    for (const char* name : {"point A", "point B", "line 2", "area 2", "point A!"})
        ASSERT_NE(probed->FindProbe(CString(name)), nullptr) << name;
    // Compared pixel by pixel, so a single value left behind by a filter is enough to fail.
    EXPECT_EQ(std::vector<double>(image->GetWorkingArray(), image->GetWorkingArray() + image->PixelCount()),
              working);
    EXPECT_EQ(std::vector<double>(image->GetResultArray(), image->GetResultArray() + image->PixelCount()),
              result);
    // The document's own spot must keep its result as well, since the probe measures the same
    // object.
    EXPECT_EQ(fixture.spotB->GetSpotValue(), spotB);
}

// Three areas over the same pixels, the middle one with an emissivity of its own (its filter
// writes its pixels into the picture it is measured on), measured in order: each answers what the
// document's own object shows, so the last does not see what the middle one's filter wrote.
TEST(ProbedThermoDoc, AnObjectsOwnFilterDoesNotReachTheObjectsMeasuredAfterIt)
{
    ProbeFixtureDocument fixture;
    // Columns 8 to 37 and rows 6 to 25, wholly inside the 64 x 48 image.
    const QRect rect(8, 6, 30, 20);
    std::vector<AnaHistObj*> areas;
    for (int i = 0; i < 3; ++i)
        areas.push_back(
            fixture.Add(std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, rect)));
    CCorrectParameterSet own(*fixture.document.GetThermo());
    own.SetEmissivity(0.5);
    own.SetAmbient(40.0);
    // Passing an object as second argument gives the correction to that area alone. The first and
    // the third area keep the image's values.
    ASSERT_TRUE(ThermoDocCorrection(fixture.document, areas[1]).Apply(own, 0));
    // Makes sure the test can fail: if the middle area showed the same maximum as the last, a leak
    // from one to the other would go unnoticed.
    ASSERT_NE(OwnResult(*areas[1], ThermoProbeMeasurementMax),
              OwnResult(*areas[2], ThermoProbeMeasurementMax));
    for (const bool copy : {false, true}) {
        // The cast gives both branches of the conditional the common base type, without which two
        // unrelated pointer types would not combine.
        CRefcountPtr<ThermoDocProbedData> data(
            copy ? static_cast<ThermoDocProbedData*>(new ThermoDocProbedDataCopy(&fixture.document))
                 : new ThermoDocProbedDataRef(fixture.document, false));
        CRefcountPtr<ProbedThermoImage> probed =
            CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0);
        // The order matters: the last area is measured right after the one whose filter wrote to
        // the shared pixels, on the same probed document.
        for (AnaHistObj* area : areas) {
            // The name is put together from the label the document gave the area, so the test does
            // not rely on a certain numbering.
            const CString name = CString("area ") + area->GetLabelText(false);
            ThermoProbe* probe = probed->FindProbe(name);
            ASSERT_NE(probe, nullptr) << name.GetString();
            for (const int code :
                 {ThermoProbeMeasurementMin, ThermoProbeMeasurementMax, ThermoProbeMeasurementAvg}) {
                double value = -1.0;
                ASSERT_TRUE(probe->GetValue(code, value));
                EXPECT_EQ(value, OwnResult(*area, code))
                    << name.GetString() << " code " << code << " copy " << copy;
            }
        }
    }
}

// What a probe answers for the codes its object has (the value of a spot; minimum, maximum and
// average of a line or an area), in the temperature set.
std::vector<double> ProbeValues(const ThermoProbe& probe)
{
    std::vector<double> values;
    // The order minimum, maximum, average is part of the contract. Callers compare whole vectors
    // with ones built in this order and take front() as the minimum, or as the value of a spot.
    const std::vector<int> codes =
        probe.GetType() == ThermoProbeTypePoint
            ? std::vector<int>{ThermoProbeMeasurementValue}
            : std::vector<int>{ThermoProbeMeasurementMin, ThermoProbeMeasurementMax,
                               ThermoProbeMeasurementAvg};
    for (const int code : codes) {
        double value = -1.0;
        // An expectation and not an assertion, because a fatal assertion can only be used in a
        // function returning void. A refused code still adds an entry, so the vector keeps its
        // length.
        EXPECT_TRUE(probe.GetValue(code, value)) << code;
        values.push_back(value);
    }
    return values;
}

// Objects over the same pixels, some with filters of their own (a median, a moving average, an
// emissivity) and some without, measured one after another on one probed document in orders where
// a filtered object comes before a plain one and after it: each answers exactly what it answers
// measured alone on a fresh probed document, whose picture no filter has run on yet, and what the
// document's own object shows. Once with the image's own values, once under a correction of the
// whole image (its filter then runs for every object).
TEST(ProbedThermoDoc, FilteredAndPlainObjectsInAnyOrderMeasureAsIfMeasuredAlone)
{
    ProbeFixtureDocument fixture;
    ASSERT_TRUE(fixture.shown);
    // The other objects lie inside this rectangle of columns 8 to 37 and rows 6 to 25: the spots
    // at (15, 12) and the line from (9, 7) to (36, 24). Pixels written for a filtered area are
    // thus within reach of the plain ones.
    const QRect rect(8, 6, 30, 20);
    // Keyed by a description that the orders below refer to. The document owns the objects, the
    // map only points to them.
    std::map<std::string, AnaObject*> objects;
    objects["plain area"] =
        fixture.Add(std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, rect));
    objects["median area"] =
        fixture.Add(std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, rect),
                    FilterCommand::MedianSize3);
    objects["emissivity area"] =
        fixture.Add(std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, rect));
    objects["plain spot"] = fixture.Add(std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(15, 12)));
    objects["average spot"] = fixture.Add(std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(15, 12)),
                                          FilterCommand::AverageRate3);
    objects["plain line"] = fixture.Add(std::make_unique<AnaProfObj>(fixture.owner, -1, AnaProfObj::KindLine,
                                                                     std::vector<QPoint>{{9, 7}, {36, 24}}));
    CCorrectParameterSet own(*fixture.document.GetThermo());
    own.SetEmissivity(0.5);
    own.SetAmbient(40.0);
    // Only this one area gets the emissivity. It has to be applied after the object was added, as
    // the correction works on an object of the document.
    ASSERT_TRUE(ThermoDocCorrection(fixture.document, objects["emissivity area"]).Apply(own, 0));
    // The filters change what their objects show: a later plain object that saw their pixels
    // would differ.
    const auto shown = [&](const char* key) {
        // For a spot OwnResult ignores the code, so its vector holds the same value three times.
        // That is enough for the comparisons below.
        std::vector<double> values;
        for (const int code :
             {ThermoProbeMeasurementMin, ThermoProbeMeasurementMax, ThermoProbeMeasurementAvg})
            values.push_back(OwnResult(*objects[key], code));
        return values;
    };
    // Each kind of filter must make a visible difference, otherwise the orders below would pass
    // even if pixels leaked from one object to the next.
    ASSERT_NE(shown("median area"), shown("plain area"));
    ASSERT_NE(shown("emissivity area"), shown("plain area"));
    ASSERT_NE(shown("average spot"), shown("plain spot"));

    // Some keys occur twice, with filtered objects between them. With caching the second lookup
    // gets the probe already made, so the repeats count mainly in the round without it.
    const std::vector<std::vector<std::string>> orders = {
        {"median area", "plain area"},
        {"plain area", "median area"},
        {"emissivity area", "plain area", "median area", "plain area"},
        {"plain spot", "average spot", "plain spot"},
        {"average spot", "plain line", "emissivity area", "plain spot", "median area", "plain line"},
        {"plain line", "plain spot", "plain area", "average spot", "emissivity area"},
    };
    // The uncorrected round has to come first: the correction is applied to the fixture document
    // itself and is not taken back.
    for (const bool corrected : {false, true}) {
        if (corrected) {
            CCorrectParameterSet whole(*fixture.document.GetThermo());
            whole.SetEmissivity(0.8);
            whole.SetAmbient(10.0);
            ASSERT_TRUE(ThermoDocCorrection(fixture.document).Apply(whole, 0));
        }
        // Made anew in each round, after the correction, so that it reflects the document's state
        // in that round.
        CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
        // Turns a key into a name for lookup: kind word plus the label given by the document. The
        // median area, added as the second area, becomes "area 2" in this way.
        const auto nameOf = [&](const std::string& key) {
            const AnaObject* object = objects.at(key);
            return CString(IsSpotObject(object)   ? "point "
                           : IsAreaObject(object) ? "area "
                                                  : "line ") +
                   object->GetLabelText(false);
        };
        // The reference values, made for each object on a probed document of its own and without a
        // shared buffer.
        std::map<std::string, std::vector<double>> alone;
        for (const auto& [key, object] : objects) {
            CRefcountPtr<ProbedThermoImage> fresh =
                CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0);
            const ThermoProbe* probe = fresh->FindProbe(nameOf(key));
            ASSERT_NE(probe, nullptr) << key;
            alone[key] = ProbeValues(*probe);
            // Ties the reference to the document too. Only the first figure is checked here, the
            // value of a spot or the minimum of a line or an area; the orders below compare the
            // full vectors.
            EXPECT_EQ(alone[key].front(),
                      OwnResult(*object, IsSpotObject(object) ? ThermoProbeMeasurementValue
                                                              : ThermoProbeMeasurementMin))
                << key << " corrected " << corrected;
        }
        for (const int flags : {0, ProbedThermoDoc::FlagNoCache}) {
            for (const std::vector<std::string>& order : orders) {
                // One buffer for the whole order, as the automation's session keeps one.
                CRefcountPtr<ThermoDocProbeTempBuffer> buffer(new ThermoDocProbeTempBuffer);
                CRefcountPtr<ProbedThermoImage> probed =
                    CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), buffer.Get(), flags);
                // Collects the keys measured so far, for example "plain area, median area, ", so
                // that a failure shows which objects came before.
                std::string trail;
                for (const std::string& key : order) {
                    trail += key + ", ";
                    const ThermoProbe* probe = probed->FindProbe(nameOf(key));
                    ASSERT_NE(probe, nullptr) << trail;
                    // The values are read straight after the lookup, before the next object is
                    // sought. The test thus does not depend on an earlier probe staying valid,
                    // which matters in the round without caching.
                    EXPECT_EQ(ProbeValues(*probe), alone[key])
                        << trail << "corrected " << corrected << " flags " << flags;
                }
            }
        }
    }
}

// Live frames of changing content and size, measured as automation measures them: a copy of the
// document's objects (some with neighbourhood filters of their own), a new probed document per
// frame, one buffer for all frames. Only the objects' neighbourhoods are computed (no whole-frame
// computation), and every object answers bit for bit what its evaluation gives on a fully
// computed copy of that frame, measured alone or between the others and the hot/cold-spot search
// (which computes the whole picture). Once with the image's emissivity filter (it computes each
// object's pixels itself) and once without image filters, so that the objects read the picture's
// values: one left over from an earlier frame, or from a part never computed, differs.
TEST(ProbedThermoDoc, FramesOfChangingContentAndSizeMeasureAsFullyComputedFrames)
{
    ProbeFixtureDocument fixture;
    ASSERT_TRUE(fixture.shown);
    fixture.AddObjects();
    // Lies where area 2 lies but has no filter. The rectangle added next covers columns 30 to 59
    // and rows 22 to 41, of which a 40 x 30 frame holds only columns 30 to 39 and rows 22 to 29.
    fixture.Add(
        std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindEllipse, QRect(30, 20, 20, 14)));
    // Partly beyond the smallest frame, and wholly beyond it.
    fixture.Add(std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, QRect(30, 22, 30, 20)),
                FilterCommand::AverageRate3);
    // At (50, 40) the spot is inside the 64 x 48 and 80 x 60 frames and outside the one of 40 x
    // 30.
    fixture.Add(std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(50, 40)));
    for (const bool imageFilters : {true, false}) {
        SCOPED_TRACE(imageFilters ? "the image's emissivity filter" : "no image filters");
        // A new copy for each round, because the round without image filters empties the copy's
        // list.
        CRefcountPtr<ThermoDocProbedDataCopy> copy(new ThermoDocProbedDataCopy(&fixture.document));
        // Without a filter in the list to begin with, both rounds would test the same thing.
        ASSERT_GT(copy->GetFilters().GetCount(), 0);
        if (!imageFilters)
            copy->GetFilters().RemoveAll();
        const auto nameOf = [](const AnaObject* object) {
            return CString(IsSpotObject(object)   ? "point "
                           : IsAreaObject(object) ? "area "
                                                  : "line ") +
                   object->GetLabelText(false);
        };
        // Separated by index: the automatic spots start at AnaHotSpotIndexBase. They must be kept
        // apart because their search would upset the count of whole-frame computations.
        std::vector<AnaObject*> placed;
        std::vector<AnaObject*> sought; // the hot and cold spot
        for (AnaObject* object : copy->GetAnalysisObjects())
            (object->GetIndex() < AnaHotSpotIndexBase ? placed : sought).push_back(object);
        // Six objects from AddObjects and the three added above.
        ASSERT_EQ(placed.size(), 9u);
        ASSERT_EQ(sought.size(), 2u);

        struct Frame
        {
            int width;
            int height;
            // Serves as amplitude and as phase of the pattern, so frames with different values
            // differ in shape as well as in height.
            double wave;
        };
        // The frame changes content at the same size, then grows, then shrinks, and ends equal to
        // the first. Leftovers in the shared buffer would have to survive each of these changes
        // unnoticed to pass.
        const Frame frames[] = {{64, 48, 3.0}, {64, 48, -5.0}, {80, 60, 1.5}, {40, 30, 4.0}, {64, 48, 3.0}};
        // Declared outside the loop on purpose: reuse across frames of different size is what is
        // being tested.
        CRefcountPtr<ThermoDocProbeTempBuffer> buffer(new ThermoDocProbeTempBuffer);
        for (const Frame& f : frames) {
            SCOPED_TRACE(testing::Message() << f.width << " x " << f.height << " wave " << f.wave);
            CThermoPtr frame = test::RawImageOfTemperatures(f.width, f.height, [&](int x, int y) {
                return 25.0 + 0.2 * x - 0.1 * y + f.wave * std::sin(0.6 * x + f.wave) * std::cos(0.4 * y);
            });
            frame->UpdateContentFlags();

            std::vector<std::vector<double>> alone;
            // Only the difference counts, since the counter is not reset and earlier work has
            // already raised it.
            const std::uint64_t before = WholeFrameComputations::Get();
            {
                CRefcountPtr<ProbedThermoImage> probed =
                    CreateProbedThermoDoc(copy.Get(), frame.Get(), buffer.Get(), 0);
                // Just the placed objects are measured in this pass, so the counter check after it
                // is about their neighbourhoods alone.
                for (const AnaObject* object : placed) {
                    const ThermoProbe* probe = probed->FindProbe(nameOf(object));
                    ASSERT_NE(probe, nullptr) << nameOf(object).GetString();
                    alone.push_back(ProbeValues(*probe));
                }
            }
            // Nine objects were measured, and the counter must not have moved at all.
            EXPECT_EQ(WholeFrameComputations::Get(), before);

            // Half the objects, the hot and cold spot, the other half.
            std::vector<std::vector<double>> between(placed.size());
            {
                CRefcountPtr<ProbedThermoImage> probed =
                    CreateProbedThermoDoc(copy.Get(), frame.Get(), buffer.Get(), 0);
                // Fills a range of the results by index. A failed assertion leaves only the lambda
                // and the test goes on, but the entry then stays empty and fails the final
                // comparison.
                const auto measure = [&](std::size_t from, std::size_t to) {
                    for (std::size_t i = from; i < to; ++i) {
                        const ThermoProbe* probe = probed->FindProbe(nameOf(placed[i]));
                        ASSERT_NE(probe, nullptr) << nameOf(placed[i]).GetString();
                        between[i] = ProbeValues(*probe);
                    }
                };
                // With nine objects, 9 / 2 = 4: numbers 0 to 3 are measured before the search and
                // 4 to 8 after it. The first half must cope with a partly computed picture, the
                // second with a complete one.
                measure(0, placed.size() / 2);
                for (const AnaObject* object : sought)
                    ASSERT_NE(probed->FindProbe(nameOf(object)), nullptr) << nameOf(object).GetString();
                measure(placed.size() / 2, placed.size());
            }

            // Each object's evaluation on a fully computed copy of the frame of its own.
            CRefcountPtr<ThermoDocProbeTempBuffer> fullBuffer(new ThermoDocProbeTempBuffer);
            FilterOutsideAccessProbedData access(copy.Get(), frame.Get(), fullBuffer.Get(), false);
            // Comes last because the evaluation below works on the copy's objects themselves and
            // leaves its results in them. Both sets of probe values have already been stored by
            // then.
            for (std::size_t i = 0; i < placed.size(); ++i) {
                AnaObject& object = *placed[i];
                // Each object gets its own clone, so what one object's filters write cannot reach
                // the next one's reference.
                CThermoPtr full = frame->Clone(false, false);
                ASSERT_TRUE(full->AllocTemps(true, true));
                EvaluateObjectThroughFiltersInPlace(*object.GetFilters(), object, copy->GetFilters(), false,
                                                    *full, access, nullptr);
                // Built in the same shape as ProbeValues: one entry for a spot, otherwise minimum,
                // maximum and average.
                std::vector<double> expected;
                if (IsSpotObject(&object))
                    expected.push_back(OwnResult(object, ThermoProbeMeasurementValue));
                else
                    for (const int code :
                         {ThermoProbeMeasurementMin, ThermoProbeMeasurementMax, ThermoProbeMeasurementAvg})
                        expected.push_back(OwnResult(object, code));
                // The two comparisons are separate so that a failure tells which pass went wrong:
                // the objects on their own or those around the search.
                EXPECT_EQ(alone[i], expected) << nameOf(&object).GetString();
                EXPECT_EQ(between[i], expected) << nameOf(&object).GetString();
            }
        }
    }
}

// A probed document leaves an area's own pixels to its run only where the run's first step writes
// them from the data before anything reads them. Each row sets up the image's list and the
// readers' own lists; the readers (a rectangle and an ellipse, each over part of the writer and
// beyond it) are measured after a writer area whose own emissivity wrote other values into the
// picture, so a reader that read its pixels without having them computed would see the writer's
// values there, or never computed ones elsewhere. Every reader answers bit for bit what its
// evaluation gives on a fully computed copy of the frame.
TEST(ProbedThermoDoc, AnAreaLeavesItsPixelsToItsRunOnlyWhereTheRunWritesThemFirst)
{
    ProbeFixtureDocument fixture;
    ASSERT_TRUE(fixture.shown);
    CThermo& image = *fixture.document.GetThermo();
    // Must be added first, since the test measures in the document's order and needs the writer's
    // pixels in place before the readers come.
    AnaHistObj* writer = fixture.Add(
        std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, QRect(8, 6, 30, 20)));
    // Covers columns 20 to 49 and rows 12 to 31, so it shares columns 20 to 37 and rows 12 to 25
    // with the writer. The ellipse reaches beyond the writer at the upper left.
    fixture.Add(std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, QRect(20, 12, 30, 20)));
    fixture.Add(
        std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindEllipse, QRect(2, 1, 24, 16)));
    CCorrectParameterSet own(image);
    own.SetEmissivity(0.5);
    own.SetAmbient(40.0);
    ASSERT_TRUE(ThermoDocCorrection(fixture.document, writer).Apply(own, 0));

    // Makes a new filter on each call. Its values, 0.7 and 15, differ from the writer's 0.5 and
    // 40, so pixels taken from the writer would not match by chance.
    const auto emissivity = [&image] {
        CRefcountPtr<AnaFilter> filter =
            AnaFilterEmissivity::GetClassInfo().CreateForImage(nullptr, nullptr, &image, nullptr);
        CCorrectParameterSet set(image);
        set.SetEmissivity(0.7);
        set.SetAmbient(15.0);
        // The cast to a reference throws if the filter is of another class, so a wrong class ends
        // the test instead of passing silently.
        dynamic_cast<AnaFilterEmissivity&>(*filter).AssignParameters(image, set);
        return filter;
    };
    // Needs the neighbours of each pixel. As first step of a run it therefore reads the picture
    // before anything has been written there.
    const auto median = [] { return test::FilterFromCommand(FilterClassMedian, FilterCommand::MedianSize3); };
    // Adds a constant to values that must already exist, which is why a run that begins with it
    // does not start from the data.
    const auto offset = [] {
        TempOffsetParams params;
        params.offset = t_value(2.5, PixelValueTemperature, true);
        return CRefcountPtr<AnaFilter>(
            new AnaFilterTempOffsetConst(GetFilterClassInfo(FilterClassTempOffsetConst), params));
    };
    struct Row
    {
        const char* name;
        // Called once per reader with the same image list. A setup that changes the image list
        // must therefore replace its content and not merely add to it.
        std::function<void(AnaFilterList& imageList, AnaFilterList& ownList)> setup;
        int flags;
        // What ObjectRunStartsFromData must say for both readers under this setup.
        bool startsFromData;
    };
    // The first four setups have an emissivity as the first step to run, and the remaining ones do
    // not or have one that needs more than the data. Each row also has to give the right values,
    // whatever the expected answer.
    const std::vector<Row> rows = {
        {"the image's emissivity", [](AnaFilterList&, AnaFilterList&) {}, 0, true},
        {"the image's emissivity, an own offset after it",
         [&](AnaFilterList&, AnaFilterList& ownList) { ownList.Add(offset().Get()); }, 0, true},
        {"the image's emissivity, own filters only (a median)",
         [&](AnaFilterList&, AnaFilterList& ownList) { ownList.Add(median().Get()); },
         ProbedThermoDoc::FlagOwnFiltersOnly, true},
        {"an own emissivity taking the image's filters",
         [&](AnaFilterList&, AnaFilterList& ownList) { ownList.Add(emissivity().Get()); }, 0, true},
        {"an own offset before an own emissivity, without the image's filters",
         [&](AnaFilterList&, AnaFilterList& ownList) {
             // The offset comes first and the image's filters are left out, so no emissivity runs
             // before it. The one behind it comes too late to supply the pixels.
             ownList.SetFilters({offset(), emissivity()}, false);
         },
         0, false},
        {"an own emissivity with a per-pixel source",
         [&](AnaFilterList&, AnaFilterList& ownList) {
             const CRefcountPtr<AnaFilter> filter = emissivity();
             // The per-pixel source is the only difference from the plain own emissivity above,
             // and it alone turns the expected answer to false.
             dynamic_cast<AnaFilterEmissivity&>(*filter).SetDynamicEA(new CDynamicEAByTemperature);
             ownList.Add(filter.Get());
         },
         0, false},
        {"an image offset alone",
         [&](AnaFilterList& imageList, AnaFilterList&) {
             // Clearing first keeps the list at one offset of 2.5. As the setup runs for both
             // readers, adding alone would end with two, together 5.0.
             imageList.RemoveAll();
             imageList.Add(offset().Get());
         },
         0, false},
        {"an image median before the emissivity",
         [&](AnaFilterList& imageList, AnaFilterList&) {
             // The median runs first and reads neighbouring pixels, so they must be computed
             // beforehand although an emissivity follows.
             imageList.SetFilters({median(), emissivity()}, true);
         },
         0, false},
        {"no image filters, an own median",
         [&](AnaFilterList& imageList, AnaFilterList& ownList) {
             // With the image list empty, the reader's own median becomes the first step and
             // depends on pixels that are already there.
             imageList.RemoveAll();
             ownList.Add(median().Get());
         },
         0, false},
        {"no filters at all", [](AnaFilterList& imageList, AnaFilterList&) { imageList.RemoveAll(); }, 0,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRefcountPtr<ThermoDocProbedDataCopy> copy(new ThermoDocProbedDataCopy(&fixture.document));
        // Several rows rely on the emissivity that the image's list holds from the start, so its
        // absence would make them meaningless.
        ASSERT_NE(copy->GetFilters().GetEmissivityFilter(), nullptr);
        const std::vector<AnaObject*> objects = copy->GetAnalysisObjects();
        // The writer and two readers. AddObjects is not called in this test, so no automatic spots
        // join them.
        ASSERT_EQ(objects.size(), 3u);
        // Skips the writer, which keeps its own emissivity in each row.
        const std::vector<AnaObject*> readers(objects.begin() + 1, objects.end());
        // Both readers are set up before either is checked or measured, because the image list
        // they share must be final by then.
        for (AnaObject* reader : readers)
            row.setup(copy->GetFilters(), *reader->GetFilters());
        // Derived from the flags, so that the prediction, the probes and the reference evaluation
        // follow the same rule about the image's filters.
        const bool ownOnly = (row.flags & ProbedThermoDoc::FlagOwnFiltersOnly) != 0;
        // Checks the decision by itself. The values alone could not reveal a needless computation
        // of pixels, as that gives the right result too.
        for (AnaObject* reader : readers)
            EXPECT_EQ(ObjectRunStartsFromData(*reader->GetFilters(), *reader, copy->GetFilters(), ownOnly),
                      row.startsFromData);
        const auto nameOf = [](const AnaObject* object) {
            return CString("area ") + object->GetLabelText(false);
        };

        std::vector<std::vector<double>> measured;
        {
            CRefcountPtr<ProbedThermoImage> probed =
                CreateProbedThermoDoc(copy.Get(), &image, nullptr, row.flags);
            // The writer is measured first, on the same probed document as the readers, so its
            // values are in the picture when they are measured.
            for (AnaObject* object : objects) {
                const ThermoProbe* probe = probed->FindProbe(nameOf(object));
                ASSERT_NE(probe, nullptr) << nameOf(object).GetString();
                measured.push_back(ProbeValues(*probe));
            }
        }
        CRefcountPtr<ThermoDocProbeTempBuffer> fullBuffer(new ThermoDocProbeTempBuffer);
        FilterOutsideAccessProbedData access(copy.Get(), &image, fullBuffer.Get(), false);
        // The reference pass overwrites the results held by the copy's objects, so it has to
        // follow the probe measurements. It includes the writer, whose answer must be right as
        // well.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            AnaObject& object = *objects[i];
            // A fresh clone per object keeps the writer's pixels out of the readers' references.
            CThermoPtr full = image.Clone(false, false);
            ASSERT_TRUE(full->AllocTemps(true, true));
            EvaluateObjectThroughFiltersInPlace(*object.GetFilters(), object, copy->GetFilters(), ownOnly,
                                                *full, access, nullptr);
            std::vector<double> expected;
            for (const int code :
                 {ThermoProbeMeasurementMin, ThermoProbeMeasurementMax, ThermoProbeMeasurementAvg})
                expected.push_back(OwnResult(object, code));
            EXPECT_EQ(measured[i], expected) << nameOf(&object).GetString();
        }
    }
}

} // namespace
} // namespace tessaro
