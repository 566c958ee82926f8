// The pan-tilt action on the simulated head, read back from the head: the move to a preset through
// the session's patrol or directly on a ready head (none on a head that is not ready), the hold
// time set, the hold and the break on the patrol, a device error logged once, the command clamped
// when read, the descriptions, the parameters' order when saved, the type offered only with
// pan-tilt device factories, and the options page writing back what the user chose.
#include "automation/ActionRoutinePTZ.h"

#include "app/LogRecorder.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/PTZActionDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/PTZPatrolImpl.h"
#include "platform/zentaro/SimulatedPTZDevice.h"
#include "platform/zentaro/ThreadSafePTZDeviceImpl.h"
#include "tests/automation/ProgramRoutineSetReader.h"
#include "tests/platform/zentaro/KeptInputs.h"
#include "tests/platform/zentaro/RoutineSetReader.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaro::ptz_action_test {

// A simulated head with the presets Home, Gate and Roof behind the program's shared wrapper (whose
// command thread logs the failed moves), a patrol over it on a clock of the test's, and a session.
struct Installation
{
    explicit Installation(bool ready = true)
    {
        SimulatedPTZSettings settings;
        settings.presets = {"Home", "Gate", "Roof"};
        settings.ready = ready;
        head = new SimulatedPTZDevice(settings);
        shared = ProcessControlMode::ProgramEnvironment().wrapPTZDevice(head);
        patrol = new PTZPatrolImpl(shared, PTZPatrolParameters{}, [this] { return now; });
    }
    ~Installation() { Idle(); }

    // The wrapper has run what was queued and its log entries have arrived.
    void Idle()
    {
        EXPECT_TRUE(static_cast<ThreadSafePTZDeviceImpl&>(*shared).WaitUntilIdle());
        QApplication::processEvents();
        patrol->Tick();
    }
    std::vector<std::string> Moves() const
    {
        std::vector<std::string> moves;
        for (const SimulatedPTZControl::Move& move : head->GetControl().GetMoves())
            moves.push_back(move.preset.str() + (move.error.IsEmpty() ? "" : " failed"));
        return moves;
    }
    // Runs the command as the triggered condition does, with or without the patrol in the session.
    void Execute(const PTZActionRoutineParams& params, bool withPatrol)
    {
        CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
        if (withPatrol)
            session->SetPatrol(patrol);
        CRefcountPtr<ActionRoutinePTZ> routine(new ActionRoutinePTZ());
        routine->SetParams(params);
        ActionIO io;
        io.panTilt = shared.Get();
        routine->Activate(io);
        CRefcountPtr<CalvetroActionRoutine> base(routine);
        CRefcountPtr<ActionRoutineExe> execution;
        EXPECT_FALSE(base->CreateExecution(session, execution));
        EXPECT_EQ(execution, nullptr);
        routine->Deactivate();
        Idle();
    }

    double now = 0.0;
    CRefcountPtr<SimulatedPTZDevice> head;
    CRefcountPtr<ThreadSafePTZDevice> shared;
    CRefcountPtr<PTZPatrolImpl> patrol;
};

PTZActionRoutineParams Command(PTZCommand command, const char* preset = "", double dwell = 10.0)
{
    return {static_cast<int>(command), preset, dwell};
}

