// Rulers calibrate the coordinate system; measure lines and angles read lengths and angles in it.
#include "analysis/AnaObjectRecord.h"
#include "analysis/AnaRulerObj.h"
#include "analysis/CMeasureLineObj.h"
#include "app/AppMessageTypes.h"
#include "objectdialogs/CDialogRulerObj.h"
#include "platform/dravune/CStreamMemory.h"
#include "tests/analysis/AnaObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace tessaro {
namespace {

// Journals the change bracket instead of recording undo steps: every BeginChange is counted, and
// every EndChange leaves its commit flag and aspect in `ended`. The size of `ended` therefore
// tells how many undo steps an edit would have made.
class ChangeOwner : public test::TestObjectOwner
{
public:
    using test::TestObjectOwner::TestObjectOwner;
    ObjectsUpdateArea BeginChange(AnaObject*) override
    {
        ++begun;
        return ObjectsUpdateArea();
    }
    void EndChange(const ObjectsUpdateArea&, bool commit, AnaObject*, int aspect) override
    {
        ended.push_back({commit, aspect});
    }
    int begun = 0;
    std::vector<std::pair<bool, int>> ended;
};

TEST(AnaRulerObjTest, ANewRulerTakesTheMeterOnPixelsElseTheSelectedUnit)
{
    CCoordinateSystem system;
    test::TestObjectOwner owner;
    owner.coordinateSystem = &system;
    // No scale has been set on the system yet, so the ruler falls back to the meter; after
    // SetCoordinateSystem with inches the next ruler takes inches.
    EXPECT_EQ(AnaRulerObj(&owner, -1, AnaRulerObj::KindFree, QRect(0, 0, 10, 1)).GetUnit(),
              CCoordinateSystem::unitMeter);
    ASSERT_TRUE(system.SetCoordinateSystem(0.5, 0.5, CCoordinateSystem::unitInch));
    const AnaRulerObj ruler(&owner, -1, AnaRulerObj::KindHorizontal, QRect(0, 0, 10, 1));
    EXPECT_EQ(ruler.GetUnit(), CCoordinateSystem::unitInch);
    // The default length is 100 whatever the size of the ruler: this rectangle is only 10 pixels
    // wide.
    EXPECT_DOUBLE_EQ(ruler.GetLength(), 100.0);
    EXPECT_TRUE(ruler.IsHorizontalConstraint());
}

// Tick values are rounded, and a shorter ruler keeps a decimal: a third of 100 is 33.33 and reads
// 33, two thirds read 67, but a third of 5 is 1.667 and reads 1.7. The last tick gives the full
// length.
TEST(AnaRulerObjTest, TickValuesAndIntervals)
{
    EXPECT_EQ(AnaRulerObj::IntervalCount(59.0), 1);
    EXPECT_EQ(AnaRulerObj::IntervalCount(120.0), 2);
    EXPECT_DOUBLE_EQ(AnaRulerObj::TickValue(1, 3, 100.0), 33.0);
    EXPECT_DOUBLE_EQ(AnaRulerObj::TickValue(2, 3, 100.0), 67.0);
    EXPECT_DOUBLE_EQ(AnaRulerObj::TickValue(3, 3, 100.0), 100.0);
    EXPECT_DOUBLE_EQ(AnaRulerObj::TickValue(1, 3, 5.0), 1.7);
}

TEST(AnaRulerObjTest, TheFirstTickIsAPlainZero)
{
    // A signed zero would be printed "-0" under the ruler's first tick.
    for (const double length : {100.0, 5.0, 0.25, 12345.0}) {
        // This comparison alone is not enough, because -0.0 == 0.0 holds; only the signbit check
        // below tells the two zeros apart.
        EXPECT_EQ(AnaRulerObj::TickValue(0, 4, length), 0.0) << length;
        EXPECT_FALSE(std::signbit(AnaRulerObj::TickValue(0, 4, length))) << length;
    }
}

TEST(AnaRulerObjTest, RulersCalibrateTheSystemAndZeroLengthsCannot)
{
    CCoordinateSystem system;
    test::TestObjectOwner owner;
    owner.coordinateSystem = &system;
    // Built from two corner points, the QRect is 101 pixels wide in Qt's inclusive counting, but
    // the ruler measures the distance between the points, 100. With a length of 2.0 that makes
    // 0.02 units per pixel.
    AnaRulerObj horizontal(&owner, 0, AnaRulerObj::KindFree, QRect(QPoint(0, 0), QPoint(100, 0)));
    horizontal.SetLength(2.0);
    std::vector<AnaObject*> objects{&horizontal};
    ASSERT_TRUE(CalibrateCoordinateSystem(objects, nullptr, &horizontal, system));
    // A lone ruler serves both axes, which is why y gets the same 0.02 although nothing was
    // measured vertically.
    EXPECT_EQ(horizontal.GetAxis(), AnaRulerObj::AxisXY);
    EXPECT_DOUBLE_EQ(system.GetXUnitsPerPixel(), 0.02);
    EXPECT_DOUBLE_EQ(system.GetYUnitsPerPixel(), 0.02);

    // A second, vertical ruler gives y; the first (nearer horizontal) keeps x.
    AnaRulerObj vertical(&owner, 1, AnaRulerObj::KindFree, QRect(QPoint(5, 0), QPoint(5, 10)));
    vertical.SetLength(1.0);
    vertical.SetUnit(CCoordinateSystem::unitCentimeter);
    // The vertical ruler stands first in the list, so the axes cannot simply follow the list
    // order. It covers 10 pixels for a length of 1.0, hence 0.1 per pixel in y.
    objects = {&vertical, &horizontal};
    ASSERT_TRUE(CalibrateCoordinateSystem(objects, nullptr, &vertical, system));
    EXPECT_EQ(horizontal.GetAxis(), AnaRulerObj::AxisX);
    EXPECT_EQ(vertical.GetAxis(), AnaRulerObj::AxisY);
    // The system has one unit for both axes, so calibrating also rewrites rulers: the centimeter
    // was set on the vertical ruler only, and the horizontal one takes it over.
    EXPECT_EQ(horizontal.GetUnit(), CCoordinateSystem::unitCentimeter);
    EXPECT_DOUBLE_EQ(system.GetYUnitsPerPixel(), 0.1);

    // Without rulers, or with one of no length, the system shows pixels.
    EXPECT_FALSE(CalibrateCoordinateSystem({}, nullptr, nullptr, system));
    EXPECT_TRUE(system.IsAutomatic());
    AnaRulerObj dot(&owner, 0, AnaRulerObj::KindFree, QRect(QPoint(3, 3), QPoint(3, 3)));
    EXPECT_FALSE(CalibrateCoordinateSystem({&dot}, nullptr, nullptr, system));
    EXPECT_TRUE(system.IsAutomatic());
}

TEST(AnaRulerObjTest, TheRecordKeepsLengthAndUnitAndRepairsAForeignUnit)
{
    test::TestObjectOwner owner;
    AnaRulerObj ruler(&owner, 0, AnaRulerObj::KindVertical, QRect(QPoint(4, 2), QPoint(4, 30)));
    ruler.SetLength(12.5);
    ruler.SetUnit(CCoordinateSystem::unitFoot);
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(ruler, stream));
    // Saving leaves the stream position behind the record, so it has to go back to the start
    // before the load can read it.
    stream.Rewind();
    std::unique_ptr<AnaObject> copy;
    ASSERT_TRUE(LoadAnaObject(copy, &owner, stream));
    // The loader hands back a base class pointer; the cast proves that the record alone was enough
    // to recreate a ruler.
    auto* loaded = dynamic_cast<AnaRulerObj*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetKind(), AnaRulerObj::KindVertical);
    EXPECT_DOUBLE_EQ(loaded->GetLength(), 12.5);
    EXPECT_EQ(loaded->GetUnit(), CCoordinateSystem::unitFoot);
    // The axis is assigned by calibration, and none has run on the loaded copy.
    EXPECT_EQ(loaded->GetAxis(), AnaRulerObj::AxisNone);
}

