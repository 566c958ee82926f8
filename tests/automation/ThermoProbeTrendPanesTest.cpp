// The live probe-trend window and the trend panes: the display period a window starts with, the
// period menu, Whole Period, new measurements ending a recording, Export while acquisition runs,
// closing refused while recording or in automation mode; and the panes of a main frame: all 16 in
// use, the question before a close, a collection load closing every pane silently, no block
// without descriptions, and a collection restoring only the trends of the application's mode.
#include "acquisition/LiveTestSupport.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/CurrentDocumentRouting.h"
#include "app/MainFrameAutomation.h"
#include "automation/ProcessControlSession.h"
#include "automation/ThermoProbeTrendCollectorWindow.h"
#include "automation/ThermoProbeTrendUI.h"
#include "common/TestData.h"
#include "diagrams/DiagramCommandIds.h"
#include "diagrams/ThermoProbeFileTrendWindow.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/zentaro/ThermoProbeTrendFileReader.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

namespace tessaro::probe_trend_panes_test {
namespace {

// The measurement shown by the live windows here. It is a single id, so each record carries one
// value and the buffers below are built with a width of 1.
const std::vector<ThermoProbeMeasurementId> kAreaMax = {{"area 1", ThermoProbeMeasurementMax}};

// A document showing a live image with one area, and a private profile.
class LiveTrendFixture : public ::testing::Test
{
protected:
    // The profile is redirected to the temporary directory before any window exists, so stored
    // periods never touch the real one. The modified flag is cleared last, so later checks see
    // only what the test itself caused.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WinAppRegistry::SetProfilePath(m_dir.filePath("profile.ini"));
        CThermoPtr frame = SyntheticScenes::HeatingFrame(32, 24, 0, 1000);
        ASSERT_TRUE(document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(frame)), 1));
        document.GetAnalysisObjects().Add(std::make_unique<AnaHistObj>(
            GetDocumentObjectOwner(document), -1, AnaHistObj::KindRect, QRect(2, 2, 10, 10)));
        document.SetModifiedFlag(false);
    }

    // A display period of None leaves the choice to the profile or the default. The full period is
    // the longest span the collector is set up for.
    std::unique_ptr<ThermoProbeTrendCollectorWindow>
    MakeWindow(e_ThermoProbeTrendPeriod display = ThermoProbeTrendPeriodNone,
               e_ThermoProbeTrendPeriod full = ThermoProbeTrendPeriodTwoHours)
    {
        ThermoProbeTrendCollectorParameters collector;
        collector.fullPeriod = full;
        auto window = std::make_unique<ThermoProbeTrendCollectorWindow>(document, kAreaMax, collector,
                                                                        Recorder(), display);
        window->resize(600, 300);
        return window;
    }

    // Recordings go to the fixture's temporary directory and vanish with it. Each call builds an
    // equal but separate location.
    ThermoProbeTrendRecorderParameters Recorder() const
    {
        ThermoProbeTrendRecorderParameters parameters;
        parameters.location = new RecordingLocation(CString(m_dir.path()), "trend", 0);
        return parameters;
    }

    // Adds records one second apart to the window's trend, after those added before.
    void AddRecords(ThermoProbeTrendCollectorWindow& window, int count)
    {
        // The running count continues across calls: after 9 records, the next call starts at 9 s
        // with the value 29, so times keep rising.
        ThermoProbeTrendDataBuffer buffer(1);
        for (int i = 0; i < count; ++i, ++m_added)
            buffer.AddRecord(m_start + CDateTimeSpan::Seconds(m_added), {20.0 + m_added});
        window.GetCollector().AddRecords(CString(), buffer, 0, count);
    }

    // Asks the window for a command's state through the same entry point that runs commands.
    // Callers dereference the enabled state directly, so they rely on the window having answered
    // for that id.
    static CmdUI Query(ThermoProbeTrendMeWindow& window, unsigned id)
    {
        CmdUI ui(id);
        window.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        return ui;
    }

    QTemporaryDir m_dir;
    ThermoDoc document;
    // Taken once per test, so all record times are whole seconds from the same start.
    const CDateTime m_start = CDateTime::GetUTCSystemTime();
    int m_added = 0;
};

