// The arrow object: its heads, record, hit test and its properties dialog.
#include "analysis/DrawArrowObj.h"
#include "analysis/AnaObjectRecord.h"
#include "objectdialogs/CDialogArrowObj.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/ModalRunner.h"
#include "tests/analysis/AnaObjectTestSupport.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace tessaro {
namespace {

// Records the change protocol.
class ChangeOwner : public test::TestObjectOwner
{
public:
    using test::TestObjectOwner::TestObjectOwner;
    // Counts the opened changes, so a test can check that each dialog opens exactly one.
    ObjectsUpdateArea BeginChange(AnaObject*) override
    {
        ++begun;
        return ObjectsUpdateArea();
    }
    void EndChange(const ObjectsUpdateArea&, bool commit, AnaObject*, int aspect) override
    {
        // Keeps whether the change was committed and its aspect, in the order in which the changes
        // end.
        ended.push_back({commit, aspect});
    }
    int begun = 0;
    std::vector<std::pair<bool, int>> ended;
};

TEST(DrawArrowObjTest, ANewArrowIsARedCurveOfWidthTwoWithAHeadAtItsEnd)
{
    DrawArrowObj arrow(nullptr, QRect(0, 0, 40, 1));
    EXPECT_EQ(arrow.GetKind(), 17);
    EXPECT_EQ(arrow.GetLineStyle(), DrawArrowObj::LineCurve);
    EXPECT_EQ(arrow.GetWidth(), 2);
    EXPECT_EQ(arrow.GetColor(), 0xFFFF0000u);
    EXPECT_EQ(arrow.GetArrowStyle(), DrawArrowObj::ArrowEnd);
    // The argument chooses the head: true asks for the one at the start, false for the one at the
    // end.
    EXPECT_FALSE(arrow.ShowsHead(true));
    EXPECT_TRUE(arrow.ShowsHead(false));
    EXPECT_TRUE(arrow.GetLabelText(true).IsEmpty());
    // Even a rectangle far from the arrow is not reported as outside.
    EXPECT_FALSE(arrow.IsOutside(QRect(1000, 1000, 5, 5)));
    int command = 0;
    arrow.GetDefaultCommand(command);
    EXPECT_EQ(command, 1015);
}

// With the default width, 11 is too short for any head, 12 and 20 have room for the end head only,
// and from 24 on both appear. The style stays ArrowBoth throughout, since only what is shown
// depends on the length.
TEST(DrawArrowObjTest, AShortTwoPointArrowWithBothHeadsShowsOnlyTheEndHead)
{
    const struct
    {
        int length;
        bool start;
        bool end;
    } cases[] = {
        {20, false, true}, {24, true, true}, {30, true, true}, {11, false, false}, {12, false, true}};
    for (const auto& c : cases) {
        DrawArrowObj arrow(nullptr, QRect(0, 0, 1, 1));
        arrow.SetPoints({{0, 0}, {c.length, 0}});
        arrow.SetArrowStyle(DrawArrowObj::ArrowBoth);
        EXPECT_EQ(arrow.ShowsHead(true), c.start) << c.length;
        EXPECT_EQ(arrow.ShowsHead(false), c.end) << c.length;
    }
}

TEST(DrawArrowObjTest, TheLineIsHitWithinFiveViewPixels)
{
    test::TestObjectOwner owner(2);
    DrawArrowObj arrow(&owner, QRect(0, 0, 1, 1));
    arrow.SetPoints({{5, 10}, {30, 10}});
    arrow.SetLineStyle(DrawArrowObj::LineStraight);
    int distance = 7;
    // Image point (15.5, 10.5) is view point (31, 21) at zoom 2.
    EXPECT_TRUE(arrow.HitTest(QPoint(31, 21), distance));
    EXPECT_EQ(distance, 0);
    // A hit overwrites the distance, so it is reset before each call. The last point is 9 view
    // pixels from the line, and a miss has to leave the 7 untouched.
    distance = 7;
    EXPECT_TRUE(arrow.HitTest(QPoint(31, 23), distance));
    distance = 7;
    EXPECT_FALSE(arrow.HitTest(QPoint(31, 30), distance));
    EXPECT_EQ(distance, 7);
    // The bounding rectangle is in view coordinates too: the centre of the end pixel, (30.5,
    // 10.5), is (61, 21) at zoom 2.
    EXPECT_TRUE(arrow.GetBoundingRect().contains(QPoint(61, 21)));
}

TEST(DrawArrowObjTest, TheRecordKeepsTheStyleAndOutOfRangeValuesAreBroughtIntoRange)
{
    test::TestObjectOwner owner;
    DrawArrowObj arrow(&owner, QRect(3, 4, 20, 10));
    // All values differ from those of a new arrow, so one missing from the record would come back
    // as its default and fail the comparison.
    arrow.SetLineStyle(DrawArrowObj::LineStraight);
    arrow.SetArrowStyle(DrawArrowObj::ArrowBoth);
    arrow.SetWidth(7);
    arrow.SetColor(0x8000FF00);
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(arrow, stream));
    // Loading reads from the current position, which is at the end after saving.
    stream.Rewind();
    std::unique_ptr<AnaObject> copy;
    ASSERT_TRUE(LoadAnaObject(copy, &owner, stream));
    auto* loaded = dynamic_cast<DrawArrowObj*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPoints(), arrow.GetPoints());
    EXPECT_EQ(loaded->GetLineStyle(), DrawArrowObj::LineStraight);
    EXPECT_EQ(loaded->GetArrowStyle(), DrawArrowObj::ArrowBoth);
    EXPECT_EQ(loaded->GetWidth(), 7);
    EXPECT_EQ(loaded->GetColor(), 0x8000FF00u);

    // The setters bring values into range instead of refusing them: 5000 becomes the maximum width
    // and -3 becomes no head.
    loaded->SetWidth(5000);
    loaded->SetArrowStyle(-3);
    EXPECT_EQ(loaded->GetWidth(), DrawArrowObj::MaxWidth);
    EXPECT_EQ(loaded->GetArrowStyle(), DrawArrowObj::ArrowNone);
}

