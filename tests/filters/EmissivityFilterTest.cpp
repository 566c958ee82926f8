// The correction-parameter (emissivity) filter: temperatures through the filter list against the
// radiometric model, recomputation when parameters change, per-pixel sources, persistence and the
// parameter scopes.
#include "filters/AnaFilterEmissivity.h"

#include "analysis/AnaHistObj.h"
#include "app/LogRecorder.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "common/RadiometryReference.h"
#include "common/TestImages.h"
#include "filters/AnaFilterList.h"
#include "filters/CDynamicEAByMap.h"
#include "filters/CDynamicEAByTemperature.h"
#include "filters/CompositeCorrectParameterScope.h"
#include "filters/CorrectParameterScope.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterClassRegistry.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterOutsideAccess.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/ThermoPixelInfo.h"
#include "tests/filters/TestFilterClasses.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessaro {
namespace {

// T_obj in °C for measured signal S, or NoValue at or below the curve's limit.
double ExpectedTemperature(double signal, double e, double reflectedC, double tau = 1.0,
                           double atmosphereC = 0)
{
    return test::ReferenceTemperature(signal, e, reflectedC, tau, atmosphereC);
}

using test::LogRecorder;

// The set starts as the image's own parameters, so only emissivity and ambient differ from them.
// The cast is needed because CreateForImage takes a non-const image.
CRefcountPtr<AnaFilterEmissivity> MakeEmissivity(const CThermo& image, double emissivity, double ambient)
{
    CRefcountPtr<AnaFilter> filter = AnaFilterEmissivity::GetClassInfo().CreateForImage(
        nullptr, nullptr, const_cast<CThermo*>(&image), nullptr);
    CRefcountPtr<AnaFilterEmissivity> typed(dynamic_cast<AnaFilterEmissivity*>(filter.Get()));
    CCorrectParameterSet set(image);
    set.SetEmissivity(emissivity);
    set.SetAmbient(ambient);
    typed->AssignParameters(image, set);
    return typed;
}

CThermoPtr RawConstant(int width, int height, std::uint16_t counts)
{
    return test::RawImage(width, height, [counts](int, int) { return counts; });
}

// The tolerance is relative above 1 and absolute below it: an expected 100 allows 1e-4, an
// expected 0.5 allows 1e-6. A failed ASSERT leaves only this helper, so the calling test goes on
// with its next check.
void ExpectValue(double actual, double expected, const char* what)
{
    // A pixel without a value is recognised by its marker alone, and the return keeps that marker
    // out of the tolerance arithmetic below.
    if (IsNoValue(expected)) {
        EXPECT_TRUE(IsNoValue(actual)) << what << ": " << actual;
        return;
    }
    ASSERT_FALSE(IsNoValue(actual)) << what;
    EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::abs(expected))) << what;
}

// A pixel value of the arrays (the float marker read as the double one).
void ExpectValue(PixelValue actual, double expected, const char* what)
{
    ExpectValue(FromPixel(actual), expected, what);
}

// A spot, line or area object over a rectangle, with its own list.
class Object : public AnaFilterObject
{
public:
    // The family is passed in, so one class can stand for a spot in one test and an area in
    // another.
    Object(QRect rect, int family) : m_rect(rect), m_family(family) {}
    int GetAnaObjectFamily() const override { return m_family; }
    AnaFilterList* GetFilters() override { return &filters; }
    void UpdateGeometry(const QRect&) override {}
    bool TestAttribute(int) const override { return false; }
    void UpdateMask(CThermo&) override {}
    QRect GetRect() const override { return m_rect; }
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const override
    {
        // The rectangle is cut to the frame before any index is formed. QRect's right() and
        // bottom() are the last pixels inside, hence the <= in both loops. A rectangle wholly
        // outside gives an empty intersection, and nothing is copied.
        const QRect area = m_rect.intersected(QRect(0, 0, width, height));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                target[y * width + x] = source[y * width + x];
    }
    void Calculate(CThermo& image) override
    {
        // The measurement is just the top left pixel of the result array, so it shows what the
        // filters left there. The index is not checked: the rectangle has to start inside the
        // image.
        value = FromPixel(image.GetResultArray()[m_rect.top() * image.GetWidth() + m_rect.left()]);
    }
    // Public so that a test can fill the object's own list and hand the same list to
    // EvaluateObjectThroughFilters.
    AnaFilterList filters;
    // Stays 0 until Calculate runs, so a test that reads it also proves that the evaluation
    // reached Calculate.
    double value = 0;

private:
    QRect m_rect;
    int m_family;
};

// One row of input for the model comparison. A transmission below 1 switches the filter to
// ModeTransmission and passes the atmosphere temperature on. At 1 the mode is ModeNone and the set
// does not receive the atmosphere value.
struct RadiometryCase
{
    const char* name;
    std::uint16_t counts;
    double emissivity;
    double ambient;
    double transmission; // 1: no atmosphere
    double atmosphere;
};

