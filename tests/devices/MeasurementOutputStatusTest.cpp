// The rows of the measurement outputs' status pane and the e-mail text of the same values: "--" and
// "No" right after the start, one changed value announces one row, a renamed output reloads, a
// frame without a record empties the value rows; the pane shows while the controller runs.
#include "devices/AnalogActuatorListControlDataSource.h"
#include "devices/AnalogActuatorStatusDialog.h"
#include "devices/DeviceAutomationModules.h"

#include "acquisition/NorvalyAutomationExtra.h"
#include "automation/ActionRoutineEmail.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/zentaro/ActionMeasurement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro::measurement_outputs_status_test {
namespace {

// What the list's listeners were told, as text.
class ListLog final : public AlarmListControlDataSourceEventSink
{
public:
    void OnAlarmListChange() override { events.push_back("all"); }
    void OnAlarmListItemChange(int index) override { events.push_back(std::to_string(index)); }
    std::vector<std::string> events;
};

// Turns each row into "name=text/state". The state starts at -1, so a source that doesn't set it
// shows up in the text. The check is an EXPECT because GoogleTest's ASSERT macros can't be used in
// a function that returns a value.
std::vector<std::string> Rows(const AlarmListControlDataSource& source)
{
    std::vector<std::string> rows;
    for (int i = 0; i < source.GetItemCount(); ++i) {
        CString name;
        CString text;
        int state = -1;
        EXPECT_TRUE(source.GetItem(i, name, text, state));
        rows.push_back(name.str() + "=" + text.str() + "/" + std::to_string(state));
    }
    return rows;
}

// Formats expected values with the program's own converter and its current precision, so the tests
// don't depend on a certain number of decimals.
CString Number(double value)
{
    return TempUnitConv::Instance().Format(value, TempUnitConv::Instance().GetPrecision(), false);
}

// Builds a frame that carries an output record. The tables below show how the pane reads the
// status: 0 is No, 1 is Yes and 2 is Partial. A frame straight from CThermo::Create serves as the
// one without a record.
CThermoPtr FrameWith(int status, std::vector<AnalogOutputValue> values)
{
    CThermoPtr frame = CThermo::Create(2, 2, CThermo::TypeTemperature);
    NorvalyAutomationExtra* extra = GetOrCreateAutomationExtra(frame.Get());
    extra->analogState = status;
    extra->analogOutputValues = std::move(values);
    return frame;
}

// The order matters: row 0 is the status line, so Oven becomes row 1 and Belt row 2 in the
// expected events.
AnalogActuatorSetPtr TwoOutputs()
{
    AnalogActuatorSetPtr set(new AnalogActuatorSet);
    for (const char* name : {"Oven", "Belt"}) {
        CRefcountPtr<AnalogActuator> output(new AnalogActuator);
        output->SetName(name);
        set->Append(output);
    }
    return set;
}

TEST(AnalogActuatorListSource, RowsFollowTheFrames)
{
    AnalogActuatorListControlDataSource source;
    ListLog log;
    source.GetEventSource().AddSink(log);
    // The status row is there even without a set. In the expected rows its state is 4 for No and 3
    // for Yes or Partial, while value rows have 2.
    EXPECT_EQ(Rows(source), std::vector<std::string>{"Outputs updating=No/4"});

    source.SetSet(TwoOutputs());
    EXPECT_EQ(Rows(source), (std::vector<std::string>{"Outputs updating=No/4", "Oven=--/2", "Belt=--/2"}));
    EXPECT_EQ(log.events, std::vector<std::string>{"all"});

    const double undef = ActionMeasurement::Undef;
    struct Step
    {
        const char* what;
        CThermoPtr frame;
        std::vector<std::string> events;
        std::vector<std::string> rows;
    };
    // The steps run in order on one source, and each is compared with the rows the step before it
    // left. In the first, the status goes from No to Yes (row 0) and Oven gets a value (row 1);
    // Belt is undefined, stays "--" and isn't announced. Changed names or a changed number of rows
    // give a single "all", even when the status changes too, as in the last step. A frame without
    // a record drops the value rows but keeps the last status, Partial.
    const Step steps[] = {
        {"first values",
         FrameWith(1, {{"Oven", 12, "mA"}, {"Belt", undef, "V"}}),
         {"0", "1"},
         {"Outputs updating=Yes/3", "Oven=" + Number(12).str() + " mA/2", "Belt=--/2"}},
        {"one value changes",
         FrameWith(1, {{"Oven", 13, "mA"}, {"Belt", undef, "V"}}),
         {"1"},
         {"Outputs updating=Yes/3", "Oven=" + Number(13).str() + " mA/2", "Belt=--/2"}},
        {"partial update",
         FrameWith(2, {{"Oven", 13, "mA"}, {"Belt", 2, "V"}}),
         {"0", "2"},
         {"Outputs updating=Partial/3", "Oven=" + Number(13).str() + " mA/2",
          "Belt=" + Number(2).str() + " V/2"}},
        {"nothing changes", FrameWith(2, {{"Oven", 13, "mA"}, {"Belt", 2, "V"}}), {}, {}},
        {"a renamed output reloads", FrameWith(2, {{"Oven", 13, "mA"}, {"Drum", 2, "V"}}), {"all"}, {}},
        {"a frame without a record empties the values",
         CThermo::Create(2, 2, CThermo::TypeTemperature),
         {"all"},
         {"Outputs updating=Partial/3"}},
        {"values come back",
         FrameWith(0, {{"Oven", 13, "mA"}, {"Drum", 2, "V"}}),
         {"all"},
         {"Outputs updating=No/4", "Oven=" + Number(13).str() + " mA/2", "Drum=" + Number(2).str() + " V/2"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Drops the events of the previous step, so the check sees only what this refresh
        // announced.
        log.events.clear();
        source.RefreshFromFrame(*step.frame);
        EXPECT_EQ(log.events, step.events);
        // An empty list means the step checks only the events.
        if (!step.rows.empty())
            EXPECT_EQ(Rows(source), step.rows);
    }

    source.SetSet(nullptr);
    EXPECT_EQ(Rows(source), std::vector<std::string>{"Outputs updating=No/4"});
    // The log is declared after the source and is destroyed before it, so it must be unregistered
    // here.
    source.GetEventSource().RemoveSink(log);
}

TEST(AnalogActuatorStatusText, TheEmailBlock)
{
    const double undef = ActionMeasurement::Undef;
    struct Case
    {
        const char* what;
        int status;
        std::vector<AnalogOutputValue> values;
        bool answer;
        std::string text;
    };
    // Status 2 reads Yes here, where the pane shows Partial. An undefined value is written as "--"
    // without its unit, while a defined value with an empty unit keeps the separating blank, hence
    // "Belt: " and the number followed by a space.
    const Case cases[] = {
        {"no values", 1, {}, false, ""},
        {"all updated",
         1,
         {{"Oven", 12, "mA"}},
         true,
         "Outputs updating: Yes\nOven: " + Number(12).str() + " mA\n"},
        {"partial reads yes",
         2,
         {{"Oven", undef, "mA"}, {"Belt", 3, ""}},
         true,
         "Outputs updating: Yes\nOven: --\nBelt: " + Number(3).str() + " \n"},
        {"nothing updated", 0, {{"Oven", undef, "mA"}}, true, "Outputs updating: No\nOven: --\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NorvalyAutomationExtra record;
        record.analogState = c.status;
        record.analogOutputValues = c.values;
        // Starts with old text to show that the function replaces it and doesn't append. Without
        // values it returns false and must still leave the text empty.
        CString text = "stale";
        EXPECT_EQ(GetAnalogActuatorStatusText(record, ": ", "\n", text), c.answer);
        EXPECT_EQ(text.str(), c.text);
    }
}

// The program's e-mails about a frame list its measurement outputs once the device modules are in.
TEST(AnalogActuatorStatusText, TheProgramsEmailsCarryTheOutputs)
{
    CThermoPtr image = CThermo::Create();
    image->SetAutomationState(NorvalyAutomationState{});
    NorvalyAutomationExtra* record = GetOrCreateAutomationExtra(image.Get());
    ASSERT_NE(record, nullptr);
    record->analogState = 1;
    record->analogOutputValues = {{"Oven", 12, "mA"}};
    const int options = EmailActionRoutineParams::OptionMeasurementOutputs;
    CString before;
    BuildEmailBody(*image, options, before);
    // The record already has its values, so what is missing is the part that writes them. This
    // check needs a process in which the device modules haven't been installed yet.
    EXPECT_EQ(before.str().find("Oven"), std::string::npos);

    InstallDeviceAutomationModules();
    CString text;
    BuildEmailBody(*image, options, text);
    EXPECT_NE(text.str().find("## Measurement Outputs ##"), std::string::npos) << text.str();
    // In the e-mail the lines end with a carriage return and a line feed; the test above passes a
    // plain line feed as its own separator.
    EXPECT_NE(text.str().find("Oven: " + Number(12).str() + " mA\r\n"), std::string::npos) << text.str();
    // The installed texts outlive this test, so they are cleared to keep the outputs out of
    // e-mails built later in the same process.
    SetEmailOutputStatusTexts({});
}

TEST(AnalogActuatorStatusDialog, ShownWhileTheControllerRuns)
{
    ProcessControlMode::Environment env;
    // The clock stands still at 0 and the message pump does nothing, so the test doesn't depend on
    // real time or on a running event loop.
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    ProcessControlMode mode(env);
    AnalogActuatorController::Services services;
    // Hands out a reference to the local mode. The mode is declared before the controller and
    // therefore outlives it.
    services.mode = [&mode]() -> ProcessControlMode& { return mode; };
    services.liveDocument = [] { return nullptr; };
    AnalogActuatorController controller(services);

    std::vector<bool> shown;
    // Declared after the controller and the list of shown states, so it is destroyed before both;
    // the pane created on it works with them.
    QWidget host;
    auto* pane = new AnalogActuatorStatusDialog(controller, [] { return false; });
    ASSERT_TRUE(pane->Create(&host, 1, QRect(0, 0, 200, 50)));
    // Records each request to show or hide the pane. The list must stay empty until the controller
    // starts, since the first comparison expects a single entry.
    pane->SetPaneVisibilityHook([&](bool show) { shown.push_back(show); });
    EXPECT_TRUE(pane->IsFaded());
    // Before the start there is only the status row.
    EXPECT_EQ(pane->GetSource().GetItemCount(), 1);

    CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    // The test never hands the set to the pane's source; starting the controller has to bring it
    // there. No frame has arrived yet, so both values read "--".
    controller.Start(false, *session, TwoOutputs());
    EXPECT_EQ(shown, std::vector<bool>{true});
    EXPECT_EQ(Rows(pane->GetSource()),
              (std::vector<std::string>{"Outputs updating=No/4", "Oven=--/2", "Belt=--/2"}));
    // The pane was created 50 high and now has three rows to draw, which must fit into its height.
    EXPECT_GE(pane->height(), pane->GetDrawingHeight());
    controller.Stop();
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    // Stopping takes the value rows away again and leaves the status row.
    EXPECT_EQ(pane->GetSource().GetItemCount(), 1);
}

} // namespace
} // namespace tessaro::measurement_outputs_status_test
