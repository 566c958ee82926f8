// The reference-temperature object and its dialog: position kept inside the image, the record,
// the text it shows, and the dialog that switches the reference and sets its value.
#include "analysis/AnaReferenceTempObj.h"
#include "analysis/AnaObjectRecord.h"
#include "objectdialogs/CDialogReferenceTemperature.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CReferenceTemperature.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/TempUnitConv.h"
#include "tests/analysis/AnaObjectTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>

namespace tessaro {
namespace {

// Supplies what the object asks its owner for: an image, which sets the bounds for positions, and
// the current reference, which the object reads here and hands back through the setter.
class ReferenceOwner : public test::TestObjectOwner
{
public:
    ReferenceOwner()
        : test::TestObjectOwner(1, QSize(640, 480)),
          thermo(CThermo::Create(640, 480, CThermo::TypeTemperature))
    {}
    CThermo* GetThermo() override { return thermo.Get(); }
    const CReferenceTemperature* GetReferenceTemperature() override { return &reference; }
    void SetReferenceTemperature(const CReferenceTemperature& value) override
    {
        reference = value;
        // The counter tells a reference that was handed back apart from one that was never set,
        // even if the values were the same.
        ++set;
    }
    CThermoPtr thermo;
    CReferenceTemperature reference;
    int set = 0;
};

class AnaReferenceTempObjTest : public ::testing::Test
{
protected:
    // Runs after a test that stopped at a failed assertion too, so a player cannot reach into the
    // next test.
    void TearDown() override { ModalRunner::SetPlayer({}); }
    ReferenceOwner owner;
    // Declared after the owner, whose address it takes, and therefore destroyed before it.
    AnaReferenceTempObj object{&owner};
};

TEST_F(AnaReferenceTempObjTest, ThePositionStaysInsideTheImage)
{
    EXPECT_EQ(object.GetRect(), QRect(0, 0, 1, 1));
    object.SetPosition(QPoint(5000, -3));
    // Each axis is clamped on its own: 5000 becomes 639, the last of 640 columns, and -3 becomes
    // 0.
    EXPECT_EQ(object.GetPosition(), QPoint(639, 0));
    // A move that would leave the image is refused.
    object.SetPosition(QPoint(600, 10));
    // The target x would be 600 + 100 = 700. Unlike SetPosition, a move is not clamped but dropped
    // as a whole.
    EXPECT_FALSE(object.MoveBy(object.GetRect(), QPoint(0, 0), QPoint(100, 0)));
    EXPECT_EQ(object.GetPosition(), QPoint(600, 10));
    EXPECT_TRUE(object.MoveBy(object.GetRect(), QPoint(0, 0), QPoint(-100, 5)));
    EXPECT_EQ(object.GetPosition(), QPoint(500, 15));
}

TEST_F(AnaReferenceTempObjTest, TheRecordKeepsThePositionAndAStoredPositionIsClamped)
{
    object.SetPosition(QPoint(17, 23));
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(object, stream));
    stream.Rewind();
    std::unique_ptr<AnaObject> copy;
    ASSERT_TRUE(LoadAnaObject(copy, &owner, stream));
    auto* loaded = dynamic_cast<AnaReferenceTempObj*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPosition(), QPoint(17, 23));

    // Builds the record by hand, so that type tag and length can be chosen freely, which saving an
    // object would not allow.
    const auto record = [](std::int32_t tag, QByteArray data) {
        auto s = std::make_unique<CStreamMemory>();
        s->BeginBlock("reference");
        s->WriteKey("position");
        s->WriteTyped(tag, data.constData(), std::size_t(data.size()));
        s->EndBlock();
        s->Rewind();
        return s;
    };
    // Type and length are valid here, two 32-bit numbers in eight bytes, and just the place is
    // outside. Such a record loads and is clamped like SetPosition, whereas the twelve bytes below
    // make it fail.
    const std::int32_t far[] = {5000, -3};
    auto outside = record(5, QByteArray(reinterpret_cast<const char*>(far), 8));
    ASSERT_TRUE(LoadAnaObject(copy, &owner, *outside));
    EXPECT_EQ(dynamic_cast<AnaReferenceTempObj*>(copy.get())->GetPosition(), QPoint(639, 0));
    auto wrong = record(5, QByteArray(12, '\0'));
    EXPECT_THROW(LoadAnaObject(copy, &owner, *wrong), CFormatException);
}