using ThermoProbeTrendCollectorWindowTest = LiveTrendFixture;

TEST_F(ThermoProbeTrendCollectorWindowTest, TheDisplayPeriodIsTheGivenOneElseTheProfilesElseTheShorterDefault)
{
    struct Case
    {
        e_ThermoProbeTrendPeriod given;
        const char* stored; // null: no value
        e_ThermoProbeTrendPeriod full;
        e_ThermoProbeTrendPeriod shown;
    };
    // With a full period of a day, None and no usable text give ten minutes. With a full period of
    // one minute, the same input gives one minute, the shorter of the two.
    const Case cases[] = {
        {ThermoProbeTrendPeriodMinute, "1h", ThermoProbeTrendPeriodDay, ThermoProbeTrendPeriodMinute},
        {ThermoProbeTrendPeriodNone, "1h", ThermoProbeTrendPeriodDay, ThermoProbeTrendPeriodHour},
        {ThermoProbeTrendPeriodNone, nullptr, ThermoProbeTrendPeriodDay, ThermoProbeTrendPeriodTenMinutes},
        {ThermoProbeTrendPeriodNone, "", ThermoProbeTrendPeriodDay, ThermoProbeTrendPeriodTenMinutes},
        {ThermoProbeTrendPeriodNone, "an hour", ThermoProbeTrendPeriodDay, ThermoProbeTrendPeriodTenMinutes},
        {ThermoProbeTrendPeriodNone, "none", ThermoProbeTrendPeriodDay, ThermoProbeTrendPeriodTenMinutes},
        // A full period shorter than the default is shown whole.
        {ThermoProbeTrendPeriodNone, nullptr, ThermoProbeTrendPeriodMinute, ThermoProbeTrendPeriodMinute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no value)");
        WinAppRegistry registry(ThermoProbeTrendCollectorWindow::RegistrySection);
        // The profile file lives through the whole loop. Without this, the rows with no value
        // would still find the "1h" of an earlier row.
        registry.DeleteValue("DisplayTrendPeriod");
        if (c.stored)
            registry.SetString("DisplayTrendPeriod", CString(c.stored));
        std::unique_ptr<ThermoProbeTrendCollectorWindow> window = MakeWindow(c.given, c.full);
        EXPECT_EQ(window->GetPeriod()->GetSlidingLength(), c.shown);
        // Without a running supply the period is fixed, spanning the display period from now.
        EXPECT_TRUE(window->GetPeriod()->IsFixed());
        EXPECT_NEAR((window->GetPeriod()->GetEnd() - window->GetPeriod()->GetStart()).GetInSeconds(),
                    GetTrendPeriodTimeSpan(c.shown).GetInSeconds(), 1.0);
    }
}

