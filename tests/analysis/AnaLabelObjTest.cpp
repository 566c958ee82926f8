// The label object: its lines, box and arrow geometry, following its target, the record and
// the colours it draws with.
#include "analysis/AnaLabelObj.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectRecord.h"
#include "platform/dravune/CStreamMemory.h"
#include "tests/analysis/AnaObjectTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessaro {
namespace {

// A target over a rectangle whose nearest point is the rectangle's point nearest to the query,
// with the values the test gives it.
class Target : public test::TestBoxObject
{
public:
    Target(AnaObjectOwner* owner, const QRect& rect) : test::TestBoxObject(owner, 0, rect) { Invalidate(); }
    void GetValueIds(std::vector<CString>& ids) const override
    {
        ids.clear();
        for (const AnaObjectValue& value : values)
            ids.push_back(value.id);
    }
    bool GetValue(const CString& id, AnaObjectValue& value) const override
    {
        for (const AnaObjectValue& v : values)
            if (v.id == id) {
                value = v;
                return true;
            }
        return false;
    }
    void GetNearestPoint(const QPointF& p, AnaNearestPoint& out) const override
    {
        // The right and bottom limits are left + width and top + height, not QRect::right() and
        // bottom(), which are one less. For the target at (10, 20) of 10 x 10 the point therefore
        // stays within 10..20 and 20..30.
        const QRect r = GetRect();
        out.point = QPointF(std::clamp(p.x(), double(r.left()), double(r.left() + r.width())),
                            std::clamp(p.y(), double(r.top()), double(r.top() + r.height())));
    }
    // Moves the box and keeps its size, so the centre of a label placed here depends on how large
    // the box was at that moment.
    void PlaceLabel(QRect& box) const override { box.moveTopLeft(QPoint(50, 5)); }
    void SetValidated(bool validated)
    {
        m_flags = validated ? (m_flags | FlagValidated) : (m_flags & ~FlagValidated);
    }

    std::vector<AnaObjectValue> values;
};

AnaObjectValue Value(const char* id, const char* shortCaption, double v, std::uint32_t flags)
{
    AnaObjectValue value;
    value.id = CString(id);
    value.caption = CString(id);
    value.shortCaption = CString(shortCaption);
    value.value = v;
    value.flags = flags;
    return value;
}

// The keys of the object's block in the order written.
std::vector<CString> BlockKeys(CStreamMemory& stream)
{
    // The stream is left where the reading of keys stopped, so a caller that wants to load the
    // object has to rewind it again.
    stream.Rewind();
    std::vector<CString> keys;
    CString key;
    EXPECT_TRUE(stream.ReadKey(key));
    stream.EnterBlock();
    while (stream.ReadKey(key))
        keys.push_back(key);
    return keys;
}

// A new label takes up values with both flags; one with FlagPresent alone, like hidden in the
// fixture, is left out.
constexpr std::uint32_t kShown = AnaObjectValue::FlagPresent | AnaObjectValue::FlagInLabel;

class Owner : public test::TestObjectOwner
{
public:
    AnaObject* GetLabeledObject(const AnaObject*) override { return target; }
    // Answers by the linked target alone and ignores the second argument. With target null no
    // object counts as linked, which the tests use to get a label without text.
    bool IsLabelOf(const AnaObject* object, const AnaObject*) override { return object && object == target; }
    AnaObject* target = nullptr;
};

class AnaLabelObjTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The defaults are shared state reached through a reference, so they are put back after
        // each test and no test sees another's changes.
        saved = GetLabelDefaults();
        // The link is made here because owner is declared before target, whose constructor needs
        // the owner's address.
        owner.target = &target;
        target.values = {Value("max", "Max", 31.5, kShown), Value("min", "", 20.0, kShown),
                         Value("hidden", "Hid", 1.0, AnaObjectValue::FlagPresent)};
    }
    void TearDown() override { GetLabelDefaults() = saved; }

    LabelAppearance saved;
    Owner owner;
    Target target{&owner, QRect(10, 20, 10, 10)};
};

