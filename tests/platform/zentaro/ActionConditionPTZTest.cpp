// The "ptz" condition: its state from the pan-tilt device of the active set, its options in the
// condition stream and its edit dialog.
#include "platform/zentaro/ActionConditionPTZ.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionPTZDialog.h"
#include "platform/zentaro/ActionConditionSelfSet.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/ThermoProbeValueSource.h"

#include "ConditionSetReader.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

using namespace tessaro;

namespace {

// A head that stands where the test puts it.
class PtzStandingHead final : public PTZDevice
{
public:
    // Readiness and position are plain fields, so a test can put the head in any state without a
    // device.
    bool IsReady() const override { return ready; }
    std::vector<CString> Presets() const override
    {
        // Stands for a head that cannot give its list, which makes the dialog fall back to typed
        // text.
        if (failList)
            throw CCustomException("No answer.");
        return presets;
    }
    // Arrives at once and takes any name, even one that is not in the list.
    void MoveToPreset(const CString& name) override { current = name; }
    CString GetCurrentPreset() const override { return current; }
    void Reconnect() override {}

    bool ready = true;
    bool failList = false;
    // The order matters to the dialog tests, which choose by index: after the leading "Any preset"
    // entry, home is 1, gate is 2 and roof is 3.
    std::vector<CString> presets{"home", "gate", "roof"};
    // Empty means that the head stands at no preset, which the tests use for a moving head.
    CString current;
};

// An empty preset is a valid choice and means any preset.
CRefcountPtr<ActionConditionPTZ> PtzCondition(const CString& name, const CString& preset)
{
    CRefcountPtr<ActionConditionPTZ> condition(new ActionConditionPTZ());
    condition->SetName(name);
    condition->SetPreset(preset);
    return condition;
}

} // namespace