TEST_F(ThermoProbeTrendCollectorWindowTest, ThePeriodMenuRunsFromTheFullPeriodAndChecksOnlyASlidingPeriod)
{
    std::unique_ptr<ThermoProbeTrendCollectorWindow> window =
        MakeWindow(ThermoProbeTrendPeriodFiveMinutes, ThermoProbeTrendPeriodHour);
    // Rebuilds the menu on every call, because the check marks reflect the period at that moment.
    // Subtracting the first command id turns an entry back into its period's enumerator; other
    // entries are skipped.
    const auto periodItems = [&] {
        QMenu menu;
        window->BuildContextMenu(menu);
        std::vector<std::pair<unsigned, bool>> items;
        for (QAction* action : menu.actions()) {
            const unsigned id = action->data().toUInt();
            if (id >= DiagramCommand::TrendPeriodFirst && id <= DiagramCommand::TrendPeriodFirst + 16)
                items.emplace_back(id - DiagramCommand::TrendPeriodFirst, action->isChecked());
        }
        return items;
    };
    using Items = std::vector<std::pair<unsigned, bool>>;
    // Fixed (no live display): no check mark.
    EXPECT_EQ(periodItems(),
              (Items{{11, false}, {12, false}, {13, false}, {14, false}, {15, false}, {16, false}}));
    window->GetPeriod()->SwitchToSlidingTrendPeriod();
    // The list starts at 11, the full period of an hour, and the mark sits on 14, the five minutes
    // the window was made with. Higher numbers therefore mean shorter periods.
    EXPECT_EQ(periodItems(),
              (Items{{11, false}, {12, false}, {13, false}, {14, true}, {15, false}, {16, false}}));
    // Choosing a period keeps it in the profile and marks the document.
    window->OnCmdMsg(DiagramCommand::TrendPeriodFirst + unsigned(ThermoProbeTrendPeriodMinute), CN_COMMAND,
                     nullptr);
    // The profile stores the period as text, in the same form that the window reads at its start.
    EXPECT_EQ(
        WinAppRegistry(ThermoProbeTrendCollectorWindow::RegistrySection).GetString("DisplayTrendPeriod"),
        CString("1min"));
    EXPECT_EQ(window->GetPeriod()->GetSlidingLength(), ThermoProbeTrendPeriodMinute);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(ThermoProbeTrendCollectorWindowTest, WholePeriodNeedsTenRecordsOfAFixedPeriod)
{
    std::unique_ptr<ThermoProbeTrendCollectorWindow> window = MakeWindow();
    // Nine records are one short of the limit; the tenth, added next, enables the command.
    AddRecords(*window, 9);
    EXPECT_FALSE(*Query(*window, DiagramCommand::WholeTrendPeriod).GetEnabled());
    AddRecords(*window, 1);
    EXPECT_TRUE(*Query(*window, DiagramCommand::WholeTrendPeriod).GetEnabled());
    // The ten records are still there, so the sliding period alone disables the command.
    window->GetPeriod()->SwitchToSlidingTrendPeriod();
    EXPECT_FALSE(*Query(*window, DiagramCommand::WholeTrendPeriod).GetEnabled());
    // Back to a fixed period first, because the command is refused while the period slides.
    window->GetPeriod()->SwitchToFixedTrendPeriod(CDateTimeSpan());
    window->OnCmdMsg(DiagramCommand::WholeTrendPeriod, CN_COMMAND, nullptr);
    const ThermoProbeTrendDataBuffer& data = window->GetCollector().GetTrend()->GetData();
    ASSERT_EQ(data.GetRecordCount(), 10);
    EXPECT_EQ(window->GetPeriod()->GetStart(), data.GetTime(0));
    EXPECT_EQ(window->GetPeriod()->GetEnd(), data.GetTime(data.GetRecordCount() - 1));
    CDateTime cursor;
    ASSERT_TRUE(window->GetCursorPosition(cursor));
    // The cursor lands in the middle: ten records cover 0 to 9 s, which puts it 4.5 s after the
    // first.
    EXPECT_NEAR((cursor - data.GetTime(0)).GetInSeconds(), 4.5, 0.01);
}

TEST_F(ThermoProbeTrendCollectorWindowTest, RecordingFreezesTheChoiceAndNewMeasurementsEndIt)
{
    std::unique_ptr<ThermoProbeTrendCollectorWindow> window = MakeWindow();
    ASSERT_TRUE(window->StartRecording(Recorder()));
    EXPECT_NE(window->GetShortTitle().Find("<RECORDING>"), -1);
    EXPECT_EQ(Query(*window, DiagramCommand::TrendRecording).GetText(),
              std::optional<CString>(CString("Stop Recording")));
    // The menu choice is blocked during a recording, yet the direct call to ChangeMeasurements
    // below is accepted and ends the recording.
    EXPECT_FALSE(*Query(*window, DiagramCommand::SelectTrendMeasurements).GetEnabled());
    EXPECT_FALSE(window->CanClose());
    EXPECT_FALSE(*Query(*window, DiagramCommand::CloseTrend).GetEnabled());
    // The collector's present parameters are passed back in, so the ids are what changes.
    ThermoProbeTrendCollectorParameters parameters = window->GetCollector().GetParameters();
    ASSERT_TRUE(window->ChangeMeasurements({{"area 1", ThermoProbeMeasurementMin}}, parameters));
    EXPECT_FALSE(window->IsRecording());
    EXPECT_EQ(window->GetShortTitle().Find("<RECORDING>"), -1);
    EXPECT_TRUE(window->CanClose());
    EXPECT_EQ(window->GetMeasureIds(),
              (std::vector<ThermoProbeMeasurementId>{{"area 1", ThermoProbeMeasurementMin}}));
    // Ids that make no set change nothing.
    EXPECT_FALSE(window->ChangeMeasurements({{"", -3}}, parameters));
}

// What a recording writes, a trend-file window shows again with the same values.
TEST_F(ThermoProbeTrendCollectorWindowTest, ARecordedFileReopensWithTheSameValues)
{
    std::unique_ptr<ThermoProbeTrendCollectorWindow> window = MakeWindow();
    ThermoProbeTrendRecorderParameters parameters = Recorder();
    parameters.fileFormat = 1;
    CString path;
    // The recorder settles the file's final name itself, so this sink catches the path from the
    // event.
    struct Opened : ThermoProbeTrendRecorderEventSink
    {
        CString* path;
        void OnTrendFileOpened(ThermoProbeTrendRecorder*, const CString& opened) override { *path = opened; }
    } opened;
    opened.path = &path;
    // Attached before the start, because the file is opened during StartRecording. It is removed
    // right after, so the recorder keeps no reference to this local object.
    window->GetRecorder().GetEventSource().AddSink(opened);
    ASSERT_TRUE(window->StartRecording(parameters));
    window->GetRecorder().GetEventSource().RemoveSink(opened);
    ThermoProbeTrendDataBuffer buffer(1);
    for (int i = 0; i < 4; ++i)
        buffer.AddRecord(m_start + CDateTimeSpan::Seconds(i), {20.25 + i});
    // Fed to the recorder directly, not through the collector, so the file should hold exactly
    // these four records.
    window->GetRecorder().AddRecords(CString(), buffer, 0, 4);
    // The recording has to end before the file is read back.
    window->OnCmdMsg(DiagramCommand::TrendRecording, CN_COMMAND, nullptr); // stops
    ASSERT_FALSE(window->IsRecording());
    ASSERT_FALSE(path.IsEmpty());
    std::unique_ptr<ThermoProbeTrendFileReader> reader = ThermoProbeTrendFileReader::Create(path);
    ThermoProbeFileTrendWindow reopened(path, reader->ReadTrend(), reader->GetFormat(), kAreaMax);
    const ThermoProbeTrendDataBuffer& read = reopened.GetPeriod()->GetTrend()->GetData();
    ASSERT_EQ(read.GetRecordCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // Times may differ by up to a millisecond after the trip through the file.
        EXPECT_NEAR((read.GetTime(i) - buffer.GetTime(i)).GetInSeconds(), 0.0, 0.001);
        // The values 20.25 to 23.25 are exact in binary, so they can be compared without a
        // tolerance.
        EXPECT_DOUBLE_EQ(read.GetValue(i, 0), 20.25 + i);
    }
}

TEST_F(ThermoProbeTrendCollectorWindowTest, ExportWaitsUntilAcquisitionStopsEvenWhenTheDisplayIsHeld)
{
    const test::LiveSettings settings("[RealtimeSupply]\nMinDisplayIntervalMs=20\n");
    std::unique_ptr<ThermoProbeTrendCollectorWindow> window = MakeWindow();
    // Before any supply exists the export is allowed, which makes the later refusals an effect of
    // the acquisition.
    EXPECT_TRUE(*Query(*window, DiagramCommand::ExportTrend).GetEnabled());
    RealtimeSupply* supply =
        RealtimeSupply::Create(test::SupplyParameters(test::ConnectSimulated(32, 24, 20.0), 20.0, 20.0, 10));
    ASSERT_NE(supply, nullptr);
    // Waits for both the running supply and its live display, as the checks below depend on both.
    // The wait gives up after the time limit, so a stuck start fails the test instead of hanging
    // it.
    ASSERT_TRUE(test::PumpUntil([&] { return supply->IsRunning() && supply->IsLiveDisplay(); }, 10000));
    // Gives the window a few turns of the event loop to follow the supply.
    test::PumpFor(50);
    EXPECT_FALSE(window->GetPeriod()->IsFixed()); // live: sliding
    EXPECT_FALSE(window->IsCursorShown());
    EXPECT_FALSE(*Query(*window, DiagramCommand::ExportTrend).GetEnabled());
    // Holding the display only stops the picture; the supply goes on running, so the export stays
    // refused although the period is now fixed.
    supply->SetLiveDisplay(false);
    test::PumpFor(50);
    EXPECT_TRUE(window->GetPeriod()->IsFixed()); // held: fixed, the cursor at the image
    EXPECT_TRUE(window->IsCursorShown());
    EXPECT_FALSE(*Query(*window, DiagramCommand::ExportTrend).GetEnabled());
    // Takes the supply away from the document, which brings the export back. The supply pointer is
    // not used after this.
    ASSERT_TRUE(SetRealtimeSupply(document, nullptr));
    EXPECT_TRUE(*Query(*window, DiagramCommand::ExportTrend).GetEnabled());
}

TEST_F(ThermoProbeTrendCollectorWindowTest, AutomationModeRefusesTheCloseAndJoinsTheSessionsMeasurements)
{
    std::unique_ptr<ThermoProbeTrendCollectorWindow> window = MakeWindow();
    window->OnAutomationModeStarted();
    EXPECT_FALSE(window->CanClose());
    EXPECT_FALSE(*Query(*window, DiagramCommand::SelectTrendMeasurements).GetEnabled());
    // Ending the mode lifts the refusal, so the next one can only come from the session passed
    // below.
    window->OnAutomationModeStopped();
    EXPECT_TRUE(window->CanClose());
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    // Attaching a document together with a session blocks closing as well, without a separate
    // start notice.
    window->OnDocumentAttached(nullptr, &document, session);
    EXPECT_FALSE(window->CanClose());
    // The new session started empty and the window has one id, so exactly one source has joined.
    // Find answers -1 for a source that is not in the set.
    ASSERT_EQ(session->GetMeasurementSet()->Count(), 1);
    EXPECT_NE(session->GetMeasurementSet()->Find(
                  MakeThermoProbeMeasurementSource("area 1", ThermoProbeMeasurementMax)),
              -1);
}

TEST_F(ThermoProbeTrendCollectorWindowTest, TheDescriptionKeepsParametersIdsAndTheSlidingPeriod)
{
    std::unique_ptr<ThermoProbeTrendCollectorWindow> window =
        MakeWindow(ThermoProbeTrendPeriodMinute, ThermoProbeTrendPeriodDay);
    window->GetPeriod()->SwitchToSlidingTrendPeriod();
    ThermoProbeTrendMeWindowPersistPtr persist;
    ASSERT_TRUE(window->CreatePersist(persist));
    CStreamMemory stream;
    // Writes the key and block that the reading side expects. Reading mirrors it step by step:
    // rewind, key, enter the block, load.
    stream.WriteKey("window");
    stream.BeginBlock();
    persist->Save(stream);
    stream.EndBlock();
    stream.Rewind();
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    stream.EnterBlock();
    ThermoProbeTrendCollectorWindow::Persist read;
    read.Load(stream);
    EXPECT_EQ(read.ids, kAreaMax);
    EXPECT_EQ(read.displayPeriod, ThermoProbeTrendPeriodMinute);
    EXPECT_EQ(read.collectorParameters.fullPeriod, ThermoProbeTrendPeriodDay);
    ASSERT_TRUE(read.recorderParameters.location);
    // Compared by pattern, since the loaded location is another object than the one saved.
    EXPECT_EQ(read.recorderParameters.location->GetPathPattern(), Recorder().location->GetPathPattern());
    EXPECT_EQ(read.CreateWindow(nullptr, QRect(), nullptr, 8), nullptr); // no document, no window
}

// ---- Trend panes ------------------------------------------------------------------------------

class ThermoProbeTrendPanesTest : public LiveTrendFixture
{
protected:
    // The base part runs first, because the trend windows need its document and profile. The trend
    // UI is fetched only once the frame is loaded.
    void SetUp() override
    {
        LiveTrendFixture::SetUp();
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame());
        frame->ActivateFrame();
        ui = ThermoProbeTrendUI::Instance();
        ASSERT_NE(ui, nullptr);
        // Replaces the question to the user with a counter and a preset answer, so a test never
        // waits on a dialog.
        ui->SetCloseQuestion([this] {
            ++questions;
            return answer;
        });
    }
    // The global registrations go before the frame they may refer to. Deferred deletions are then
    // delivered by hand, as no event loop runs here, so that no window outlives the fixture's
    // document.
    void TearDown() override
    {
        CurrentDocumentRouting::Register(nullptr);
        MainFrameAutomation::Register(nullptr);
        delete frame.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Docks a live window in the first free pane and returns its id. EXPECT is used because a
    // fatal assertion cannot stand in a function that returns a value.
    int DockLive()
    {
        const int id = ui->FindFreePaneId();
        EXPECT_TRUE(ui->DockTrendWindow(MakeWindow(), id));
        return id;
    }
    // Same as DockLive for a trend file: the reader supplies both data and format, and is needed
    // only until the window is built.
    int DockFile()
    {
        const CString path(test::SamplePath(QStringLiteral("heating-trend.irtrend")));
        std::unique_ptr<ThermoProbeTrendFileReader> reader = ThermoProbeTrendFileReader::Create(path);
        const int id = ui->FindFreePaneId();
        EXPECT_TRUE(ui->DockTrendWindow(std::make_unique<ThermoProbeFileTrendWindow>(
                                            path, reader->ReadTrend(), reader->GetFormat(),
                                            std::vector<ThermoProbeMeasurementId>{{"point 1", 0}}),
                                        id));
        return id;
    }
    QDockWidget* Pane(int id) const { return frame->GetDocking().GetPaneManager().FindPane(id); }
    // Walks the whole trend range in rising order, so results can be compared with a literal list.
    std::vector<int> UsedPanes() const
    {
        std::vector<int> used;
        for (int id = MainFrameDocking::paneTrendFirst; id <= MainFrameDocking::paneTrendLast; ++id)
            if (ui->GetTrendWindow(id))
                used.push_back(id);
        return used;
    }
    // Saves the collection and leaves the stream at its start, ready for loading. The returned
    // bytes are for searching the text.
    QByteArray SavedCollection(CStreamMemory& stream)
    {
        EXPECT_TRUE(document.GetCollection().SaveStream(stream));
        stream.Rewind();
        return QByteArray(stream.GetData());
    }

    // Becomes null if the frame is destroyed elsewhere, in which case the delete in TearDown does
    // nothing.
    QPointer<CMainFrame> frame;
    ThermoProbeTrendUI* ui = nullptr;
    int questions = 0;
    // False keeps the pane, true lets it close.
    bool answer = false;
};

TEST_F(ThermoProbeTrendPanesTest, SixteenPanesInUseOpenNoFurtherTrend)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(DockLive(), MainFrameDocking::paneTrendFirst + i);
    // Zero means that no pane is free; it is not a valid pane id.
    EXPECT_EQ(ui->FindFreePaneId(), 0);
    document.SetModifiedFlag(false);
    EXPECT_FALSE(ui->OpenTrendFile(CString(test::SamplePath(QStringLiteral("heating-trend.irtrend")))));
    EXPECT_FALSE(document.IsModified());
    // An id outside the trend range is refused too.
    EXPECT_FALSE(ui->DockTrendWindow(MakeWindow(), MainFrameDocking::paneNotations));
}

