// The alarm states on the user-interface thread: the state texts, what the updater announces from
// frame to frame and the list rows it gives, the marked analysis objects, the e-mail text, and the
// status pane following the controller.
#include "acquisition/NorvalyAutomationExtra.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "automation/ActionRoutineEmail.h"
#include "automation/ProcessControlMode.h"
#include "devices/AlarmActuatorListControlDataSource.h"
#include "devices/AlarmActuatorStateUpdater.h"
#include "devices/AlarmActuatorStatusDialog.h"
#include "devices/AnaObjectActuatorStatusUpdater.h"
#include "devices/AnalogActuatorListControlDataSource.h"
#include "devices/DeviceAutomationModules.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/ActionMeasurement.h"
#include "tests/devices/AlarmControllerSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro::alarm_status_test {
namespace {

// With the default object kind 0 the output is linked to no analysis object, so it marks none.
AlarmActuatorPtr Output(const char* name, const char* condition, int type = AlarmStateActuator::TypeAlarm,
                        int objectKind = 0, int objectIndex = 0)
{
    AlarmActuatorPtr alarm(new AlarmActuator);
    alarm->SetName(name);
    alarm->SetCondition(condition);
    alarm->SetActuatorType(type);
    alarm->SetAlarmObject(objectKind, objectIndex, CString());
    return alarm;
}

// Builds a record whose on flags agree with its state. Prolonging counts as on whatever the state:
// an alarm with state 0 and prolonging gets 0, 1, 1, 1 after the actuator, while a signal in state
// 1 gets 1, 1, 0, 1, because the third number is set for alarms only. The values are positional
// and must follow the member order of the record.
AlarmActuatorStateRecord Record(const AlarmActuatorPtr& actuator, int state, bool prolonging = false)
{
    const bool on = state == 1 || prolonging;
    return {CRefcountPtr<AlarmStateActuator>(actuator.Get()), state, on ? 1 : 0,
            on && actuator->GetActuatorType() == AlarmStateActuator::TypeAlarm ? 1 : 0,
            std::uint8_t(on ? 1 : 0)};
}

NorvalyAutomationExtra Extra(int status, std::vector<AlarmActuatorStateRecord> records)
{
    NorvalyAutomationExtra extra;
    extra.alarmState = status;
    extra.alarmActuatorStates = std::move(records);
    return extra;
}

// Writes each list row as "name=text/state", for example "Oven=OK/2". The state starts at -1, so a
// row that leaves it unset shows up in the comparison.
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

// What a list control would be told.
class ListLog final : public AlarmListControlDataSourceEventSink
{
public:
    // A change of the whole list is logged as "all" and a single row as its index, so one vector
    // holds both kinds in the order they arrive.
    void OnAlarmListChange() override { events.push_back("all"); }
    void OnAlarmListItemChange(int index) override { events.push_back(std::to_string(index)); }
    std::vector<std::string> events;
};

TEST(AlarmStateText, ByTypeStateAndUpdateStatus)
{
    struct Case
    {
        int type;
        int state;
        bool prolonging;
        int status;
        const char* text;
        int itemState;
    };
    // State -1 reads "Undef." for an alarm and a signal alike, but prolonging overrides it and
    // gives "ALARM". An alarm that is on keeps that text at update status 0, yet its item state
    // drops from 6 to 3, the one an active signal has. Off is "OK" with 2 for an alarm and "Off"
    // with 4 for an invisible output.
    const Case cases[] = {
        {AlarmStateActuator::TypeAlarm, -1, false, 1, "Undef.", 5},
        {AlarmStateActuator::TypeSignal, -1, false, 1, "Undef.", 5},
        {AlarmStateActuator::TypeAlarm, -1, true, 1, "ALARM", 6},
        {AlarmStateActuator::TypeAlarm, 1, false, 1, "ALARM", 6},
        {AlarmStateActuator::TypeAlarm, 1, false, 0, "ALARM", 3},
        {AlarmStateActuator::TypeAlarm, 0, false, 2, "OK", 2},
        {AlarmStateActuator::TypeSignal, 1, false, 0, "On", 3},
        {AlarmStateActuator::TypeInvisible, 0, false, 1, "Off", 4},
    };
    const AlarmStateTexts texts = MakeAlarmStateTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString text;
        int itemState = -1;
        GetAlarmStateText(texts, Record(Output("", "Hot", c.type), c.state, c.prolonging), c.status, &text,
                          &itemState);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(itemState, c.itemState);
    }
}

