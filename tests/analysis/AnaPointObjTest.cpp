// The spot: its letters and order by index range, moves, its value, its record (outside input),
// its context commands and the emissivity fit of "Temperature".
#include "analysis/AnaPointObj.h"
#include "MeasureTestSupport.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectRecord.h"
#include "app/AppMessageTypes.h"
#include "common/TestImages.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/NoValue.h"
#include "platform/ostrel/CDialogEnter.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::MeasureTestOwner;

// Pairs a spot index with the label text expected for it. The text stays a plain C string and
// becomes a CString only at the comparison.
struct LetterCase
{
    int index;
    const char* letter;
};

TEST(AnaPointObjTest, TheLetterFollowsTheIndexRange)
{
    // Indexes 0 to 25 give a single letter. From 26 on the label is a letter and a digit, ten to a
    // letter: 35 - 26 = 9 gives "A9" and 36 - 26 = 10 gives "B0". Hot and cold spots apply the
    // same scheme to their offset from the range base and add "!", with small letters for cold
    // ones, so cold offset 27 gives "a1!".
    const LetterCase cases[] = {
        {0, "A"},
        {25, "Z"},
        {26, "A0"},
        {35, "A9"},
        {36, "B0"},
        {AnaHotSpotIndexBase, "A!"},
        {AnaHotSpotIndexBase + 1, "B!"},
        {AnaColdSpotIndexBase, "a!"},
        {AnaColdSpotIndexBase + 27, "a1!"},
    };
    for (const LetterCase& c : cases) {
        // The owner may be null here, since the label follows from the index alone.
        AnaPointObj spot(nullptr, c.index, QPoint(1, 1));
        EXPECT_EQ(spot.GetLabelText(false), CString(c.letter)) << c.index;
    }
}

TEST(AnaPointObjTest, OrdinarySpotsSortBeforeHotBeforeColdSpots)
{
    AnaPointObj ordinary(nullptr, 5, QPoint());
    AnaPointObj hot(nullptr, AnaHotSpotIndexBase + 2, QPoint());
    AnaPointObj cold(nullptr, AnaColdSpotIndexBase, QPoint());
    // The second part of the key is the base of the range and not the index itself: index 5 gives
    // 0, and hot offset 2 still gives the plain hot base. Spots of one range therefore tie on this
    // key.
    EXPECT_EQ(ordinary.GetOrderKey(), (AnaOrderKey{1, 0}));
    EXPECT_EQ(hot.GetOrderKey(), (AnaOrderKey{1, AnaHotSpotIndexBase}));
    EXPECT_EQ(cold.GetOrderKey(), (AnaOrderKey{1, AnaColdSpotIndexBase}));
    EXPECT_TRUE(ordinary.TestAttribute(AnaObject::AttrMovable));
    EXPECT_FALSE(hot.TestAttribute(AnaObject::AttrMovable));
    EXPECT_TRUE(ordinary.TestAttribute(AnaObject::AttrDragRecompute));
}

TEST(AnaPointObjTest, LabelTextsCompareWithCaseAndWithoutStars)
{
    AnaPointObj ordinary(nullptr, 0, QPoint());
    AnaPointObj hot(nullptr, AnaHotSpotIndexBase, QPoint());
    // The star is skipped before comparing, but the rest must match exactly. The hot spot's label
    // is "A!", so "*A" does not name it, and a small "a" does not name the ordinary spot.
    EXPECT_TRUE(ordinary.IsLabelText("*A"));
    EXPECT_FALSE(hot.IsLabelText("*A"));
    EXPECT_FALSE(ordinary.IsLabelText("a"));
    EXPECT_TRUE(hot.IsLabelText("A!"));
}

TEST(AnaPointObjTest, OnlyOrdinarySpotsMoveAndTheyStayOnePixel)
{
    MeasureTestOwner owner(test::TemperatureImage(32, 24, test::Constant(20.0)), 2);
    AnaPointObj spot(&owner, 0, QPoint(4, 5));
    // The drag covers (6, 4), and with the owner built with 2 the spot moves half of that, (3, 2),
    // from (4, 5) to (7, 7).
    ASSERT_TRUE(spot.MoveBy(spot.GetRect(), QPoint(10, 10), QPoint(16, 14)));
    EXPECT_EQ(spot.GetRect(), QRect(7, 7, 1, 1));
    // Off the image: refused, nothing changes.
    EXPECT_FALSE(spot.MoveBy(spot.GetRect(), QPoint(0, 0), QPoint(200, 0)));
    // The refused move must not leave a partly shifted rectangle behind.
    EXPECT_EQ(spot.GetRect(), QRect(7, 7, 1, 1));
    AnaPointObj hot(&owner, AnaHotSpotIndexBase, QPoint(4, 5));
    EXPECT_FALSE(hot.MoveBy(hot.GetRect(), QPoint(10, 10), QPoint(16, 14)));
    EXPECT_EQ(hot.GetRect(), QRect(4, 5, 1, 1));
    // A hit test at the position of handle 1 answers 0 and not 1, so the spot cannot be grabbed
    // there and stretched beyond its one pixel.
    EXPECT_EQ(spot.HitTestHandle(spot.GetHandlePosition(1), true), 0);
}

