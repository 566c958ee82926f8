/*
 * Checks the search for the hottest and coldest pixels on small synthetic images whose answers can
 * be worked out by hand. Most tests build raw values from a function of x and y, describe the
 * wanted spots with Seek, and let Search run an ExtremaSeeker that fills a hot and a cold list.
 * Regions come from a MapSeekArea that the test fills before searching. Further tests cover images
 * composed of parts, where positions are expected in whole-image coordinates, and call the
 * thinning step directly. The last ones check the state that holds the parameters and its way
 * through a text stream.
 */
#include "analysis/ExtremaSeeker.h"

#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/norvaly/CThermo.h"

#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "common/QtPrinters.h"
#include "common/TestImages.h"

using namespace tessaro;

namespace {

using test::RawImage;

// Regions by area index; unknown indices answer null (the whole image).
class MapSeekArea : public ExtremaSeekArea
{
public:
    // The returned pointer leads into the map. Adding other regions does not move an entry of a
    // std::map, but erasing this one would leave the pointer dangling.
    const QRegion* GetRegion(int index) override
    {
        auto found = regions.find(index);
        return found == regions.end() ? nullptr : &found->second;
    }
    std::map<int, QRegion> regions;
};

// Fills the single parameter set and leaves individual_images alone. The default area -1 has no
// entry in a MapSeekArea unless a test adds one, so the whole image is searched.
ExtremaState Seek(bool hot, bool cold, int number, int distance, int area = -1)
{
    ExtremaState state;
    state.parameters.seek_hot = hot;
    state.parameters.seek_cold = cold;
    state.parameters.spots_number = number;
    state.parameters.min_distance = distance;
    state.parameters.seek_area = area;
    return state;
}

struct Found
{
    std::vector<QPoint> hot;
    std::vector<QPoint> cold;
};

// Runs one search with fresh result lists. The default limits have the upper below the lower,
// which means no temperature limit.
Found Search(const CThermo& thermo, const ExtremaState& state, ExtremaSeekArea& area, double lower = 0.0,
             double upper = -1.0)
{
    Found found;
    ExtremaSeeker(lower, upper, state, area).Run(thermo, found.hot, found.cold);
    return found;
}

} // namespace

TEST(ExtremaSeekerTest, FlatImageStartsTopLeftAndKeepsTheDistance)
{
    CThermoPtr flat = RawImage(100, 50, [](int, int) { return std::uint16_t(18000); });
    MapSeekArea area;
    const Found found = Search(*flat, Seek(true, true, 3, 32), area);
    // On equal values the upper left pixel wins, and the next spot is the first one far enough
    // away. A distance of exactly 32 is enough, hence 0, 32, 64. The fourth place at 96 would fit
    // too, but only three spots are wanted.
    EXPECT_EQ(found.hot, (std::vector<QPoint>{{0, 0}, {32, 0}, {64, 0}}));
    // Hot and cold spots keep their distance only within their own list, so both may land on the
    // same pixels.
    EXPECT_EQ(found.cold, found.hot);
}

TEST(ExtremaSeekerTest, HottestAndColdestComeFirstAndLaterSpotsKeepAway)
{
    CThermoPtr image = RawImage(80, 60, [](int x, int y) {
        if (x == 70 && y == 10)
            return std::uint16_t(30000);
        if (x == 5 && y == 50)
            return std::uint16_t(10000);
        return static_cast<std::uint16_t>(15000 + x + y); // hottest at the bottom right corner
    });
    MapSeekArea area;
    const Found found = Search(*image, Seek(true, true, 2, 20), area);
    // After the peak, the ramp is hottest at (79, 59) with 15000 + 79 + 59 = 15138. That is 49
    // rows below the peak, well beyond the distance of 20.
    EXPECT_EQ(found.hot, (std::vector<QPoint>{{70, 10}, {79, 59}}));
    EXPECT_EQ(found.cold, (std::vector<QPoint>{{5, 50}, {0, 0}}));
}