// Every case runs through one filter on one image, so each row is also a change of parameters
// that must recompute the temperatures.
const RadiometryCase kCases[] = {
    {"reference signal", 18109, 1.0, 20.0, 1.0, 0},
    {"e = 1 ignores the reflected temperature", 18109, 1.0, -15.0, 1.0, 0},
    {"hot pixel, e = 0.9", 25000, 0.9, 20.0, 1.0, 0},
    {"hot pixel, e = 0.5", 25000, 0.5, 20.0, 1.0, 0},
    {"hot pixel, warmer surroundings", 25000, 0.5, 60.0, 1.0, 0},
    {"cold pixel below the reflected temperature", 12000, 0.8, 20.0, 1.0, 0},
    {"atmosphere of transmission 0.8", 25000, 0.95, 20.0, 0.8, 15.0},
    {"signal below the curve's limit", 7400, 0.3, 40.0, 1.0, 0},
};

TEST(EmissivityFilter, ImageTemperaturesThroughTheListFollowTheRadiometricModel)
{
    CThermoPtr image = RawConstant(5, 3, 0);
    AnaFilterList list;
    CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 1.0, 20.0);
    list.Add(filter.Get());
    FilterOutsideAccessNull access;
    for (const RadiometryCase& c : kCases) {
        // The raw counts are overwritten in place. Where neighbouring rows have the same counts,
        // as with the two rows of 18109, only the changed parameters can tell the filter that its
        // temperatures are out of date.
        std::fill_n(image->RawData(), image->PixelCount(), c.counts);
        CCorrectParameterSet set(*image);
        set.SetEmissivity(c.emissivity);
        set.SetAmbient(c.ambient);
        if (c.transmission < 1.0) {
            set.SetCorrectionMode(CCorrectParameterSet::ModeTransmission);
            set.SetTransmission(c.transmission);
            set.SetAtmosphereTemperature(c.atmosphere);
        } else {
            // Set explicitly because the set is copied from the image and would otherwise carry
            // whatever mode the image has.
            set.SetCorrectionMode(CCorrectParameterSet::ModeNone);
        }
        // The same filter instance takes the new set in each round, so results kept from the row
        // before would show up as a wrong temperature.
        filter->AssignParameters(*image, set);
        ApplyImageFilters(list, *image, access);
        const double expected =
            ExpectedTemperature(c.counts, c.emissivity, c.ambient, c.transmission, c.atmosphere);
        // The emissivity filter is alone in the list, so no later filter changes its output and
        // both arrays must hold the same temperatures.
        for (int i = 0; i < image->PixelCount(); ++i) {
            ExpectValue(image->GetResultArray()[i], expected, c.name);
            ExpectValue(image->GetWorkingArray()[i], expected, c.name);
        }
    }
    // The checks of the notes themselves.
    EXPECT_NEAR(ExpectedTemperature(18109, 1, 20), 23.62, 0.01);
    // A hot pixel with a lower emissivity must come out hotter: less of its signal is taken as its
    // own radiation, so a higher object temperature is needed to explain the same 25000 counts.
    EXPECT_GT(ExpectedTemperature(25000, 0.5, 20), ExpectedTemperature(25000, 0.9, 20));
}

TEST(EmissivityFilter, RunsFirstAndTheFiltersAfterItWorkOnItsTemperatures)
{
    CThermoPtr image = RawConstant(4, 2, 18109);
    AnaFilterList list;
    // The shift goes in first on purpose. If the list kept the order of insertion, the shift would
    // be at index 0 and the check below would fail.
    list.Add(test::MakeShift(test::TestShiftClass(), 1.5));
    list.Add(MakeEmissivity(*image, 1.0, 20.0).Get()); // priority 1000: placed first
    ASSERT_EQ(list.GetAt(0)->GetClassId(), FilterClassEmissivity);
    FilterOutsideAccessNull access;
    ApplyImageFilters(list, *image, access);
    ApplyImageFilters(list, *image, access); // runs do not pile up
    // The reference is about 23.62 °C, so the shifted value is about 25.12. Had the second run
    // started from the results of the first, the shift would count twice and give about 26.62.
    ExpectValue(image->GetResultArray()[3], ExpectedTemperature(18109, 1, 20) + 1.5, "shifted");
}

TEST(EmissivityFilter, RunKeepsTheImagesOwnParametersAndLeavesNoRawOffset)
{
    CThermoPtr image = RawConstant(3, 3, 20000);
    // Taken by value before the run, so the comparison below is against the state the image had
    // then and not against the live set.
    const CCorrectParameterSet own = image->GetCorrectParameterSet();
    AnaFilterList list;
    // Emissivity 0.7 is not the image's own value, so a run that left the filter's set on the
    // image would break the equality below.
    list.Add(MakeEmissivity(*image, 0.7, 30.0).Get());
    FilterOutsideAccessNull access;
    ApplyImageFilters(list, *image, access);
    EXPECT_EQ(image->GetCorrectParameterSet(), own);
    EXPECT_EQ(image->GetRawValueOffset(), 0.0);
}

TEST(EmissivityFilter, PixelInfoOfTheImageTakesTheParametersAndStaleEntriesPlayNoPart)
{
    CThermoPtr image = RawConstant(3, 2, 25000);
    ASSERT_TRUE(image->AllocPixelsInfo());
    // All six entries of the 3 x 2 image get an emissivity and ambient far from those of the
    // filter. If the run read them instead of its own parameters, the temperature check would
    // fail.
    std::fill_n(image->GetPixelsInfo(), 6, ThermoPixelInfo::Set(0.2, 80.0)); // left by an earlier map
    AnaFilterList list;
    list.Add(MakeEmissivity(*image, 0.9, 20.0).Get());
    FilterOutsideAccessNull access;
    ApplyImageFilters(list, *image, access);
    ExpectValue(image->GetResultArray()[0], ExpectedTemperature(25000, 0.9, 20), "value");
    double e = 0;
    double ambient = 0;
    // Entry 5 is the last pixel. It must now hold the filter's 0.9 and 20 in place of 0.2 and 80,
    // which shows that the run rewrites the entries to the end. The tolerances leave room for
    // rounding in the stored form.
    ASSERT_TRUE(ThermoPixelInfo::Get(image->GetPixelsInfo()[5], e, ambient));
    EXPECT_NEAR(e, 0.9, 1e-4);
    EXPECT_NEAR(ambient, 20.0, 0.06);
}