TEST_F(AnaReferenceTempObjTest, ItCannotBeHiddenHasNoLabelTextAndShowsTheValueAfterTheAnnouncement)
{
    // The request to hide is ignored without an error.
    object.SetHidden(true);
    EXPECT_FALSE(object.IsHidden());
    EXPECT_TRUE(object.GetLabelText(true).IsEmpty());
    EXPECT_TRUE(object.GetText().IsEmpty());
    owner.reference.enabled = true;
    owner.reference.temperature = 36.6;
    AppMessage set;
    set.type = AppMsg::ReferenceTemperatureSet;
    // The owner's reference is changed before the message goes out, so that the object finds the
    // new value when it handles the announcement.
    object.OnAppMessage(set);
    // Just the beginning is compared, which leaves open what follows the number.
    EXPECT_TRUE(object.GetText().toQString().startsWith(QStringLiteral("Ref.Temp: 36.6")))
        << object.GetText().GetString();
    EXPECT_FALSE(object.GetBoundingRect().isEmpty());
    int command = 0;
    object.GetDefaultCommand(command);
    EXPECT_EQ(command, 1015);
}

TEST_F(AnaReferenceTempObjTest, TheDialogHandsTheValueBackOnlyAfterOk)
{
    owner.reference.enabled = true;
    owner.reference.temperature = 20.0;
    // The cancelled round comes first and must leave the reference on at 20, so the accepted round
    // starts from the same state.
    for (const bool ok : {false, true}) {
        ModalRunner::SetPlayer(
            PlayDialog<CDialogReferenceTemperature>([ok](CDialogReferenceTemperature& dialog) {
                dialog.show();
                // The control works in the display unit, so 42 is converted before it is entered.
                // This happens before the box is clicked, because switching the reference off
                // disables the control.
                dialog.GetControl<CDoubleSpinButtonCtrl>(QStringLiteral("7040"))
                    ->SetPosition(TempUnitConv::Instance().ToDisplay(42.0));
                dialog.GetControl<QCheckBox>(QStringLiteral("7039"))->click(); // switches it off
                if (ok)
                    dialog.accept();
                else
                    dialog.reject();
                return int(ok ? QDialog::Accepted : QDialog::Rejected);
            }));
        object.RunCommand(1015);
        // The count runs over both rounds: still 0 after cancelling, then 1 after OK. The accepted
        // value arrives although the same dialog switched the reference off.
        EXPECT_EQ(owner.set, ok ? 1 : 0);
        EXPECT_EQ(owner.reference.enabled, !ok);
        EXPECT_NEAR(owner.reference.temperature, ok ? 42.0 : 20.0, 1e-9);
    }
}

TEST(CDialogReferenceTemperatureTest, TheValueIsEnabledAndFocusedOnlyWhileTheReferenceIsOn)
{
    CReferenceTemperature reference;
    CDialogReferenceTemperature dialog(reference, nullptr);
    int placed = 0;
    // The callback has to be registered before show() for the count of 1 to be reached below.
    dialog.SetInitCallback([&placed](QWidget&) { ++placed; });
    dialog.show();
    // Focus is tracked for the active window, so the dialog is activated before the focus checks.
    QApplication::setActiveWindow(&dialog);
    auto* check = dialog.GetControl<QCheckBox>(QStringLiteral("7039"));
    auto* value = dialog.GetControl<CDoubleSpinButtonCtrl>(QStringLiteral("7040"));
    EXPECT_EQ(placed, 1);
    EXPECT_FALSE(value->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), check);
    check->click();
    EXPECT_TRUE(value->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), value);
    // The dialog writes straight into the reference it was given, before OK is pressed. A caller
    // that wants cancelling to change nothing must therefore pass a copy.
    EXPECT_TRUE(reference.enabled); // read at once
    dialog.reject();
}

} // namespace
} // namespace tessaro
