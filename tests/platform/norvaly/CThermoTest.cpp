// Thermogram values, arrays, Calculate over rectangles, correction-parameter changes and their
// restore points, and per-pixel emissivity.
#include "platform/norvaly/CThermo.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ThermoArrayStorageScope.h"
#include "platform/norvaly/ThermoPixelInfo.h"
#include "platform/norvaly/ThermoPixelList.h"
#include "platform/norvaly/ThermoRestorePoint.h"

#include "common/TestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace tessaro {
namespace {

// A 4 x 3 raw image whose pixel (x, y) has signal 18000 + 1000 * x + 100 * y.
CThermoPtr MakeRawImage()
{
    return test::RawImage(4, 3, [](int x, int y) { return std::uint16_t(18000 + 1000 * x + 100 * y); });
}

TEST(CThermo, PixelTemperatureFollowsTheCalibration)
{
    CThermoPtr image = CThermo::Create(2, 1);
    image->RawData()[1] = 18109;
    EXPECT_TRUE(image->IsTemperatureSupported());
    EXPECT_NEAR(image->T(1, 0), 23.62, 0.01);
    EXPECT_DOUBLE_EQ(image->I(1, 0), 18109.0);
    EXPECT_NEAR(image->T2I(image->I2T(18109.0)), 18109.0, 1e-6);
    EXPECT_TRUE(IsNoValue(image->T(0, 0))); // raw 0 lies below the curve's limit
    EXPECT_TRUE(IsNoValue(image->T(2, 0)));
    EXPECT_TRUE(IsNoValue(image->GetPixelValueD(-1, 0)));
}

TEST(CThermo, CalculateFillsTheRectangleAndMarksOutsidePixels)
{
    CThermoPtr image = MakeRawImage();
    const QRect rect(2, 1, 3, 3); // reaches one column and one row past the image
    std::vector<double> out(9, 0.0);
    image->Calculate(out.data(), rect);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const double value = out[y * 3 + x];
            if (rect.x() + x < 4 && rect.y() + y < 3)
                EXPECT_DOUBLE_EQ(value, image->T(rect.x() + x, rect.y() + y)) << x << "," << y;
            else
                EXPECT_TRUE(IsNoValue(value)) << x << "," << y;
        }
    }
}

TEST(CThermo, CalculateOfALargeAreaMatchesPixelByPixelValues)
{
    CThermoPtr image = CThermo::Create(400, 300);
    for (int i = 0; i < 400 * 300; ++i)
        image->RawData()[i] = std::uint16_t(7000 + (i * 7) % 40000);
    std::vector<double> out(400 * 300);
    image->Calculate(out.data(), image->GetImageRect());
    for (int i = 0; i < 400 * 300; i += 997) {
        const double expected = image->T(i % 400, i / 400);
        if (IsNoValue(expected))
            EXPECT_TRUE(IsNoValue(out[i]));
        else
            EXPECT_DOUBLE_EQ(out[i], expected);
    }
}

// An area too small to build a table of its own takes the model's table once a large area has made
// it: each of its pixels still gets bit for bit what the pixel's own computation gives (a single
// pixel is always computed on its own), with and without a raw-value offset, at the frame's edge
// too.
TEST(CThermo, SmallAreasGiveTheSameValuesFromAKeptTableAsComputedPixelByPixel)
{
    CThermoPtr image = CThermo::Create(400, 300);
    for (int i = 0; i < 400 * 300; ++i)
        image->RawData()[i] = std::uint16_t(7000 + (i * 13) % 40000);
    CCorrectParameterSet parameters(*image);
    parameters.SetEmissivity(0.8137);
    parameters.SetAmbient(31.7);
    image->SetCorrectParameterSet(parameters);
    const std::vector<QRect> rects = {QRect(10, 20, 40, 25), QRect(390, 290, 30, 30), QRect(5, 5, 9, 8),
                                      QRect(0, 150, 400, 1)};
    for (const double offset : {0.0, 0.37}) {
        image->SetRawValueOffset(offset);
        std::vector<double> whole(400 * 300);
        image->Calculate(whole.data(), image->GetImageRect()); // makes the model's table
        for (const QRect& rect : rects) {
            std::vector<double> values(std::size_t(rect.width() * rect.height()));
            image->Calculate(values.data(), rect);
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    double own = 0.0;
                    image->Calculate(&own, QRect(x, y, 1, 1));
                    const double taken =
                        values[std::size_t((y - rect.top()) * rect.width() + (x - rect.left()))];
                    ASSERT_EQ(std::memcmp(&taken, &own, sizeof(double)), 0)
                        << "offset " << offset << " pixel " << x << "," << y;
                }
        }
    }
}