TEST(EmissivityFilter, ObjectWithItsOwnFilterAndNoParentIsMeasuredWithItsOwnParameters)
{
    CThermoPtr image = RawConstant(6, 4, 25000);
    AnaFilterList imageList;
    imageList.Add(MakeEmissivity(*image, 1.0, 20.0).Get());
    // The large shift makes it obvious whether the image's other filters reached the spot: they
    // must not while the parent is off, and they must once it is on.
    imageList.Add(test::MakeShift(test::TestShiftClass(), 100));
    Object spot(QRect(2, 1, 1, 1), AnaFilterObject::FamilySpot);
    spot.filters.Add(MakeEmissivity(*image, 0.6, 35.0).Get());
    spot.filters.SetUseParent(false);
    FilterOutsideAccessNull access;
    // The image is filtered before the object is evaluated, so the later check of the neighbouring
    // pixel can tell whether the spot's evaluation disturbed the image's values.
    ApplyImageFilters(imageList, *image, access);
    EvaluateObjectThroughFilters(spot.filters, spot, imageList, *image, access, true);
    // Neither the image's emissivity of 1.0 nor its shift of 100 may appear here, since the spot's
    // list does not use its parent.
    ExpectValue(spot.value, ExpectedTemperature(25000, 0.6, 35), "own parameters");
    // The image around the spot keeps the image's values.
    ExpectValue(image->GetResultArray()[1 * 6 + 3], ExpectedTemperature(25000, 1, 20) + 100, "image");

    // With the parent's filters the spot's own correction comes first, then the image's others.
    spot.filters.SetUseParent(true);
    EvaluateObjectThroughFilters(spot.filters, spot, imageList, *image, access, true);
    // The shift of 100 is added, but the image's own emissivity filter is not applied on top: the
    // spot's 0.6 and 35 replace it.
    ExpectValue(spot.value, ExpectedTemperature(25000, 0.6, 35) + 100, "with parent");
}

TEST(EmissivityFilter, SpotOnTheLastColumnComputesItsBorderOnlyUpToTheEdge)
{
    CThermoPtr image = RawConstant(5, 5, 25000);
    // Apply is called directly here and not through ApplyImageFilters, so the test prepares the
    // image's arrays and the context itself.
    image->AllocTemps(true, true);
    // The value -1 marks pixels that were not written. It is far from the temperature expected for
    // 25000 counts, so a stray write is noticed.
    std::vector<PixelValue> working(25, -1.0f);
    std::vector<PixelValue> result(25, -1.0f);
    AnaFilterList list;
    CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 0.8, 20.0);
    list.Add(filter.Get());
    FilterOutsideAccessNull access;
    // The 2 is the border around the object. Filters that look at neighbouring pixels need working
    // values there, while the result is wanted only for the object itself.
    FilterApplyContext context(list, nullptr, *image, 2, list.GetWorkspace(), access);
    Object spot(QRect(4, 2, 1, 1), AnaFilterObject::FamilySpot);
    filter->Apply(&spot, working.data(), result.data(), 5, 5, context);
    const double expected = ExpectedTemperature(25000, 0.8, 20);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Column 4 with a border of 2 would reach from column 2 to 6 and is cut at 4. Row 2
            // reaches from 0 to 4, the full height. So 15 of the 25 working pixels are written,
            // and a missing cut would spill into the next row.
            const bool inBorder = x >= 2 && y >= 0 && y <= 4;
            if (inBorder)
                ExpectValue(working[y * 5 + x], expected, "border");
            else
                EXPECT_EQ(working[y * 5 + x], -1.0) << x << "," << y;
            // Of the result array only the spot's own pixel may change, although the working array
            // was filled for the whole border.
            if (x == 4 && y == 2)
                ExpectValue(result[y * 5 + x], expected, "spot");
            else
                EXPECT_EQ(result[y * 5 + x], -1.0) << x << "," << y;
        }
    }
}