TEST(CDialogArrowObjTest, TheColourTextIsTheColorRefWithoutAlpha)
{
    EXPECT_EQ(CDialogArrowObj::FormatColorRef(0xFFFF0000), QStringLiteral("0x0000FF"));
    // The arrow stores alpha, red, green, blue, while the text has blue first: 12, 34, 56 becomes
    // 563412, and the alpha 80 is dropped.
    EXPECT_EQ(CDialogArrowObj::FormatColorRef(0x80123456), QStringLiteral("0x563412"));
}

TEST(CDialogArrowObjTest, ChangesShowAtOnceCancelPutsEverythingBackAndOkRecordsOnlyARealChange)
{
    ChangeOwner owner;
    DrawArrowObj arrow(&owner, QRect(0, 0, 40, 20));
    // The colour dialog is modal and would wait for a user, so this player answers it with blue as
    // soon as the button click below opens it.
    ModalRunner::SetPlayer(PlayDialog<QColorDialog>([](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(0, 0, 255));
        return int(QDialog::Accepted);
    }));
    {
        CDialogArrowObj dialog(arrow, nullptr);
        dialog.show();
        dialog.GetControl<QComboBox>(QStringLiteral("197"))->setCurrentIndex(0);
        dialog.GetControl<QSpinBox>(QStringLiteral("492"))->setValue(9);
        dialog.GetControl<QComboBox>(QStringLiteral("196"))->setCurrentIndex(3);
        dialog.GetControl<QPushButton>(QStringLiteral("493"))->click();
        // Read while the dialog is still open, which shows that the edits reach the arrow before
        // OK is pressed.
        EXPECT_EQ(arrow.GetWidth(), 9);
        EXPECT_EQ(arrow.GetColor(), 0xFF0000FFu);
        EXPECT_EQ(dialog.GetControl<QPushButton>(QStringLiteral("503"))->text(), QStringLiteral("0xFF0000"));
        EXPECT_FALSE(owner.updated.empty());
        dialog.reject();
    }
    EXPECT_EQ(arrow.GetWidth(), 2);
    EXPECT_EQ(arrow.GetColor(), 0xFFFF0000u);
    EXPECT_EQ(arrow.GetLineStyle(), DrawArrowObj::LineCurve);
    EXPECT_EQ(arrow.GetArrowStyle(), DrawArrowObj::ArrowEnd);
    // Cancelling still ends the change that was begun, but without a commit and with aspect 0.
    EXPECT_EQ(owner.ended, (std::vector<std::pair<bool, int>>{{false, 0}}));

    {
        CDialogArrowObj dialog(arrow, nullptr);
        dialog.show();
        dialog.accept();
    }
    // OK without an edit counts as no change and ends in the same way as a cancel.
    EXPECT_EQ(owner.ended.back(), std::make_pair(false, 0));
    {
        CDialogArrowObj dialog(arrow, nullptr);
        dialog.show();
        dialog.GetControl<QSpinBox>(QStringLiteral("492"))->setValue(4);
        dialog.accept();
    }
    // The 4 here is the aspect passed to EndChange, not the width set above.
    EXPECT_EQ(owner.ended.back(), std::make_pair(true, 4));
    EXPECT_EQ(owner.begun, 3);
    // The player is shared by all tests of the program, so it is cleared before the next one runs.
    ModalRunner::SetPlayer({});
}

TEST(CDialogArrowObjTest, ThePropertiesCommandOpensTheDialog)
{
    ChangeOwner owner;
    DrawArrowObj arrow(&owner, QRect(0, 0, 40, 20));
    int runs = 0;
    ModalRunner::SetPlayer(PlayDialog<CDialogArrowObj>([&runs](CDialogArrowObj& dialog) {
        ++runs;
        dialog.show();
        dialog.reject();
        return int(QDialog::Rejected);
    }));
    CString key;
    CString text;
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int state = -1;
    ASSERT_TRUE(arrow.GetContextCommand(1015, key, text, state));
    EXPECT_EQ(key, CString("S0060"));
    EXPECT_EQ(state, 0);
    arrow.RunCommand(1015);
    EXPECT_EQ(runs, 1);
    // The player refers to the local variable runs, so it has to be cleared before that goes out
    // of scope.
    ModalRunner::SetPlayer({});
}

} // namespace
} // namespace tessaro