TEST_F(ThermoProbeTrendPanesTest, ClosingAPaneAsksAndNoKeepsItYesClosesAndMarksTheDocument)
{
    const int id = DockLive();
    ASSERT_TRUE(Pane(id)->isVisible());
    EXPECT_EQ(Pane(id)->windowTitle().left(6), QStringLiteral("Trend "));
    answer = false;
    // Closes the dock widget itself, the way its close button does, so the question has to come
    // from the pane's own close handling.
    Pane(id)->close();
    EXPECT_EQ(questions, 1);
    EXPECT_NE(ui->GetTrendWindow(id), nullptr);
    EXPECT_TRUE(Pane(id)->isVisible());
    EXPECT_FALSE(document.IsModified());
    // The same pane is closed again; only the answer differs, so it alone decides between keeping
    // and closing.
    answer = true;
    Pane(id)->close();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(ui->GetTrendWindow(id), nullptr);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(ThermoProbeTrendPanesTest, ARecordingWindowsPaneCannotBeClosed)
{
    const int id = DockLive();
    auto* window = dynamic_cast<ThermoProbeTrendCollectorWindow*>(ui->GetTrendWindow(id));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->StartRecording(Recorder()));
    DockingPaneManager& panes = frame->GetDocking().GetPaneManager();
    // Recording sets the option on the pane itself, so the dock offers no close, besides the
    // window refusing the command.
    EXPECT_TRUE(panes.GetOptions(id) & DockingPaneManager::NoClose);
    EXPECT_NE(Pane(id)->windowTitle().indexOf(QStringLiteral("<RECORDING>")), -1);
    window->OnCmdMsg(DiagramCommand::CloseTrend, CN_COMMAND, nullptr);
    // Lets any posted close take effect before checking that the window is still there.
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->GetTrendWindow(id), window);
    window->OnCmdMsg(DiagramCommand::TrendRecording, CN_COMMAND, nullptr); // stops
    EXPECT_FALSE(panes.GetOptions(id) & DockingPaneManager::NoClose);
    EXPECT_EQ(Pane(id)->windowTitle().indexOf(QStringLiteral("<RECORDING>")), -1);
}