// A list of pixels computed in one go gets each pixel's own value bit for bit, whether the model's
// table is kept (a long list takes it) or not, a short list too; pixels outside the image and
// entries not listed are left alone, and the copy gets what the array gets.
TEST(CThermo, PixelListsGetEachPixelsOwnValue)
{
    CThermoPtr image = CThermo::Create(400, 300);
    for (int i = 0; i < 400 * 300; ++i)
        image->RawData()[i] = std::uint16_t(7000 + (i * 13) % 40000);
    std::vector<QPoint> line;
    for (int k = -5; k < 320; ++k)
        line.emplace_back(k, k * 3 / 4);
    std::vector<QPoint> few = {{0, 0}, {399, 299}, {17, 3}, {400, 10}};
    constexpr double Untouched = -4321.5;
    for (const double emissivity : {0.8137, 0.6421}) {
        CCorrectParameterSet parameters(*image);
        parameters.SetEmissivity(emissivity);
        parameters.SetAmbient(31.7);
        image->SetCorrectParameterSet(parameters);
        for (const double offset : {0.0, 0.37}) {
            image->SetRawValueOffset(offset);
            if (emissivity > 0.7) {
                std::vector<double> whole(400 * 300);
                image->Calculate(whole.data(), image->GetImageRect()); // makes the model's table
            }
            for (const std::vector<QPoint>* pixels : {&line, &few}) {
                std::vector<PixelValue> array(400 * 300, Untouched);
                std::vector<PixelValue> copy(400 * 300, Untouched);
                CalculatePixelsInto(*image, *pixels, array.data(), 400, copy.data());
                // Each pixel's own value, rounded to a pixel value.
                std::vector<PixelValue> expected(400 * 300, Untouched);
                for (const QPoint& p : *pixels)
                    if (image->GetImageRect().contains(p)) {
                        double own = 0.0;
                        image->Calculate(&own, QRect(p, p));
                        expected[std::size_t(p.y() * 400 + p.x())] = ToPixel(own);
                    }
                EXPECT_EQ(std::memcmp(array.data(), expected.data(), array.size() * sizeof(PixelValue)), 0)
                    << "emissivity " << emissivity << " offset " << offset << " list of " << pixels->size();
                EXPECT_EQ(copy, array);
            }
        }
    }
}

TEST(CThermo, BoundClipsToTheImage)
{
    CThermoPtr image = MakeRawImage();
    QRect rect(-2, 1, 10, 1);
    ASSERT_TRUE(image->Bound(rect));
    EXPECT_EQ(rect, QRect(0, 1, 4, 1));
    QRect outside(10, 10, 2, 2);
    EXPECT_FALSE(image->Bound(outside));
    EXPECT_EQ(image->GetImageRect(), QRect(0, 0, 4, 3));
}