TEST(ActionRoutinePTZ, MovesToAPresetThroughThePatrolOrOnAReadyHead)
{
    struct Case
    {
        bool withPatrol;
        bool ready;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {true, true, {"Gate"}},
        {false, true, {"Gate"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        test::LogRecorder log;
        Installation site(c.ready);
        site.Execute(Command(PTZCommand::MoveToPreset, "Gate"), c.withPatrol);
        EXPECT_EQ(site.Moves(), c.moves) << c.withPatrol << c.ready;
        EXPECT_EQ(site.head->GetCurrentPreset().str(), c.moves.empty() ? "" : "Gate");
        EXPECT_TRUE(log.errors.empty());
    }
}

TEST(ActionRoutinePTZ, SetsHoldsAndBreaksTheDwellingOfThePatrolAndNothingWithoutIt)
{
    test::LogRecorder log;
    Installation site;
    site.patrol->Start(0);
    site.Idle();
    ASSERT_EQ(site.patrol->GetCurrentPreset().str(), "Home");
    EXPECT_DOUBLE_EQ(site.patrol->GetRemainingDwellTime(), 10.0);

    // Without the patrol none of the three changes the patrol or the head.
    for (const PTZCommand command :
         {PTZCommand::SetHoldTime, PTZCommand::HoldCurrentPreset, PTZCommand::ContinueToNextPreset})
        site.Execute(Command(command, "", 30.0), false);
    EXPECT_DOUBLE_EQ(site.patrol->GetRemainingDwellTime(), 10.0);

    site.Execute(Command(PTZCommand::SetHoldTime, "", 12.9), true);
    EXPECT_DOUBLE_EQ(site.patrol->GetRemainingDwellTime(), 12.9);
    site.Execute(Command(PTZCommand::HoldCurrentPreset), true);
    site.now += 1000.0;
    site.Idle();
    EXPECT_EQ(site.patrol->GetCurrentPreset().str(), "Home");
    EXPECT_LT(site.patrol->GetRemainingDwellTime(), 0.0);
    site.Execute(Command(PTZCommand::ContinueToNextPreset), true);
    site.Idle();
    EXPECT_EQ(site.patrol->GetCurrentPreset().str(), "Gate");
    EXPECT_EQ(site.Moves(), (std::vector<std::string>{"Home", "Gate"}));
    EXPECT_TRUE(log.errors.empty());
}

TEST(ActionRoutinePTZ, ADeviceErrorIsLoggedOnce)
{
    test::LogRecorder log;
    Installation site;
    // Refused by the shared head at once: the action logs it.
    site.Execute(Command(PTZCommand::MoveToPreset, "Cellar"), false);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].str().find("Cellar"), std::string::npos);
    // Failed on the head's command thread: the head's log entry only.
    site.head->GetControl().FailNextMoves(1, "Motor stalled");
    site.Execute(Command(PTZCommand::MoveToPreset, "Roof"), false);
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].str().find("Motor stalled"), std::string::npos);
    EXPECT_EQ(site.Moves(), std::vector<std::string>{"Roof failed"});
}

TEST(ActionRoutinePTZ, DescribesItsCommandWithTheHoldTimeInWholeSeconds)
{
    struct Case
    {
        PTZActionRoutineParams params;
        const char* description;
    };
    const Case cases[] = {
        {{0, "Gate", 10.0}, "Move to preset Gate"},
        {{0, "100%s", 10.0}, "Move to preset 100%s"},
        {{1, "", 12.9}, "Set current preset hold time to 12 s"},
        {{1, "", -3.0}, "Set current preset hold time to 0 s"},
        {{2, "", 10.0}, "Hold current preset"},
        {{3, "", 10.0}, "Continue to next preset"},
        {{9, "", 10.0}, "-"},
    };
    for (const Case& c : cases) {
        ActionRoutinePTZ routine;
        routine.SetParams(c.params);
        EXPECT_EQ(routine.GetDescription().str(), c.description);
    }
}

TEST(ActionRoutinePTZ, SavesItsParametersInOrderAndClampsTheCommandWhenRead)
{
    struct Case
    {
        int stored;
        int read;
    };
    const Case cases[] = {{7, 3}, {-2, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}};
    const CRefcountPtr<CalvetroActionRoutineFactory> factory(
        new CalvetroActionRoutineFactory({new ActionRoutinePTZFactory([] { return true; })}));
    for (const Case& c : cases) {
        CRefcountPtr<ActionRoutineSet> set(new ActionRoutineSet());
        CRefcountPtr<ActionRoutinePTZ> routine(new ActionRoutinePTZ());
        routine->SetTriggerCondition("Kiln hot");
        routine->SetParams({c.stored, "Gate", 12.5});
        set->Add(routine);
        const std::string text = test::StoredRoutineSet(*set, *factory).str();
        const std::size_t trigger = text.find("trigger"), params = text.find("params"),
                          command = text.find("command"), preset = text.find("preset"),
                          dwell = text.find("dwell_time");
        EXPECT_TRUE(trigger < params && params < command && command < preset && preset < dwell) << text;

        CRefcountPtr<ActionRoutineSet> read(new ActionRoutineSet());
        test::ReadStoredRoutineSet(*read, *factory, CString(text.c_str()));
        ASSERT_EQ(read->Count(), 1);
        const auto* loaded = dynamic_cast<const ActionRoutinePTZ*>(read->GetRoutine(0));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetParams().command, c.read) << c.stored;
        EXPECT_EQ(loaded->GetParams().preset.str(), "Gate");
        EXPECT_DOUBLE_EQ(loaded->GetParams().dwellTime, 12.5);
        EXPECT_EQ(loaded->TriggerCondition().str(), "Kiln hot");
    }
}