TEST(AnaPointObjTest, TheValueIsThePixelsTemperatureOrNoValueOutside)
{
    // The value 10 * x + y tells the axes apart: pixel (3, 2) holds 32, while swapped coordinates
    // would read 23.
    CThermoPtr image = test::TemperatureImage(16, 8, [](int x, int y) { return 10.0 * x + y; });
    MeasureTestOwner owner(image);
    AnaPointObj spot(&owner, 0, QPoint(3, 2));
    // Before the first Calculate the spot reports NoValue and not 0, which would pass for a real
    // temperature.
    EXPECT_TRUE(IsNoValue(spot.GetSpotValue()));
    spot.Calculate(*image);
    EXPECT_DOUBLE_EQ(spot.GetSpotValue(), 32.0);
    double minimum = 0.0, maximum = 0.0, average = 0.0;
    // A single pixel is its own minimum and average, so the outputs must be overwritten with 32.
    spot.GetMinMaxAvg(minimum, maximum, average);
    EXPECT_DOUBLE_EQ(minimum, 32.0);
    EXPECT_DOUBLE_EQ(average, 32.0);
    AnaObjectValue value;
    ASSERT_TRUE(spot.GetValue("value", value));
    EXPECT_DOUBLE_EQ(value.value.toDouble(), 32.0);
    EXPECT_EQ(value.flags, 0x3Fu);
    std::vector<CString> ids;
    spot.GetValueIds(ids);
    // An assertion that stops the test is needed here, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), CString("value"));

    // The image is 16 pixels wide, so its columns run from 0 to 15 and x = 16 is the first one
    // outside. Calculating again must replace the earlier 32 with NoValue and not keep it.
    spot.SetPosition(16, 2);
    spot.Calculate(*image);
    EXPECT_TRUE(IsNoValue(spot.GetSpotValue()));
}

TEST(AnaPointObjTest, CopyPixelsCopiesOnlyTheSpotsPixel)
{
    AnaPointObj spot(nullptr, 0, QPoint(2, 1));
    // Both buffers hold 4 x 3 pixels row by row, so pixel (2, 1) lies at 1 * 4 + 2 = 6. The count
    // below proves that one pixel was written, and the index proves which one.
    std::vector<PixelValue> source(12, 5.0f), target(12, 0.0f);
    spot.CopyPixels(source.data(), target.data(), 4, 3);
    EXPECT_EQ(std::count(target.begin(), target.end(), 5.0f), 1);
    EXPECT_EQ(target[1 * 4 + 2], 5.0f);
    // With x = 4 in a row of 4 pixels the offset would be 1 * 4 + 4 = 8. That is still inside the
    // buffer but belongs to the next row, so x has to be checked against the width and not just
    // the offset against the size.
    AnaPointObj outside(nullptr, 0, QPoint(4, 1));
    std::vector<PixelValue> untouched(12, 0.0f);
    outside.CopyPixels(source.data(), untouched.data(), 4, 3);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 0.0f), 12);
}

TEST(AnaPointObjTest, SpotsConnectOnlyToSpots)
{
    AnaPointObj a(nullptr, 0, QPoint());
    AnaPointObj b(nullptr, 1, QPoint());
    test::TestBoxObject box(nullptr, 0, QRect(0, 0, 2, 2));
    EXPECT_TRUE(a.Connect(&b, true));
    EXPECT_FALSE(a.Connect(&box, true));
    // The refused box must not have entered the list.
    EXPECT_EQ(a.GetConnections(), std::vector<AnaObject*>{&b});
}

TEST(AnaPointObjTest, AHotSpotRoundTripsByItsIndexAlone)
{
    MeasureTestOwner owner;
    // The position lies above the image on purpose of the check below: y = -2 has to come back
    // unchanged, so loading a spot does not clamp its position.
    AnaPointObj hot(&owner, AnaHotSpotIndexBase + 3, QPoint(7, -2));
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(hot, stream));
    // Writing leaves the stream at its end, so it has to be rewound before the record can be read.
    stream.Rewind();
    std::unique_ptr<AnaObject> read;
    ASSERT_TRUE(LoadAnaObject(read, &owner, stream));
    auto* spot = dynamic_cast<AnaPointObj*>(read.get());
    // The record names the general object class, and the cast shows that a spot was created; the
    // checks below dereference the pointer.
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->GetIndex(), AnaHotSpotIndexBase + 3);
    EXPECT_EQ(spot->GetRect(), QRect(7, -2, 1, 1));
    EXPECT_EQ(spot->GetLabelText(false), CString("D!"));
}

