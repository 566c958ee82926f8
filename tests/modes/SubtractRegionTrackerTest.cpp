/*
 * Checks two selection rectangles linked as partners, each confined to its own image. Tests drag
 * only the first one, by a grip or by its body, and read the outcome from both, since a drag has
 * to stop as soon as either would leave its image. Hit testing decides at the start of a drag
 * whether it resizes or moves.
 */
#include "modes/SubtractRegionTracker.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Two linked selections: the first image at (0, 0, 100, 100), the second at (200, 0, 300, 100);
// the second selection sits 20 pixels further right on its image than the first.
class SubtractRegionTrackerTest : public ::testing::Test
{
protected:
    SubtractRegionTracker m_first{{10, 10, 50, 50}, {0, 0, 100, 100}};
    SubtractRegionTracker m_second{{230, 10, 270, 50}, {200, 0, 300, 100}};

    void SetUp() override
    {
        m_first.SetPartner(&m_second);
        m_second.SetPartner(&m_first);
    }

    void DragGrip(int grip, const QPoint& to)
    {
        m_first.BeginDrag(96, m_first.GetGripPosition(grip));
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(m_first.GetDragIndex(), grip);
        m_first.Drag(to);
    }
};

TEST_F(SubtractRegionTrackerTest, GripsStopWhereThePartnerWouldLeaveItsImage)
{
    DragGrip(4, QPoint(150, 150)); // bottom-right, far outside
    // The partner has 30 pixels left on its right (270 to 300), so this edge stops at 50 + 30 = 80
    // although its own image reaches 100.
    EXPECT_EQ(m_first.GetRect(), (SubtractRect{10, 10, 80, 100}));
    EXPECT_EQ(m_second.GetRect(), (SubtractRect{230, 10, 300, 100}));
    DragGrip(0, QPoint(-50, -50)); // top-left
    EXPECT_EQ(m_first.GetRect(), (SubtractRect{0, 0, 80, 100}));
    EXPECT_EQ(m_second.GetRect(), (SubtractRect{220, 0, 300, 100}));
}

TEST_F(SubtractRegionTrackerTest, AGripDraggedAcrossTheOppositeEdgeInvertsUntilNormalized)
{
    DragGrip(3, QPoint(4, 30)); // the right edge left of the left one
    EXPECT_EQ(m_first.GetRect().right, 4);
    EXPECT_LT(m_first.GetRect().Width(), 0);
    m_first.Normalize();
    EXPECT_EQ(m_first.GetRect(), (SubtractRect{4, 10, 10, 50}));
    EXPECT_EQ(m_second.GetRect().Width(), 6);
    EXPECT_EQ(m_second.GetRect().Height(), 40);
}

TEST_F(SubtractRegionTrackerTest, MovingKeepsBothSelectionsInsideTheirImages)
{
    m_first.BeginDrag(96, QPoint(30, 30)); // inside, away from the grips: a move
    ASSERT_EQ(m_first.GetDragIndex(), SubtractRegionTracker::DragMove);
    m_first.Drag(QPoint(500, 500));
    // The partner allows 30 to the right and both allow 50 down, so the 40 x 40 size is kept at
    // (40, 60).
    EXPECT_EQ(m_first.GetRect(), (SubtractRect{40, 60, 80, 100}));
    EXPECT_EQ(m_second.GetRect(), (SubtractRect{260, 60, 300, 100}));
    m_first.Drag(QPoint(-500, -500));
    EXPECT_EQ(m_first.GetRect(), (SubtractRect{0, 0, 40, 40}));
    EXPECT_EQ(m_second.GetRect(), (SubtractRect{220, 0, 260, 40}));
}

TEST_F(SubtractRegionTrackerTest, HitTestsFindGripsOnlyWhenAsked)
{
    struct Case
    {
        QPoint point;
        bool grips;
        // 0 is outside, -1 inside, and a grip gives its index plus one. Grips reach beyond the
        // rectangle, so (8, 8) hits grip 0 only when grips are asked for.
        int expected;
    };
    for (const Case& c : {Case{{10, 10}, true, 1}, Case{{50, 30}, true, 4}, Case{{30, 30}, true, -1},
                          Case{{8, 8}, true, 1}, Case{{8, 8}, false, 0}, Case{{60, 60}, true, 0}})
        EXPECT_EQ(m_first.HitTest(96, c.point, c.grips), c.expected) << c.point.x() << "," << c.point.y();
}

} // namespace
} // namespace tessaro