// An area's run writes the working array over its rectangle widened by the border and the result
// array over its own pixels, within the frame: a plain rectangle has both written in one pass, the
// other shapes and rectangles with a border copy their pixels afterwards.
TEST(EmissivityFilter, AreaRunWritesItsWidenedRectangleAndExactlyItsOwnPixels)
{
    constexpr int W = 9;
    constexpr int H = 7;
    // The steps of 97 and 331 give each pixel of the 9 x 7 frame its own count, so a temperature
    // written to the wrong place is noticed. The largest, 21000 + 97 * 8 + 331 * 6 = 23762, fits
    // into 16 bits.
    CThermoPtr image =
        test::RawImage(W, H, [](int x, int y) { return std::uint16_t(21000 + 97 * x + 331 * y); });
    image->AllocTemps(true, true);
    const struct
    {
        const char* name;
        int kind;
        QRect rect;
        int border;
    } cases[] = {
        {"rectangle", AnaHistObj::KindRect, QRect(2, 1, 4, 3), 0},
        {"rectangle of one pixel", AnaHistObj::KindRect, QRect(0, 0, 1, 1), 0},
        {"rectangle over the right and bottom edges", AnaHistObj::KindRect, QRect(6, 4, 5, 5), 0},
        {"rectangle with a border", AnaHistObj::KindRect, QRect(2, 1, 4, 3), 2},
        {"ellipse", AnaHistObj::KindEllipse, QRect(1, 1, 7, 5), 0},
    };
    // Filter, list and arrays are made anew for each shape, so nothing written for one case can
    // hide a missing write in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnaHistObj area(nullptr, -1, c.kind, c.rect);
        // The object is fitted to the image rectangle before it is used, ahead of both the run and
        // the request for its spans.
        area.UpdateGeometry(image->GetImageRect());
        std::vector<PixelValue> working(W * H, -1.0f);
        std::vector<PixelValue> result(W * H, -1.0f);
        AnaFilterList list;
        CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 0.7, 30.0);
        list.Add(filter.Get());
        FilterOutsideAccessNull access;
        FilterApplyContext context(list, nullptr, *image, c.border, list.GetWorkspace(), access);
        filter->Apply(&area, working.data(), result.data(), W, H, context);

        // The expected pixels come from the object's own spans, whose x1 is one past the last
        // pixel. Spans are cut to the frame first: for the rectangle over the edges, x = 9 in row
        // 4 would otherwise mark index 45, which is pixel (0, 5).
        std::vector<bool> own(W * H, false);
        for (const PixelSpan& span : area.GetPixelSpans(false))
            for (int x = std::max(span.x0, 0); x < std::min(span.x1, W); ++x)
                if (span.y >= 0 && span.y < H)
                    own[std::size_t(span.y * W + x)] = true;
        // The border widens the bounding rectangle, not the shape, so for the ellipse the corners
        // are expected in the working array too. The rectangle at (2, 1) of 4 x 3 with a border of
        // 2 covers columns 0 to 7 and rows -1 to 5, and the loops visit only the part inside the
        // frame.
        const QRect widened = area.GetRect().normalized().adjusted(-c.border, -c.border, c.border, c.border);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const std::size_t i = std::size_t(y * W + x);
                const double expected = ExpectedTemperature(21000 + 97 * x + 331 * y, 0.7, 30.0);
                if (widened.contains(x, y))
                    ExpectValue(working[i], expected, "working");
                else
                    EXPECT_EQ(working[i], -1.0f) << "working " << x << "," << y;
                // The result array follows the exact shape: the corners of the ellipse's rectangle
                // and the border pixels must still hold -1.
                if (own[i])
                    ExpectValue(result[i], expected, "result");
                else
                    EXPECT_EQ(result[i], -1.0f) << "result " << x << "," << y;
            }
        }
    }
}

// Per-pixel sources

CRefcountPtr<CDynamicEAByMap> MakeMap(int count, double e0, double step, double background = NAN)
{
    // Emissivities rise by a fixed step from pixel to pixel: 8 values from 0.60 in steps of 0.05
    // end at 0.95.
    std::vector<double> emissivity(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        emissivity[std::size_t(i)] = e0 + step * i;
    // An empty vector stands for a map without background, and NAN as the default argument asks
    // for it. It needs isnan because NAN compares unequal even to itself.
    std::vector<double> ambient;
    if (!std::isnan(background))
        ambient.assign(std::size_t(count), background);
    return new CDynamicEAByMap(std::move(emissivity), std::move(ambient), "map.emi");
}

TEST(EmissivityFilter, MapGivesEachPixelItsEmissivityAndBackgroundAndItsRanges)
{
    CThermoPtr image = RawConstant(4, 2, 25000);
    ASSERT_TRUE(image->AllocPixelsInfo());
    AnaFilterList list;
    CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 1.0, 20.0);
    // The parameter set of 1.0 and 20 differs from the map's first emissivity and its background,
    // so a pixel that fell back to the set would be noticed.
    filter->SetDynamicEA(MakeMap(8, 0.60, 0.05, 45.0).Get());
    list.Add(filter.Get());
    FilterOutsideAccessNull access;
    ApplyImageFilters(list, *image, access);
    for (int i = 0; i < 8; ++i) {
        ExpectValue(image->GetResultArray()[i], ExpectedTemperature(25000, 0.60 + 0.05 * i, 45.0), "map");
        double e = 0;
        double ambient = 0;
        ASSERT_TRUE(ThermoPixelInfo::Get(image->GetPixelsInfo()[i], e, ambient));
        EXPECT_NEAR(e, 0.60 + 0.05 * i, 1e-4);
    }
    double min = 0;
    double max = 0;
    // The ends come from the map and not from the parameter set: 0.60 for the first pixel and 0.60
    // + 0.05 * 7 = 0.95 for the last.
    filter->GetEmissivityRange(min, max, *image);
    EXPECT_DOUBLE_EQ(min, 0.60);
    EXPECT_DOUBLE_EQ(max, 0.95);
    EXPECT_EQ(FormatEmissivityRange(filter.Get(), *image), "0.60|0.95");
    double meanE = 0;
    double meanA = 0;
    filter->GetMeanEmissivityAmbient(meanE, meanA, *image);
    // The mean of eight evenly spaced values is the middle of their range, (0.60 + 0.95) / 2 =
    // 0.775. The background is 45 everywhere, and so is its mean.
    EXPECT_DOUBLE_EQ(meanE, 0.775);
    EXPECT_DOUBLE_EQ(meanA, 45.0);
    EXPECT_FALSE(filter->IsWithoutMap());
    CRefcountPtr<CDynamicEAByMap> map;
    EXPECT_TRUE(GetEmissivityMap(filter.Get(), map));
}

