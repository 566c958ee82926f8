// The unattended trend recorder: its settings ("Append" by "Location", written and read back), the
// automatic start (an empty measurement list still starts it; a trend start failing inside Start
// fails the automatic start with its text), a recording on the simulated camera between an
// "Instant" start and a "Counter" stop whose file holds exactly the frames between, a trigger fired
// on another thread ignored once the recorder stopped or the trigger was replaced, and the two
// recorder status panes' states for each event.
#include "automation/UnattendedTrendRecorder.h"

#include "acquisition/ImageRecorder.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/RecorderState.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/LogRecorder.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/RecorderStatusPane.h"
#include "automation/UnattendedRecorderStatusDialog.h"
#include "automation/UnattendedTrendRecorderSettings.h"
#include "automation/UnattendedTrendRecorderSetupDialog.h"
#include "automation/UnattendedTrendRecorderStatusDialog.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/zentaro/ActionTriggerImpl.h"
#include "platform/zentaro/ThermoProbeTrendFileReader.h"
#include "platform/zentaro/ThermoProbeTrendTypes.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tessaro::unattended_trend_recorder_test {
namespace {

using Log = std::vector<std::string>;

// Puts the stream's header line in front of the given records, so callers pass only the records,
// each ended by a newline. An empty string gives a section without records, which the tests use
// both for defaults and as a target to save into.
CRefcountPtr<SettingsProfile> Section(const QByteArray& records)
{
    return CRefcountPtr<SettingsProfile>(new SettingsProfileFile(
        QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n") + records));
}

// A trigger that fires only when the test says so.
class QuietTrigger final : public ActionTriggerImpl
{
public:
    CString GetId() const override { return "Quiet"; }
    CString GetDisplayName() const override { return "Quiet"; }
    // Frames from a running supply do nothing here, so a recorder holding this trigger begins to
    // record only when a test calls OnTrigger itself.
    void ProcessFrame(int, CThermo*) override {}
};

// Turns the recorder's callbacks into short words in the order they arrive, so that a test can
// compare a whole run with one list.
class Events : public UnattendedTrendRecorderEventSink
{
public:
    void OnTrendRecorderAttached(UnattendedTrendRecorder*) override { log.push_back("attached"); }
    void OnTrendRecorderDetached(UnattendedTrendRecorder*) override { log.push_back("detached"); }
    void OnTrendRecordingStarted(UnattendedTrendRecorder*) override { log.push_back("started"); }
    void OnTrendRecordingStopped(UnattendedTrendRecorder*, bool failed) override
    {
        // A failed stop gets a word of its own; otherwise a run that ended in an error would
        // compare equal to a clean one.
        log.push_back(failed ? "stopped failed" : "stopped");
    }
    void OnWritingLocation(UnattendedTrendRecorder*, const CString& path) override
    {
        // The path goes into a separate list because it lies in a temporary folder and differs on
        // each run. One "file" entry is logged for each path, so files.size() also counts the
        // files begun.
        log.push_back("file");
        files.push_back(path.toQString());
    }
    Log log;
    std::vector<QString> files;
};

TEST(UnattendedTrendRecorderSettingsTest, AppendFollowsTheLocationUnlessStoredAndKeysKeepTheirOrder)
{
    struct Case
    {
        const char* records;
        bool append;
    };
    // With no records Append is true; a Location alone turns it to false. A stored Append wins
    // over that rule in both directions: 1 beside a Location gives true, and 0 without a Location
    // gives false.
    const Case cases[] = {
        {"", true},
        {"Location s \"/data/trend\"\n", false},
        {"Location s \"/data/trend\"\nAppend i 1\n", true},
        {"Append i 0\n", false},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that no value loaded from the previous records can carry
        // over.
        UnattendedTrendRecorderSettings settings;
        settings.Load(*Section(c.records));
        EXPECT_EQ(settings.Append, c.append) << c.records;
    }
    UnattendedTrendRecorderSettings defaults;
    EXPECT_TRUE(defaults.Append);
    // The expected value comes from the function that gives the minimum, not from a number written
    // here, so the default has to stay tied to that minimum.
    EXPECT_EQ(defaults.AggregateTimeS,
              ThermoProbeTrendMinAggregateTimeS(ThermoProbeTrendPeriodTenSeconds, 0));

    UnattendedTrendRecorderSettings settings;
    // AggregateTimeS is stored as a string record although the field is a number. 2.5 has an exact
    // binary form, so the plain equality checks on it are sound, also after the round trip below.
    settings.Load(*Section("Location s \"/data/trend\"\nAggregateTimeS s \"2.5\"\nFileFormat i 1\n"));
    EXPECT_EQ(settings.AggregateTimeS, 2.5);
    UnattendedTrendRecorderParameters parameters;
    // The second argument decides whether a measurement set is made: with true the set exists even
    // when no measurement is listed, with false the pointer is empty.
    MakeTrendRecorderParameters(settings, true, parameters);
    // The stored location is folder and file name in one: "/data/trend" splits into the folder
    // "/data" and the name "trend".
    EXPECT_EQ(parameters.location->GetFolder(), CString("/data"));
    EXPECT_EQ(parameters.fileFormat, 1);
    EXPECT_EQ(parameters.append, 0);
    ASSERT_TRUE(parameters.measurementSet); // an empty list is an empty set
    EXPECT_EQ(parameters.measurementSet->Count(), 0);
    // Saves into an empty section and loads that into a fresh object, so the values read below can
    // come only from what Save wrote or from the defaults.
    const CRefcountPtr<SettingsProfile> written = Section("");
    settings.Save(*written);
    UnattendedTrendRecorderSettings read;
    read.Load(*written);
    EXPECT_EQ(read.Location, settings.Location);
    EXPECT_EQ(read.AggregateTimeS, 2.5);
    EXPECT_FALSE(read.Append);
    EXPECT_EQ(read.FileFormat, 1);
    // Without a location the default location names the project and "trend".
    UnattendedTrendRecorderSettings empty;
    // The parameters object still holds the set made by the call above, so the last check also
    // shows that a call with false clears an earlier set.
    MakeTrendRecorderParameters(empty, false, parameters);
    EXPECT_NE(parameters.location->GetPathPattern().Find("<project> trend"), -1)
        << parameters.location->GetPathPattern().str();
    EXPECT_FALSE(parameters.measurementSet);
}

// A live document whose supply runs the simulated camera, and a trend folder.
class LiveSite
{
public:
    // The settings member is declared first and so is built before the supply is created in the
    // body, which means the supply is set up with these settings already in place.
    LiveSite() : settings("[RealtimeSupply]\nMinDisplayIntervalMs=20\n")
    {
        supply = RealtimeSupply::Create(
            test::SupplyParameters(test::ConnectSimulated(32, 24, 25.0), 25.0, 25.0, 10));
    }
    // The body of a destructor runs before the members are destroyed, so the supply is taken off
    // while the document, the folder and the settings still exist. Tests declare their recorder
    // after the site, so the recorder is destroyed before this runs.
    ~LiveSite() { SetRealtimeSupply(document, nullptr); }

    // Two pieces of this text are also search patterns: tests replace "point 1 val" to empty the
    // measurement list and the closing /trend" to move the location. Changing either here would
    // make those replacements silently do nothing. The extra records go last and carry their own
    // newlines.
    QByteArray Records(const char* start, const char* stop, const char* extra = "") const
    {
        return QByteArray("RecordingEnabled i 1\nLocation s \"") + dir.filePath("trend").toUtf8() +
               "\"\nMeasurements s \"point 1 val\"\nStartTriggerId s \"" + start + "\"\nStopTriggerId s \"" +
               stop + "\"\n" + extra;
    }

    // Keep this member first: members are destroyed in reverse order, so the settings outlive the
    // document and the folder.
    test::LiveSettings settings;
    QTemporaryDir dir;
    ThermoDoc document;
    RealtimeSupply* supply = nullptr;
};

TEST(UnattendedTrendRecorderTest, AFileHoldsExactlyTheFramesBetweenAnInstantStartAndACounterStop)
{
    LiveSite site;
    ASSERT_NE(site.supply, nullptr);
    UnattendedTrendRecorder recorder;
    Events events;
    // Added before the start, so that "attached" and the first file are logged too. The sink is
    // declared after the recorder and so is destroyed before it, which is why it is removed again
    // below.
    recorder.GetEventSource().AddSink(events);
    const test::LogRecorder logged;
    ASSERT_TRUE(UnattendedTrendRecorderAutoStart(
        recorder,
        Section(site.Records("Instant", "Counter",
                             "StopTriggers {\n Counter {\n  Options s \"calvetro-stream 1 frames i 5\"\n "
                             "}\n}\n"))))
        << (logged.errors.empty() ? "" : logged.errors[0].str());
    ASSERT_TRUE(recorder.IsAttached());
    ASSERT_TRUE(recorder.GetTrendRecorder()->IsRecording()); // the instant start fired in Start
    // After the stop the start trigger is armed again; an instant one starts the next file at once.
    ASSERT_TRUE(test::PumpUntil([&] { return events.files.size() >= 2; }, 20000));
    recorder.Stop();
    recorder.GetEventSource().RemoveSink(events);
    // Stops the test here if the wait ran out, because the lines below index both paths and the
    // first six log entries.
    ASSERT_GE(events.files.size(), 2u);
    EXPECT_NE(events.files[0], events.files[1]); // no append: each start makes a new file
    // The Counter options above say 5 frames, and the finished file must have 5 records, one for
    // each frame. The second file is not counted, as Stop may have cut it short at any point.
    EXPECT_EQ(ThermoProbeTrendFileReader::Create(CString(events.files[0]))->ReadTrend()->GetRecordCount(), 5);
    // Only the first six entries are compared. How many more recordings begin before Stop takes
    // effect depends on timing, so beyond these only the final "detached" is fixed.
    EXPECT_EQ(Log(events.log.begin(), events.log.begin() + 6),
              (Log{"attached", "file", "started", "stopped", "file", "started"}));
    EXPECT_EQ(events.log.back(), "detached");
    // Each message belongs to the recorder's run, not to a single file: at least two recordings
    // took place, yet each text is logged once.
    for (const char* info : {"Unattended trend recorder started.", "Unattended trend recorder stopped."})
        EXPECT_EQ(std::count(logged.infos.begin(), logged.infos.end(), CString(info)), 1) << info;
}

TEST(UnattendedTrendRecorderTest, AnEmptyMeasurementListStillStartsAndAStartFailingInStartFailsTheAutoStart)
{
    LiveSite site;
    ASSERT_NE(site.supply, nullptr);
    {
        UnattendedTrendRecorder recorder;
        EXPECT_FALSE(UnattendedTrendRecorderAutoStart(
            recorder, Section(QByteArray(site.Records("Quiet", "Counter")).replace("point 1 val", ""))));
        // "Quiet" is no trigger of the program: refused.
        EXPECT_FALSE(recorder.IsRunning());
    }
    {
        UnattendedTrendRecorder recorder;
        const test::LogRecorder logged;
        // An empty list is no error for the automatic start: it returns true, runs and logs
        // nothing. The setup page differs, since its Start does not call the recorder while the
        // list is empty.
        EXPECT_TRUE(UnattendedTrendRecorderAutoStart(
            recorder,
            Section(QByteArray(site.Records("ImageHeader", "Counter")).replace("point 1 val", ""))));
        EXPECT_TRUE(recorder.IsRunning());
        EXPECT_TRUE(logged.errors.empty());
        recorder.Stop();
    }
    // The folder of the location is a file: the instant start's trend file cannot be made.
    QFile blocker(site.dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UnattendedTrendRecorder recorder;
    const test::LogRecorder logged;
    // The pattern includes the closing quote, so it matches the end of the Location value: a
    // folder /tmp/x turns /tmp/x/trend into /tmp/x/blocked/trend, whose parent is the plain file
    // made above.
    EXPECT_FALSE(UnattendedTrendRecorderAutoStart(
        recorder,
        Section(QByteArray(site.Records("Instant", "Counter")).replace("/trend\"", "/blocked/trend\""))));
    ASSERT_EQ(logged.errors.size(), 1u);
    // The fixed text is 42 characters long, with the line break and the opening quote counted. A
    // total above 44 leaves at least three more, so a message with nothing but a closing quote
    // after the opening one would not pass.
    EXPECT_EQ(logged.errors[0].Left(42), CString("Trend recorder auto-start failed. Error:\n'"));
    EXPECT_GT(logged.errors[0].GetLength(), 44) << logged.errors[0].str();
    // GetTrendRecorder is asked only when the recorder is attached. The check allows a recorder
    // that is still attached after the failure, as long as it is not recording.
    EXPECT_FALSE(recorder.IsAttached() && recorder.GetTrendRecorder()->IsRecording());
    recorder.Stop();
}

TEST(UnattendedTrendRecorderTest, StartingTwiceIsRefused)
{
    LiveSite site;
    ASSERT_NE(site.supply, nullptr);
    UnattendedTrendRecorder recorder;
    UnattendedTrendRecorderParameters parameters;
    parameters.location = new RecordingLocation(CString(site.dir.path()), "trend", 0);
    // With triggers that stay silent no recording begins, so the second Start is refused because
    // the recorder is running, not because a file is being written.
    parameters.startTrigger = new QuietTrigger();
    parameters.stopTrigger = new QuietTrigger();
    recorder.Start(parameters);
    try {
        recorder.Start(parameters);
        ADD_FAILURE() << "a second start was taken";
    } catch (const CException& error) {
        EXPECT_EQ(error.GetErrorMessage(), CString("Trend recorder is already running."));
    }
    // The refused call leaves the first run in place, and this ends it.
    recorder.Stop();
}

TEST(UnattendedTrendRecorderTest, ATriggerFromAnotherThreadIsIgnoredOnceStaleAndTakenOtherwise)
{
    LiveSite site;
    ASSERT_NE(site.supply, nullptr);
    // Asked for on the test's own thread before a worker exists, so that the first use within this
    // test does not come from a worker.
    RunLater::Instance();
    // Each call makes new trigger objects with the same id "Quiet". In the "replaced" case the old
    // and the new trigger therefore differ only as objects, and a check by id would take the stale
    // one for the current one.
    const auto parameters = [&] {
        UnattendedTrendRecorderParameters p;
        p.location = new RecordingLocation(CString(site.dir.path()), "trend", 0);
        p.measurementSet = CreateActionMeasurementSet({{"point 1", 0}});
        p.startTrigger = new QuietTrigger();
        p.stopTrigger = new QuietTrigger();
        return p;
    };
    const auto fireFromWorker = [](UnattendedTrendRecorder& recorder, ActionTrigger* trigger) {
        // Joined at once, so OnTrigger has returned before the test goes on and the outcome does
        // not depend on timing. It also keeps the references captured by the thread valid.
        std::thread worker([&] { recorder.OnTrigger(trigger, 0); });
        worker.join();
    };
    struct Case
    {
        const char* name;
        int staleBy; // 0 fresh, 1 stopped, 2 triggers replaced
        bool recording;
    };
    for (const Case& c : {Case{"fresh", 0, true}, Case{"stopped", 1, false}, Case{"replaced", 2, false}}) {
        SCOPED_TRACE(c.name);
        UnattendedTrendRecorder recorder;
        // Kept until the end of the pass: it holds the fired trigger alive after the recorder has
        // let go of it, so a replacement cannot be given the same address and be mistaken for it.
        const UnattendedTrendRecorderParameters first = parameters();
        recorder.Start(first);
        ASSERT_TRUE(recorder.IsAttached());
        fireFromWorker(recorder, first.startTrigger.Get());
        EXPECT_FALSE(recorder.GetTrendRecorder()->IsRecording()); // not before the queue runs
        // The steps add up: 0 does neither, 1 only stops, 2 stops and then starts with new
        // triggers. The stop has to come first, because a Start on a running recorder throws.
        if (c.staleBy >= 1)
            recorder.Stop();
        if (c.staleBy == 2)
            recorder.Start(parameters());
        // Delivers what the worker left in the queue, now on the test's thread. By this time the
        // recorder is already stopped or has its new triggers, so staleness has to be judged on
        // delivery, not when the trigger fired.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder.IsAttached() && recorder.GetTrendRecorder()->IsRecording(), c.recording);
        recorder.Stop();
    }
}

// ---- Setup page -------------------------------------------------------------------------------

TEST(UnattendedTrendRecorderSetupPageTest, MeasurementsShowAsRunsAndAnEmptyListStartsNothing)
{
    using Runs = std::vector<std::pair<CString, bool>>;
    // The flag is false for a measurement's name and true for the text around it, such as
    // separators and kinds. No kind is shown for 0 on the point or 10 on the line, as these are
    // their defaults.
    EXPECT_EQ(UnattendedTrendRecorderSetupDialog::MeasurementRuns({{"point 1", 0}, {"line 2", 10}}),
              (Runs{{"Spot 1", false}, {"; ", true}, {"Line 2", false}}));
    // The two entries for "area 1" join into one name with both kinds in brackets, although the
    // point stands between them. The order follows the first mention, giving four runs: area, its
    // kinds, a separator, the point.
    const Runs two =
        UnattendedTrendRecorderSetupDialog::MeasurementRuns({{"area 1", 2}, {"point 1", 0}, {"area 1", 3}});
    ASSERT_EQ(two.size(), 4u);
    EXPECT_EQ(two[0], (std::pair<CString, bool>{"Area 1", false}));
    EXPECT_EQ(two[1].first,
              CString(" (") + MeasurementDisplayName(2) + "; " + MeasurementDisplayName(3) + ")");
    EXPECT_TRUE(two[1].second);
    EXPECT_EQ(two[3], (std::pair<CString, bool>{"Spot 1", false}));
    // A single measurement that is not the default shows its kind.
    EXPECT_EQ(UnattendedTrendRecorderSetupDialog::MeasurementRuns({{"area 1", 2}}).size(), 2u);

    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    ProcessControlMode mode{ProcessControlMode::Environment()};
    ProcessControlSetupDialog dialog(mode, session);
    QTemporaryDir dir;
    const CRefcountPtr<SettingsProfile> section =
        Section("RecordingEnabled i 1\nLocation s \"" + dir.filePath("trend").toUtf8() +
                "\"\nStartTriggerId s \"Instant\"\nStopTriggerId s \"Counter\"\n");
    UnattendedTrendRecorderSetupDialog page(dialog, section);
    int starts = 0;
    // Replaces the real start with a counter, so the test needs no camera and sees exactly when
    // the page would start a recorder.
    page.SetRecorderStart([&](const UnattendedTrendRecorderParameters&) { ++starts; });
    // CanStart is true even with an empty list. The page does not block the start; its Start
    // simply leaves the recorder alone, so the counter stays at 0.
    EXPECT_TRUE(page.CanStart(*session));
    page.Start(*session);
    EXPECT_EQ(starts, 0);
    // Takes the place of asking the user: it fills in the list and returns true, and the page then
    // takes the new list over.
    page.SetMeasurementChooser([](std::vector<ThermoProbeMeasurementId>& ids) {
        ids = {{"point 1", 0}};
        return true;
    });
    page.ChooseMeasurements();
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(page.GetMeasurementView()->toPlainText(), QStringLiteral("Spot 1"));
    EXPECT_TRUE(page.CanStart(*session));
    EXPECT_EQ(session->GetMeasurementSet()->Count(), 1); // automation measures what is recorded
    page.Start(*session);
    EXPECT_EQ(starts, 1);
    page.findChild<QCheckBox*>(QStringLiteral("836"))->setChecked(true);
    ASSERT_TRUE(page.Save());
    UnattendedTrendRecorderSettings saved;
    // Loads from the same section object that was given to the page, so these values are what Save
    // stored there.
    saved.Load(*section);
    EXPECT_FALSE(saved.Append);
    EXPECT_EQ(saved.Measurements, ToString(std::vector<ThermoProbeMeasurementId>{{"point 1", 0}}));
    EXPECT_EQ(saved.StartTriggerId, CString("Instant"));
}

// ---- Status panes -----------------------------------------------------------------------------

TEST(RecorderStatusPanesTest, TheTrendPaneShowsTheStateOfEachEventAndItsPane)
{
    // Each event below passes a null recorder, so the pane must work out its state and path from
    // the event alone.
    UnattendedTrendRecorderStatusDialog pane;
    std::vector<bool> shown;
    pane.SetPaneVisibilityHook([&](bool show) { shown.push_back(show); });
    const QPalette palette = QGuiApplication::palette();
    struct Step
    {
        std::function<void()> event;
        const char* state;
        QColor text;
        QColor background;
        const char* path;
    };
    const QColor white(Qt::white);
    const QColor blue(89, 89, 171);
    const QColor red(193, 64, 64);
    const QColor buttonText = palette.color(QPalette::ButtonText);
    const QColor button = palette.color(QPalette::Button);
    // The rows run in order on one pane, and each builds on those before. The path set in row 1
    // lasts through the recording and is cleared by the stop, so the next recording shows "--". An
    // error gives way to "Waiting" on detaching.
    const Step steps[] = {
        {[&] { pane.OnTrendRecorderAttached(nullptr); }, "Waiting", buttonText, button, "--"},
        {[&] { pane.OnWritingLocation(nullptr, "/data/site trend.irtrend"); }, "Waiting", buttonText, button,
         "/data/site trend.irtrend"},
        {[&] { pane.OnTrendRecordingStarted(nullptr); }, "Recording", white, blue,
         "/data/site trend.irtrend"},
        {[&] { pane.OnTrendRecordingStopped(nullptr, false); }, "Waiting", buttonText, button, "--"},
        {[&] { pane.OnTrendRecordingStarted(nullptr); }, "Recording", white, blue, "--"},
        {[&] { pane.OnWritingLocation(nullptr, CString()); }, "Recording", white, blue, "--"},
        {[&] { pane.OnTrendRecordingStopped(nullptr, true); }, "Error", white, red, "--"},
        {[&] { pane.OnTrendRecorderDetached(nullptr); }, "Waiting", buttonText, button, "--"},
    };
    int index = 0;
    for (const Step& step : steps) {
        // Names the row in a failure message, counted from 0.
        SCOPED_TRACE(index++);
        step.event();
        EXPECT_EQ(pane.GetStateText(), QString::fromLatin1(step.state));
        EXPECT_EQ(pane.GetStateTextColour(), step.text);
        EXPECT_EQ(pane.GetStateBackground(), step.background);
        EXPECT_EQ(pane.GetPathText(), QString::fromUtf8(step.path));
    }
    // Eight events but two calls: attaching shows the pane and detaching hides it, while
    // recordings, paths and errors leave its visibility alone.
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST(RecorderStatusPanesTest, TheImagePaneKeepsAnErrorThroughAStopAndShowsTheFramesAfter)
{
    UnattendedRecorderStatusDialog pane;
    std::vector<bool> shown;
    pane.SetPaneVisibilityHook([&](bool show) { shown.push_back(show); });
    struct Step
    {
        std::function<void()> event;
        int state;
        const char* text;
        const char* path;
    };
    // In row 5 a stop after an error changes neither state nor path; only the next attach clears
    // both. In row 8 the true flag means frames are still recorded after the stop, so the state is
    // "Recording P.S." until the finished event brings it back to armed.
    const Step steps[] = {
        {[&] { pane.OnUnattendedRecorderStarted(nullptr); }, RecorderStateStarted, "Waiting", "--"},
        {[&] { pane.OnRecorderAttached(nullptr); }, RecorderStateArmed, "Waiting", "--"},
        {[&] { pane.OnRecordingStarted(nullptr); }, RecorderStateRecording, "Recording", "--"},
        {[&] { pane.OnWritingLocation(nullptr, "/data/rec.irs"); }, RecorderStateRecording, "Recording",
         "/data/rec.irs"},
        {[&] { pane.OnRecorderError(nullptr, "disk full"); }, RecorderStateError, "Error", "/data/rec.irs"},
        {[&] { pane.OnRecordingStopped(nullptr, false); }, RecorderStateError, "Error", "/data/rec.irs"},
        {[&] { pane.OnRecorderAttached(nullptr); }, RecorderStateArmed, "Waiting", "--"},
        {[&] { pane.OnRecordingStarted(nullptr); }, RecorderStateRecording, "Recording", "--"},
        {[&] { pane.OnRecordingStopped(nullptr, true); }, RecorderStateFramesAfter, "Recording P.S.", "--"},
        {[&] { pane.OnRecordingFinished(nullptr); }, RecorderStateArmed, "Waiting", "--"},
        {[&] { pane.OnRecorderDetached(nullptr); }, RecorderStateStarted, "Waiting", "--"},
        {[&] { pane.OnUnattendedRecorderStopped(nullptr); }, RecorderStateStopped, "Stopped", "--"},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        step.event();
        // The number is checked besides the text because started and armed both read "Waiting".
        // Detaching must return to started, not to stopped, and only the number shows that.
        EXPECT_EQ(pane.GetState(), step.state);
        EXPECT_EQ(pane.GetStateText(), QString::fromLatin1(step.text));
        QColor text, background;
        // The expected background is looked up from the state, so this checks that pane and
        // function agree, not which colour is used. The check after the loop ties one state to a
        // real colour of the palette.
        GetRecorderStateColours(step.state, text, background);
        EXPECT_EQ(pane.GetStateBackground(), background);
        EXPECT_EQ(pane.GetPathText(), QString::fromUtf8(step.path));
    }
    // Detached, the recorder waits in the system colours.
    QColor text, background;
    GetRecorderStateColours(RecorderStateStarted, text, background);
    EXPECT_EQ(background, QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(pane.GetRateText(), QStringLiteral("Recording frame rate: --"));
    // The table attaches the recorder twice, yet the pane is shown once and hidden once: the hook
    // is not called again while the pane is already visible.
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace tessaro::unattended_trend_recorder_test
