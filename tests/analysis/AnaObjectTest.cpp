// The analysis-object base: attributes, label text, handles, hit tests, moves, connections,
// value ids and the actuator status.
#include "AnaObjectTestSupport.h"

#include "app/AppMessageTypes.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::TestBoxObject;
using test::TestObjectOwner;

struct DegenerateCase
{
    QRect rect;
    bool degenerate;
};

// The limit is on the area: 1 by 1 covers one pixel and is degenerate, 2 by 1 covers two and is
// not. Empty and negative sizes fall below the limit as well.
TEST(AnaObjectTest, AnObjectIsDegenerateWhenItsRectangleCoversLessThanTwoPixels)
{
    for (const DegenerateCase& c :
         {DegenerateCase{QRect(0, 0, 1, 1), true}, DegenerateCase{QRect(0, 0, 0, 5), true},
          DegenerateCase{QRect(5, 5, -1, 1), true}, DegenerateCase{QRect(0, 0, 2, 1), false},
          DegenerateCase{QRect(0, 0, 3, 4), false}})
        EXPECT_EQ(TestBoxObject(nullptr, 0, c.rect).TestAttribute(AnaObject::AttrDegenerate), c.degenerate)
            << c.rect.width() << "x" << c.rect.height();
}

TEST(AnaObjectTest, ANewObjectIsPersistentCopyableMovableAndDrawnInTheObjectColour)
{
    TestBoxObject box(nullptr, 0, QRect(0, 0, 4, 4));
    // Compares the whole value, bits 0x8 and 0x10, so any further flag set by default fails here.
    EXPECT_EQ(box.GetFlags(), 0x18u);
    for (int attribute : {3, 4, 9, 10, 11})
        EXPECT_TRUE(box.TestAttribute(attribute)) << attribute;
    for (int attribute : {1, 2, 5, 6, 7, 8, 12})
        EXPECT_FALSE(box.TestAttribute(attribute)) << attribute;
    box.SetHidden(true);
    box.SetMonitored(true);
    EXPECT_TRUE(box.IsHidden());
    EXPECT_TRUE(box.TestAttribute(AnaObject::AttrHidden));
    // Hiding and monitoring together set the bits 0x2 and 0x800. The mask leaves the other flags
    // out of the check.
    EXPECT_EQ(box.GetFlags() & 0x802u, 0x802u);
    // The object is only marked and can still be asked; it is not destroyed.
    box.MarkRemoved();
    EXPECT_TRUE(box.TestAttribute(AnaObject::AttrRemoved));
}

TEST(AnaObjectTest, TheLabelTextIsTheIndexPlusOneWithTheFilterMarkWhenAsked)
{
    TestBoxObject box(nullptr, 0, QRect());
    EXPECT_EQ(box.GetLabelText(false), CString("1"));
    EXPECT_EQ(box.GetLabelText(true), CString("1")); // no filters: no mark
    // Matches against the displayed number, not the index: the object with index 0 answers to "1".
    EXPECT_TRUE(box.IsLabelText("1"));
    EXPECT_FALSE(box.IsLabelText("2"));
    box.SetIndex(41);
    EXPECT_EQ(box.GetLabelText(false), CString("42"));
}

TEST(AnaObjectTest, HandlesAreSquaresOfTwiceTheResolutionOver96AndHitOnlyWhenEnabled)
{
    TestObjectOwner owner(2);
    TestBoxObject box(&owner, 0, QRect(10, 10, 5, 5));
    EXPECT_EQ(box.GetHandlePosition(1), QPoint(20, 20));
    // The half side is 2 * 96 / 96 = 2 view pixels around (20, 20), giving 18 to 22. At 192 dpi it
    // is 4, giving 16 to 24. The resolution is asked anew on each call, so changing it on the
    // owner is enough.
    EXPECT_EQ(box.GetHandleRect(1), QRect(QPoint(18, 18), QPoint(22, 22)));
    owner.dpi.dpi = 192;
    EXPECT_EQ(box.GetHandleRect(1), QRect(QPoint(16, 16), QPoint(24, 24)));
    owner.dpi.dpi = 96;
    // The square from 18 to 22 grows to 17 to 23, so 23 is just inside.
    EXPECT_EQ(box.HitTestHandle(QPoint(23, 23), true), 1); // inflated by one pixel
    EXPECT_EQ(box.HitTestHandle(QPoint(23, 23), false), 0);
    EXPECT_EQ(box.HitTestHandle(QPoint(30, 30), true), 2);
    EXPECT_EQ(box.HitTestHandle(QPoint(25, 25), true), 0);
    EXPECT_EQ(box.GetAnchorPoint(), QPoint(25, 25)); // the mean of the handles
    // Without handles the anchor comes from the rectangle: its centre pixel (12, 12) times the
    // zoom of 2 is (24, 24).
    EXPECT_EQ(TestBoxObject(&owner, 0, QRect(10, 10, 5, 5), 0).GetAnchorPoint(), QPoint(24, 24));
}