// Gives -1 when the set has no head or the head is not ready, 1 at the wanted preset and 0
// elsewhere. For an empty preset any standing position counts, so "roof" gives 1 and a moving head
// 0.
TEST(ActionConditionPTZ, TheStateFollowsTheHeadOfTheActiveSet)
{
    struct Case
    {
        const char* label;
        bool active; // the set is active with a head
        bool ready;
        const char* current;
        const char* preset;
        int state;
    };
    const Case cases[] = {
        {"inactive set", false, true, "gate", "gate", -1},
        {"head not ready", true, false, "gate", "gate", -1},
        {"at the preset", true, true, "gate", "gate", 1},
        {"case ignored", true, true, "gate", "GATE", 1},
        {"at another", true, true, "home", "gate", 0},
        {"moving", true, true, "", "gate", 0},
        {"any preset, standing", true, true, "roof", "", 1},
        {"any preset, moving", true, true, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The set is lent a pointer to the head, so the head is declared first and is destroyed
        // after the set.
        PtzStandingHead head;
        head.ready = c.ready;
        head.current = c.current;
        ActionConditionSet set;
        set.Add(PtzCondition("At", c.preset));
        // The trait is known from the conditions alone, before any device is given.
        EXPECT_TRUE(set.CheckTraitPresent(ActionFunction::TraitPanTilt));
        if (c.active) {
            // The io ends with this block while Update runs after it, so the set has to keep what
            // it needs from Activate.
            ActionIO io;
            io.panTilt = &head;
            set.Activate(io);
        }
        std::vector<NorvalyConditionState> states;
        set.Update(nullptr, EmptyThermoProbeValueSource(), 1.0, states);
        EXPECT_EQ(GetConditionState(states, "At"), c.state);
    }
}

// Saves two conditions, loads them into a second set and compares both the presets and the text
// saved again; then bad presets are tried through the stream and through the setter.
TEST(ActionConditionPTZ, OptionsRoundTripAndBadOnesAreRefused)
{
    const ActionConditionFactory& factory = RealtimeFactory::Instance().GetActionConditionFactory();
    ASSERT_TRUE(factory.Create("ptz"));
    ActionConditionSelfSet set(factory);
    // The quotes would end the stored string early if saving did not escape them.
    set.Add(PtzCondition("At gate", "gate \"north\""));
    // The empty preset has to come back empty and not be dropped or refused, since it is a choice
    // of its own.
    set.Add(PtzCondition("Standing", ""));
    const CString text = test::SaveConditionSet(set);
    ActionConditionSelfSet again(factory);
    CIStreamText in;
    in.OpenFromString(text);
    again.Load(in);
    ASSERT_EQ(again.Count(), 2);
    // The cast is unchecked; it relies on both conditions having been saved as "ptz" and on the
    // count having been checked just before.
    EXPECT_EQ(static_cast<ActionConditionPTZ*>(again.Get(0))->GetPreset(), CString("gate \"north\""));
    EXPECT_EQ(static_cast<ActionConditionPTZ*>(again.Get(1))->GetPreset(), CString());
    EXPECT_EQ(test::SaveConditionSet(again), text);

    const std::string tooLong(ActionConditionPTZ::MaxPresetLength + 1, 'p');
    // The first is one character over the limit. The second puts a backslash and a t into the
    // stream, not a tab character, so the reader has to resolve the escape before the name can be
    // judged.
    for (const std::string& preset : {tooLong, std::string("a\\tb")}) {
        SCOPED_TRACE(preset);
        const std::string stream =
            "calvetro-stream 1 version i 1 condition { type s \"ptz\" name s \"P\" options { "
            "preset s \"" +
            preset + "\" } }";
        ActionConditionSelfSet bad(factory);
        CIStreamText badIn;
        badIn.OpenFromString(CString(stream));
        EXPECT_THROW(bad.Load(badIn), CFormatException);
        // A refused condition must not stay behind half read.
        EXPECT_EQ(bad.Count(), 0);
    }
    ActionConditionPTZ condition;
    // The setter keeps the same limit by itself and leaves the old preset in place when it throws.
    EXPECT_THROW(condition.SetPreset(CString(tooLong)), CException);
    EXPECT_EQ(condition.GetPreset(), CString());
}

// The box is a fixed list when the head gives its presets and an editable field when there is no
// head or the list fails.
TEST(ActionConditionPTZDialog, ChoosesFromTheHeadsPresetsOrTakesTypedTextAndRefusesABadName)
{
    PtzStandingHead head;
    {
        // A preset the head does not list stays choosable; "Any preset" comes first.
        ActionConditionPTZDialog dialog(&head, "cellar", true, nullptr);
        QComboBox* box = dialog.PresetBox();
        EXPECT_FALSE(box->isEditable());
        // Five entries are "Any preset", the three presets of the head, and "cellar", which the
        // condition holds but the head does not list.
        ASSERT_EQ(box->count(), 5);
        EXPECT_EQ(box->itemText(0), QStringLiteral("Any preset"));
        EXPECT_EQ(dialog.GetPreset(), CString("cellar"));
        box->setCurrentIndex(2);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetPreset(), CString("gate"));
    }
    head.failList = true; // a head that cannot list its presets: the name is typed
    // No head and a head that throws must look the same to the user, so both run through the same
    // checks. The casts give the list one common element type.
    for (const PTZDevicePresets* presets :
         {static_cast<const PTZDevicePresets*>(nullptr), static_cast<const PTZDevicePresets*>(&head)}) {
        ActionConditionPTZDialog dialog(presets, "gate", true, nullptr);
        QComboBox* box = dialog.PresetBox();
        EXPECT_TRUE(box->isEditable());
        EXPECT_EQ(dialog.GetPreset(), CString("gate"));
        // One character over the limit: accept must leave the dialog open and show a message.
        box->setEditText(QString(ActionConditionPTZ::MaxPresetLength + 1, QLatin1Char('x')));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // The dialog is never shown in this test, so isVisible would be false whatever happened;
        // isHidden tells whether the label itself was hidden.
        EXPECT_FALSE(dialog.MessageLabel()->isHidden());
        // The same dialog is corrected and accepted, so a refusal must not block a later OK.
        box->setEditText(QStringLiteral("roof"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetPreset(), CString("roof"));
    }
    {
        ActionConditionPTZDialog dialog(nullptr, "gate", false, nullptr);
        EXPECT_FALSE(dialog.PresetBox()->isEnabled());
        // A read-only dialog has no OK button at all, for which button returns null.
        EXPECT_FALSE(dialog.Buttons()->button(QDialogButtonBox::Ok));
    }
}

// The selection is changed before Cancel as well, so the test proves that only OK writes the
// choice into the condition.
TEST(ActionConditionPTZDialog, EditUIWritesTheAcceptedPresetAndCancelKeepsIt)
{
    PtzStandingHead head;
    ActionIO io;
    io.panTilt = &head;
    ActionConditionPTZ condition;
    condition.SetPreset("home");
    // Drives the modal dialog once it shows: picks `index` and presses `button`.
    const auto answer = [](int index, QDialogButtonBox::StandardButton button) {
        // EditUI blocks until its dialog closes, so the answer is queued beforehand and runs in
        // the dialog's own event loop. That is why answer is called before each EditUI.
        QTimer::singleShot(0, [index, button] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            // The widgets are found by object name, so the dialog has to keep the names "preset"
            // and "buttons".
            auto* box = dialog->findChild<QComboBox*>(QStringLiteral("preset"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttons"));
            ASSERT_TRUE(box && buttons);
            box->setCurrentIndex(index);
            buttons->button(button)->click();
        });
    };
    answer(3, QDialogButtonBox::Cancel);
    EXPECT_FALSE(condition.EditUI(nullptr, nullptr, io, true));
    EXPECT_EQ(condition.GetPreset(), CString("home"));
    answer(3, QDialogButtonBox::Ok);
    EXPECT_TRUE(condition.EditUI(nullptr, nullptr, io, true));
    EXPECT_EQ(condition.GetPreset(), CString("roof"));
    // Index 0 is "Any preset", which is stored as an empty string.
    answer(0, QDialogButtonBox::Ok);
    EXPECT_TRUE(condition.EditUI(nullptr, nullptr, io, true));
    EXPECT_EQ(condition.GetPreset(), CString());
}