TEST(CDialogRulerObjTest, InvalidLengthsAreRefusedAndAChangeIsOneUndoStep)
{
    ChangeOwner owner;
    AnaRulerObj ruler(&owner, 0, AnaRulerObj::KindFree, QRect(QPoint(0, 0), QPoint(50, 0)));
    {
        CDialogRulerObj dialog(ruler, nullptr);
        QString shown;
        // exec() blocks, so the input is driven by timers. The outer one fires in the dialog's
        // event loop and queues the inner one before accept() opens the message box; the inner one
        // then fires in the box's own loop. Without it the first accept() would wait for a click
        // for ever.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            });
            // A length of 0 is refused and the dialog stays open, so the same run can go on with a
            // valid length and accept again.
            dialog.findChild<QLineEdit*>(QStringLiteral("590"))->setText(QStringLiteral("0"));
            dialog.accept();
            dialog.findChild<QLineEdit*>(QStringLiteral("590"))->setText(QStringLiteral("2.5"));
            auto* unit = dialog.findChild<QComboBox*>(QStringLiteral("197"));
            // The entry is looked up by its unit value, so the test depends neither on the order
            // nor on the wording of the list.
            unit->setCurrentIndex(unit->findData(int(CCoordinateSystem::unitCentimeter)));
            dialog.accept();
        });
        EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
        EXPECT_EQ(shown, QStringLiteral("Invalid input."));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("no_length_note")), nullptr);
    }
    EXPECT_DOUBLE_EQ(ruler.GetLength(), 2.5);
    EXPECT_EQ(ruler.GetUnit(), CCoordinateSystem::unitCentimeter);
    // Length and unit both changed, yet only one bracket was closed. The assertion also guards the
    // access to element 0 below.
    ASSERT_EQ(owner.ended.size(), 1u);
    EXPECT_EQ(owner.ended[0], std::make_pair(true, int(ObjectChangeAspect::Geometry)));

    // OK without a change records nothing; a ruler of no length says it cannot calibrate.
    AnaRulerObj dot(&owner, 1, AnaRulerObj::KindFree, QRect(QPoint(3, 3), QPoint(3, 3)));
    CDialogRulerObj dialog(dot, nullptr);
    QTimer::singleShot(0, [&] { dialog.accept(); });
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("no_length_note")), nullptr);
    // The count still stems from the first dialog: accepting without an edit closed no further
    // bracket.
    EXPECT_EQ(owner.ended.size(), 1u);
}