TEST(CThermo, UpdateTPORecomputesArraysAndTheRestorePointPutsThemBack)
{
    CThermoPtr image = MakeRawImage();
    ASSERT_TRUE(image->AllocTemps(true, true));
    const double before = image->GetResultArray()[5];

    CCorrectParameterSet changed(*image);
    changed.SetEmissivity(0.6);
    changed.SetAmbient(10.0);
    ThermoRestorePoint restore;
    changed.UpdateTPO(*image, &restore);
    EXPECT_DOUBLE_EQ(image->GetEmissivity(), 0.6);
    EXPECT_GT(image->GetResultArray()[5], before);
    EXPECT_DOUBLE_EQ(image->GetWorkingArray()[5], image->GetResultArray()[5]);

    // A second change does not overwrite what the restore point recorded first.
    CCorrectParameterSet again = changed;
    again.SetEmissivity(0.5);
    again.UpdateTPO(*image, &restore);

    ASSERT_TRUE(restore.Restore(*image));
    EXPECT_DOUBLE_EQ(image->GetEmissivity(), 1.0);
    EXPECT_DOUBLE_EQ(image->GetResultArray()[5], before);
}

TEST(CThermo, RecreateKeepsTheImagesExtraParametersUnlessAskedToCopyThem)
{
    CThermoPtr image = MakeRawImage();
    CCorrectParameterSet source;
    source.SetEmissivity(0.8);
    source.SetCorrectionMode(CCorrectParameterSet::ModeAtmosphere);
    source.SetDistance(40.0);

    CCorrectParameterSet valuesOnly;
    valuesOnly.Recreate(*image, source, 0);
    EXPECT_DOUBLE_EQ(valuesOnly.GetEmissivity(), 0.8);
    EXPECT_EQ(valuesOnly.GetCorrectionMode(), CCorrectParameterSet::ModeNone);

    CCorrectParameterSet full;
    full.Recreate(*image, source, 1);
    EXPECT_TRUE(full.IsCompatible(source));
    EXPECT_LT(full.GetTransmission(), 1.0);
}

TEST(CThermo, ParameterSettersRejectInvalidValues)
{
    CCorrectParameterSet set;
    set.SetEmissivity(0.0);
    EXPECT_GT(set.GetEmissivity(), 0.0);
    set.SetEmissivity(std::nan(""));
    EXPECT_GT(set.GetEmissivity(), 0.0);
    set.SetEmissivity(3.0);
    EXPECT_DOUBLE_EQ(set.GetEmissivity(), 1.0);
    EXPECT_TRUE(set.SetParameter(CCorrectParameterSet::tag_rel_humidity, 140.0));
    EXPECT_DOUBLE_EQ(set.GetRelHumidity(), 100.0);
    EXPECT_FALSE(set.SetParameter("no_such_parameter", 1.0));
    EXPECT_EQ(set.HasExtraParameters(), int(set.GetExtraParameters().size()));
}

TEST(CThermo, PixelInfoGivesAPixelItsOwnEmissivity)
{
    CThermoPtr image = MakeRawImage();
    const double plain = image->T(3, 2);
    ASSERT_TRUE(image->AllocPixelsInfo());
    image->GetPixelsInfo()[2 * 4 + 3] = ThermoPixelInfo::Set(0.5, 20.0);
    EXPECT_GT(image->T(3, 2), plain);
    EXPECT_DOUBLE_EQ(image->T(0, 0), MakeRawImage()->T(0, 0));

    double e = 0;
    double ambient = 0;
    ASSERT_TRUE(ThermoPixelInfo::Get(ThermoPixelInfo::Set(0.37, -12.3), e, ambient));
    EXPECT_NEAR(e, 0.37, 1e-4);
    EXPECT_NEAR(ambient, -12.3, 0.05);
    EXPECT_FALSE(ThermoPixelInfo::Get(0u, e, ambient));
}

