// The label object's properties dialog: what it lists, live edits, OK and Cancel, the defaults.
#include "objectdialogs/LabelObjectDialog.h"
#include "analysis/AnaLabelObj.h"
#include "analysis/AnaObjectRecord.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"
#include "tests/analysis/AnaObjectTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>

namespace tessaro {
namespace {

// A labelled object with two present values and one that is not there.
class ValueObject : public test::TestBoxObject
{
public:
    using test::TestBoxObject::TestBoxObject;
    void GetValueIds(std::vector<CString>& ids) const override { ids = {"first", "absent", "second"}; }
    bool GetValue(const CString& id, AnaObjectValue& value) const override
    {
        value.id = id;
        value.caption = id;
        value.shortCaption = id;
        value.value = id == "first" ? 1.5 : 2.5;
        // GetValue returns true for the absent value as well; only the missing FlagPresent tells
        // the dialog to leave it out of its list.
        value.flags = id == "absent" ? 0 : AnaObjectValue::FlagPresent | AnaObjectValue::FlagInLabel;
        return true;
    }
};

// Stands in for the document that owns the objects: it names the labelled object and records how
// each change ended and what was to be deleted. DeleteObjects frees nothing, because the objects
// are members of the fixture.
class LabelOwner : public test::TestObjectOwner
{
public:
    AnaObject* GetLabeledObject(const AnaObject*) override { return target; }
    ObjectsUpdateArea BeginChange(AnaObject*) override { return ObjectsUpdateArea(); }
    void EndChange(const ObjectsUpdateArea&, bool commit, AnaObject*, int aspect) override
    {
        ended.push_back({commit, aspect});
    }
    void DeleteObjects(const std::vector<AnaObject*>& objects) override { deleted = objects; }
    AnaObject* target = nullptr;
    std::vector<std::pair<bool, int>> ended;
    std::vector<AnaObject*> deleted;
};

class LabelObjectDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GetLabelDefaults returns a reference to shared state, so tests can change the defaults
        // for whatever runs after them; the copy lets TearDown put them back.
        saved = GetLabelDefaults();
        owner.target = &target;
        owner.objects = {&target, &label};
        label.SetDisplayedValues({"second"});
        label.SetCaption(CString("Pump"));
    }
    void TearDown() override
    {
        GetLabelDefaults() = saved;
        // Some tests install a player with SetPlayer and not with a scope object, so it is cleared
        // here before it can answer another test's dialog.
        ModalRunner::SetPlayer({});
    }

    LabelAppearance saved;
    // The owner is declared before the target and the label because both are given its address;
    // members are destroyed in reverse order, so it also outlives them.
    LabelOwner owner;
    ValueObject target{&owner, 0, QRect(10, 10, 5, 5)};
    AnaLabelObj label{&owner, QPointF(12, 12), QPointF(20, -10)};
};

TEST_F(LabelObjectDialogTest, OnlyPresentValuesAreListedAndOkWithoutChangesRecordsNothing)
{
    LabelObjectDialog dialog(label, nullptr);
    dialog.show();
    // "absent" gets no row, so row 0 is "first" and row 1 is "second", and only the latter is
    // shown by the label and therefore checked.
    EXPECT_EQ(dialog.GetListedIds(), (std::vector<CString>{"first", "second"}));
    auto* list = dialog.GetControl<QTreeWidget>(QStringLiteral("355"));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
    dialog.accept();
    // The change is opened and closed exactly once even when nothing was edited; the false says
    // that there is nothing to record.
    EXPECT_EQ(owner.ended, (std::vector<std::pair<bool, int>>{{false, 0}}));
}

TEST_F(LabelObjectDialogTest, EditsShowAtOnceAndCancelRestoresEverythingExactly)
{
    const LabelAppearance before = label.GetAppearance();
    // Answers the colour dialog that the click on button 497 opens. It has to be installed before
    // that click, since the click waits for the answer.
    ModalRunner::SetPlayer(PlayDialog<QColorDialog>([](QColorDialog& dialog) {
        dialog.setCurrentColor(QColor(1, 2, 3));
        return int(QDialog::Accepted);
    }));
    {
        LabelObjectDialog dialog(label, nullptr);
        dialog.show();
        dialog.GetControl<QPlainTextEdit>(QStringLiteral("498"))->setPlainText(QStringLiteral("Valve"));
        dialog.GetControl<QTreeWidget>(QStringLiteral("355"))->topLevelItem(0)->setCheckState(0, Qt::Checked);
        dialog.GetControl<QSpinBox>(QStringLiteral("588"))->setValue(150);
        dialog.GetControl<QSlider>(QStringLiteral("501"))->setValue(17);
        dialog.GetControl<QPushButton>(QStringLiteral("497"))->click();
        dialog.GetControl<QCheckBox>(QStringLiteral("591"))->setChecked(false);
        // These checks run while the dialog is still open, so they show that each edit goes
        // straight into the label and does not wait for OK.
        EXPECT_EQ(label.GetCaption(), CString("Valve"));
        EXPECT_EQ(label.GetDisplayedValues(), (std::vector<CString>{"first", "second"}));
        EXPECT_EQ(label.GetScalePercent(), 150);
        EXPECT_EQ(qAlpha(label.GetAppearance().fillColor), 17);
        // The mask removes the alpha byte of the 0xAARRGGBB colour, leaving 1, 2, 3 as 0x010203.
        // The picked colour is opaque, yet the next check wants the label's earlier alpha kept.
        EXPECT_EQ(label.GetAppearance().textColor & 0xFFFFFF, 0x010203u);
        EXPECT_EQ(qAlpha(label.GetAppearance().textColor), qAlpha(before.textColor));
        EXPECT_FALSE(label.GetAppearance().showArrow);
        dialog.reject();
    }
    EXPECT_EQ(label.GetCaption(), CString("Pump"));
    EXPECT_EQ(label.GetDisplayedValues(), std::vector<CString>{"second"});
    EXPECT_TRUE(IsEqual(label.GetAppearance(), before, true));
    EXPECT_EQ(owner.ended, (std::vector<std::pair<bool, int>>{{false, 0}}));
}