TEST(ExtremaSeekerTest, EqualValuesPreferTheUpperRowThenTheLeftColumn)
{
    CThermoPtr image = RawImage(40, 40, [](int x, int y) {
        const bool peak = (x == 30 && y == 5) || (x == 10 && y == 5) || (x == 2 && y == 30);
        return std::uint16_t(peak ? 25000 : 20000);
    });
    MapSeekArea area;
    const Found found = Search(*image, Seek(true, false, 3, 1), area);
    // The row decides before the column: (2, 30) comes last although its x is the smallest.
    EXPECT_EQ(found.hot, (std::vector<QPoint>{{10, 5}, {30, 5}, {2, 30}}));
    EXPECT_TRUE(found.cold.empty());
}

TEST(ExtremaSeekerTest, LaterRoundsFindNothingWhenTheDistanceCoversTheImage)
{
    CThermoPtr image =
        RawImage(640, 480, [](int x, int y) { return static_cast<std::uint16_t>(17000 + (x ^ y)); });
    MapSeekArea area;
    // The diagonal of a 640 x 480 image is 800, so a distance of 1000 rules out every other pixel
    // after the first spot. The lists then stay short instead of being filled up to three.
    const Found found = Search(*image, Seek(true, true, 3, 1000), area);
    EXPECT_EQ(found.hot.size(), 1u);
    EXPECT_EQ(found.cold.size(), 1u);
}

TEST(ExtremaSeekerTest, TemperatureLimitsKeepSpotsInsideTheBand)
{
    // A single pixel is enough here: the probe only converts temperatures to raw values.
    CThermoPtr probe = CThermo::Create(1, 1, CThermo::TypeRadiometricRaw);
    // Temperatures from 0 to 59 °C along x.
    CThermoPtr image = RawImage(60, 20, [&](int x, int) {
        // Raw values are whole numbers, so a column's temperature is only close to its x. The 0.05
        // tolerance below allows for this rounding.
        return static_cast<std::uint16_t>(std::lround(probe->T2I(static_cast<double>(x))));
    });
    MapSeekArea area;
    const Found banded = Search(*image, Seek(true, true, 4, 3), area, 20.0, 30.0);
    ASSERT_EQ(banded.hot.size(), 4u);
    ASSERT_EQ(banded.cold.size(), 4u);
    for (const QPoint& p : banded.hot) {
        EXPECT_GE(image->T(p.x(), p.y()), 20.0 - 0.05);
        EXPECT_LE(image->T(p.x(), p.y()), 30.0 + 0.05);
    }
    for (const QPoint& p : banded.cold)
        EXPECT_GE(image->T(p.x(), p.y()), 20.0 - 0.05);
    // The first and last columns whose raw value lies within the limits' raw values.
    int first = 0;
    while (image->RawData()[first] < probe->T2I(20.0))
        ++first;
    int last = 59;
    while (image->RawData()[last] > probe->T2I(30.0))
        --last;
    // The expected columns are computed instead of written as 30 and 20, because rounding may push
    // a column at the limit just outside the band.
    EXPECT_EQ(banded.hot.front().x(), last);
    EXPECT_EQ(banded.cold.front().x(), first);

    // The band lies above the hottest column of 59 degrees, so there is no pixel to fall back on
    // and both lists stay empty.
    const Found outside = Search(*image, Seek(true, true, 2, 3), area, 70.0, 80.0);
    EXPECT_TRUE(outside.hot.empty());
    EXPECT_TRUE(outside.cold.empty());

    // Taken literally, a band from 0 to -1 would hold nothing; an upper limit below the lower one
    // switches the limits off.
    const Found unlimited = Search(*image, Seek(true, true, 1, 3), area, 0.0, -1.0);
    EXPECT_EQ(unlimited.hot, (std::vector<QPoint>{{59, 0}}));
    EXPECT_EQ(unlimited.cold, (std::vector<QPoint>{{0, 0}}));

    // A range of interest with one limit leaves the other side open (the range's bounds are then
    // the lowest or the largest double), so only the given limit restricts the search.
    const Found lowOnly =
        Search(*image, Seek(true, true, 1, 3), area, 20.0, std::numeric_limits<double>::max());
    EXPECT_EQ(lowOnly.hot, (std::vector<QPoint>{{59, 0}}));
    ASSERT_EQ(lowOnly.cold.size(), 1u);
    EXPECT_EQ(lowOnly.cold.front().x(), first);
    // The open lower side needs lowest(): for a double, min() is the smallest positive normal
    // value and would shut out temperatures of zero and below.
    const Found highOnly =
        Search(*image, Seek(true, true, 1, 3), area, std::numeric_limits<double>::lowest(), 30.0);
    ASSERT_EQ(highOnly.hot.size(), 1u);
    EXPECT_EQ(highOnly.hot.front().x(), last);
    EXPECT_EQ(highOnly.cold, (std::vector<QPoint>{{0, 0}}));
}