TEST(CThermo, PixelsCarryingTheImagesOwnValuesAreCorrectedWithTheExactValues)
{
    // The entry keeps the ambient in 0.1 K steps, so a Celsius value in tenths comes back 0.05 K
    // off (22.0 gives 22.05); an entry of the image's own values stands for those values.
    for (const double ambient : {22.0, 21.9, 22.1, 25.0, -5.0, 20.0}) {
        CThermoPtr image = MakeRawImage();
        CCorrectParameterSet set = image->GetCorrectParameterSet();
        set.SetEmissivity(0.9);
        set.SetAmbient(ambient);
        image->SetCorrectParameterSet(set);
        const double plain = image->T(2, 1);
        double computed = 0.0;
        image->Calculate(&computed, QRect(2, 1, 1, 1));
        ASSERT_TRUE(image->AllocPixelsInfo());
        std::fill_n(image->GetPixelsInfo(), 12, ThermoPixelInfo::Set(0.9, ambient));
        EXPECT_DOUBLE_EQ(image->T(2, 1), plain) << ambient;
        double withInfo = 0.0;
        image->Calculate(&withInfo, QRect(2, 1, 1, 1));
        EXPECT_DOUBLE_EQ(withInfo, computed) << ambient;

        double e = 0.0;
        double a = 0.0;
        EXPECT_FALSE(ThermoPixelInfo::GetFor(image->GetPixelsInfo()[5], 0.9, ambient, e, a)) << ambient;
        EXPECT_EQ(a, ambient);
        EXPECT_EQ(e, 0.9);
        // A pixel with values of its own keeps them (in the entry's steps).
        EXPECT_TRUE(ThermoPixelInfo::GetFor(ThermoPixelInfo::Set(0.5, 30.0), 0.9, ambient, e, a)) << ambient;
        EXPECT_NEAR(e, 0.5, 1e-4);
        EXPECT_NEAR(a, 30.0, 0.051);
    }
}

TEST(CThermo, SignalSelectionFillsTheArraysWithRawSignal)
{
    CThermoPtr image = MakeRawImage();
    image->AllocTemps(false, true);
    image->SelectTemperature(false);
    EXPECT_FALSE(image->IsTemperatureSelected());
    EXPECT_DOUBLE_EQ(image->GetResultArray()[1], 19000.0);
    double lo = 0;
    double hi = 0;
    ASSERT_TRUE(image->GetRange(CThermo::RangeValues, lo, hi, true));
    EXPECT_EQ(lo, double(ToPixel(image->T(0, 0)))); // the lowest value an array of them holds
    ASSERT_TRUE(image->GetRange(CThermo::RangeValues, lo, hi, false));
    EXPECT_DOUBLE_EQ(lo, 18000.0);
    EXPECT_DOUBLE_EQ(hi, 21200.0);
    EXPECT_FALSE(image->GetRange(CThermo::RangeSmoothed, lo, hi, true));
}

TEST(CThermo, CloneIsIndependentAndKeepsTime)
{
    CThermoPtr image = MakeRawImage();
    image->SetUTCDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));
    image->AllocTemps(true, true);
    CThermoPtr copy = image->Clone(false, false);
    EXPECT_FALSE(copy->HasResultArray());
    copy->RawData()[0] = 30000;
    EXPECT_EQ(image->RawData()[0], 18000);
    EXPECT_EQ(copy->UTCDateTime(), image->UTCDateTime());
    EXPECT_TRUE(copy->GetFlags() & CThermo::FlagTimeStamp);
}

// An image that overwrites counts it shares gets new storage, and the caller holds the shared
// counts it read from: the copy that shared them may go at any moment (on another thread, in the
// live worker's averager), and what the caller reads must stay there.
TEST(CThermo, OverwritingSharedDataHoldsTheDataGivenUpForTheCaller)
{
    CThermoPtr image = MakeRawImage();
    CThermoPtr copy = image->Clone(false, true);
    const std::uint16_t* before = std::as_const(*image).RawData();
    std::shared_ptr<const void> previous;
    const std::uint16_t* written = image->OverwriteRawData(previous);
    ASSERT_NE(written, nullptr);
    EXPECT_NE(written, before);
    ASSERT_NE(previous, nullptr);
    copy = nullptr; // the other holder lets go
    // `previous` still holds the counts `before` points into.
    using Counts = std::vector<std::uint16_t, DefaultInitAllocator<std::uint16_t>>;
    EXPECT_EQ(static_cast<const Counts*>(previous.get())->data(), before);
    EXPECT_EQ(before[1], 19000);
    // Unshared counts stay the image's own, and nothing is held.
    previous = nullptr;
    const std::uint16_t* own = std::as_const(*image).RawData();
    EXPECT_EQ(image->OverwriteRawData(previous), own);
    EXPECT_EQ(previous, nullptr);

    // The same for source temperatures.
    CThermoPtr temperatures = CThermo::Create(4, 3, CThermo::TypeTemperature);
    temperatures->SourceTemperatures()[0] = 25.0f;
    CThermoPtr temperatureCopy = temperatures->Clone(false, true);
    const float* sourceBefore = std::as_const(*temperatures).SourceTemperatures();
    EXPECT_NE(temperatures->OverwriteSourceTemperatures(previous), sourceBefore);
    ASSERT_NE(previous, nullptr);
    temperatureCopy = nullptr;
    EXPECT_EQ(sourceBefore[0], 25.0f);
}