TEST_F(AnaLabelObjTest, ANewLabelListsTheValuesFlaggedForLabelsAndPointsAtItsTarget)
{
    owner.target = nullptr; // not linked yet
    // The smallest box put at (50, 5) has its centre at (57, 10). The target's nearest point to
    // that is the corner (20, 20), which becomes the arrow end, and the box offset is the
    // difference, (37, -10).
    AnaLabelObj label(&owner, target);
    EXPECT_EQ(label.GetDisplayedValues(), (std::vector<CString>{"max", "min"}));
    // Placed with the smallest box (14 x 10) at the target's label place: centre (57, 10).
    EXPECT_EQ(label.GetPosition() + label.GetBoxOffset(), QPointF(57, 10));
    EXPECT_EQ(label.GetPosition(), QPointF(20, 20));
    EXPECT_EQ(label.GetRect(), QRect(20, 20, 1, 1));
    // Once linked and measured, its real box is centred on the same point.
    owner.target = &target;
    const QRect box = label.GetBoxRect();
    // The linked label has text to measure, so its box is wider than the smallest one. It grows
    // around its centre; the 1 pixel of tolerance allows for rounding to whole pixels.
    EXPECT_GT(box.width(), 14);
    EXPECT_NEAR(box.left() + box.width() / 2.0, 57.0, 1.0);
    EXPECT_NEAR(box.top() + box.height() / 2.0, 10.0, 1.0);
}

TEST_F(AnaLabelObjTest, LinesFollowTheTargetsValuesAndFlags)
{
    struct Case
    {
        const char* name;
        std::vector<AnaObjectValue> values;
        std::vector<CString> shown;
        bool validated;
        std::vector<std::pair<CString, CString>> lines;
    };
    const std::vector<Case> cases = {
        {"caption and value per line, the short caption first",
         {Value("a", "A", 1.0, kShown), Value("b", "", 2.0, kShown)},
         {"a", "b"},
         true,
         {{"A: ", "1"}, {"b: ", "2"}}},
        {"a lone value flagged 0x10 has no caption",
         {Value("v", "V", 3.0, kShown | AnaObjectValue::FlagLoneValue)},
         {"v"},
         true,
         {{"", "3"}}},
        {"a target not up to date without label values shows its caption",
         {Value("a", "A", 1.0, AnaObjectValue::FlagPresent)},
         {"a"},
         false,
         {}},
    };
    for (const Case& c : cases) {
        target.values = c.values;
        target.SetValidated(c.validated);
        AnaLabelObj label(&owner, QPointF(0, 0), QPointF(30, 0));
        // An empty short caption falls back to the long one, which gives the line for b.
        label.SetDisplayedValues(c.shown);
        const LabelLayout& layout = label.GetLayout();
        if (c.validated) {
            EXPECT_EQ(layout.lines, c.lines) << c.name;
        } else {
            ASSERT_EQ(layout.lines.size(), 1u) << c.name;
            // The target's caption stands in the value half of the pair, and the caption half
            // stays empty.
            EXPECT_TRUE(layout.lines[0].first.IsEmpty()) << c.name;
            EXPECT_EQ(layout.lines[0].second, GetAnaObjectCaption(&target, false)) << c.name;
        }
    }
}

TEST_F(AnaLabelObjTest, BoxSizeGrowsWithTheTextAndNeverFallsBelowTheSmallestBox)
{
    owner.target = nullptr;
    AnaLabelObj empty(&owner, QPointF(0, 0), QPointF(0, 0));
    EXPECT_EQ(empty.GetBoxSize(), QSize(14, 10));

    owner.target = &target;
    AnaLabelObj label(&owner, QPointF(0, 0), QPointF(40, 0));
    label.SetDisplayedValues({"max"});
    const QSize one = label.GetBoxSize();
    label.SetCaption(CString("A much longer caption than any value"));
    const QSize titled = label.GetBoxSize();
    EXPECT_GT(titled.width(), one.width());
    // A caption adds a line of its own, so the box has to grow in height and not just in width.
    EXPECT_GT(titled.height(), one.height() + 2);
    label.SetScalePercent(200);
    EXPECT_GT(label.GetBoxSize().width(), titled.width() * 3 / 2);
}

TEST_F(AnaLabelObjTest, TheLayoutIsCachedUntilTheTargetIsAnnouncedChanged)
{
    AnaLabelObj label(&owner, QPointF(0, 0), QPointF(40, 0));
    label.SetDisplayedValues({"max"});
    EXPECT_EQ(label.GetLayout().lines[0].second, CString("31.5"));
    target.values[0].value = 99.0;
    // The value was changed without a message to the label, so the cached lines still hold the old
    // text.
    EXPECT_EQ(label.GetLayout().lines[0].second, CString("31.5"));
    AppMessage changed;
    changed.type = AppMsg::ObjectChanged;
    // The cast makes the address that of the AnaObject part, the type under which the owner hands
    // out the target.
    changed.data = static_cast<AnaObject*>(&target);
    label.OnAppMessage(changed);
    EXPECT_EQ(label.GetLayout().lines[0].second, CString("99"));
}