TEST(ActionRoutinePTZFactory, OffersTheTypeOnlyWithPanTiltDeviceFactories)
{
    for (const bool available : {false, true}) {
        const ActionRoutinePTZFactory factory([available] { return available; });
        std::vector<CString> ids;
        factory.GetTypeIds(ids);
        EXPECT_EQ(ids, available ? std::vector<CString>{"ptz"} : std::vector<CString>{});
        EXPECT_EQ(factory.GetTypeDisplayName("ptz").str(), "P&T Control");
        EXPECT_TRUE(factory.GetTypeDisplayName("note").IsEmpty());
        CRefcountPtr<ActionRoutine> routine;
        EXPECT_FALSE(factory.CreateRoutine("note", routine));
        ASSERT_TRUE(factory.CreateRoutine("ptz", routine));
        EXPECT_EQ(routine->GetTypeId().str(), "ptz");
        EXPECT_EQ(routine->GetTraits(), ActionRoutine::TraitPanTilt);
    }
    // The program's factory: the simulated driver is a pan-tilt device factory.
    std::vector<CString> ids;
    CalvetroActionRoutineFactory().GetTypeIds(ids);
    EXPECT_NE(std::find(ids.begin(), ids.end(), CString("ptz")), ids.end());
}

TEST(PTZActionDialog, ListsTheHeadsPresetsAndWritesBackWhatIsChosen)
{
    Installation site;
    ActionRoutinePTZ routine;
    routine.SetParams({1, "Gate", 12.9});
    QWidget parent;
    ActionConstIO io;
    io.panTilt = site.shared.Get();
    QWidget* page = routine.CreateOptionsDialog(&parent, io);
    ASSERT_NE(page, nullptr);
    auto* presets = page->findChild<QComboBox*>(QStringLiteral("788"));
    auto* hold = page->findChild<QSpinBox*>(QStringLiteral("823"));
    ASSERT_TRUE(presets && hold);
    const auto radio = [page](const char* id) { return page->findChild<QRadioButton*>(QLatin1String(id)); };

    // Opened: sorted presets, the routine's values, hold time in whole seconds.
    QStringList listed;
    for (int i = 0; i < presets->count(); ++i)
        listed << presets->itemText(i);
    EXPECT_EQ(listed, (QStringList{"Gate", "Home", "Roof"}));
    EXPECT_TRUE(radio("820")->isChecked());
    EXPECT_EQ(radio("819")->text(), QStringLiteral("Move to preset:"));
    EXPECT_EQ(presets->currentText(), QStringLiteral("Gate"));
    EXPECT_EQ(hold->value(), 12);
    EXPECT_EQ(hold->minimum(), 1);
    EXPECT_EQ(hold->maximum(), 1000000);
    EXPECT_FALSE(presets->isEnabled());
    EXPECT_TRUE(hold->isEnabled());
    EXPECT_DOUBLE_EQ(routine.GetParams().dwellTime, 12.9); // nothing written before a change

    struct Step
    {
        std::function<void()> act;
        int command;
        const char* preset;
        double dwell;
        bool presetsEnabled;
        bool holdEnabled;
    };
    const Step steps[] = {
        {[&] { hold->setValue(40); }, 1, "Gate", 40.0, false, true},
        {[&] { radio("819")->click(); }, 0, "Gate", 40.0, true, false},
        {[&] {
             presets->setCurrentIndex(2);
             Q_EMIT presets->activated(2);
         },
         0, "Roof", 40.0, true, false},
        {[&] { presets->setEditText(QStringLiteral("Attic")); }, 0, "Attic", 40.0, true, false},
        {[&] { radio("821")->click(); }, 2, "Attic", 40.0, false, false},
        {[&] { radio("822")->click(); }, 3, "Attic", 40.0, false, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(routine.GetParams().command, step.command);
        EXPECT_EQ(routine.GetParams().preset.str(), step.preset);
        EXPECT_DOUBLE_EQ(routine.GetParams().dwellTime, step.dwell);
        EXPECT_EQ(presets->isEnabled(), step.presetsEnabled);
        EXPECT_EQ(hold->isEnabled(), step.holdEnabled);
    }
    EXPECT_TRUE(routine.ValidateOptions(page));

    // Without a head the list is empty and the name can still be typed.
    QWidget* bare = routine.CreateOptionsDialog(&parent, ActionConstIO());
    EXPECT_EQ(bare->findChild<QComboBox*>(QStringLiteral("788"))->count(), 0);
    EXPECT_TRUE(bare->findChild<QComboBox*>(QStringLiteral("788"))->isEditable());
}

} // namespace tessaro::ptz_action_test

namespace tessaro::ptz_action_test {

// The routine-set corpus read with the program's routine types (pan-tilt records among them).
TEST(ActionRoutinePTZ, EveryKeptRoutineSetInputKeepsTheReadersRulesWithTheProgramsTypes)
{
    test::ReplayKeptInputs("tests/platform/zentaro/routine_set_corpus", test::ReadProgramRoutineSet);
}

} // namespace tessaro::ptz_action_test
