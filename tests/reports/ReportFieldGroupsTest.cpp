// The report field groups with objects whose measurements the tests set: which spots give spot and
// hot/cold spot values under which index, how temperature parameters and line values are
// captioned, which image values need what the image carries, and the difference of connected
// objects in the unit of differences.
#include "ReportFieldsTestSupport.h"

#include "common/QtPrinters.h"
#include "document/ThermoPicture.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CorrectionCapabilities.h"
#include "platform/norvaly/NoValue.h"
#include "reports/AreaFields.h"
#include "reports/DeltaFields.h"
#include "reports/HotColdSpotFields.h"
#include "reports/ImageFields.h"
#include "reports/LineFields.h"
#include "reports/SpotFields.h"
#include "reports/TemperatureParameterFields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::FakeObject;
using test::KeyedValue;
using test::ValuesOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compiles report field groups over fake objects and compares the resulting entries key by key. A
// group first gets Build, which makes its fields, and then Compile, which adds their values to a
// collection; ValuesOf picks the entries of one key in the order they were added. Tests on the
// fixture share its Celsius display, its object owner and, unless they make their own, its
// collection. Expected texts therefore depend on the unit and precision in force.
constexpr std::uint32_t kAllParameters = 0xFFFFFFFFu;
// Kind numbers given to FakeObject. The groups choose their objects by kind, which is why the
// tests can pass mixed lists.
constexpr int kSpot = 1;
constexpr int kLine = 3;
constexpr int kArea = 8;

// The expected entry has position 0 because the tests pass 0 as the first argument of Compile; a
// value filed under another position would not match.
KeyedValue Value(int index, const char* caption, const char* value)
{
    return {0, index, CString(caption), CString(value)};
}

class ReportFieldGroupsTest : public ::testing::Test
{
protected:
    // Also sets one decimal, which the expected texts such as "20.0 °C" rely on, and restores the
    // former unit and precision after the test.
    test::DisplayUnitScope m_celsius{TemperatureUnit::Celsius};
    // Outlives the fake objects, which are locals of the test bodies and keep a pointer to it.
    test::ThermoObjectOwner m_owner;
    CReportFieldValueCollection m_values;
};

TEST_F(ReportFieldGroupsTest, TwoSpotsAndAHotSpotGiveThreeSpotValuesAndOneHotColdSpotValue)
{
    FakeObject a(&m_owner, kSpot, 0, "A", 20.0);
    FakeObject b(&m_owner, kSpot, 1, "B", 21.5);
    FakeObject hot(&m_owner, kSpot, AnaHotSpotIndexBase, "A!", 30.0);
    FakeObject line(&m_owner, kLine, 0, "1", 40.0);
    const std::vector<AnaObject*> objects{&a, &b, &hot, &line};
    SpotFields spots;
    spots.Build(kAllParameters);
    HotColdSpotFields hotCold;
    hotCold.Build(kAllParameters);

    // Both groups write into the same collection; their different keys keep the values apart.
    spots.Compile(0, objects, m_values);
    hotCold.Compile(0, objects, m_values);

    // The hot spot counts twice: as a spot under its own object index and as a hot/cold spot under
    // field index 0. The line with 40.0 appears in neither list.
    EXPECT_THAT(ValuesOf(m_values, "SPT_VAL"), ElementsAre(Value(0, "A", "20.0 °C"), Value(1, "B", "21.5 °C"),
                                                           Value(AnaHotSpotIndexBase, "A!", "30.0 °C")));
    EXPECT_THAT(ValuesOf(m_values, "ESPT_VAL"), ElementsAre(Value(0, "A!", "30.0 °C")));
}