// One updater feeds both the list source and the marks on the document's three objects, so a
// single Show() can be checked from either side.
class AlarmStatusTest : public ::testing::Test
{
protected:
    AlarmStatusTest()
    {
        // The sink is registered before any record is sent, so the log also holds the first
        // announcement.
        source.GetEventSource().AddSink(list);
        owner = GetDocumentObjectOwner(document);
        for (int i = 0; i < 3; ++i)
            document.GetAnalysisObjects().Add(
                std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(2 + 10 * i, 2, 6, 6)));
    }
    // The list is declared after the source and is destroyed before it, so it has to be taken out
    // here or the source would keep a dead sink.
    ~AlarmStatusTest() override { source.GetEventSource().RemoveSink(list); }

    AnaObject& Object(int i) { return *document.GetAnalysisObjects().GetObjects().at(std::size_t(i)); }
    // "condition:state text:marked" of an object's status ("-" for none).
    std::string Mark(int i)
    {
        // The mark is named after the condition, not the output: the output "Oven" on "Hot" reads
        // "Hot:ALARM:1".
        const AnaActuatorStatus& status = Object(i).GetActuatorStatus();
        if (!status.attached)
            return "-";
        return status.actuatorName.str() + ":" + status.stateText.str() + ":" + std::to_string(status.active);
    }

    void Show(int status, std::vector<AlarmActuatorStateRecord> records)
    {
        // The record lives only for this call, while the tests read rows and marks afterwards, so
        // nothing they read may still point into it.
        const NorvalyAutomationExtra extra = Extra(status, std::move(records));
        updater.OnNewRecord(&document, &extra);
    }

    ThermoDoc document;
    AnaObjectOwnerThermoDoc* owner = nullptr;
    // The source and the object updater are both constructed with this one, so it must be declared
    // before them and outlive them.
    AlarmActuatorStateUpdater updater;
    AlarmActuatorListControlDataSource source{updater};
    AnaObjectActuatorStatusUpdater objects{updater, [] { return nullptr; }};
    ListLog list;
};