TEST(EmissivityFilter, RangeTextsJoinDifferentEndsAndShowOneValueForNarrowRanges)
{
    CThermoPtr image = RawConstant(2, 1, 25000);
    AnaFilterList list;
    CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 1.0, 20.0);
    list.Add(filter.Get());
    FilterOutsideAccessNull access;
    const struct
    {
        double first;
        double second;
        const char* text;
    } cases[] = {{0.95, 0.955, "0.95"}, {0.95, 0.97, "0.95|0.97"}};
    for (const auto& c : cases) {
        // Two emissivities match the two pixels of the image, and the empty second list means
        // there is no background. Each round replaces the source of the round before.
        filter->SetDynamicEA(new CDynamicEAByMap({c.first, c.second}, {}, CString()));
        ApplyImageFilters(list, *image, access);
        EXPECT_EQ(FormatEmissivityRange(filter.Get(), *image), c.text);
    }
    // A null filter is accepted and gives an empty text, so callers can pass on the result of a
    // search that found nothing.
    EXPECT_EQ(FormatEmissivityRange(nullptr, *image), "");
    // Without a source the text comes from the parameter set again, here the 1.0 given to
    // MakeEmissivity.
    filter->SetDynamicEA(nullptr);
    EXPECT_EQ(FormatEmissivityRange(filter.Get(), *image), "1.00");
}

TEST(EmissivityFilter, MapOfAnotherSizeIsNotUsedAndItsMismatchLoggedOnce)
{
    // Created ahead of the runs so that it is already listening when the mismatch is reported.
    LogRecorder log;
    CThermoPtr image = RawConstant(4, 3, 25000);
    AnaFilterList list;
    CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 0.9, 20.0);
    filter->SetDynamicEA(MakeMap(10, 0.5, 0.0).Get()); // 10 values for 12 pixels
    list.Add(filter.Get());
    FilterOutsideAccessNull access;
    ApplyImageFilters(list, *image, access);
    ApplyImageFilters(list, *image, access);
    for (int i = 0; i < 12; ++i)
        ExpectValue(image->GetResultArray()[i], ExpectedTemperature(25000, 0.9, 20), "parameter set");
    // The list ran twice with the same unfit map, yet one warning is expected: a repeated run must
    // not fill the log.
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(EmissivityFilter, AreaWithAMapWalksOnlyItsOwnSpans)
{
    CThermoPtr image = RawConstant(5, 4, 25000);
    AnaFilterList imageList;
    imageList.Add(MakeEmissivity(*image, 1.0, 20.0).Get());
    Object area(QRect(1, 1, 3, 2), AnaFilterObject::FamilyArea);
    // The object's set has the same 1.0 and 20 as the image's, so any difference inside the area
    // can come only from the map.
    CRefcountPtr<AnaFilterEmissivity> own = MakeEmissivity(*image, 1.0, 20.0);
    // The map has one value for each pixel of the 5 x 4 image, 20 in all, and not just for the six
    // pixels of the area.
    own->SetDynamicEA(MakeMap(20, 0.5, 0.0).Get());
    area.filters.Add(own.Get());
    FilterOutsideAccessNull access;
    ApplyImageFilters(imageList, *image, access);
    EvaluateObjectThroughFilters(area.filters, area, imageList, *image, access, true);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Inside the rectangle the area's evaluation replaces the image's temperatures, and
            // all 14 pixels outside must keep those of the image run.
            const bool inside = QRect(1, 1, 3, 2).contains(x, y);
            ExpectValue(image->GetResultArray()[y * 5 + x],
                        ExpectedTemperature(25000, inside ? 0.5 : 1.0, 20), inside ? "area" : "image");
        }
    }
}

TEST(EmissivityFilter, ResettingTheLastPartOfAMapRemovesTheSource)
{
    CThermoPtr image = RawConstant(2, 2, 25000);
    CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 0.9, 20.0);
    filter->SetDynamicEA(MakeMap(4, 0.5, 0.1, 30.0).Get());
    // The first argument drops the emissivities and the second the background. One part is left
    // here, so the source itself has to stay.
    filter->ResetDynamicEA(true, false);
    ASSERT_TRUE(filter->HasDynamicEA());
    IDynamicEAPtr source;
    ASSERT_TRUE(filter->GetDynamicEA(source));
    EXPECT_FALSE(source->HasEmissivity());
    EXPECT_TRUE(source->HasBackground());
    // With the background gone too, the source would have nothing to offer, so the filter must let
    // go of it and compute from its parameter set.
    filter->ResetDynamicEA(false, true);
    EXPECT_FALSE(filter->HasDynamicEA());

    AnaFilterList list;
    list.Add(filter.Get());
    FilterOutsideAccessNull access;
    ApplyImageFilters(list, *image, access);
    ExpectValue(image->GetResultArray()[3], ExpectedTemperature(25000, 0.9, 20), "parameters alone");
}