TEST_F(ThermoProbeTrendPanesTest, LoadingOrResettingACollectionClosesEveryPaneWithoutQuestionOrMark)
{
    // The messages are sent straight to the collection without loading anything. Each pass docks
    // one window of both kinds again, as the pass before left the panes empty.
    for (const int message :
         {int(AppMsg::CollectionReadBegin), int(AppMsg::CollectionApplyEnd), int(AppMsg::ContentReset)}) {
        DockLive();
        DockFile();
        document.SetModifiedFlag(false);
        document.GetCollection().Send(message, 0, nullptr);
        EXPECT_TRUE(UsedPanes().empty()) << message;
        // The counter is never reset, so it covers all passes so far.
        EXPECT_EQ(questions, 0);
        EXPECT_FALSE(document.IsModified());
    }
}

TEST_F(ThermoProbeTrendPanesTest, WindowsWithoutDescriptionsWriteNoBlock)
{
    // A window of the base class has nothing to describe itself with, so the collection must not
    // even contain the key of the trend block.
    ASSERT_TRUE(ui->DockTrendWindow(std::make_unique<ThermoProbeTrendMeWindow>(), ui->FindFreePaneId()));
    CStreamMemory stream;
    EXPECT_EQ(SavedCollection(stream).indexOf("thermo_probe_trends"), -1);
}