TEST_F(AlarmStatusTest, TheListAnnouncesOnlyWhatChanged)
{
    const AlarmActuatorPtr hot = Output("Oven", "Hot");
    const AlarmActuatorPtr cold = Output("", "Cold", AlarmStateActuator::TypeSignal);
    const AlarmActuatorPtr wet = Output("Floor", "Wet", AlarmStateActuator::TypeInvisible);
    // A step is judged against the frame before it, so the steps depend on their order. An empty
    // rows list means that the rows are not checked, not that none are expected.
    struct Step
    {
        const char* what;
        int status;
        std::vector<AlarmActuatorStateRecord> records;
        std::vector<std::string> events;
        std::vector<std::string> rows;
    };
    // Row 0 is the updating status and invisible outputs get no row, so "Oven" is row 1 and a
    // change of it alone sends "1". "Wet" flips in the second and third steps without an event. A
    // new update status, or another condition at a position, sends "all" even if no output changed
    // its state: in the last step the list has two outputs as before, but in swapped order.
    const Step steps[] = {
        {"first frame",
         1,
         {Record(hot, 0), Record(wet, 1), Record(cold, 1)},
         {"all"},
         {"Alarms updating=Yes/3", "Oven=OK/2", "Cold=On/3"}},
        {"one output changed", 1, {Record(hot, 1), Record(wet, 0), Record(cold, 1)}, {"1"}, {}},
        {"nothing changed", 1, {Record(hot, 1), Record(wet, 1), Record(cold, 1)}, {}, {}},
        {"status 1 to 2 without a state change",
         2,
         {Record(hot, 1), Record(wet, 1), Record(cold, 1)},
         {"all"},
         {"Alarms updating=Partial/3", "Oven=ALARM/6", "Cold=On/3"}},
        {"another condition at a position",
         2,
         {Record(cold, 1), Record(hot, 1)},
         {"all"},
         {"Alarms updating=Partial/3", "Cold=On/3", "Oven=ALARM/6"}},
        {"same length, a condition replaced", 2, {Record(hot, 1), Record(cold, 1)}, {"all"}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The log is emptied before each step, so the comparison sees that step's events alone.
        list.events.clear();
        Show(step.status, step.records);
        EXPECT_EQ(list.events, step.events);
        if (!step.rows.empty())
            EXPECT_EQ(Rows(source), step.rows);
    }
    // The last step left "Oven" on, so the flag has to be true here; the frames without records
    // below must clear it.
    EXPECT_TRUE(updater.IsAnyAlarmOn());

    // A frame without records empties the list once; further ones send nothing.
    list.events.clear();
    updater.OnNewRecord(&document, nullptr);
    // The second empty frame is the point: the log must still hold a single "all" after it.
    updater.OnNewRecord(&document, nullptr);
    EXPECT_EQ(list.events, std::vector<std::string>{"all"});
    EXPECT_EQ(Rows(source), std::vector<std::string>{"Alarms updating=No/4"});
    EXPECT_FALSE(updater.IsAnyAlarmOn());
}

TEST_F(AlarmStatusTest, AResetListsTheSetUndefined)
{
    AlarmActuatorSet set;
    set.Append(Output("Oven", "Hot"));
    set.Append(Output("Floor", "Wet", AlarmStateActuator::TypeInvisible));
    set.Append(Output("", "Cold", AlarmStateActuator::TypeSignal));
    // The set gives the rows before any frame has come: its visible outputs in set order,
    // undefined, with the updating row at "No". The invisible "Floor" in the middle is skipped
    // without leaving a gap.
    updater.Reset(&set);
    EXPECT_EQ(list.events, std::vector<std::string>{"all"});
    EXPECT_EQ(Rows(source),
              (std::vector<std::string>{"Alarms updating=No/4", "Oven=Undef./5", "Cold=Undef./5"}));
    // Without a set the updating row alone remains.
    updater.Reset(nullptr);
    EXPECT_EQ(Rows(source), std::vector<std::string>{"Alarms updating=No/4"});
}

TEST_F(AlarmStatusTest, LinkedObjectsAreMarked)
{
    // The three objects are of one kind, so only the index tells them apart. "Hot" is linked to
    // object 0, "Fan" and "Smoke" share object 1, and the invisible "Wet" points to object 2.
    const int kind = Object(0).GetKind();
    const AlarmActuatorPtr hot =
        Output("Oven", "Hot", AlarmStateActuator::TypeAlarm, kind, Object(0).GetIndex());
    const AlarmActuatorPtr fan =
        Output("", "Fan", AlarmStateActuator::TypeSignal, kind, Object(1).GetIndex());
    const AlarmActuatorPtr hidden =
        Output("", "Wet", AlarmStateActuator::TypeInvisible, kind, Object(2).GetIndex());
    const AlarmActuatorPtr smoke =
        Output("", "Smoke", AlarmStateActuator::TypeAlarm, kind, Object(1).GetIndex());
    const AlarmStateTexts texts = MakeAlarmStateTexts();

    struct Step
    {
        const char* what;
        int status;
        std::vector<AlarmActuatorStateRecord> records;
        std::vector<std::string> marks;
    };
    // With status 0 an alarm on by its condition keeps the text "ALARM" but is not active, while
    // one held by prolonging is active even with state 0. For object 1 the later record wins even
    // when it is off: "Fan" on followed by "Smoke" off gives "Smoke:OK:0". The last step has no
    // record for "Hot", so the mark on object 0 goes away. Object 2 stays unmarked throughout,
    // since invisible outputs mark nothing.
    const Step steps[] = {
        {"alarm on, signal on",
         1,
         {Record(hot, 1), Record(fan, 1), Record(hidden, 1)},
         {"Hot:ALARM:1", "Fan:On:1", "-"}},
        {"no output evaluated: an alarm on by its condition is not marked",
         0,
         {Record(hot, 1), Record(fan, 0), Record(hidden, 1)},
         {"Hot:ALARM:0", "Fan:Off:0", "-"}},
        {"no output evaluated: held by prolonging stays marked",
         0,
         {Record(hot, 0, true), Record(fan, 0), Record(hidden, 1)},
         {"Hot:ALARM:1", "Fan:Off:0", "-"}},
        {"two outputs on one object: the later one decides",
         1,
         {Record(hot, 0), Record(fan, 1), Record(smoke, 0)},
         {"Hot:OK:0", "Smoke:OK:0", "-"}},
        {"the later alarm on", 1, {Record(fan, 0), Record(smoke, 1)}, {"-", "Smoke:ALARM:1", "-"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Show(step.status, step.records);
        EXPECT_EQ((std::vector<std::string>{Mark(0), Mark(1), Mark(2)}), step.marks);
    }
    // The last step left object 1 marked by "Smoke", an alarm, so the alarm colour is expected and
    // not the one for active signals.
    EXPECT_EQ(Object(1).GetActuatorStatus().activeColor, texts.alarmBack);
    // The signal's own mark takes the active colours.
    Show(1, {Record(fan, 1)});
    EXPECT_EQ(Object(1).GetActuatorStatus().activeColor, texts.activeBack);
    // No records: every mark is cleared.
    updater.OnNewRecord(&document, nullptr);
    EXPECT_EQ((std::vector<std::string>{Mark(0), Mark(1), Mark(2)}),
              (std::vector<std::string>{"-", "-", "-"}));
}

// A processing frame that a document shows reaches both status panes' rows through the bus; a
// frame that is not a processing frame changes nothing.
TEST_F(AlarmStatusTest, FramesShownByADocumentReachTheStatusRows)
{
    AnalogActuatorSetPtr analogSet(new AnalogActuatorSet);
    analogSet->Append(ActuatorPtr(new AnalogActuator));
    analogSet->GetAnalog(0)->SetName("Belt");
    AnalogActuatorListControlDataSource analog;
    analog.SetSet(analogSet);

    CPreloadImageList frames;
    // The two frames carry the same output data and differ only in the processing mark, so any
    // difference in the rows comes from that mark.
    for (const bool processing : {false, true}) {
        CThermoPtr frame = CThermo::Create(2, 2, CThermo::TypeTemperature);
        frame->SetAutomationState(NorvalyAutomationState{});
        if (processing)
            MarkAsProcessingFrame(*frame);
        NorvalyAutomationExtra* extra = GetOrCreateAutomationExtra(frame.Get());
        extra->alarmState = 1;
        extra->alarmActuatorStates = {Record(Output("Oven", "Hot"), 1)};
        extra->analogState = 1;
        extra->analogOutputValues = {{"Belt", ActionMeasurement::Undef, "V"}};
        frames.push_back(CPreMemoryImage::Create(frame));
    }
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    // The plain frame must be selected first. It changes nothing, so after the processing frame
    // the rows would still show that frame's values and the check for index 0 would fail.
    for (const int index : {0, 1}) {
        SCOPED_TRACE(index);
        // Frame 1 is the processing frame.
        ASSERT_TRUE(document.SelectFrame(index));
        // One row is the updating status alone; the second is "Oven", which arrives with the
        // processing frame.
        EXPECT_EQ(Rows(source).size(), index == 1 ? 2u : 1u);
        EXPECT_EQ(analog.GetStatus(), index == 1 ? 1 : 0);
    }
    EXPECT_EQ(Rows(source), (std::vector<std::string>{"Alarms updating=Yes/3", "Oven=ALARM/6"}));
    // "Oven" is on, but its record is linked to no object, so object 0 must stay unmarked.
    EXPECT_EQ(Object(0).GetActuatorStatus().attached, 0u);
}

TEST(AlarmActuatorStatusText, TheEmailBlockListsInvisibleOutputsToo)
{
    CString text;
    // A missing record and one without outputs both give false and leave the text empty, so a
    // caller can drop the block altogether.
    EXPECT_FALSE(GetAlarmActuatorStatusText(nullptr, ": ", "\n", text));
    const NorvalyAutomationExtra empty = Extra(1, {});
    EXPECT_FALSE(GetAlarmActuatorStatusText(&empty, ": ", "\n", text));
    EXPECT_TRUE(text.IsEmpty());
    const NorvalyAutomationExtra extra =
        Extra(2, {Record(Output("Oven", "Hot"), 1),
                  Record(Output("", "Wet", AlarmStateActuator::TypeInvisible), 0)});
    EXPECT_TRUE(GetAlarmActuatorStatusText(&extra, ": ", "\n", text));
    // Status 2 reads "Yes" here, although the list shows "Partial" for it. An output without a
    // name is listed by its condition, as "Wet" is, and the last line ends with the separator too.
    EXPECT_EQ(text.str(), "Alarms updating: Yes\nOven: ALARM\nWet: Off\n");

    // The program's e-mails carry the block once the device modules are in.
    CThermoPtr image = CThermo::Create();
    image->SetAutomationState(NorvalyAutomationState{});
    *GetOrCreateAutomationExtra(image.Get()) = extra;
    // The block gets into the body through what this call installs, so it must run before
    // BuildEmailBody.
    InstallDeviceAutomationModules();
    CString body;
    BuildEmailBody(*image, EmailActionRoutineParams::OptionAlarms, body);
    EXPECT_NE(body.str().find("## Alarms and Signals ##"), std::string::npos) << body.str();
    // The e-mail ends its lines with "\r\n", unlike the "\n" passed to the direct call above.
    EXPECT_NE(body.str().find("Oven: ALARM\r\n"), std::string::npos) << body.str();
    // The installed texts are not tied to an object of this test, so they are emptied here to keep
    // them out of the tests that follow.
    SetEmailOutputStatusTexts({});
}

TEST(AlarmActuatorStatusDialog, ShownWhileTheControllerRuns)
{
    const std::unique_ptr<ProcessControlMode> mode = test::MakeDAQMode();
    const std::unique_ptr<AlarmActuatorController> owned = test::MakeAlarmController(*mode);
    AlarmActuatorController& controller = *owned;

    // The hook writes to this vector by reference. It is declared before the host widget, as the
    // controller is, so both outlive the host and the pane created in it.
    std::vector<bool> shown;
    QWidget host;
    auto* pane = new AlarmActuatorStatusDialog(
        controller, [] { return false; }, [] { return nullptr; });
    ASSERT_TRUE(pane->Create(&host, 1, QRect(0, 0, 200, 50)));
    // Set before the controller starts, so the log begins with the first show.
    pane->SetPaneVisibilityHook([&](bool show) { shown.push_back(show); });
    // With the controller stopped the pane is faded and lists the updating row alone.
    EXPECT_TRUE(pane->IsFaded());
    EXPECT_EQ(pane->GetSource().GetItemCount(), 1);

    AlarmActuatorSetPtr set(new AlarmActuatorSet);
    set->Append(Output("Oven", "Hot"));
    controller.Start(false, set);
    EXPECT_EQ(shown, std::vector<bool>{true});
    // No frame has come since the start, so the rows are those of the set: the output is undefined
    // and updating is "No".
    EXPECT_EQ(Rows(pane->GetSource()), (std::vector<std::string>{"Alarms updating=No/4", "Oven=Undef./5"}));
    // The pane was created 50 high; after the start it must be tall enough to draw its rows.
    EXPECT_GE(pane->height(), pane->GetDrawingHeight());
    controller.Stop();
    // Stopping adds exactly one hide after the one show, and the output's row goes with it.
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(pane->GetSource().GetItemCount(), 1);
}

} // namespace
} // namespace tessaro::alarm_status_test