TEST(ExtremaSeekerTest, SeekAreaRestrictsTheSearchAndNullMeansTheWholeImage)
{
    CThermoPtr image =
        RawImage(50, 50, [](int x, int y) { return static_cast<std::uint16_t>(10000 + x * 50 + y); });
    MapSeekArea area;
    area.regions[3] = QRegion(QRect(10, 10, 5, 5)) + QRegion(QRect(45, 40, 20, 3)); // second piece clipped
    const Found inside = Search(*image, Seek(true, true, 1, 1, 3), area);
    // The second piece spans x 45 to 64 but the image ends at 49, leaving 45 to 49. Its hottest
    // pixel is (49, 42) with 10000 + 49 * 50 + 42 = 12492.
    EXPECT_EQ(inside.hot, (std::vector<QPoint>{{49, 42}}));
    EXPECT_EQ(inside.cold, (std::vector<QPoint>{{10, 10}}));

    const Found whole = Search(*image, Seek(true, true, 1, 1, 7), area); // index without a region
    EXPECT_EQ(whole.hot, (std::vector<QPoint>{{49, 49}}));
    EXPECT_EQ(whole.cold, (std::vector<QPoint>{{0, 0}}));
}

TEST(ExtremaSeekerTest, ImageWithoutRawDataFindsNothing)
{
    // A thermogram of temperatures has no raw values to search; the result is two empty lists, not
    // an error.
    CThermoPtr temperatures = CThermo::Create(10, 10, CThermo::TypeTemperature);
    MapSeekArea area;
    const Found found = Search(*temperatures, Seek(true, true, 2, 1), area);
    EXPECT_TRUE(found.hot.empty());
    EXPECT_TRUE(found.cold.empty());
}

TEST(ExtremaSeekerTest, IndividualImagesOnAPlainImageUseTheSingleSet)
{
    CThermoPtr image = RawImage(
        20, 20, [](int x, int y) { return static_cast<std::uint16_t>(x == 7 && y == 3 ? 40000 : 20000); });
    ExtremaState state = Seek(true, false, 1, 1);
    // With no parts and an empty per-image list, the search has to fall back on the single set, or
    // it would find nothing.
    state.individual_images = true; // no per-image sets at all
    MapSeekArea area;
    EXPECT_EQ(Search(*image, state, area).hot, (std::vector<QPoint>{{7, 3}}));
}

TEST(ExtremaSeekerTest, ResultsDoNotDependOnTheThreadCount)
{
    CThermoPtr image =
        RawImage(321, 203, [](int x, int y) { return static_cast<std::uint16_t>((x * 37 + y * 11) % 97); });
    MapSeekArea area;
    std::optional<Found> reference;
    for (int threads : {1, 2, 5, 16}) {
        // The limit applies only while this object lives, so each round of the loop sets its own.
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        const Found found = Search(*image, Seek(true, true, 6, 15), area);
        // The run with one thread comes first and is the reference for the others.
        if (!reference) {
            reference = found;
            continue;
        }
        EXPECT_EQ(found.hot, reference->hot);
        EXPECT_EQ(found.cold, reference->cold);
    }
}