TEST(EmissivityFilter, AdaptiveSourceTakesTheEmissivityOfEachPixelsBlackBodyTemperature)
{
    CThermoPtr image = test::RawImage(2, 1, [](int x, int) { return std::uint16_t(x == 0 ? 18109 : 25000); });
    auto* adaptive = new CDynamicEAByTemperature();
    // The two points give a straight line, e = 0.9 - 0.4 * T / 100, which the loop below repeats
    // by hand to get the expected emissivity.
    ASSERT_TRUE(adaptive->GetModel()->SetPoints({{0.0, 0.9}, {100.0, 0.5}}));
    CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 1.0, 20.0);
    filter->SetDynamicEA(adaptive);
    AnaFilterList list;
    list.Add(filter.Get());
    FilterOutsideAccessNull access;
    ApplyImageFilters(list, *image, access);
    for (int x = 0; x < 2; ++x) {
        const double counts = x == 0 ? 18109 : 25000;
        // The lookup temperature is the one the pixel would have at emissivity 1. For 18109 counts
        // that is about 23.62 °C, which gives an emissivity of about 0.806 for the final
        // conversion. It is a single step and is not repeated with the new temperature.
        const double blackBody = ExpectedTemperature(counts, 1.0, 20);
        const double e = 0.9 - 0.4 * blackBody / 100.0;
        ExpectValue(image->GetResultArray()[x], ExpectedTemperature(counts, e, 20), "adaptive");
    }
    EXPECT_TRUE(filter->IsWithoutMap()); // the adaptive source covers the border
}

// Persistence

QByteArray SaveList(const AnaFilterList& list, bool binary = false)
{
    CStreamMemory stream;
    // Save is called after a key has been written, matching LoadList, which reads a key before it
    // hands the stream to Load.
    stream.WriteKey("filters");
    list.Save(stream);
    return stream.GetData();
}

bool LoadList(AnaFilterList& list, const QByteArray& bytes, CThermo* image)
{
    // Turns a refusal by exception into false so that tests can compare outcomes. Only CException
    // counts as a refusal; another kind of exception still fails the test.
    try {
        CStreamMemory stream(bytes);
        CString key;
        if (!stream.ReadKey(key))
            return false;
        list.Load(stream, image);
        return true;
    } catch (const CException&) {
        return false;
    }
}

TEST(EmissivityFilterPersistence, ListRoundTripKeepsParametersMapsOrderAndUseParent)
{
    CThermoPtr image = RawConstant(3, 2, 25000);
    AnaFilterList list;
    CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 0.83, -4.5);
    // Starts from the filter's set and changes further fields, so the single comparison after
    // loading covers more than emissivity and ambient.
    CCorrectParameterSet set = filter->GetParameters();
    set.SetCorrectionMode(CCorrectParameterSet::ModeAtmosphere);
    set.SetDistance(12.5);
    set.SetRelHumidity(61);
    set.SetAtmosphereTemperature(7.25);
    set.SetTransmission(0.77);
    filter->AssignParameters(*image, set);
    filter->SetDynamicEA(MakeMap(6, 0.5, 0.01, 31.0).Get());
    list.Add(filter.Get());
    list.Add(test::MakeShift(test::TestShiftClass(), 2));
    list.SetUseParent(false);

    AnaFilterList loaded;
    ASSERT_TRUE(LoadList(loaded, SaveList(list), image.Get()));
    ASSERT_EQ(loaded.GetCount(), 2);
    auto* copy = dynamic_cast<AnaFilterEmissivity*>(loaded.GetAt(0));
    ASSERT_NE(copy, nullptr);
    // The loaded filter must be a new object. If it were the original, the comparisons below would
    // prove nothing.
    EXPECT_NE(copy, filter.Get());
    EXPECT_EQ(copy->GetParameters(), set);
    CRefcountPtr<CDynamicEAByMap> map;
    ASSERT_TRUE(GetEmissivityMap(copy, map));
    // The arrays are compared exactly: the same arithmetic gives the same doubles, so a format
    // that rounds them would fail here. The expected map has no background because that is checked
    // separately in the next line.
    EXPECT_EQ(map->GetEmissivityArray(), MakeMap(6, 0.5, 0.01)->GetEmissivityArray());
    EXPECT_EQ(map->GetBackgroundArray(), std::vector<double>(6, 31.0));
    EXPECT_FALSE(loaded.GetUseParent());

    // Both lists compute the same temperatures.
    FilterOutsideAccessNull access;
    // Cloned before either list runs, so the second image does not start with temperatures
    // computed by the first list.
    CThermoPtr other = image->Clone(false, false);
    ApplyImageFilters(list, *image, access);
    ApplyImageFilters(loaded, *other, access);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image->GetResultArray()[i], other->GetResultArray()[i]);

    // A snapshot copy is as complete.
    AnaFilterList snapshot;
    EXPECT_TRUE(snapshot.CloneFrom(list, image.Get()));
    ASSERT_NE(dynamic_cast<AnaFilterEmissivity*>(snapshot.GetAt(0)), nullptr);
    EXPECT_NE(snapshot.GetAt(0), filter.Get());
}

