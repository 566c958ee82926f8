// Pixel masks: value ranges, edges, pairs, their stored forms and change notifications.
#include "filters/PixelMask.h"

#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/Exceptions.h"
#include "tests/common/TestImages.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessaro {
namespace {

using test::TemperatureImage;

// With 16 columns the values run from 20 to 35, so a bound of 30 falls exactly on column 10 and
// the tests can tell an included bound from an excluded one.
CThermoPtr Ramp()
{
    // Column x holds 20 + x degrees.
    return TemperatureImage(16, 4, [](int x, int) { return 20.0 + x; });
}

// Samples row 1 alone, so the image must be at least two rows high and its columns uniform for the
// answer to stand for the whole image.
std::vector<int> AcceptedColumns(const PixelMask& mask, const CThermo& image)
{
    // The per-image data is prepared once and must stay alive through the loop, because IsPixelIn
    // gets it as a raw pointer.
    const auto data = mask.CreatePixelInData(image);
    std::vector<int> columns;
    for (int x = 0; x < image.GetWidth(); ++x)
        if (mask.IsPixelIn(data.get(), QPoint(x, 1)))
            columns.push_back(x);
    return columns;
}

// Passes a mask through its stored form. The outer key has to be read before LoadPixelMask, which
// takes over from the position just after it. The check on the key is an EXPECT because gtest's
// ASSERT macros can't be used in a function that returns a value.
PixelMaskPtr RoundTrip(const PixelMask& mask)
{
    CStreamMemory stream;
    stream.BeginBlock(CString("mask"));
    mask.Save(stream);
    stream.EndBlock();
    stream.Rewind();
    CString key;
    EXPECT_TRUE(stream.ReadKey(key));
    return LoadPixelMask(stream);
}

// Records how many change events arrive and the flag of the latest one; the flag starts false, so
// a later true must have come from an event.
class CountingSink : public PixelMaskEventSink
{
public:
    void OnPixelMaskChanged(PixelMask&, bool notify) override
    {
        ++calls;
        lastNotify = notify;
    }
    int calls = 0;
    bool lastNotify = false;
};

TEST(PixelMaskTest, RangesAcceptTheirBoundsIncluded)
{
    const CThermoPtr image = Ramp();
    struct Case
    {
        int limits;
        double low, high;
        std::vector<int> columns;
    };
    // The bound that a case leaves out is passed as 0.0 and must be ignored: with 30.0 as low, a
    // high of 0.0 taken seriously would leave no columns. In the third case 24 to 26 selects
    // columns 4 to 6, both ends included.
    const Case cases[] = {
        {PixelMaskRangeOI::LimitLow, 30.0, 0.0, {10, 11, 12, 13, 14, 15}},
        {PixelMaskRangeOI::LimitHigh, 0.0, 22.0, {0, 1, 2}},
        {PixelMaskRangeOI::LimitLow | PixelMaskRangeOI::LimitHigh, 24.0, 26.0, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        PixelMaskRangeOI range;
        range.SetRange(image.Get(), c.limits, c.low, c.high, false);
        EXPECT_FALSE(range.IsUnrestricted());
        EXPECT_EQ(AcceptedColumns(range, *image), c.columns) << c.limits;
    }
    PixelMaskRangeOI range;
    range.SetRange(image.Get(), PixelMaskRangeOI::LimitLow, 30.0, 0.0, false);
    // Comparing the find position with 0 checks the start of the text and leaves whatever follows
    // ">30" free.
    EXPECT_TRUE(range.GetDescription(image.Get()).Find(">30") == 0);
    double low = 0.0;
    double high = 0.0;
    EXPECT_TRUE(GetRangeBounds(&range, *image, low, high));
    EXPECT_EQ(low, 30.0);
    // The missing upper limit comes back as the largest double, not as the 0.0 given to SetRange,
    // so callers can compare against both bounds without looking at the limit flags.
    EXPECT_EQ(high, std::numeric_limits<double>::max());
    // Outside the image nothing is in.
    const auto data = range.CreatePixelInData(*image);
    EXPECT_FALSE(range.IsPixelIn(data.get(), QPoint(99, 0)));
}

TEST(PixelMaskTest, AnEmptyRangeAcceptsEverythingAndSaysNothing)
{
    const CThermoPtr image = Ramp();
    PixelMaskRangeOI range;
    EXPECT_TRUE(range.IsUnrestricted());
    EXPECT_EQ(AcceptedColumns(range, *image).size(), 16u);
    EXPECT_TRUE(range.GetDescription(image.Get()).IsEmpty());
}

TEST(PixelMaskTest, ARangeAppliesOnlyToImagesOfItsTemperatureSupport)
{
    const CThermoPtr temperatures = Ramp();
    const CThermoPtr plain = CThermo::Create(4, 4, CThermo::TypeNonRadiometric);
    // The rest of the test rests on the two images differing in temperature support, so it stops
    // here if they don't.
    ASSERT_FALSE(plain->IsTemperatureSupported());
    PixelMaskRangeOI onRaw;
    onRaw.SetRange(plain.Get(), 3, 10.0, 20.0, false);
    double low = 0.0;
    double high = 0.0;
    EXPECT_EQ(onRaw.GetRange(temperatures.Get(), low, high), 0);
    // The variable held 0.0 before the call, so -1.0 shows that a refused range still writes its
    // outputs.
    EXPECT_EQ(high, -1.0);
    PixelMaskRangeOI onTemperatures;
    onTemperatures.SetRange(temperatures.Get(), 3, 10.0, 20.0, false);
    EXPECT_EQ(onTemperatures.GetRange(temperatures.Get(), low, high), 3);
    EXPECT_EQ(onTemperatures.GetRange(plain.Get(), low, high), 0);
    EXPECT_EQ(onRaw.GetRange(plain.Get(), low, high), 3);
}

TEST(PixelMaskTest, StoredRangesKeepTheirBoundsAndRefuseNonsense)
{
    const CThermoPtr image = Ramp();
    PixelMaskRangeOI range;
    // Both bounds are exact binary fractions, so a difference after loading would not come from
    // decimal rounding.
    range.SetRange(image.Get(), 3, 24.5, 31.25, false);
    const PixelMaskPtr loaded = RoundTrip(range);
    auto* copy = dynamic_cast<PixelMaskRangeOI*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    double low = 0.0;
    double high = 0.0;
    EXPECT_EQ(copy->GetRange(image.Get(), low, high), 3);
    EXPECT_DOUBLE_EQ(low, 24.5);
    EXPECT_DOUBLE_EQ(high, 31.25);

    // Low above high loads as no range.
    CStreamMemory stream;
    stream.BeginBlock(CString(PixelMaskRangeOI::FactoryName));
    stream.WriteInt(CString("limits"), 3);
    stream.WriteDbl(CString("min"), 50.0);
    stream.WriteDbl(CString("max"), 10.0);
    stream.EndBlock();
    stream.Rewind();
    const auto bad = IPersistentFactory::ReadObject<PixelMask>(stream);
    // Contradictory bounds still give a mask object; it is the restriction that is dropped, not
    // the load.
    ASSERT_TRUE(bad);
    EXPECT_TRUE(bad->IsUnrestricted());
}

TEST(PixelMaskTest, EdgesFollowTheStrengthAndClampAtTheBorder)
{
    // A step from 0 to 100 between columns 7 and 8.
    const CThermoPtr image = TemperatureImage(16, 4, [](int x, int) { return x < 8 ? 0.0 : 100.0; });
    PixelMaskEdges edges;
    // A fresh edge mask accepts nothing, whereas a fresh range accepts everything.
    EXPECT_EQ(AcceptedColumns(edges, *image), std::vector<int>{});
    edges.SetStrength(10, false);
    EXPECT_EQ(edges.GetThreshold(), 100.0);
    // Columns 7 and 8 are the ones with 0 on one side and 100 on the other. The extra parentheses
    // keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(AcceptedColumns(edges, *image), (std::vector<int>{7, 8}));
    EXPECT_EQ(edges.GetDescription(image.Get()), CString("E"));
    // A flat corner: the clamped neighbours are the corner pixel itself, no gradient.
    const auto data = edges.CreatePixelInData(*image);
    EXPECT_FALSE(edges.IsPixelIn(data.get(), QPoint(0, 0)));
    // Row 0 has no row above it, yet the step across columns must still be found there.
    EXPECT_TRUE(edges.IsPixelIn(data.get(), QPoint(8, 0)));
}

TEST(PixelMaskTest, StoredEdgeStrengthsAreClamped)
{
    for (const auto& [stored, strength] :
         {std::pair{0, 0}, std::pair{-5, 0}, std::pair{10, 10},
          std::pair{std::numeric_limits<int>::max(), PixelMaskEdges::MaxStrength}}) {
        CStreamMemory stream;
        stream.BeginBlock(CString(PixelMaskEdges::FactoryName));
        stream.WriteInt(CString("strength"), stored);
        stream.EndBlock();
        stream.Rewind();
        const auto loaded = IPersistentFactory::ReadObject<PixelMask>(stream);
        auto* edges = dynamic_cast<PixelMaskEdges*>(loaded.get());
        ASSERT_NE(edges, nullptr);
        EXPECT_EQ(edges->GetStrength(), strength) << stored;
        // Strength and threshold are inversely related: 10 gives 100. Strength 0 is a separate
        // case that yields 0 and avoids a division by zero.
        EXPECT_EQ(edges->GetThreshold(), strength > 0 ? 1000.0 / strength : 0.0);
    }
}

TEST(PixelMaskTest, PairsCombineNegateAndDescribe)
{
    const CThermoPtr image = Ramp();
    auto low = std::make_shared<PixelMaskRangeOI>();
    low->SetRange(image.Get(), PixelMaskRangeOI::LimitLow, 30.0, 0.0, false);
    auto always = std::make_shared<CPixelMaskAuto>();
    PixelMaskPair none(std::make_shared<CPixelMaskAuto>(), always);
    // The first flag negates the left side and the second the right. Here "not everything" is
    // combined with "everything" under the default op, which leaves no pixels.
    none.SetNot(true, false);
    EXPECT_TRUE(AcceptedColumns(none, *image).empty());
    EXPECT_TRUE(none.GetDescription(image.Get()).IsEmpty());

    PixelMaskPair pair(low, std::make_shared<PixelMaskEdges>());
    pair.SetNot(true, false);
    EXPECT_TRUE(pair.GetDescription(image.Get()).Find("!>") == 0);
    pair.SetOp(0);
    // Op 0 joins the sides as "or": the negated left side gives columns 0 to 9, and the edge mask,
    // still without strength, adds none. Under "and" the result would be empty.
    EXPECT_EQ(AcceptedColumns(pair, *image).size(), 10u);

    CountingSink sink;
    pair.Events().AddSink(sink);
    // The change is made on the left mask while the sink listens to the pair, so the pair has to
    // pass its member's event on, once and with the flag intact.
    low->SetRange(image.Get(), PixelMaskRangeOI::LimitHigh, 0.0, 25.0, true);
    EXPECT_EQ(sink.calls, 1);
    EXPECT_TRUE(sink.lastNotify);
    pair.Events().RemoveSink(sink);
}

TEST(PixelMaskTest, StoredPairsNeedBothSidesAndClampTheirOp)
{
    const CThermoPtr image = Ramp();
    auto low = std::make_shared<PixelMaskRangeOI>();
    low->SetRange(image.Get(), PixelMaskRangeOI::LimitLow, 30.0, 0.0, false);
    PixelMaskPair pair(low, std::make_shared<CPixelMaskAuto>());
    pair.SetNot(false, true);
    const PixelMaskPtr loaded = RoundTrip(pair);
    auto* copy = dynamic_cast<PixelMaskPair*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOp(), 1);
    // Had the right side's negation been lost in storage, columns 10 to 15 would be accepted here.
    EXPECT_TRUE(AcceptedColumns(*copy, *image).empty());

    auto storedPair = [](int op, bool withRight) {
        CStreamMemory stream;
        stream.BeginBlock(CString(PixelMaskPair::FactoryName));
        stream.BeginBlock(CString("left"));
        stream.BeginBlock(CString("pixel_mask_auto"));
        stream.EndBlock();
        stream.EndBlock();
        if (withRight) {
            stream.BeginBlock(CString("right"));
            // An unknown mask type stands ahead of the usable one; the loader has to pass over it
            // and still find the right side.
            stream.BeginBlock(CString("no_such_mask"));
            stream.EndBlock();
            stream.BeginBlock(CString("pixel_mask_auto"));
            stream.EndBlock();
            stream.EndBlock();
        }
        stream.WriteInt(CString("op"), op);
        stream.EndBlock();
        stream.Rewind();
        return IPersistentFactory::ReadObject<PixelMask>(stream);
    };
    const auto seven = storedPair(7, true);
    ASSERT_NE(dynamic_cast<PixelMaskPair*>(seven.get()), nullptr);
    // The out-of-range 7 is brought back to 1.
    EXPECT_EQ(dynamic_cast<PixelMaskPair*>(seven.get())->GetOp(), 1);
    // Op 0 is valid, so the absent right side alone must cause the exception; a pair is not built
    // from one side.
    EXPECT_THROW(storedPair(0, false), CFormatException);
}

} // namespace
} // namespace tessaro