TEST_F(LabelObjectDialogTest, AHiddenLabelRecordsNoChangeAndIsDeletedAfterOk)
{
    // RunCommand below blocks in the properties dialog, so the player acts in its place: it hides
    // the label with box 838 and accepts.
    ModalRunner::SetPlayer(PlayDialog<LabelObjectDialog>([](LabelObjectDialog& dialog) {
        dialog.show();
        dialog.GetControl<QCheckBox>(QStringLiteral("838"))->setChecked(true);
        dialog.accept();
        return int(QDialog::Accepted);
    }));
    CString key;
    CString text;
    int state = -1;
    ASSERT_TRUE(label.GetContextCommand(1015, key, text, state));
    label.RunCommand(1015);
    // Hiding the label with OK counts as a deletion, not as an edit: the change ends uncommitted,
    // and the owner is then asked to delete exactly this label.
    EXPECT_EQ(owner.ended, (std::vector<std::pair<bool, int>>{{false, 0}}));
    EXPECT_EQ(owner.deleted, std::vector<AnaObject*>{&label});
}

TEST_F(LabelObjectDialogTest, TheResetButtonFollowsTheDifferenceFromTheDefaultAppearance)
{
    LabelAppearance look = GetLabelDefaults();
    look.showLabel = true;
    label.SetAppearance(look);
    // The default changes after the label got its look, so the label has to take the new default
    // below to match it again before the dialog opens.
    GetLabelDefaults().fillColor = 0x80FFFFFF;
    label.SetAppearance([&] {
        LabelAppearance same = GetLabelDefaults();
        same.showLabel = true;
        return same;
    }());
    LabelObjectDialog dialog(label, nullptr);
    dialog.show();
    auto* reset = dialog.GetControl<QPushButton>(QStringLiteral("526"));
    EXPECT_FALSE(reset->isEnabled());
    dialog.GetControl<QCheckBox>(QStringLiteral("838"))->setChecked(true);
    // Hiding the label does not count as a difference from the default look, so the button stays
    // disabled.
    EXPECT_FALSE(reset->isEnabled());
    dialog.GetControl<QCheckBox>(QStringLiteral("838"))->setChecked(false);
    // The slider is the fill colour's alpha. 200 differs from the default 0x80, which is 128, so
    // reset becomes available; the click brings both label and slider back to 128.
    dialog.GetControl<QSlider>(QStringLiteral("501"))->setValue(200);
    EXPECT_TRUE(reset->isEnabled());
    reset->click();
    EXPECT_EQ(qAlpha(label.GetAppearance().fillColor), 0x80);
    EXPECT_EQ(dialog.GetControl<QSlider>(QStringLiteral("501"))->value(), 0x80);
    EXPECT_FALSE(reset->isEnabled());
    dialog.reject();
}

TEST_F(LabelObjectDialogTest, StoringTheDefaultAsksAndWritesTheSettings)
{
    int asked = 0;
    // The scope removes the player at the end of the test. The counter is declared before it
    // because the player's lambda holds a reference to it.
    const ModalPlayerScope player(PlayDialog<QMessageBox>([&asked](QMessageBox& question) {
        ++asked;
        EXPECT_EQ(question.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        return int(QMessageBox::Ok);
    }));
    LabelObjectDialog dialog(label, nullptr);
    dialog.show();
    dialog.GetControl<QSpinBox>(QStringLiteral("588"))->setValue(250);
    dialog.GetControl<QPushButton>(QStringLiteral("525"))->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(GetLabelDefaults().GetScalePercent(), 250);
    const WinAppRegistry registry{CString("CONFIG\\Labels")};
    EXPECT_EQ(registry.GetInt("Scale", 0), 250);
    // The label now matches the default it has just become, so there is nothing left to reset.
    EXPECT_FALSE(dialog.GetControl<QPushButton>(QStringLiteral("526"))->isEnabled());
    dialog.reject();
    // TearDown restores only the defaults in memory; the stored settings were overwritten with 250
    // and have to be written back here.
    SaveLabelDefaults(saved);
}

TEST_F(LabelObjectDialogTest, TheLabelRecordKeepsCaptionValuesAndAppearance)
{
    LabelAppearance look = label.GetAppearance();
    look.showArrow = false;
    look.SetScalePercent(150);
    look.fillColor = 0x40123456;
    label.SetAppearance(look);
    label.SetDisplayedValues({"first", "second"});
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(label, stream));
    // Saving leaves the stream positioned after the record, so loading needs it moved back to the
    // start.
    stream.Rewind();
    std::unique_ptr<AnaObject> copy;
    ASSERT_TRUE(LoadAnaObject(copy, &owner, stream));
    // `copy` owns the loaded object and `loaded` only points into it; the cast also proves that
    // the record brought back the label class.
    auto* loaded = dynamic_cast<AnaLabelObj*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetCaption(), CString("Pump"));
    EXPECT_EQ(loaded->GetDisplayedValues(), (std::vector<CString>{"first", "second"}));
    EXPECT_TRUE(IsEqual(loaded->GetAppearance(), look, true));
    EXPECT_EQ(loaded->GetPosition(), QPointF(12, 12));
    EXPECT_EQ(loaded->GetBoxOffset(), QPointF(20, -10));
}

} // namespace
} // namespace tessaro