TEST(HotColdSpotFieldsTest, HotSpotsTakeEvenAndColdSpotsOddFieldIndices)
{
    struct Case
    {
        int objectIndex;
        int fieldIndex;
    };
    // Hot spot n gets field index 2n and cold spot n gets 2n + 1, so the second hot spot (base +
    // 1) gets 2 and the second cold spot 3. Ordinary spots get -1. The last case is the highest
    // index below the cold base, which still counts as hot.
    const Case cases[] = {
        {0, -1},
        {AnaHotSpotIndexBase - 1, -1},
        {AnaHotSpotIndexBase, 0},
        {AnaColdSpotIndexBase, 1},
        {AnaHotSpotIndexBase + 1, 2},
        {AnaColdSpotIndexBase + 1, 3},
        {AnaColdSpotIndexBase - 1, 2 * (AnaColdSpotIndexBase - 1 - AnaHotSpotIndexBase)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotColdSpotFields::GetFieldIndex(c.objectIndex), c.fieldIndex) << c.objectIndex;
}

TEST_F(ReportFieldGroupsTest, ImageParametersAreCaptionedByTheFieldAloneAndObjectParametersByTheObjectFirst)
{
    CCorrectParameterSet set;
    set.SetEmissivity(0.95);
    set.SetRelHumidity(40.0);
    // The spot fields find the set through the owner's image, while the image fields get it
    // directly as an argument of Compile below.
    m_owner.thermo->SetCorrectParameterSet(set);
    FakeObject spot(&m_owner, kSpot, 2, "C", 20.0);
    ImageFields image;
    image.Build(kAllParameters);
    SpotFields spots;
    spots.Build(kAllParameters);

    // Without a picture the parameter values come from the set alone.
    image.Compile(0, nullptr, &set, m_values);
    spots.Compile(0, {&spot}, m_values);

    EXPECT_THAT(ValuesOf(m_values, "IMG_EMIS"), ElementsAre(Value(0, "Emissivity", "0.95")));
    EXPECT_THAT(ValuesOf(m_values, "IMG_HUM"), ElementsAre(Value(0, "Rel. humidity", "40%")));
    // The index is the spot's own 2, not its place in the list, and its label "C" goes before the
    // field name.
    EXPECT_THAT(ValuesOf(m_values, "SPT_EMIS"), ElementsAre(Value(2, "C Emissivity", "0.95")));
    EXPECT_THAT(ValuesOf(m_values, "IMG_DEW"), IsEmpty());
}

TEST(TemperatureParameterFieldsTest, ParametersNoImageTypeTakesAreNotMade)
{
    struct Case
    {
        std::uint32_t capabilities;
        std::vector<CString> keys;
    };
    // Humidity and atmosphere are made even for a mask of 0, whereas the other parameters depend
    // on the mask: the ambient bit adds just AR_AMB.
    const Case cases[] = {
        {GetAllSupportedCorrectionParameters(),
         {CString("AR_EMIS"), CString("AR_AMB"), CString("AR_CMODE"), CString("AR_TRANS"), CString("AR_DIST"),
          CString("AR_HUM"), CString("AR_ATM")}},
        {CorrectionCapAmbient, {CString("AR_AMB"), CString("AR_HUM"), CString("AR_ATM")}},
        {0, {CString("AR_HUM"), CString("AR_ATM")}},
    };
    for (const Case& c : cases) {
        TemperatureParameterFields fields;
        fields.Build("AR_", CString("Area"), ReportFieldIndexObject, "A", c.capabilities);
        std::vector<CString> keys;
        for (const CReportFieldTraitsPtr& field : fields.GetGroup()->GetFields())
            keys.push_back(field->GetKey());
        EXPECT_EQ(keys, c.keys) << c.capabilities;
        CReportFieldValueCollection values;
        // With a null second argument no entry is added, whichever fields Build has made.
        fields.Compile(0, nullptr, CString("A1"), 0, values);
        EXPECT_TRUE(values.IsEmpty());
    }
}

TEST_F(ReportFieldGroupsTest, DateAndTimeNeedTheImageTimeStamp)
{
    for (const bool stamped : {false, true}) {
        // A new image in each round, so the first one has no time stamp.
        CThermoPtr thermo = CThermo::Create(4, 3, CThermo::TypeTemperature);
        if (stamped)
            thermo->SetUTCDateTime(QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC));
        CRefcountPtr<ThermoPicture> picture = ThermoPicture::CreateFromThermo(thermo.Get());
        picture->SetName(CString("/images/wall.irt"));
        ImageFields image;
        image.Build(kAllParameters);
        CReportFieldValueCollection values;

        // The reverse of the parameter test: a picture but no parameter set.
        image.Compile(0, picture.Get(), nullptr, values);

        // Counting the entries keeps the test independent of how date and time are written.
        // Without a stamp the entry is missing altogether, not blank.
        EXPECT_EQ(ValuesOf(values, "IMG_DATE").size(), stamped ? 1u : 0u) << stamped;
        EXPECT_EQ(ValuesOf(values, "IMG_TIME").size(), stamped ? 1u : 0u) << stamped;
        // The folder of the name set above is dropped, and neither this value nor the size depends
        // on the stamp.
        EXPECT_THAT(ValuesOf(values, "IMG_FILENAME"), ElementsAre(Value(0, "Filename", "wall.irt")));
        EXPECT_THAT(ValuesOf(values, "IMG_SIZE"), ElementsAre(Value(0, "Image Size", "4x3")));
    }
}