TEST_F(ThermoProbeTrendPanesTest, ACollectionRestoresOnlyTheTrendsOfTheApplicationsMode)
{
    // Supplies the application mode that decides which stored trends come back.
    CalvetroApp app(QStringList{});
    DockLive();
    DockFile();
    CStreamMemory stream;
    const QByteArray bytes = SavedCollection(stream);
    ASSERT_NE(bytes.indexOf("thermo_probe_trends"), -1);
    // Windows are written in pane order, the live one first. The analysis pass below therefore has
    // to skip an entry to reach its own.
    ASSERT_LT(bytes.indexOf("thermo_probe_trend_collector_window"),
              bytes.indexOf("thermo_probe_file_trend_window"));
    struct Case
    {
        std::int32_t mode;
        const char* kind;
    };
    for (const Case& c : {Case{CApplicationMode::Realtime, "ThermoProbeTrendCollectorWindow"},
                          Case{CApplicationMode::Analysis, "ThermoProbeFileTrendWindow"}}) {
        app.GetApplicationMode().SetMode(c.mode, 1);
        // The same bytes are loaded twice, so each pass starts from the beginning. The root key is
        // read here because LoadStream expects the stream to be past it.
        stream.Rewind();
        CString root;
        ASSERT_TRUE(stream.ReadKey(root));
        ASSERT_TRUE(document.GetCollection().LoadStream(stream))
            << document.GetCollection().GetLastError().GetString();
        // One window, in the first pane: the file trend was saved from the second pane, but the
        // skipped live trend leaves no gap.
        ASSERT_EQ(UsedPanes(), (std::vector<int>{MainFrameDocking::paneTrendFirst}));
        EXPECT_EQ(ui->GetTrendWindow(MainFrameDocking::paneTrendFirst)->objectName(),
                  QString::fromLatin1(c.kind));
    }
    app.GetApplicationMode().SetMode(CApplicationMode::Analysis, 1);
    // Empties the panes while the application object still exists; being local, it is gone before
    // TearDown deletes the frame.
    ui->CloseAllTrendPanes();
}