// A record of a spot whose "position" is written by `body`.
std::unique_ptr<CStreamMemory> SpotRecord(const std::function<void(IOStream&)>& body)
{
    auto stream = std::make_unique<CStreamMemory>();
    stream->BeginBlock("point");
    stream->WriteInt("index", 0);
    // The key is written without a value, and `body` must supply that value next. This lets a test
    // store a wrong type or length under an otherwise valid key.
    stream->WriteKey("position");
    body(*stream);
    stream->EndBlock();
    stream->Rewind();
    return stream;
}

TEST(AnaPointObjTest, MalformedPositionsFailTheRecord)
{
    // A valid position carries type tag 5 and eight bytes, two 32-bit coordinates with the low
    // byte first. In the last case type and length are right but x is 0x7F000000 = 2130706432. The
    // lengths are passed explicitly because the data contain zero bytes.
    const std::function<void(IOStream&)> bodies[] = {
        [](IOStream& out) { out.WriteTyped(4, "\1\0\0\0\2\0\0\0", 8); },   // another type tag
        [](IOStream& out) { out.WriteTyped(5, "\1\0\0\0\2\0\0", 7); },     // too short
        [](IOStream& out) { out.WriteInt(3); },                            // not typed
        [](IOStream& out) { out.WriteTyped(5, "\0\0\0\x7F\2\0\0\0", 8); }, // far outside any image
    };
    for (const auto& body : bodies) {
        auto stream = SpotRecord(body);
        std::unique_ptr<AnaObject> read;
        EXPECT_THROW(LoadAnaObject(read, nullptr, *stream), CFormatException);
        // The failure must come before an object is handed over, so the caller's pointer stays
        // null.
        EXPECT_EQ(read, nullptr);
    }
}

TEST(AnaPointObjTest, ConvertToPointsIsOfferedOnAutomaticSpotsAndAsksTheSearch)
{
    MeasureTestOwner owner;
    AnaPointObj ordinary(&owner, 0, QPoint());
    AnaPointObj cold(&owner, AnaColdSpotIndexBase, QPoint());
    CString key, text;
    // Starting at -1 makes sure that the 0 expected below was written by the call.
    int state = -1;
    EXPECT_FALSE(ordinary.GetContextCommand(AnaPointObj::CommandConvertToPoints, key, text, state));
    ASSERT_TRUE(cold.GetContextCommand(AnaPointObj::CommandConvertToPoints, key, text, state));
    EXPECT_EQ(text, CString("Convert To Points"));
    EXPECT_EQ(state, 0);
    cold.RunCommand(AnaPointObj::CommandConvertToPoints);
    ordinary.RunCommand(AnaPointObj::CommandConvertToPoints);
    // Both spots were asked to run the command, but one message was posted: the ordinary spot
    // ignores a command it does not offer.
    EXPECT_EQ(owner.posted, (std::vector<std::pair<int, int>>{{AppMsg::ConvertAutoSpots, 0}}));
    EXPECT_FALSE(ordinary.GetContextCommand(1017, key, text, state));
}

TEST(AnaPointObjTest, TemperatureIsDisabledOnImagesThatCannotBeSolved)
{
    MeasureTestOwner plain(test::TemperatureImage(8, 8, test::Constant(20.0)));
    // Clearing this one bit, with the others kept, makes the image unsuitable for the fit. The
    // command is still offered but with state 2, so it appears disabled and does not vanish.
    plain.thermo->SetFlags(plain.thermo->GetFlags() & ~0x20u);
    AnaPointObj spot(&plain, 0, QPoint(1, 1));
    CString key, text;
    int state = -1;
    ASSERT_TRUE(spot.GetContextCommand(AnaPointObj::CommandTemperature, key, text, state));
    EXPECT_EQ(key, CString("ID008"));
    EXPECT_EQ(state, 2);
    MeasureTestOwner raw(test::RawImageOfTemperatures(8, 8, test::Constant(30.0)));
    raw.thermo->UpdateContentFlags();
    AnaPointObj rawSpot(&raw, 0, QPoint(1, 1));
    ASSERT_TRUE(rawSpot.GetContextCommand(AnaPointObj::CommandTemperature, key, text, state));
    EXPECT_EQ(state, 0);
    // A bit in the second flag word is enough to rule out the fit on an image that allowed it a
    // moment ago.
    raw.thermo->SetFlags2(raw.thermo->GetFlags2() | 0x100);
    EXPECT_FALSE(CanSolveEmissivity(raw.thermo.Get()));
}