TEST(CMeasureLineObjTest, LabelsShowTheLengthInTheSystemsUnitAndFollowItsChanges)
{
    CCoordinateSystem system;
    test::TestObjectOwner owner;
    owner.coordinateSystem = &system;
    CMeasureLineObj line(&owner, QRect(QPoint(0, 0), QPoint(30, 40)));
    line.SetIndex(0);
    // Labels count from one, so index 0 reads M1.
    EXPECT_EQ(line.GetLabelText(true), CString("M1"));
    // Sides of 30 and 40 pixels give a length of 50, at one unit per pixel as long as the system
    // has no scale; at 0.25 per pixel the same line reads 12.5 below.
    EXPECT_DOUBLE_EQ(line.GetWorldLength(), 50.0);
    ASSERT_TRUE(system.SetCoordinateSystem(0.25, 0.25, CCoordinateSystem::unitMeter));
    AppMessage message;
    message.type = AppMsg::CoordinateSystemChanged;
    // The message is handed straight to the line, which answers by posting its own geometry
    // change, so whoever shows its length can follow.
    line.OnAppMessage(message);
    EXPECT_DOUBLE_EQ(line.GetWorldLength(), 12.5);
    EXPECT_EQ(line.GetUnitText(), CString("m"));
    ASSERT_FALSE(owner.posted.empty());
    EXPECT_EQ(owner.posted.back(),
              std::make_pair(int(AppMsg::ObjectChanged), int(ObjectChangeAspect::Geometry)));
}

TEST(CMeasureAngleObjTest, TheAngleIsTheInnerAngleAtTheVertex)
{
    EXPECT_DOUBLE_EQ(CMeasureAngleObj::AngleAt({10, 0}, {0, 0}, {0, 10}), 90.0);
    // Swapping the outer points must not turn 90 into 270: the result does not depend on the
    // direction of rotation.
    EXPECT_DOUBLE_EQ(CMeasureAngleObj::AngleAt({0, 10}, {0, 0}, {10, 0}), 90.0);
    EXPECT_NEAR(CMeasureAngleObj::AngleAt({10, 0}, {0, 0}, {-10, 0}), 180.0, 1e-9);

    test::TestObjectOwner owner;
    CMeasureAngleObj angle(&owner, QRect(QPoint(0, 0), QPoint(20, 0)));
    // Two points do not make an angle yet, so the object reads 0 and carries the degenerate mark
    // until the third point arrives.
    EXPECT_DOUBLE_EQ(angle.GetAngle(), 0.0);
    EXPECT_TRUE(angle.TestAttribute(AnaObject::AttrDegenerate));
    // The third point goes in front: the earlier first point becomes the vertex.
    EXPECT_EQ(angle.AppendPoint(QPoint(0, 20)), 1);
    EXPECT_EQ(angle.GetPoints()[1], QPoint(0, 0));
    EXPECT_DOUBLE_EQ(angle.GetAngle(), 90.0);
    // The arc's square is centred on the vertex and reaches 10 pixels each way, half of the 20
    // pixel legs.
    EXPECT_EQ(angle.GetArcRect(), QRect(QPoint(-10, -10), QPoint(10, 10)));
}

} // namespace
} // namespace tessaro