// A copy holds no second copy of the measured data until one of the two writes to it; a write
// to either side never shows in the other.
TEST(CThermo, CopiesShareTheirDataUntilOneWrites)
{
    CThermoPtr image = MakeRawImage();
    CThermoPtr copy = image->Clone(false, true);
    const CThermo& constCopy = *copy;
    EXPECT_EQ(constCopy.RawData(), std::as_const(*image).RawData());
    image->RawData()[1] = 12345; // the original writes: the copy keeps its values
    EXPECT_NE(constCopy.RawData(), std::as_const(*image).RawData());
    EXPECT_EQ(constCopy.RawData()[1], 19000);
    EXPECT_EQ(image->RawData()[1], 12345);

    CThermoPtr temperatures = CThermo::Create(4, 3, CThermo::TypeTemperature);
    temperatures->SourceTemperatures()[0] = 25.0f;
    CThermoPtr assigned = CThermo::Create();
    assigned->Assign(*temperatures, false, false);
    assigned->SourceTemperatures()[0] = 40.0f;
    EXPECT_EQ(std::as_const(*temperatures).SourceTemperatures()[0], 25.0f);
    EXPECT_EQ(std::as_const(*assigned).SourceTemperatures()[0], 40.0f);
}

TEST(CThermo, CreateRefusesImpossibleSizes)
{
    EXPECT_THROW(CThermo::Create(0, 10), CException);
    EXPECT_THROW(CThermo::Create(CThermo::MaxSide + 1, 1), CException);
    EXPECT_THROW(CThermo::Create(CThermo::MaxSide, CThermo::MaxSide), CException);
}

// A thermogram of many pixels that is freed leaves its arrays' storage to the next one of its
// size on the thread: whatever the new one asks of its arrays, it never sees the old values.
TEST(CThermo, ArraysTakenOverFromAFreedImageHoldOnlyTheNewImagesValues)
{
    enum class Ask
    {
        Computed,                // AllocTemps: the values computed
        StorageNoValue,          // within a storage scope: every entry NoValue
        StorageThenRecalculated, // storage left unset, then Recalculate
    };
    const int width = 300;
    const int height = 250;
    const auto imageOf = [&](int base) {
        return test::RawImage(width, height,
                              [base](int x, int y) { return std::uint16_t(base + 7 * x + 3 * y); });
    };
    for (const Ask ask : {Ask::Computed, Ask::StorageNoValue, Ask::StorageThenRecalculated}) {
        SCOPED_TRACE(int(ask));
        const PixelValue* oldWorking = nullptr;
        {
            CThermoPtr old = imageOf(16000);
            ASSERT_TRUE(old->AllocTemps(true, true));
            oldWorking = old->GetWorkingArray();
        }
        CThermoPtr image = imageOf(19000);
        if (ask == Ask::Computed) {
            ASSERT_TRUE(image->AllocTemps(true, true));
        } else {
            const ThermoArrayStorageScope storage(true, ask == Ask::StorageNoValue
                                                            ? ThermoArrayStorageScope::Entries::NoValue
                                                            : ThermoArrayStorageScope::Entries::Unset);
            ASSERT_TRUE(image->AllocTemps(true, true));
        }
        if (ask == Ask::StorageThenRecalculated)
            image->Recalculate();
        // The storage was taken over (so this case tests what it means to).
        EXPECT_EQ(image->GetWorkingArray(), oldWorking);
        std::vector<PixelValue> expected(std::size_t(image->PixelCount()), PixelNoValue);
        if (ask != Ask::StorageNoValue)
            image->CalculateInto(expected.data(), image->GetWidth(), image->GetImageRect(), true);
        for (const PixelValue* array : {image->GetWorkingArray(), image->GetResultArray()})
            EXPECT_EQ(std::memcmp(array, expected.data(), expected.size() * sizeof(PixelValue)), 0);
    }
}

