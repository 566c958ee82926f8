// Lines with cursor markers, profile lines and cross profiles: the pixel walk, the profile's
// statistics, peaks and valleys, markers kept in step across connected lines (each counterpart
// once, weak links from markers to their lines), records from outside, and the cross profile's
// geometry, moves and combined values.
#include "analysis/AnaProfObj.h"
#include "MeasureTestSupport.h"
#include "analysis/AnaObjectRecord.h"
#include "analysis/AnaPointObj.h"
#include "analysis/CProfCrossObj.h"
#include "analysis/LinePixelWalk.h"
#include "app/AppMessageTypes.h"
#include "common/TestImages.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/Geometry.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/NoValue.h"
#include "platform/ostrel/CDialogEnter.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <random>

namespace tessaro {
namespace {

using test::MeasureTestOwner;

// Collects the walk into a fresh list. The default clip covers -100 to 299 on both axes, so the
// short lines below are not cut unless a test passes its own rectangle.
std::vector<QPoint> Walk(std::vector<QPoint> points, QRect clip = QRect(-100, -100, 400, 400))
{
    std::vector<QPoint> out;
    WalkLinePixels(points, clip, out);
    return out;
}

// ---- The pixel walk -------------------------------------------------------------------------------

TEST(LinePixelWalk, StepsOnePixelPerMajorStepAndEndsWithTheLastPoint)
{
    EXPECT_EQ(Walk({{0, 0}, {3, 0}}), (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    // Here y grows by 0.5 for each step in x: 0.5 rounds to 1, 1 stays, 1.5 rounds to 2, and the
    // line ends at 2.
    EXPECT_EQ(Walk({{0, 0}, {4, 2}}), (std::vector<QPoint>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    // Half-way steps round away from zero in both directions.
    EXPECT_EQ(Walk({{0, 0}, {-4, -2}}),
              (std::vector<QPoint>{{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}, {-4, -2}}));
    // A single point has no segment to step along, yet it must yield its own pixel.
    EXPECT_EQ(Walk({{5, 5}}), (std::vector<QPoint>{{5, 5}}));
    // A polyline that comes back lists its pixels again; a zero-length segment adds nothing.
    EXPECT_EQ(Walk({{0, 0}, {2, 0}, {2, 0}, {0, 0}}),
              (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}}));
    // Only pixels inside the clip are kept, in walk order.
    EXPECT_EQ(Walk({{-2, 1}, {3, 1}}, QRect(0, 0, 2, 2)), (std::vector<QPoint>{{0, 1}, {1, 1}}));
}

TEST(LinePixelWalk, IsThePlatformLineSteppingClippedAfterwards)
{
    // The fixed seed repeats the same polylines in each run, so a failing round can be reproduced
    // from the number it prints.
    std::mt19937 random(17);
    // The coordinates reach well beyond the 48 x 32 clip on all sides, which mixes lines that lie
    // inside, cross an edge or miss the rectangle.
    std::uniform_int_distribution<int> coordinate(-40, 80);
    const QRect clip(0, 0, 48, 32);
    for (int round = 0; round < 300; ++round) {
        std::vector<QPoint> points;
        for (int i = 0; i < 4; ++i)
            points.emplace_back(coordinate(random), coordinate(random));
        std::vector<QPoint> expected;
        // LineDDA leaves out the end point of a segment. A joint is therefore reported once, as
        // the start of the next segment, and no duplicates have to be removed.
        for (std::size_t i = 1; i < points.size(); ++i)
            LineDDA(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), [&](int x, int y) {
                if (clip.contains(QPoint(x, y)))
                    expected.emplace_back(x, y);
            });
        // The end of the last segment has no successor to report it, so it is added here, under
        // the same clip.
        if (clip.contains(points.back()))
            expected.push_back(points.back());
        EXPECT_EQ(Walk(points, clip), expected) << round;
    }
}

TEST(LinePixelWalk, FarAwayPointsCostOnlyTheClippedSteps)
{
    // The two ends are 4000000000 apart, more than a signed 32-bit int can hold (2147483647), so
    // the distance needs a wider type. Stepping through all of it would also take far too long;
    // the walk has to jump to the ten pixels within the clip.
    const std::vector<QPoint> pixels = Walk({{-2000000000, 5}, {2000000000, 5}}, QRect(0, 0, 10, 10));
    // front() and back() below need a list that is not empty.
    ASSERT_EQ(pixels.size(), 10u);
    EXPECT_EQ(pixels.front(), QPoint(0, 5));
    EXPECT_EQ(pixels.back(), QPoint(9, 5));
}

// ---- Profile values -----------------------------------------------------------------------------------

// A horizontal profile over the first row of an image whose first row holds `row`.
struct RowProfile
{
    // The second row of the image is 0.0, so a profile that strayed from the first row would show
    // in its minimum or average. The end point is the last column, size - 1, which makes the
    // number of samples equal the number of values given.
    explicit RowProfile(const std::vector<double>& row)
        : owner(test::TemperatureImage(int(row.size()), 2,
                                       [row](int x, int y) { return y == 0 ? row[std::size_t(x)] : 0.0; })),
          profile(&owner, 0, AnaProfObj::KindLine, std::vector<QPoint>{{0, 0}, {int(row.size()) - 1, 0}})
    {
        // The geometry is brought up to date with the image rectangle before the values are
        // calculated, the same order as in the cross profile test.
        profile.UpdateGeometry(owner.thermo->GetImageRect());
        profile.Calculate(*owner.thermo);
    }
    // The owner must stay declared before the profile: members are built in this order and
    // destroyed in reverse, and the profile is constructed with the owner's address and its image.
    MeasureTestOwner owner;
    AnaProfObj profile;
};

TEST(AnaProfObjTest, StatisticsOfTheSampledPixels)
{
    // The pixel without a value keeps its place among the four samples but is left out of the
    // statistics. The average is (12 + 18 + 15) / 3 = 15.
    RowProfile row({12.0, 18.0, NoValue, 15.0});
    EXPECT_EQ(row.profile.GetValues().size(), 4u);
    double minimum = 0.0, maximum = 0.0, average = 0.0;
    row.profile.GetMinMaxAvg(minimum, maximum, average);
    EXPECT_DOUBLE_EQ(minimum, 12.0);
    EXPECT_DOUBLE_EQ(maximum, 18.0);
    EXPECT_DOUBLE_EQ(average, 15.0);
    AnaObjectValue value;
    ASSERT_TRUE(row.profile.GetValue("mma_dev", value));
    // The deviations from 15 are -3, 3 and 0. Their squares add up to 18, and the root of 18 / (3
    // - 1) is 3, so the divisor is the count less one.
    EXPECT_DOUBLE_EQ(value.value.toDouble(), 3.0);
    ASSERT_TRUE(row.profile.GetValue("length", value));
    // The length is the distance from column 0 to column 3, not the number of pixels, which is 4.
    EXPECT_DOUBLE_EQ(value.value.toDouble(), 3.0);
}

TEST(AnaProfObjTest, AProfileWithoutValuedPixelsReportsNoValueEverywhere)
{
    RowProfile row({NoValue, NoValue, NoValue});
    // The outputs start at 0.0, so the checks fail if the call leaves them untouched instead of
    // writing NoValue.
    double minimum = 0.0, maximum = 0.0, average = 0.0;
    row.profile.GetMinMaxAvg(minimum, maximum, average);
    EXPECT_TRUE(IsNoValue(minimum));
    EXPECT_TRUE(IsNoValue(maximum));
    EXPECT_TRUE(IsNoValue(average));
    AnaObjectValue value;
    ASSERT_TRUE(row.profile.GetValue("mma_dev", value));
    EXPECT_TRUE(IsNoValue(value.value.toDouble()));
}

// One profile with its threshold and the expected counts; NoValue as threshold stands for none
// being set.
struct CrossingCase
{
    const char* name;
    std::vector<double> values;
    double threshold;
    int peaks;
    int valleys;
};

TEST(AnaProfObjTest, PeaksAndValleysCountCrossingsOutsideTheBand)
{
    // An excursion counts once the profile has crossed into it and out again. In 10, 20, 10, 20,
    // 10 at 15 the opening 10 was not entered by a crossing and the closing 10 is not left, so two
    // peaks and the middle valley remain. In the second case the values stray from 15 by no more
    // than about 0.000004, which stays within the band and crosses nothing.
    const CrossingCase cases[] = {
        {"two peaks, the first excursion below uncounted", {10, 20, 10, 20, 10}, 15.0, 2, 1},
        {"oscillating inside the band", {15.0, 15.000004, 14.999996, 15.000004, 14.999996}, 15.0, 0, 0},
        {"one excursion still open at the end", {10, 20, 10, 20}, 15.0, 1, 1},
        {"no threshold", {10, 20, 10, 20, 10}, NoValue, 0, 0},
    };
    for (const CrossingCase& c : cases) {
        RowProfile row(c.values);
        // The second argument says whether the threshold applies, so it is derived from the value
        // and the two cannot disagree.
        row.profile.SetThreshold(c.threshold, !IsNoValue(c.threshold));
        int peaks = -1, valleys = -1;
        row.profile.GetPeakValleyCounts(&peaks, &valleys);
        EXPECT_EQ(peaks, c.peaks) << c.name;
        EXPECT_EQ(valleys, c.valleys) << c.name;
    }
}

TEST(AnaProfObjTest, OnlyMaximumAndMinimumGoIntoLabels)
{
    RowProfile row({1.0, 2.0});
    std::vector<CString> ids;
    row.profile.GetValueIds(ids);
    // The iterator range below reaches to begin() + 8, which needs at least eight ids. Further ids
    // may follow them.
    ASSERT_GE(ids.size(), 8u);
    EXPECT_EQ(
        std::vector<CString>(ids.begin(), ids.begin() + 8),
        (std::vector<CString>{"max", "min", "avr", "mma_dev", "length", "threshold", "peaks", "valleys"}));
    std::vector<CString> inLabels;
    // Every listed id is queried, so an id that newly sets the label flag would make this test
    // fail.
    for (const CString& id : ids) {
        AnaObjectValue value;
        if (row.profile.GetValue(id, value) && (value.flags & AnaObjectValue::FlagInLabel))
            inLabels.push_back(id);
    }
    EXPECT_EQ(inLabels, (std::vector<CString>{"max", "min"}));
}

TEST(AnaProfObjTest, TheThresholdDialogSetsAndAnEmptyEntryClears)
{
    RowProfile row({10, 20, 10, 20, 10});
    // The dialog's entry field is filled as if typed, and accepting it makes the command take the
    // text over.
    ModalRunner::SetPlayer(PlayDialog<CDialogEnter>([](CDialogEnter& dialog) {
        dialog.findChild<QLineEdit*>()->setText("15");
        return int(QDialog::Accepted);
    }));
    row.profile.RunCommand(AnaProfObj::CommandThreshold);
    EXPECT_DOUBLE_EQ(row.profile.GetThreshold(), 15.0);
    int peaks = 0;
    // Either count can be left out by passing null, as the valleys are here.
    row.profile.GetPeakValleyCounts(&peaks, nullptr);
    EXPECT_EQ(peaks, 2);
    CString key, text;
    int state = -1;
    ASSERT_TRUE(row.profile.GetContextCommand(AnaProfObj::CommandThreshold, key, text, state));
    EXPECT_EQ(state, 8);

    // This replaces the earlier player. An empty entry that is accepted means "no threshold" and
    // is neither an error nor a value of 0.
    ModalRunner::SetPlayer(PlayDialog<CDialogEnter>([](CDialogEnter& dialog) {
        dialog.findChild<QLineEdit*>()->setText("");
        return int(QDialog::Accepted);
    }));
    row.profile.RunCommand(AnaProfObj::CommandThreshold);
    ModalRunner::SetPlayer({});
    EXPECT_FALSE(row.profile.HasThreshold());
    // `peaks` still holds 2, so the 0 below proves that the call writes its result without a
    // threshold too.
    row.profile.GetPeakValleyCounts(&peaks, nullptr);
    EXPECT_EQ(peaks, 0);
    // Setting and clearing were reported to the owner as one modification each.
    EXPECT_EQ(row.owner.modified, 2);
}

TEST(AnaProfObjTest, VerticalAndHorizontalProfilesKeepTheirDirection)
{
    MeasureTestOwner owner;
    // The rectangle fixes the column at x = 5. An appended point keeps its y but has its x
    // replaced, so (20, 30) becomes (5, 30); the horizontal profile below does the same with y.
    AnaProfObj vertical(&owner, 0, AnaProfObj::KindVertical, QRect(5, 5, 1, 10));
    vertical.AppendPoint(QPoint(20, 30));
    EXPECT_EQ(vertical.GetPoints().back(), QPoint(5, 30));
    AnaProfObj horizontal(&owner, 0, AnaProfObj::KindHorizontal, QRect(5, 5, 10, 1));
    horizontal.AppendPoint(QPoint(20, 30));
    EXPECT_EQ(horizontal.GetPoints().back(), QPoint(20, 5));
}

TEST(AnaProfObjTest, ProfilesConnectToOtherProfilesOnly)
{
    MeasureTestOwner owner;
    AnaProfObj line(&owner, 0, AnaProfObj::KindLine, QRect(0, 0, 5, 5));
    AnaProfObj polyline(&owner, 0, AnaProfObj::KindPolyline, QRect(0, 0, 5, 5));
    CProfCrossObj cross(&owner, QPoint(2, 2));
    AnaPointObj spot(&owner, 0, QPoint(1, 1));
    EXPECT_TRUE(line.Connect(&polyline, true));
    EXPECT_FALSE(line.Connect(&cross, true));
    EXPECT_FALSE(line.Connect(&spot, true));
    EXPECT_FALSE(cross.Connect(&line, true));
    // Passing false takes an existing connection away, and success is again reported as true.
    EXPECT_TRUE(line.Connect(&polyline, false));
}

// ---- Markers
// ------------------------------------------------------------------------------------------------

// Two profiles of equal segment lengths in different places, and one of another length.
struct ConnectedLines
{
    // The links run one way, from `a` to the two others; a test that needs the way back adds it
    // itself. The owner's list must name all three lines as well.
    ConnectedLines()
    {
        owner.objects = {&a, &b, &other};
        a.Connect(&b, true);
        a.Connect(&other, true);
    }
    // The owner comes first because the lines below take its address when they are initialised.
    MeasureTestOwner owner;
    AnaProfObj a{&owner, 0, AnaProfObj::KindLine, std::vector<QPoint>{{0, 0}, {10, 0}}};
    AnaProfObj b{&owner, 1, AnaProfObj::KindLine, std::vector<QPoint>{{5, 20}, {5, 30}}};
    AnaProfObj other{&owner, 2, AnaProfObj::KindLine, std::vector<QPoint>{{0, 0}, {12, 0}}};
};

TEST(AnaLineObjTest, MarkersStayInStepOnConnectedLinesOfTheSameShape)
{
    ConnectedLines lines;
    // The free functions carry a change over to connected lines, whereas the line's own AddMarker
    // changes that line alone. `other` gets no marker because it is 12 long and not 10.
    const AnaLineMarkerPtr marker = AddLineMarker(lines.a, 4);
    EXPECT_EQ(lines.a.GetMarkerPositions(), std::vector<int>{4});
    EXPECT_EQ(lines.b.GetMarkerPositions(), std::vector<int>{4});
    EXPECT_EQ(lines.other.GetMarkerCount(), 0u);
    MoveLineMarker(*marker, 7);
    EXPECT_EQ(lines.b.GetMarkerPositions(), std::vector<int>{7});
    // Shape means the lengths of the segments, not place or direction: `a` runs across and `b`
    // runs down, but both are 10 long.
    EXPECT_TRUE(IsEqualLineShape(lines.a, lines.b));
    RemoveLineMarker(lines.a, marker);
    EXPECT_EQ(lines.a.GetMarkerCount(), 0u);
    EXPECT_EQ(lines.b.GetMarkerCount(), 0u);
    // The test still holds the marker, so the object lives on after removal, but it must no longer
    // refer to a line or have an index in one.
    EXPECT_EQ(marker->GetLine(), nullptr);
    EXPECT_EQ(marker->GetIndex(), -1);
}

TEST(AnaLineObjTest, ALineConnectedBothWaysIsChangedOnce)
{
    ConnectedLines lines;
    // Now `a` and `b` lead to each other. A change must neither run back to where it started nor
    // reach the same line twice, or position 3 would show up more than once.
    lines.b.Connect(&lines.a, true);
    AddLineMarker(lines.a, 3);
    EXPECT_EQ(lines.b.GetMarkerPositions(), std::vector<int>{3});
    AddLineMarker(lines.b, 6);
    EXPECT_EQ(lines.a.GetMarkerPositions(), (std::vector<int>{3, 6}));
    EXPECT_EQ(lines.b.GetMarkerPositions(), (std::vector<int>{3, 6}));
    // "Clear Cursors" clears both.
    lines.a.RunCommand(AnaLineObj::CommandClearCursors);
    EXPECT_EQ(lines.b.GetMarkerCount(), 0u);
}

TEST(AnaLineObjTest, ALineWithOtherMarkersIsLeftAlone)
{
    ConnectedLines lines;
    // This marker is set on `b` alone, so the two lists already differ before `a` gets its marker.
    // Lines whose markers do not match are not kept in step, and 9 stays the sole entry.
    lines.b.AddMarker(9);
    AddLineMarker(lines.a, 2);
    EXPECT_EQ(lines.b.GetMarkerPositions(), std::vector<int>{9});
}

TEST(AnaLineObjTest, MarkersAnnounceTheirChangesAndClearingAnEmptyListToo)
{
    MeasureTestOwner owner;
    AnaProfObj line(&owner, 0, AnaProfObj::KindLine, std::vector<QPoint>{{0, 0}, {10, 0}});
    // Taken before there is a marker, to compare with the rectangle afterwards, which has to grow
    // by 4 on every side to cover what is drawn for a marker.
    const QRect plain = line.GetBoundingRect();
    line.ClearMarkers();
    const AnaLineMarkerPtr marker = line.AddMarker(1);
    EXPECT_EQ(line.GetBoundingRect(), plain.adjusted(-4, -4, 4, 4));
    marker->SetPosition(2);
    line.RemoveMarker(marker);
    line.RemoveMarker(marker); // no longer held: nothing
    const int m = AppMsg::LineMarkersChanged;
    // The second number tells the kind of change: clearing gives 2 even on an empty list, adding
    // 0, moving 3 and removing 1. The repeated removal posts nothing, so five calls on the line
    // and one on the marker end in four messages.
    EXPECT_EQ(owner.posted, (std::vector<std::pair<int, int>>{{m, 2}, {m, 0}, {m, 3}, {m, 1}}));
}

TEST(AnaLineObjTest, AMarkerHeldElsewhereOutlivesItsLine)
{
    // Declared outside the inner block, so this reference keeps the marker alive after the line
    // and its owner are destroyed.
    AnaLineMarkerPtr kept;
    {
        MeasureTestOwner owner;
        AnaProfObj line(&owner, 0, AnaProfObj::KindLine, std::vector<QPoint>{{0, 0}, {10, 0}});
        kept = line.AddMarker(5);
        EXPECT_EQ(kept->GetIndex(), 0);
    }
    // The destroyed line must not be reachable through the marker, so the link reads as null and
    // the index falls back to -1.
    EXPECT_EQ(kept->GetLine(), nullptr);
    EXPECT_EQ(kept->GetIndex(), -1);
    kept->SetPosition(8); // reaches no line
    EXPECT_EQ(kept->GetPosition(), 8);
    // With no line there are no counterparts to look for, but the marker's own position still
    // changes.
    MoveLineMarker(*kept, 9);
    EXPECT_EQ(kept->GetPosition(), 9);
}

// ---- Records
// ----------------------------------------------------------------------------------------------------

TEST(AnaProfObjTest, RecordKeepsMarkersThresholdAndOnImageFlag)
{
    RowProfile row({10, 20, 10, 20, 10});
    // A negative position is legal for a marker and has to survive the record with its sign.
    row.profile.AddMarker(-3);
    row.profile.AddMarker(2);
    row.profile.SetThreshold(15.0, true);
    row.profile.SetShowOnImageProfile(true);
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(row.profile, stream));
    stream.Rewind();
    std::unique_ptr<AnaObject> read;
    ASSERT_TRUE(LoadAnaObject(read, &row.owner, stream));
    // A cast to a reference throws when the type is wrong, so no null check is needed before the
    // copy is used.
    auto& copy = dynamic_cast<AnaProfObj&>(*read);
    EXPECT_EQ(copy.GetMarkerPositions(), (std::vector<int>{-3, 2}));
    EXPECT_DOUBLE_EQ(copy.GetThreshold(), 15.0);
    EXPECT_TRUE(copy.GetShowOnImageProfile());
    EXPECT_EQ(copy.GetKind(), AnaProfObj::KindLine);
}

// A profile record with a valid "position" and the extra key written by `extra`.
std::unique_ptr<CStreamMemory> ProfileRecord(const std::function<void(IOStream&)>& extra)
{
    auto stream = std::make_unique<CStreamMemory>();
    stream->BeginBlock("profile_polyline");
    stream->WriteInt("index", 0);
    stream->WriteBin("position", AnaBaseLineObj::EncodePoints({{0, 0}, {4, 4}}), 0);
    // `extra` writes after a valid position. A case that writes "position" again puts the key into
    // the block twice, and the bad second value must still make the record fail.
    extra(*stream);
    stream->EndBlock();
    stream->Rewind();
    return stream;
}

TEST(AnaProfObjTest, HostileProfileRecordsFailAndCreateNothing)
{
    const std::function<void(IOStream&)> cases[] = {
        [](IOStream& out) { out.WriteBin("markers", QByteArray(6, '\0'), 0); },
        [](IOStream& out) {
            // One marker more than the limit allows. The length is a multiple of four and the
            // positions are all 0, so nothing but the count can be the reason for refusal.
            out.WriteBin("markers", QByteArray(4 * (AnaLineObj::MaxStoredMarkers + 1), '\0'), 0);
        },
        [](IOStream& out) { out.WriteBin("markers", QByteArray("\0\0\0\x7F", 4), 0); },
        [](IOStream& out) {
            // All 5000 points are (1, 1), so the number of points is at fault here and not a
            // coordinate.
            out.WriteBin("position", AnaBaseLineObj::EncodePoints(std::vector<QPoint>(5000, QPoint(1, 1))),
                         0);
        },
        [](IOStream& out) {
            // The reverse case: just two points, but one lies at x = 1 << 30 = 1073741824.
            out.WriteBin("position", AnaBaseLineObj::EncodePoints({{0, 0}, {1 << 30, 0}}), 0);
        },
    };
    for (const auto& extra : cases) {
        auto stream = ProfileRecord(extra);
        std::unique_ptr<AnaObject> read;
        // Besides these two position cases, the marker cases cover six bytes, which do not divide
        // into 4-byte numbers, and a marker at 0x7F000000 = 2130706432.
        EXPECT_THROW(LoadAnaObject(read, nullptr, *stream), CFormatException);
        EXPECT_EQ(read, nullptr);
    }
    // Twelve bytes are three markers in stored order.
    auto stream = ProfileRecord(
        [](IOStream& out) { out.WriteBin("markers", QByteArray("\1\0\0\0\3\0\0\0\2\0\0\0", 12), 0); });
    std::unique_ptr<AnaObject> read;
    ASSERT_TRUE(LoadAnaObject(read, nullptr, *stream));
    // The order 1, 3, 2 is kept, so reading does not sort the markers.
    EXPECT_EQ(dynamic_cast<AnaProfObj&>(*read).GetMarkerPositions(), (std::vector<int>{1, 3, 2}));
}

// ---- Cross profile
// -------------------------------------------------------------------------------------------------

TEST(CProfCrossObjTest, TheLinesRunThroughTheClampedCrossPoint)
{
    MeasureTestOwner owner(test::TemperatureImage(320, 240, test::Constant(20.0)));
    CProfCrossObj cross(&owner, QPoint(10, 20));
    // The lines end at 320 and 240, the full width and height, which is one past the last pixel.
    // The cross point itself is held to pixels that exist, so y = 500 becomes 239 further down.
    EXPECT_EQ(cross.GetHorizontal().GetPoints(), (std::vector<QPoint>{{0, 20}, {320, 20}}));
    EXPECT_EQ(cross.GetVertical().GetPoints(), (std::vector<QPoint>{{10, 0}, {10, 240}}));
    cross.SetCrossPoint(-5, 500);
    EXPECT_EQ(cross.GetCrossPoint(), QPoint(0, 239));
    // The index is passed on to the lines, so they carry the same number as the cross.
    cross.SetIndex(3);
    EXPECT_EQ(cross.GetHorizontal().GetIndex(), 3);
    EXPECT_EQ(cross.GetPart(1), &cross.GetVertical());
}

TEST(CProfCrossObjTest, DraggingALineMovesOnlyThatLine)
{
    MeasureTestOwner owner(test::TemperatureImage(320, 240, test::Constant(20.0)));
    CProfCrossObj cross(&owner, QPoint(100, 50));
    // From a point of the horizontal line far from the crossing: only y changes.
    ASSERT_TRUE(cross.MoveBy(cross.GetRect(), QPoint(250, 50), QPoint(240, 70)));
    // The drag was (-10, 20) and the crossing was 150 pixels away. The sideways part is dropped,
    // and y becomes 50 + 20 = 70.
    EXPECT_EQ(cross.GetCrossPoint(), QPoint(100, 70));
    // From the crossing: both change.
    ASSERT_TRUE(cross.MoveBy(cross.GetRect(), QPoint(100, 70), QPoint(110, 80)));
    EXPECT_EQ(cross.GetCrossPoint(), QPoint(110, 80));
    // Grip 3 (the top end) dragged down and to the right: only x.
    int grip = 3;
    // The drag is (20, 40), of which only x counts: 110 + 20 = 130, while y stays at 80.
    ASSERT_TRUE(cross.MoveHandle(grip, cross.GetHandlePosition(3), QPoint(110, 0), QPoint(130, 40)));
    EXPECT_EQ(cross.GetCrossPoint(), QPoint(130, 80));
}

TEST(CProfCrossObjTest, ValuesCombineTheLinesAndClearCursorsClearsBoth)
{
    // Row 4 holds 10 and the other rows 20, and the term 0 * x adds nothing. A cross at (6, 4)
    // puts the horizontal line wholly into the cooler row, while the vertical one meets it in one
    // pixel.
    MeasureTestOwner owner(
        test::TemperatureImage(20, 10, [](int x, int y) { return y == 4 ? 10.0 : 20.0 + 0 * x; }));
    CProfCrossObj cross(&owner, QPoint(6, 4));
    cross.UpdateGeometry(owner.thermo->GetImageRect());
    cross.Calculate(*owner.thermo);
    double minimum = 0.0, maximum = 0.0, average = 0.0;
    // The average is the mean of the two line averages, not of all pixels. Weighting by pixels
    // would give (20 * 10 + 190) / 30 = 13, because the horizontal line has twice as many. Minimum
    // and maximum are taken over both lines; the 20 comes from the vertical one.
    cross.GetMinMaxAvg(minimum, maximum, average);
    EXPECT_DOUBLE_EQ(minimum, 10.0);
    EXPECT_DOUBLE_EQ(maximum, 20.0);
    // The horizontal line averages 10, the vertical one (20 x 9 + 10) / 10 = 19: the mean is 14.5.
    EXPECT_DOUBLE_EQ(average, 14.5);
    CString key, text;
    int state = -1;
    ASSERT_TRUE(cross.GetContextCommand(AnaLineObj::CommandClearCursors, key, text, state));
    // Without a marker on either line the command is offered but disabled. One marker on one of
    // the lines is enough to bring the state to 0.
    EXPECT_EQ(state, 2);
    cross.GetVertical().AddMarker(3);
    ASSERT_TRUE(cross.GetContextCommand(AnaLineObj::CommandClearCursors, key, text, state));
    EXPECT_EQ(state, 0);
    cross.RunCommand(AnaLineObj::CommandClearCursors);
    EXPECT_EQ(cross.GetVertical().GetMarkerCount(), 0u);
}

TEST(CProfCrossObjTest, RecordKeepsIndexAndCrossPointAndDropsCursors)
{
    MeasureTestOwner owner(test::TemperatureImage(320, 240, test::Constant(20.0)));
    CProfCrossObj cross(&owner, QPoint(10, 20));
    cross.SetIndex(2);
    // This marker is set so that its absence after loading means something.
    cross.GetHorizontal().AddMarker(5);
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(cross, stream));
    stream.Rewind();
    std::unique_ptr<AnaObject> read;
    ASSERT_TRUE(LoadAnaObject(read, &owner, stream));
    auto& copy = dynamic_cast<CProfCrossObj&>(*read);
    EXPECT_EQ(copy.GetIndex(), 2);
    // The lines are rebuilt from the cross's record and must receive its index again.
    EXPECT_EQ(copy.GetVertical().GetIndex(), 2);
    EXPECT_EQ(copy.GetCrossPoint(), QPoint(10, 20));
    EXPECT_EQ(copy.GetHorizontal().GetMarkerCount(), 0u);

    auto bad = std::make_unique<CStreamMemory>();
    bad->BeginBlock("profile_cross");
    // Seven bytes are one short of two 32-bit coordinates.
    bad->WriteBin("position", QByteArray(7, '\0'), 0);
    bad->EndBlock();
    bad->Rewind();
    std::unique_ptr<AnaObject> none;
    EXPECT_THROW(LoadAnaObject(none, &owner, *bad), CFormatException);
}

} // namespace
} // namespace tessaro