TEST(EmissivityFilterPersistence, LoadingDropsAnEarlierSourceAndTakesStoredValuesWithinRange)
{
    CThermoPtr image = RawConstant(2, 2, 25000);
    CStreamMemory stream;
    // The block is written by hand because the filter's own setters and Save would not produce
    // such values.
    stream.BeginBlock("filters");
    stream.BeginBlock("filter_emissivity_cont");
    stream.WriteDbl("emissivity", 7.0);       // out of range: limited
    stream.WriteDbl("ambient", std::nan("")); // not finite: ignored
    stream.WriteInt("correction_mode", 99);   // unknown: ignored
    // A key the loader does not know must be passed over without refusing the list or disturbing
    // the values read before it.
    stream.WriteStr("note", "from a newer program");
    stream.EndBlock();
    stream.EndBlock();
    AnaFilterList loaded;
    ASSERT_TRUE(LoadList(loaded, stream.GetData(), image.Get()));
    auto* filter = dynamic_cast<AnaFilterEmissivity*>(loaded.GetEmissivityFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetParameters().GetEmissivity(), 1.0);
    // For the values that are ignored, the image's own parameters remain, so a damaged entry does
    // not leave the filter without a usable setting.
    EXPECT_EQ(filter->GetParameters().GetAmbient(), image->GetAmbient());
    EXPECT_EQ(filter->GetParameters().GetCorrectionMode(),
              image->GetCorrectParameterSet().GetCorrectionMode());
    EXPECT_FALSE(filter->HasDynamicEA());
}

// Takes a vector of pairs and not a map, since one case needs the same key twice and the order of
// the entries must be kept.
QByteArray FilterWithMaps(const std::vector<std::pair<const char*, QByteArray>>& maps)
{
    CStreamMemory stream;
    stream.BeginBlock("filters");
    stream.BeginBlock("filter_emissivity_cont");
    stream.WriteDbl("emissivity", 0.9);
    for (const auto& [key, bytes] : maps)
        stream.WriteBin(key, bytes);
    stream.EndBlock();
    stream.EndBlock();
    return stream.GetData();
}

QByteArray Doubles(int count, double value = 0.5)
{
    const std::vector<double> values(std::size_t(count), value);
    // QByteArray copies the bytes, so the local vector may go out of scope. The doubles are in the
    // byte order of the machine; Doubles(4) gives 32 bytes.
    return QByteArray(reinterpret_cast<const char*>(values.data()),
                      qsizetype(values.size() * sizeof(double)));
}

TEST(EmissivityFilterPersistence, MalformedMapsRejectTheStoredList)
{
    // The refused rows each break one rule: 12 bytes are not a whole number of 8-byte doubles, a
    // map may not be empty, both parts must have the same number of values, and a part may appear
    // only once.
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> maps;
        bool accepted;
    } cases[] = {
        {"emissivity and background of one size", {{"emap", Doubles(4)}, {"bmap", Doubles(4, 20)}}, true},
        {"12 bytes", {{"emap", QByteArray(12, '\0')}}, false},
        {"empty", {{"bmap", QByteArray()}}, false},
        {"background of 100 after emissivity of 120",
         {{"emap", Doubles(120)}, {"bmap", Doubles(100)}},
         false},
        {"emissivity twice", {{"emap", Doubles(4)}, {"emap", Doubles(4)}}, false},
    };
    CThermoPtr image = RawConstant(2, 2, 25000);
    for (const auto& c : cases) {
        AnaFilterList loaded;
        // The list starts with just a shift, so an emissivity filter found after loading can only
        // have come from the stored data.
        loaded.Add(test::MakeShift(test::TestShiftClass(), 1));
        EXPECT_EQ(LoadList(loaded, FilterWithMaps(c.maps), image.Get()), c.accepted) << c.name;
        // A rejected list leaves the list as it was.
        EXPECT_EQ(loaded.GetEmissivityFilter() != nullptr, c.accepted) << c.name;
    }
}

TEST(EmissivityFilterPersistence, AdaptiveSourceRoundTripsUnderItsModelsKey)
{
    CThermoPtr image = RawConstant(2, 2, 25000);
    CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 0.9, 20.0);
    auto* adaptive = new CDynamicEAByTemperature();
    ASSERT_TRUE(adaptive->GetModel()->SetPoints({{10.0, 0.7}, {90.0, 0.95}}));
    filter->SetDynamicEA(adaptive);
    AnaFilterList list;
    list.Add(filter.Get());
    AnaFilterList loaded;
    ASSERT_TRUE(LoadList(loaded, SaveList(list), image.Get()));
    IDynamicEAPtr source;
    ASSERT_TRUE(dynamic_cast<AnaFilterEmissivity*>(loaded.GetAt(0))->GetDynamicEA(source));
    auto* copy = dynamic_cast<CDynamicEAByTemperature*>(source.Get());
    ASSERT_NE(copy, nullptr);
    // The adaptive pointer is still valid here because the filter, which is alive until the end of
    // the test, keeps the source.
    EXPECT_EQ(copy->GetModel()->GetPoints(), adaptive->GetModel()->GetPoints());
    // Halfway between the points at 10 and 90, so 0.7 + 0.25 * 40 / 80 = 0.825. This shows that
    // the loaded model interpolates and does not merely hold the points.
    EXPECT_DOUBLE_EQ(copy->GetModel()->T2E(50.0), 0.825);

    IDynamicEAPtr made;
    // A background key alone is enough to get a map source. The key emissivity belongs to the
    // plain parameter, so the factory must decline it.
    EXPECT_TRUE(DynamicEAFactory("bmap", made));
    EXPECT_NE(dynamic_cast<CDynamicEAByMap*>(made.Get()), nullptr);
    IDynamicEAPtr none;
    EXPECT_FALSE(DynamicEAFactory("emissivity", none));
}