// A 5 x 4 temperature image measured with emissivity 0.9 and 15 °C ambient: its source
// temperatures are x * 1.5 - y * 0.25 + 21.3 °C (with negative zero, a denormal and the float
// no-value pattern among them: they must come back bit for bit), and its own parameters are
// the source's.
CThermoPtr MeasuredTemperatures()
{
    CThermoPtr image = CThermo::Create(5, 4, CThermo::TypeTemperature);
    CCorrectParameterSet parameters = image->GetCorrectParameterSet();
    parameters.SetEmissivity(0.9);
    parameters.SetAmbient(15.0);
    image->SetCorrectParameterSet(parameters);
    image->SetSourceParameters(parameters);
    float* source = image->SourceTemperatures();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            source[y * 5 + x] = float(x * 1.5 - y * 0.25 + 21.3);
    source[1] = -0.0f;
    source[2] = std::numeric_limits<float>::denorm_min() * 3;
    source[3] = PixelNoValue;
    return image;
}

std::vector<PixelValue> ArrayValues(const PixelValue* array, const CThermo& image)
{
    return array ? std::vector<PixelValue>(array, array + image.PixelCount()) : std::vector<PixelValue>{};
}

// What a full computation into fresh arrays gives with the image's current parameters.
std::vector<PixelValue> ComputedValues(const CThermo& image)
{
    std::vector<PixelValue> values(std::size_t(image.PixelCount()), 0.0f);
    image.CalculateInto(values.data(), image.GetWidth(), image.GetImageRect(), false);
    return values;
}

bool SameBits(const std::vector<PixelValue>& a, const std::vector<PixelValue>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(PixelValue)) == 0;
}