TEST(AnaObjectTest, MoveByOffsetsTheStartRectangleByTheImageDistanceOfTheViewPoints)
{
    TestObjectOwner owner(2);
    TestBoxObject box(&owner, 0, QRect(10, 10, 5, 5));
    // The view distance (8, 4) at zoom 2 is (4, 2) in the image, so the corner moves from (10, 10)
    // to (14, 12) and the size stays.
    EXPECT_TRUE(box.MoveBy(box.GetRect(), QPoint(0, 0), QPoint(8, 4)));
    EXPECT_EQ(box.GetRect(), QRect(14, 12, 5, 5));
}

TEST(AnaObjectTest, ConnectionsStaySortedByKindAndIndexWithoutDuplicates)
{
    TestBoxObject box(nullptr, 0, QRect());
    TestBoxObject second(nullptr, 2, QRect());
    TestBoxObject first(nullptr, 1, QRect());
    // The result tells whether the list changed. The higher index goes in first, so the order
    // checked below comes from sorting and not from insertion.
    EXPECT_TRUE(box.SetConnected(&second, true));
    EXPECT_TRUE(box.SetConnected(&first, true));
    EXPECT_FALSE(box.SetConnected(&first, true));
    EXPECT_FALSE(box.SetConnected(nullptr, true));
    EXPECT_EQ(box.GetConnections(), (std::vector<AnaObject*>{&first, &second}));
    EXPECT_TRUE(box.SetConnected(&first, false));
    EXPECT_EQ(box.GetConnections(), (std::vector<AnaObject*>{&second}));
    // Disconnecting null removes all connections, while connecting null is refused.
    EXPECT_TRUE(box.SetConnected(nullptr, false));
    EXPECT_TRUE(box.GetConnections().empty());
}

TEST(AnaObjectTest, OnlyMeasurementObjectsHaveValueIds)
{
    // Gives the base any kind without a class of its own, so the results below depend on the kind
    // number alone.
    class Kind : public AnaObject
    {
    public:
        explicit Kind(int kind) : AnaObject(nullptr, 0, kind, QRect()) {}
    };
    Kind spot(1);
    Kind drawing(18);
    Kind label(AnaKindLabel);
    EXPECT_EQ(spot.GetValueIdList(), (std::vector<CString>{"alarm_actuator"}));
    EXPECT_TRUE(drawing.GetValueIdList().empty());
    EXPECT_TRUE(label.GetValueIdList().empty());
    AnaObjectValue value;
    EXPECT_TRUE(spot.GetValue("alarm_actuator", value));
    // The value exists even when no actuator is attached, and then says so in its caption.
    EXPECT_EQ(value.shortCaption, CString("Not attached"));
    EXPECT_FALSE(spot.GetValue("no_such_value", value));
    // After this call the object counts as validated and has values, so it is brought up to date
    // at once and not just marked as stale.
    spot.Invalidate();
    EXPECT_TRUE(spot.TestAttribute(AnaObject::AttrValidated));
    EXPECT_TRUE(spot.GetFlags() & AnaObject::FlagHasValues);
}

TEST(AnaObjectTest, AnUnchangedActuatorStatusIsNotAnnouncedAgain)
{
    TestObjectOwner owner;
    TestBoxObject box(&owner, 0, QRect());
    AnaActuatorStatus status;
    status.attached = 1;
    status.actuatorName = "Siren";
    box.SetActuatorStatus(status);
    // The owner records each message it gets, so a second announcement would show as a second
    // entry.
    box.SetActuatorStatus(status);
    EXPECT_EQ(owner.posted, (std::vector<std::pair<int, int>>{{AppMsg::ActuatorStatusChanged, 0}}));
}

TEST(AnaObjectTest, FamiliesAndPredicatesFollowTheKindTable)
{
    // A family is named by one of its kinds, not always the lowest: kinds 2 and 6 belong to family
    // 3. Kind 21, which has no class, is its own family.
    const std::vector<std::pair<int, int>> families{{1, 1},   {2, 3},   {6, 3},   {8, 8},   {11, 8},
                                                    {12, 12}, {14, 12}, {15, 15}, {16, 15}, {17, 17},
                                                    {20, 17}, {22, 22}, {23, 23}, {21, 21}};
    for (const auto& [kind, family] : families)
        EXPECT_EQ(GetAnaObjectFamily(kind), family) << kind;
    EXPECT_FALSE(IsMeasurementObject(nullptr));
    EXPECT_FALSE(IsDrawingObject(nullptr));
}

} // namespace
} // namespace tessaro