// A label whose box centre is 20 pixels left of its arrow end, on the same row: the arrow runs
// from 4 pixels outside the box to the gap before the end.
TEST_F(AnaLabelObjTest, TheArrowStopsItsGapBeforeTheTargetAndVanishesWhenTooShort)
{
    owner.target = nullptr; // the smallest box, 14 x 10
    struct Case
    {
        int posOffset;
        double boxDistance;
        double gap; // negative: no arrow
    };
    // The gap is the offset but at least 4. At distance 20 the box spans x 33 to 47, the arrow
    // starts at 51, and an offset of 9 ends it at 60 - 9 = 51, which just fits. At 14 the box ends
    // at 53, the start would be 57 and the end 56, so no arrow is left. At 3 the box covers the
    // arrow end.
    const Case cases[] = {{0, 20, 4}, {3, 20, 4}, {4, 20, 4}, {9, 20, 9}, {0, 14, -1}, {0, 3, -1}};
    for (const Case& c : cases) {
        AnaLabelObj label(&owner, QPointF(60, 29), QPointF(-c.boxDistance, 1));
        label.SetPosOffset(c.posOffset);
        const auto [start, end] = label.GetArrowPoints();
        if (c.gap < 0) {
            // A missing arrow is reported as two equal points, not by a separate flag.
            EXPECT_EQ(start, end) << c.posOffset << " " << c.boxDistance;
            continue;
        }
        const QRect box = label.GetBoxRect();
        EXPECT_NEAR(std::hypot(60.0 - end.x(), 29.0 - end.y()), c.gap, 1.0) << c.posOffset;
        EXPECT_NEAR(start.x() - (box.left() + box.width()), 4.0, 1.0) << c.posOffset;
    }
}

TEST_F(AnaLabelObjTest, DraggingTheBoxSlidesTheArrowEndToTheNearestPointOfTheTarget)
{
    AnaLabelObj label(&owner, QPointF(20, 25), QPointF(20, 0));
    // Handle 5 is the whole box: its rectangle is the box itself, and it reports as not visible.
    int handle = 5;
    // The box centre goes from (40, 25) to (40, 5): the nearest point of the target is (20, 20).
    const QPoint centre = label.GetHandlePosition(5);
    // The last two points give a move of 20 pixels up; that both lie far from the box makes no
    // difference.
    ASSERT_TRUE(label.MoveHandle(handle, centre, QPoint(100, 100), QPoint(100, 80)));
    EXPECT_EQ(label.GetPosition(), QPointF(20, 20));
    // The offset is measured anew from the moved arrow end, so position plus offset still gives
    // the box centre. The expected value starts from the handle position, which is in whole
    // pixels.
    EXPECT_EQ(label.GetPosition() + label.GetBoxOffset(), QPointF(centre.x(), 5 + (centre.y() - 25)));
    int other = 2;
    EXPECT_FALSE(label.MoveHandle(other, centre, QPoint(0, 0), QPoint(5, 5)));
    EXPECT_FALSE(label.IsHandleVisible(5));
    EXPECT_EQ(label.GetHandleRect(5), label.GetBoxRect());
}

TEST_F(AnaLabelObjTest, TheRecordKeepsTheGeometryAndReadsOlderKeys)
{
    AnaLabelObj label(&owner, QPointF(12.5, 13.25), QPointF(20, -10));
    label.SetPosOffset(9);
    label.SetPosPixelCenter(true);
    label.SetCaption(CString("Pumpe \xC3\xBC\xE2\x82\xAC")); // UTF-8 text survives
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(label, stream));
    stream.Rewind();
    std::unique_ptr<AnaObject> copy;
    ASSERT_TRUE(LoadAnaObject(copy, &owner, stream));
    auto* loaded = dynamic_cast<AnaLabelObj*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPosition(), QPointF(12.5, 13.25));
    EXPECT_EQ(loaded->GetBoxOffset(), QPointF(20, -10));
    EXPECT_EQ(loaded->GetPosOffset(), 9);
    EXPECT_TRUE(loaded->GetPosPixelCenter());
    EXPECT_EQ(loaded->GetCaption(), label.GetCaption());
    EXPECT_FALSE(loaded->IsPositionPending());
}