// Arrays that read the source temperatures hold exactly what computing them gives, and only where
// that is so; nothing written through an array reaches the source or another image sharing it.
TEST(CThermo, ArraysShareTheSourceOnlyWhereComputingThemGivesTheSourceItself)
{
    const struct
    {
        const char* name;
        std::function<void(CThermo&, CCorrectParameterSet&)> change;
        bool shares;
    } cases[] = {
        {"the source's own parameters", [](CThermo&, CCorrectParameterSet&) {}, true},
        {"another emissivity", [](CThermo&, CCorrectParameterSet& p) { p.SetEmissivity(0.8); }, false},
        {"another ambient", [](CThermo&, CCorrectParameterSet& p) { p.SetAmbient(30.0); }, false},
        {"a value that is not finite",
         [](CThermo& image, CCorrectParameterSet&) {
             image.SourceTemperatures()[17] = std::numeric_limits<float>::quiet_NaN();
         },
         false},
        {"an infinite value",
         [](CThermo& image, CCorrectParameterSet&) {
             image.SourceTemperatures()[0] = -std::numeric_limits<float>::infinity();
         },
         false},
        {"signal selected", [](CThermo& image, CCorrectParameterSet&) { image.SelectTemperature(false); },
         false},
        {"per-pixel info", [](CThermo& image, CCorrectParameterSet&) { image.AllocPixelsInfo(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CThermoPtr image = MeasuredTemperatures();
        CCorrectParameterSet parameters = image->GetCorrectParameterSet();
        c.change(*image, parameters);
        image->SetCorrectParameterSet(parameters);
        ASSERT_TRUE(image->AllocTemps(true, true));
        const CThermo& reader = *image;
        // What the arrays hold before: computed in full (with the pixel info where there is one).
        const std::vector<PixelValue> before = ArrayValues(reader.GetResultArray(), reader);
        const std::size_t heldBefore = image->MemoryBytes();

        EXPECT_EQ(image->ShareSourceAsArrays(parameters), c.shares);
        EXPECT_EQ(image->WorkingArraySharesSource(), c.shares);
        EXPECT_EQ(image->ResultArraySharesSource(), c.shares);
        EXPECT_TRUE(SameBits(ArrayValues(reader.GetWorkingArray(), reader), before));
        EXPECT_TRUE(SameBits(ArrayValues(reader.GetResultArray(), reader), before));
        EXPECT_EQ(reader.GetResultArray() == reader.SourceTemperatures(), c.shares);
        if (c.shares) {
            EXPECT_TRUE(SameBits(before, ComputedValues(reader)));
            EXPECT_EQ(image->MemoryBytes(), heldBefore / 3) << "no storage of the arrays' own";
        }
    }
}

TEST(CThermo, WritesThroughASharingArrayReachNeitherTheSourceNorTheOtherArray)
{
    CThermoPtr frame = MeasuredTemperatures();
    // The picture shares the frame's source (a copy of a loaded frame does), and its arrays
    // share that source too.
    CThermoPtr picture = frame->Clone(false, true);
    ASSERT_TRUE(picture->ShareSourceAsArrays(picture->GetCorrectParameterSet()));
    const std::vector<PixelValue> source = ArrayValues(std::as_const(*frame).SourceTemperatures(), *frame);

    PixelValue* working = picture->GetWorkingArray();
    ASSERT_NE(working, nullptr);
    EXPECT_FALSE(picture->WorkingArraySharesSource());
    EXPECT_TRUE(picture->ResultArraySharesSource());
    EXPECT_TRUE(SameBits(ArrayValues(working, *picture), source)) << "the copy holds the values";
    working[6] = 99.0f;
    PixelValue* result = picture->GetResultArray();
    result[7] = -5.0f;
    EXPECT_EQ(std::as_const(*picture).GetWorkingArray()[7], source[7]);
    EXPECT_EQ(std::as_const(*picture).GetResultArray()[6], source[6]);
    EXPECT_TRUE(SameBits(ArrayValues(std::as_const(*frame).SourceTemperatures(), *frame), source));
    EXPECT_TRUE(SameBits(ArrayValues(std::as_const(*picture).SourceTemperatures(), *picture), source));
    // D reads the result array.
    EXPECT_EQ(picture->D(1, 1), double(source[6]));
    EXPECT_EQ(picture->D(2, 1), -5.0);
}

// A sharing image keeps its promise through the operations that change or copy its arrays.
TEST(CThermo, SharingArraysFollowParameterChangesCopiesAndRanges)
{
    CThermoPtr image = MeasuredTemperatures();
    ASSERT_TRUE(image->ShareSourceAsArrays(image->GetCorrectParameterSet()));
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(image->CalculateMinMax(min, max, false));
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, double(std::as_const(*image).SourceTemperatures()[4]));

    // A copy with its arrays shares the source too; its writes stay its own.
    CThermoPtr copy = image->Clone(true, true);
    EXPECT_TRUE(copy->ResultArraySharesSource());
    copy->GetResultArray()[0] = 1234.0f;
    EXPECT_EQ(std::as_const(*image).GetResultArray()[0], std::as_const(*image).SourceTemperatures()[0]);

    // The source written afterwards (an averager writes a frame's in place): the arrays keep the
    // values they had.
    CThermoPtr written = MeasuredTemperatures();
    ASSERT_TRUE(written->ShareSourceAsArrays(written->GetCorrectParameterSet()));
    const float before = std::as_const(*written).SourceTemperatures()[5];
    written->SourceTemperatures()[5] = 77.0f;
    EXPECT_FALSE(written->WorkingArraySharesSource());
    EXPECT_FALSE(written->ResultArraySharesSource());
    EXPECT_EQ(std::as_const(*written).GetWorkingArray()[5], before);
    EXPECT_EQ(std::as_const(*written).GetResultArray()[5], before);

    // New parameters: the arrays are computed with them, in storage of their own.
    CCorrectParameterSet changed = image->GetCorrectParameterSet();
    changed.SetEmissivity(0.7);
    changed.UpdateTPO(*image, nullptr);
    EXPECT_FALSE(image->WorkingArraySharesSource());
    EXPECT_FALSE(image->ResultArraySharesSource());
    const std::vector<PixelValue> expected = ComputedValues(*image);
    EXPECT_TRUE(SameBits(ArrayValues(std::as_const(*image).GetResultArray(), *image), expected));
    EXPECT_TRUE(SameBits(ArrayValues(std::as_const(*image).GetWorkingArray(), *image), expected));
    EXPECT_NE(expected[10], std::as_const(*image).SourceTemperatures()[10]);

    EXPECT_FALSE(image->ShareSourceAsArrays(changed));

    // Freed arrays are gone, whether they shared or not.
    image->FreeTemps();
    EXPECT_FALSE(image->HasWorkingArray());
    EXPECT_FALSE(image->HasResultArray());
    image->SetCorrectParameterSet(image->GetSourceParameters());
    ASSERT_TRUE(image->ShareSourceAsArrays(image->GetSourceParameters()));
    image->FreeTemps();
    EXPECT_FALSE(image->HasResultArray());
    EXPECT_EQ(std::as_const(*image).GetResultArray(), nullptr);
}

TEST(CompositeThermo, APlainImageIsOnePartAndPartsAreListed)
{
    CThermoPtr plain = MakeRawImage();
    CompositeThermo single(*plain);
    EXPECT_EQ(single.GetImageCount(), 1);
    EXPECT_EQ(single.GetImage(0), plain.Get());
    EXPECT_EQ(single.Images()[0].GetThermoImageRect(), plain->GetImageRect());

    CThermoPtr whole = CThermo::Create(8, 3);
    whole->SetParts({ThermoLayout(MakeRawImage(), QRect(0, 0, 4, 3), 0),
                     ThermoLayout(MakeRawImage(), QRect(4, 0, 4, 3), 1)});
    CompositeThermo composed(*whole);
    EXPECT_TRUE(whole->GetFlags2() & CThermo::Flag2Compound);
    EXPECT_EQ(composed.GetImageCount(), 2);
    EXPECT_EQ(composed.Images()[1].ImageSourceIndex(), 1);
    EXPECT_EQ(composed.Main(), composed.GetImage(0));
    EXPECT_EQ(composed.GetImage(2), nullptr);
}

// A whole frame's float array comes from the table of all counts, eight entries a step with the
// rest of a row one by one; a narrow rectangle at an odd offset takes the kept table likewise.
// Every entry is, bit for bit, the pixel's own computation stored as a pixel value.
TEST(CThermo, TableLookUpsOfFloatArraysGiveEachPixelsOwnValue)
{
    constexpr int Width = 643;
    constexpr int Height = 103;
    CThermoPtr image = CThermo::Create(Width, Height);
    for (int i = 0; i < Width * Height; ++i)
        image->RawData()[i] = std::uint16_t(6000 + (i * 29) % 45000);
    ASSERT_TRUE(image->AllocTemps(false, true));
    const PixelValue* whole = image->GetResultArray();
    std::vector<PixelValue> narrow(std::size_t(Width) * Height, 0.0f);
    const QRect rect(5, 2, 13, 90);
    image->CalculateInto(narrow.data(), Width, rect, true);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            double own = 0.0;
            image->Calculate(&own, QRect(x, y, 1, 1));
            const PixelValue expected = ToPixel(own);
            const std::size_t i = std::size_t(y) * Width + std::size_t(x);
            ASSERT_EQ(std::memcmp(&whole[i], &expected, sizeof expected), 0) << x << "," << y;
            if (rect.contains(x, y))
                ASSERT_EQ(std::memcmp(&narrow[i], &expected, sizeof expected), 0) << x << "," << y;
        }
}

} // namespace
} // namespace tessaro