// A filter that cannot be written: its snapshot copy fails.
class UnsavableFilter : public test::TestShiftFilter
{
public:
    UnsavableFilter() : TestShiftFilter(test::TestShiftClass(), 1) {}

protected:
    // Throws from inside the saving of the list, which is the step CloneFrom depends on, so the
    // failure arises in the middle of a copy.
    void SaveParameters(IOStream&) const override { throw CCustomException("the filter cannot be written"); }
};

TEST(AnaFilterListSnapshot, AFailedCopyIsReportedToTheCallerAndTheEventLog)
{
    LogRecorder log;
    CThermoPtr image = RawConstant(2, 2, 25000);
    AnaFilterList source;
    // Added ahead of the failing filter so that it is already written when the exception comes,
    // which the last check relies on.
    source.Add(MakeEmissivity(*image, 0.9, 20).Get());
    source.Add(new UnsavableFilter());
    AnaFilterList snapshot;
    // The exception must not leave CloneFrom: the caller learns of the failure from the return
    // value, and the log gets exactly one error with the reason.
    EXPECT_FALSE(snapshot.CloneFrom(source, image.Get()));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].Find("the filter cannot be written") >= 0) << log.errors[0].GetString();
    // What was written before the failure is there, but the caller knows it is not complete.
    EXPECT_NE(snapshot.GetEmissivityFilter(), nullptr);
}

TEST(AnaFilterListSnapshot, ACopyShareNoFilterInstanceWithItsSource)
{
    CThermoPtr image = RawConstant(2, 2, 25000);
    AnaFilterList source;
    CRefcountPtr<AnaFilterEmissivity> filter = MakeEmissivity(*image, 0.9, 20);
    source.Add(filter.Get());
    AnaFilterList snapshot;
    ASSERT_TRUE(snapshot.CloneFrom(source, image.Get()));
    CCorrectParameterSet changed = filter->GetParameters();
    changed.SetEmissivity(0.4);
    // The source is changed after the snapshot was taken. If both lists held the same instance,
    // the snapshot would now show 0.4 instead of 0.9.
    filter->AssignParameters(*image, changed);
    EXPECT_DOUBLE_EQ(dynamic_cast<AnaFilterEmissivity*>(snapshot.GetAt(0))->GetParameters().GetEmissivity(),
                     0.9);
}

// Scopes

TEST(CorrectParameterScope, KeepModeChangesOnlyTheParametersAndRestoresTheRawOffset)
{
    CThermoPtr image = RawConstant(2, 2, 25000);
    image->AllocTemps(true, true);
    image->GetResultArray()[0] = 123.0; // a filtered value
    image->SetRawValueOffset(17.0);
    CCorrectParameterSet lower = image->GetCorrectParameterSet();
    lower.SetEmissivity(0.6);
    {
        // With Keep the scope swaps the parameters but leaves the temperature arrays alone, so the
        // marked 123.0 has to survive both its start and its end.
        CorrectParameterScope scope(*image, lower, CorrectParameterScope::Arrays::Keep);
        EXPECT_TRUE(scope.IsApplied());
        EXPECT_EQ(image->GetEmissivity(), 0.6);
        // The offset is changed while the scope is active, so finding 17 afterwards shows that the
        // scope's end put it back and that it was not merely left untouched.
        image->SetRawValueOffset(-3.0);
    }
    // The scope ended with the block above, so these checks see the state left by its destructor.
    EXPECT_EQ(image->GetEmissivity(), 1.0);
    EXPECT_EQ(image->GetRawValueOffset(), 17.0);
    EXPECT_EQ(image->GetResultArray()[0], 123.0);
}

TEST(CompositeCorrectParameterScope, AppliesTheSetToEveryPartAndRestoresThem)
{
    CThermoPtr whole = RawConstant(4, 2, 25000);
    CThermoPtr left = RawConstant(2, 2, 25000);
    CThermoPtr right = RawConstant(2, 2, 25000);
    // The two 2 x 2 parts lie side by side and fill the 4 x 2 image: left covers columns 0 and 1,
    // right columns 2 and 3.
    whole->SetParts({ThermoLayout(left, QRect(0, 0, 2, 2), 0), ThermoLayout(right, QRect(2, 0, 2, 2), 1)});
    CCorrectParameterSet set = whole->GetCorrectParameterSet();
    set.SetEmissivity(0.75);
    {
        // One scope object has to reach the whole image and both parts. If a part kept its old
        // set, it would disagree with the image it belongs to.
        CompositeCorrectParameterScope scope(*whole, set);
        EXPECT_EQ(whole->GetEmissivity(), 0.75);
        EXPECT_EQ(left->GetEmissivity(), 0.75);
        EXPECT_EQ(right->GetEmissivity(), 0.75);
    }
    // After the block each of the three images must be back at its own emissivity, so the scope
    // has to undo the change in the parts as well.
    EXPECT_EQ(whole->GetEmissivity(), 1.0);
    EXPECT_EQ(left->GetEmissivity(), 1.0);
    EXPECT_EQ(right->GetEmissivity(), 1.0);
}

} // namespace
} // namespace tessaro