// The stored trends are outside input: broken blocks fail the load with an error text and leave
// no trend pane behind, in either mode.
TEST_F(ThermoProbeTrendPanesTest, BrokenTrendBlocksFailTheLoadAndLeaveNoPane)
{
    CalvetroApp app(QStringList{});
    const QDir corpus(QStringLiteral(CALVETRO_SOURCE_DIR "/tests/docobjects/collection_corpus"));
    const QStringList files = corpus.entryList({QStringLiteral("probe-trends-*")}, QDir::Files);
    // Guards against a loop over too few files or none. A new file with this prefix needs the
    // number raised.
    ASSERT_EQ(files.size(), 3);
    for (const std::int32_t mode : {CApplicationMode::Realtime, CApplicationMode::Analysis}) {
        app.GetApplicationMode().SetMode(mode, 1);
        for (const QString& name : files) {
            SCOPED_TRACE(name.toStdString());
            QFile file(corpus.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Puts a window in a pane before each load, so an empty result shows that the load
            // closed it as well.
            DockLive();
            // Otherwise the text left by the previous file could pass for this one's.
            document.GetCollection().ResetLastError();
            const bool loaded = document.GetCollection().LoadData(file.readAll());
            // A load that reports failure must come with an error text.
            EXPECT_TRUE(loaded || !document.GetCollection().GetLastError().IsEmpty());
            // Checked whatever the load returned, so a trend restored before the break was met
            // must not stay behind either.
            EXPECT_TRUE(UsedPanes().empty());
        }
    }
    app.GetApplicationMode().SetMode(CApplicationMode::Analysis, 1);
}

} // namespace
} // namespace tessaro::probe_trend_panes_test