namespace {

// A 2 x 2 composition of 20 x 10 parts; part i holds one hot pixel of raw 30000 + 100 i at
// (2 + i, 3) and a colder copy of it at (18, 8), over a background of 20000.
CThermoPtr Composition(int parts = 4)
{
    CThermoPtr whole = CThermo::Create(40, 20, CThermo::TypeRadiometricRaw);
    std::vector<ThermoLayout> layout;
    for (int i = 0; i < parts; ++i) {
        CThermoPtr part = RawImage(20, 10, [i](int x, int y) {
            if (x == 2 + i && y == 3)
                return static_cast<std::uint16_t>(30000 + 100 * i);
            if (x == 18 && y == 8)
                return static_cast<std::uint16_t>(25000 + 100 * i);
            return std::uint16_t(20000);
        });
        // Parts are laid out row by row: part 1 starts at (20, 0), part 2 at (0, 10) and part 3 at
        // (20, 10).
        layout.emplace_back(part, QRect((i % 2) * 20, (i / 2) * 10, 20, 10), i);
    }
    whole->SetParts(std::move(layout));
    return whole;
}

} // namespace

TEST(ExtremaSeekerTest, CompositionWithOneSetRanksAllPartsByTemperature)
{
    CThermoPtr whole = Composition();
    MapSeekArea area;
    const Found found = Search(*whole, Seek(true, false, 2, 5), area);
    // 8 candidates (2 per part); the two hottest are the peaks of parts 3 and 2.
    EXPECT_EQ(found.hot, (std::vector<QPoint>{{20 + 5, 10 + 3}, {0 + 4, 10 + 3}}));
}

TEST(ExtremaSeekerTest, CompositionWithIndividualSetsSearchesOnlyPartsWithASet)
{
    CThermoPtr whole = Composition();
    ExtremaState state;
    state.individual_images = true;
    // Two sets for four parts: the first seeks only hot spots, the second only cold ones. Parts 2
    // and 3 have hotter peaks but no set, so they must not show up in the results.
    state.per_image_parameters = {Seek(true, false, 1, 1).parameters, Seek(false, true, 1, 1).parameters};
    MapSeekArea area;
    const Found found = Search(*whole, state, area);
    EXPECT_EQ(found.hot, (std::vector<QPoint>{{2, 3}}));   // part 0
    EXPECT_EQ(found.cold, (std::vector<QPoint>{{20, 0}})); // part 1, first background pixel
}

TEST(ExtremaSeekerTest, CompositionSeekAreaIsMovedIntoEachPart)
{
    CThermoPtr whole = Composition();
    MapSeekArea area;
    area.regions[0] = QRegion(QRect(20, 10, 20, 10)); // exactly part 3 in whole-image coordinates
    const Found found = Search(*whole, Seek(true, false, 1, 1, 0), area);
    // Inside part 3 the region must become (0, 0, 20, 10). Left unmoved it would start at x = 20,
    // just past the part's last column, and nothing would be found.
    EXPECT_EQ(found.hot, (std::vector<QPoint>{{25, 13}}));
}

TEST(ExtremaSeekerTest, ThinningStopsOnceTheListIsShortEnough)
{
    using Spot = ExtremaSeeker::FoundSpot;
    // Ranked: A(50) B(40) C(30, close to A) D(20, close to C).
    std::vector<Spot> spots = {{30, 0, 20.0}, {0, 0, 50.0}, {2, 0, 30.0}, {100, 0, 40.0}};
    // Sorted from hot to cold, the x values are 0, 100, 2, 30. The spot at 2 is too close to the
    // one at 0. The spot at 30 is far from all others and still goes, because only two may remain.
    ExtremaSeeker::SortAndThin(spots, true, 5, 2);
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[0].x, 0);
    EXPECT_EQ(spots[1].x, 100);

    // Two close spots are both kept when nothing needs to be removed.
    std::vector<Spot> pair = {{0, 0, 10.0}, {1, 0, 9.0}};
    // The two spots are 1 apart with a distance of 5, but the list already has the allowed length
    // of 2, so closeness alone removes nothing.
    ExtremaSeeker::SortAndThin(pair, true, 5, 2);
    EXPECT_EQ(pair.size(), 2u);

    // Removal walks from the end: the close D goes before the close C is considered.
    std::vector<Spot> tail = {{0, 0, 50.0}, {100, 0, 40.0}, {2, 0, 30.0}, {4, 0, 20.0}};
    ExtremaSeeker::SortAndThin(tail, true, 5, 3);
    ASSERT_EQ(tail.size(), 3u);
    // Once x = 4 is gone three spots are left and removal stops, so x = 2 stays although it is
    // only 2 away from x = 0.
    EXPECT_EQ(tail[2].x, 2);

    std::vector<Spot> cold = {{0, 0, 5.0}, {50, 0, -1.0}, {-1, -1, -9.0}};
    // Cold spots rank from the lowest temperature up. The entry at (-1, -1) has the lowest value
    // of all, but that position marks it as no candidate, so its temperature must not count.
    ExtremaSeeker::SortAndThin(cold, false, 1, 3);
    EXPECT_EQ(cold[0].x, 50);
    EXPECT_EQ(cold[2].x, -1); // no candidate last
}