// A pixel at 30 °C seen at emissivity 1 in front of 20 °C: the emissivity that makes it 40 °C.
TEST(AnaPointObjTest, TheEmissivityFitMakesThePixelShowTheTarget)
{
    MeasureTestOwner owner(test::RawImageOfTemperatures(8, 8, test::Constant(30.0)));
    CThermo& image = *owner.thermo;
    image.UpdateContentFlags();
    // This is a copy, so changing emissivity and ambient below does not touch the image; the fit
    // receives the changed set as an argument.
    CCorrectParameterSet parameters = image.GetCorrectParameterSet();
    parameters.SetEmissivity(1.0);
    parameters.SetAmbient(20.0);
    AnaPointObj spot(&owner, 0, QPoint(3, 3));
    double emissivity = 0.0;
    // As a linear estimate the emissivity is (30 - 20) / (40 - 20) = 0.5. Radiation is not linear
    // in temperature, so the checks below ask for a range and then convert the pixel back.
    ASSERT_TRUE(FitSpotEmissivity(spot, 40.0, emissivity, parameters));
    EXPECT_GT(emissivity, 0.01);
    EXPECT_LT(emissivity, 1.0);
    EXPECT_NEAR(image.TemperatureAt(3, 3, emissivity, 20.0), 40.0, 0.05);
    // The image's own parameters are back.
    EXPECT_EQ(image.GetCorrectParameterSet(), owner.thermo->GetCorrectParameterSet());

    // Below the pixel's own temperature the emissivity would have to exceed 1; at the ambient
    // temperature no emissivity fits (0 / 0 is refused, not passed on).
    EXPECT_FALSE(FitSpotEmissivity(spot, 25.0, emissivity, parameters));
    // By the same estimate 25 °C would need (30 - 20) / (25 - 20) = 2, which is above 1, and here
    // the divisor is 20 - 20 = 0.
    EXPECT_FALSE(FitSpotEmissivity(spot, 20.0, emissivity, parameters));
}

TEST(AnaPointObjTest, TheTemperatureCommandGivesTheSpotItsEmissivity)
{
    MeasureTestOwner owner(test::RawImageOfTemperatures(8, 8, test::Constant(30.0)));
    owner.thermo->UpdateContentFlags();
    AnaPointObj spot(&owner, 0, QPoint(3, 3));
    // The spot gets its measured value first, as it would have before a user opens its menu.
    spot.Calculate(*owner.thermo);
    CString caption;
    // The player has to be in place before the command runs, because it plays the user's part
    // while the modal dialog is open. It fills `caption` by reference, so the string must live
    // until the command returns.
    ModalRunner::SetPlayer(PlayDialog<CDialogEnter>([&caption](CDialogEnter& dialog) {
        caption = CString(dialog.windowTitle());
        EXPECT_EQ(dialog.GetCheck(), CDialogEnter::CheckFloat);
        dialog.findChild<QLineEdit*>()->setText("40");
        return int(QDialog::Accepted);
    }));
    spot.RunCommand(AnaPointObj::CommandTemperature);
    // The player holds a reference to the local `caption`, so it is removed before that goes out
    // of scope and before another test opens a dialog.
    ModalRunner::SetPlayer({});
    EXPECT_EQ(caption, CString("Temperature - Spot A"));
    ASSERT_EQ(owner.applied.size(), 1u);
    EXPECT_EQ(owner.applied[0].first, &spot);
    // Raising the reading from about 30 to 40 °C takes a lower emissivity, since the same
    // radiation is then put down to a hotter surface.
    EXPECT_LT(owner.applied[0].second.GetEmissivity(), 1.0);
    EXPECT_EQ(owner.modified, 1);
}

TEST(AnaPointObjTest, TheClassIsRegisteredUnderPoint)
{
    const AnaObjectClassInfo* info = FindAnaObjectClass("point");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetKind(), 1);
    std::unique_ptr<AnaObject> made = info->Create(nullptr, 4);
    // This cast is checked and stops the test on failure, which makes the unchecked static_cast
    // below valid.
    ASSERT_NE(dynamic_cast<AnaPointObj*>(made.get()), nullptr);
    EXPECT_TRUE(IsNoValue(static_cast<AnaPointObj&>(*made).GetSpotValue()));
}

} // namespace
} // namespace tessaro