TEST_F(AnaLabelObjTest, ARecordWithoutPositionTakesTheTargetsAnchorWhenPlaced)
{
    CStreamMemory stream;
    stream.BeginBlock("label");
    stream.WriteDbl("label_offset_x", 30.0);
    stream.WriteDbl("label_offset_y", 0.0);
    // The list ends at the empty entry: min after the double comma is not taken up.
    stream.WriteStr("displayed_props", CString("max,,min"));
    // Text longer than MaxCaptionLength is cut, and the record still loads.
    stream.WriteStr("text_caption", CString(QString(5000, QLatin1Char('x'))));
    stream.EndBlock();
    stream.Rewind();
    std::unique_ptr<AnaObject> copy;
    ASSERT_TRUE(LoadAnaObject(copy, &owner, stream));
    auto* loaded = dynamic_cast<AnaLabelObj*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPositionPending());
    EXPECT_EQ(loaded->GetDisplayedValues(), std::vector<CString>{"max"});
    EXPECT_EQ(loaded->GetCaption().toQString().size(), AnaLabelObj::MaxCaptionLength);
    loaded->PlaceAtObject(target);
    // The anchor (the target's centre, 15, 25) plus the offset puts the box at (45, 25); the arrow
    // end is the target's point nearest to it.
    EXPECT_FALSE(loaded->IsPositionPending());
    EXPECT_EQ(loaded->GetPosition(), QPointF(20, 25));
    EXPECT_EQ(loaded->GetPosition() + loaded->GetBoxOffset(), QPointF(45, 25));
}

TEST_F(AnaLabelObjTest, ScaleIsWrittenOnlyWhenNotAHundredPercent)
{
    for (const int percent : {100, 150}) {
        AnaLabelObj label(&owner, QPointF(1, 1), QPointF(1, 1));
        label.SetScalePercent(percent);
        CStreamMemory stream;
        ASSERT_TRUE(SaveAnaObject(label, stream));
        const std::vector<CString> keys = BlockKeys(stream);
        // The key is left out at 100, so the round trip below also proves that a missing key is
        // read as 100.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), CString("scale")), percent != 100 ? 1 : 0) << percent;
        stream.Rewind();
        std::unique_ptr<AnaObject> copy;
        ASSERT_TRUE(LoadAnaObject(copy, &owner, stream));
        EXPECT_EQ(dynamic_cast<AnaLabelObj*>(copy.get())->GetScalePercent(), percent);
    }
}

TEST_F(AnaLabelObjTest, AnActiveActuatorGivesTheLabelItsColours)
{
    QRgb fill = 0x11223344;
    QRgb text = 0x55667788;
    // Without an active actuator the colours keep what the caller put in, so callers set their
    // normal colours first.
    GetLabelAlarmColors(target, fill, text);
    EXPECT_EQ(fill, 0x11223344u);
    AnaActuatorStatus status;
    status.attached = 1;
    status.active = 1;
    // The colours are given with an alpha of 0, and the label gets them with full alpha:
    // 0x00FF0000 becomes 0xFFFF0000. Passed on unchanged they would be fully transparent.
    status.activeColor = 0x00FF0000;
    status.activeTextColor = 0x00FFFFFF;
    target.SetActuatorStatus(status);
    GetLabelAlarmColors(target, fill, text);
    EXPECT_EQ(fill, 0xFFFF0000u);
    EXPECT_EQ(text, 0xFFFFFFFFu);
}

TEST_F(AnaLabelObjTest, OnlyAVisibleFillPaintsTheBackground)
{
    // Both fills are white and differ in alpha: 0 must leave the black image alone, while 0x80
    // blends to about 128 per channel, above the limit of 100 used below.
    for (const QRgb fill : {QRgb(0x00FFFFFF), QRgb(0x80FFFFFF)}) {
        AnaLabelObj label(&owner, QPointF(15, 25), QPointF(30, 0));
        LabelAppearance look = label.GetAppearance();
        look.fillColor = fill;
        look.textColor = 0xFF000000;
        label.SetAppearance(look);
        QImage image(100, 60, QImage::Format_ARGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            label.Paint(painter, 0, false);
        }
        const QRect box = label.GetBoxRect();
        const QRgb corner = image.pixel(box.topLeft());
        EXPECT_EQ(qRed(corner) > 100, qAlpha(fill) != 0) << std::hex << fill;
        QImage blank(100, 60, QImage::Format_ARGB32);
        blank.fill(Qt::black);
        {
            QPainter painter(&blank);
            label.Paint(painter, 0, true); // labels left out: nothing at all
        }
        EXPECT_EQ(blank.pixel(box.topLeft()), QColor(Qt::black).rgba());
    }
}

} // namespace
} // namespace tessaro