TEST(ExtremaStateTest, EmptinessClearingAndAreaUse)
{
    ExtremaState state;
    EXPECT_TRUE(state.IsEmpty());
    EXPECT_EQ(state.parameters.spots_number, 1);
    EXPECT_EQ(state.parameters.min_distance, 32);
    EXPECT_EQ(state.parameters.seek_area, -1);
    state.parameters.seek_hot = 1;
    EXPECT_FALSE(state.IsEmpty());
    // A state that seeks hot spots but wants none of them counts as empty as well.
    state.parameters.spots_number = 0;
    EXPECT_TRUE(state.IsEmpty());

    state.individual_images = true;
    // The file defaults differ from a newly constructed set: spots_number is 0 here and 1 there,
    // so a set loaded without that key seeks nothing.
    ExtremaParameters part = ExtremaParameters::FileDefaults();
    part.seek_cold = 1;
    part.seek_area = 4;
    state.per_image_parameters = {ExtremaParameters::FileDefaults(), part};
    EXPECT_TRUE(state.IsEmpty()); // spots_number 0
    state.per_image_parameters[1].spots_number = 2;
    EXPECT_FALSE(state.IsEmpty());
    // With individual images on, the area is found in the second per-image set; the single set
    // still has -1.
    EXPECT_TRUE(state.UsesArea(4));
    EXPECT_FALSE(state.UsesArea(-2));
    state.ClearSeek();
    EXPECT_TRUE(state.IsEmpty());
    const ExtremaState copy = state;
    EXPECT_EQ(copy, state);
    state.Reset();
    EXPECT_FALSE(state.individual_images);
    EXPECT_TRUE(state.per_image_parameters.empty());
}

TEST(ExtremaStateTest, ParametersRoundTripThroughAStreamAndSkipOtherKeys)
{
    ExtremaParameters written;
    written.seek_hot = 1;
    written.seek_cold = 0;
    written.spots_number = 3;
    written.min_distance = 12;
    written.seek_area = 5;
    COStreamText out;
    written.Save(out);
    // Stands for a key that LoadKey does not know, placed after the known ones.
    out.WriteInt("newer_key", 77);

    CIStreamText in;
    in.OpenFromString(out.GetString(), QStringLiteral("test"));
    ExtremaParameters read = ExtremaParameters::FileDefaults();
    std::vector<CString> keys;
    CString key;
    while (in.ReadKey(key)) {
        keys.push_back(key);
        // A refused key leaves its value unread. It has to be skipped, or the next ReadKey would
        // start at that value instead of at a key.
        if (!read.LoadKey(in))
            in.SkipValue();
    }
    EXPECT_EQ(read, written);
    // Fixes the order in which Save writes the keys, with seek_area before spots_number, and shows
    // that seek_cold is written even when it is 0.
    EXPECT_EQ(keys, (std::vector<CString>{"seek_hot", "seek_cold", "seek_area", "spots_number",
                                          "min_distance", "newer_key"}));
}