TEST_F(ReportFieldGroupsTest, LineAndAreaValuesAreCaptionedWithTheObjectCaptionABlankAndTheField)
{
    FakeObject line(&m_owner, kLine, 0, "1", 0.0);
    line.SetMinMaxAvg(10.0, 30.0, 20.0);
    FakeObject area(&m_owner, kArea, 1, "2", 0.0);
    area.SetMinMaxAvg(5.0, 7.0, 6.0);
    LineFields lines;
    lines.Build(kAllParameters);
    AreaFields areas;
    areas.Build(kAllParameters);
    // The area comes first on purpose of neither group: each takes the object of its own kind from
    // the list.
    const std::vector<AnaObject*> objects{&area, &line};

    lines.Compile(0, objects, m_values);
    areas.Compile(0, objects, m_values);

    // The label text is just "1"; the caption puts the letter of the kind before it, giving "L1"
    // here and "A2" for the area.
    EXPECT_THAT(ValuesOf(m_values, "LN_MAX"), ElementsAre(Value(0, "L1 Max", "30.0 °C")));
    EXPECT_THAT(ValuesOf(m_values, "LN_AVR"), ElementsAre(Value(0, "L1 Avg", "20.0 °C")));
    EXPECT_THAT(ValuesOf(m_values, "LN_MIN"), ElementsAre(Value(0, "L1 Min", "10.0 °C")));
    EXPECT_THAT(ValuesOf(m_values, "AR_MAX"), ElementsAre(Value(1, "A2 Max", "7.0 °C")));
    // No parameter set was given to the owner's image, so this is the emissivity a new image
    // starts with.
    EXPECT_THAT(ValuesOf(m_values, "AR_EMIS"), ElementsAre(Value(1, "A2 Emissivity", "1.00")));
    // The blank stays when the object's caption is empty.
    EXPECT_EQ(MinMaxAvgFields::MakeValueCaption(CString(), CString("Max")), CString(" Max"));
}

TEST_F(ReportFieldGroupsTest, ConnectedPairsAreNumberedByKindAndIndexOfBothObjects)
{
    FakeObject area(&m_owner, kArea, 0, "1", 50.0);
    FakeObject a(&m_owner, kSpot, 0, "A", 30.0);
    FakeObject b(&m_owner, kSpot, 1, "B", 20.0);
    FakeObject line(&m_owner, kLine, 0, "1", 25.0);
    area.SetConnected(&b, true);
    a.SetConnected(&line, true);
    a.SetConnected(&b, true);
    DeltaFields delta;
    delta.Build();

    delta.Compile(0, {&area, &a, &b, &line}, m_values);

    // The numbers follow neither the object list, where the area is first, nor the order of the
    // SetConnected calls. Spot A comes before the area by kind, and its partner B (kind 1) before
    // the line (kind 3). The values are differences of the maxima: 30 - 20, 30 - 25 and 50 - 20.
    EXPECT_THAT(
        ValuesOf(m_values, "CNX_DIF"),
        ElementsAre(Value(0, "A - B", "10.0 °C"), Value(1, "A - 1", "5.0 °C"), Value(2, "1 - B", "30.0 °C")));
}

TEST_F(ReportFieldGroupsTest, TheDifferenceOfAPairReadsInTheUnitOfDifferences)
{
    struct Case
    {
        TemperatureUnit unit;
        double first;
        double second;
        const char* text;
    };
    // A difference is scaled but not shifted: 30 - 20 = 10 degrees Celsius become 10 * 1.8 = 18 in
    // Fahrenheit, without the offset of 32, and kelvins stay the same. The sign is kept, and a
    // missing value on either side gives dashes with the unit.
    const Case cases[] = {
        {TemperatureUnit::Celsius, 30.0, 20.0, "10.0 °C"},
        {TemperatureUnit::Fahrenheit, 30.0, 20.0, "18.0 °F"},
        {TemperatureUnit::Kelvin, 20.0, 30.0, "-10.0 K"},
        {TemperatureUnit::Celsius, 30.0, NoValue, "--- °C"},
        {TemperatureUnit::Fahrenheit, NoValue, 20.0, "--- °F"},
    };
    // Built once before the units change, so the unit must not be fixed in Build.
    DeltaFields delta;
    delta.Build();
    for (const Case& c : cases) {
        // Nested in the fixture's Celsius scope, which is in force again after each round.
        const test::DisplayUnitScope unit(c.unit);
        FakeObject first(&m_owner, kSpot, 0, "A", c.first);
        FakeObject second(&m_owner, kSpot, 1, "B", c.second);
        first.SetConnected(&second, true);
        CReportFieldValueCollection values;

        delta.Compile(0, {&first, &second}, values);

        EXPECT_THAT(ValuesOf(values, "CNX_DIF"), ElementsAre(Value(0, "A - B", c.text))) << c.text;
    }
}

} // namespace
} // namespace tessaro
