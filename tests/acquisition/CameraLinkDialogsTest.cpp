// The camera-link dialogs and the Image Acquisition pane over the simulated camera: the setup
// dialog's source choice, Start (settings stored, live supply made, a kept document respected),
// the master project's lock and the empty source list; the parameter rules; the adjust dialog's
// writes; and the pane's texts and buttons on a running live supply, also while automation
// acquires.
#include "CameraLinkTestSupport.h"
#include "LiveTestSupport.h"

#include "acquisition/CameraLinkAdjustDialog.h"
#include "acquisition/CameraLinkSetupDialog.h"
#include "acquisition/CameraLinkStatusDialog.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/MainFrameAutomation.h"
#include "document/PreviewPictureWindow.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/zentaro/SimulatedCameraControls.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/SimulatedThermoSource.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

// Text of a project whose camera is already chosen and has connection parameters. Tests that start
// from it get a connected source out of Initialise, with no connection window to answer. Width and
// Height reappear in the camera's name as 320x240.
const QByteArray kSimulatedLink = "CameraLinkSettings {\n  DriverId s \"Simulated\"\n"
                                  "  LastConnectParameters {\n"
                                  "    Simulated s \"FrameRate=25;Height=240;Seed=3;Width=320\"\n  }\n}\n";

// Automation mode acquiring (or not) for the lifetime.
class Automation final : public MainFrameAutomation
{
public:
    // Registration lasts as long as the object. The destructor registers nullptr instead of
    // putting back an earlier object, so two instances must not overlap: the first one destroyed
    // would leave none registered.
    explicit Automation(bool active) : m_active(active) { Register(this); }
    ~Automation() override { Register(nullptr); }
    bool IsAutomationModeActive() const override { return m_active; }
    bool SaveCurrentProject() override { return true; }
    void StopAutomationMode() override {}

private:
    bool m_active;
};

// Accepts the next modal dialog of type T after letting `adjust` change it.
template <typename T>
class ModalAnswer
{
public:
    // Must be constructed before the call that opens the dialog. That call blocks in the dialog's
    // own event loop, and the timer firing inside that loop is what gives the answer.
    explicit ModalAnswer(std::function<void(T&)> adjust) : m_adjust(std::move(adjust))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The cast lets other modal windows pass, and a null active window as well. The timer
            // then simply looks again 20 ms later.
            if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
                m_adjust(*dialog);
                dialog->accept();
                ++answered;
            }
        });
        // The timer is not stopped by an answer, so a second dialog of type T in the same scope is
        // accepted too. Tests that expect exactly one dialog therefore compare answered with 1.
        m_timer.start(20);
    }
    int answered = 0;

private:
    std::function<void(T&)> m_adjust;
    // Declared after m_adjust and so destroyed before it: the timer can no longer fire once the
    // function it calls is gone.
    QTimer m_timer;
};

// Reads a text value of the camera link section. A missing key comes back as "(none)", so a
// comparison that fails shows whether the key was absent or held another value.
CString Stored(const Project& project, const char* key)
{
    return project.GetSection(CameraLinkSettings::SectionName)->GetString(key, "(none)");
}

TEST(CameraLinkSetupDialog, StartStoresTheSettingsAndHandsTheConnectedSourceToANewLiveSupply)
{
    ProjectFolder folder;
    ASSERT_TRUE(folder.Write("site", kSimulatedLink));
    const std::unique_ptr<Project> project = folder.Open("site");
    // With false the document gives way when the live one is made, and the live document is then
    // found in document.next. The test of a document that stays open passes true.
    ClosingDocument document(false);
    CameraLinkSetupDialog dialog(*project, nullptr);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(dialog.SourceBox()->count(), int(RealtimeFactory::Instance().GetSourceFactories().size()));
    EXPECT_EQ(dialog.SourceBox()->currentText(), "Simulated camera");
    ASSERT_NE(dialog.GetSource(), nullptr);
    EXPECT_TRUE(dialog.GetSource()->IsConnected()) << "the stored parameters connect it";
    EXPECT_EQ(dialog.StatusText()->text(), "Connected to: Simulated camera 320x240");
    EXPECT_EQ(dialog.ConnectButton()->text(), "Reconnect ...");
    // The dialog is not shown in this test, so isVisible would be false for every child. isHidden
    // tells only whether the control itself was hidden, which is what these checks need.
    EXPECT_FALSE(dialog.ConfigureButton()->isHidden());
    EXPECT_TRUE(dialog.MasterNotice()->isHidden());
    EXPECT_FALSE(dialog.MoreBox()->isChecked());

    // Choosing the same source again keeps it.
    ThermoImageSource* chosen = dialog.GetSource();
    // Called directly, because setting a combo box to the entry it already has emits no index
    // change. The unchanged pointer shows that the connected source was kept and not made anew.
    dialog.OnSourceSelected();
    EXPECT_EQ(dialog.GetSource(), chosen);

    // With "+" unchecked the processing rate follows the acquisition rate and nothing is averaged.
    dialog.AveragingBox()->setCurrentIndex(dialog.AveragingBox()->findData(5));
    dialog.RateBox(0)->SetPosition(20);
    dialog.BufferBox()->setValue(30);
    // Pressing Start without exec: the settings are stored and saved, the open document is closed
    // and the supply is made before accept returns, so the checks can follow at once.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSource(), nullptr) << "handed to the supply";
    EXPECT_EQ(Stored(*project, "DriverId"), "Simulated");
    EXPECT_EQ(Stored(*project, "FrameRate"), "20");
    EXPECT_EQ(Stored(*project, "ProcessingFrameRate"), "20");
    // The averaging of 5 chosen above does not reach the project. With the box unchecked, 1 is
    // stored, just as the processing rate is stored as the acquisition rate of 20.
    EXPECT_EQ(project->GetSection(CameraLinkSettings::SectionName)->GetInt("FramesToAverage", 0), 1);
    EXPECT_EQ(project->GetSection(CameraLinkSettings::SectionName)->GetInt("BufferLengthInFrames", 0), 30);
    EXPECT_FALSE(project->IsModified()) << "the started camera is saved with the project";
    // Opens the project a second time from its folder, so the value must have reached the file and
    // not only the Project object in memory.
    EXPECT_EQ(Stored(*folder.Open("site"), "FrameRate"), "20");

    ASSERT_TRUE(document.next.has_value()) << "the open document was closed";
    RealtimeSupply* supply = GetRealtimeSupply(*document.next);
    ASSERT_NE(supply, nullptr);
    EXPECT_EQ(supply->GetParameters().FrameRate, 20);
    EXPECT_EQ(supply->GetParameters().ProcessingFrameRate, 20);
    EXPECT_EQ(supply->GetParameters().BufferLengthInFrames, 30);
    EXPECT_EQ(supply->GetParameters().FramesToAverage, 1);
    // The supply is taken off the live document before the dialog, the document and the project of
    // this test are destroyed.
    SetRealtimeSupply(*document.next, nullptr);
}

TEST(CameraLinkSetupDialog, ADocumentTheUserKeepsOpenKeepsTheDialogAndMakesNoSupply)
{
    ProjectFolder folder;
    ASSERT_TRUE(folder.Write("site", kSimulatedLink));
    const std::unique_ptr<Project> project = folder.Open("site");
    ClosingDocument document(true);
    CameraLinkSetupDialog dialog(*project, nullptr);
    ASSERT_TRUE(dialog.Initialise());
    // The start is given up when the document stays open. The dialog does not end as accepted and
    // still holds its connected source, so Start can be pressed again without a new connection.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(GetRealtimeSupply(document), nullptr);
    ASSERT_NE(dialog.GetSource(), nullptr);
    EXPECT_TRUE(dialog.GetSource()->IsConnected());
}

TEST(CameraLinkSetupDialog, WithAMasterProjectTheSourceAndConnectionAreLocked)
{
    ProjectFolder folder;
    ASSERT_TRUE(folder.Write("plant", kSimulatedLink));
    // The site project has no camera link section of its own. The driver name and the connection
    // checked below can therefore come only from the plant project it names as its master.
    ASSERT_TRUE(folder.Write("site", "Project {\n  MasterProject s \"plant\"\n}\n"));
    const std::unique_ptr<Project> project = folder.Open("site");
    ASSERT_FALSE(project->IsStandalone());
    CameraLinkSetupDialog dialog(*project, nullptr);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_FALSE(dialog.MasterNotice()->isHidden());
    EXPECT_FALSE(dialog.SourceBox()->isEnabled());
    EXPECT_FALSE(dialog.ConnectButton()->isEnabled());
    EXPECT_FALSE(dialog.ConfigureButton()->isEnabled());
    EXPECT_EQ(dialog.SourceBox()->currentText(), "Simulated camera") << "the master's driver";
    ASSERT_NE(dialog.GetSource(), nullptr);
    EXPECT_TRUE(dialog.GetSource()->IsConnected()) << "with the master's parameters";
}

TEST(CameraLinkSetupDialog, WithoutAnyFrameSourceTheDialogSaysSoAndCloses)
{
    ProjectFolder folder;
    const std::unique_ptr<Project> project = folder.Open("site");
    RealtimeFactory& factory = RealtimeFactory::Instance();
    // A copy of the list, since the loop below unregisters each entry and would otherwise change
    // the list it walks through. The copy also serves to register the same factories again
    // afterwards.
    const std::vector<const ThermoImageSourceFactory*> all = factory.GetSourceFactories();
    for (const ThermoImageSourceFactory* one : all)
        factory.UnregisterSourceFactory(*one);
    // Both results are kept here and checked only after the factories are back. A failing ASSERT
    // in between would leave the test early, and later tests in the process would find no frame
    // source.
    int result = -1;
    QString said;
    {
        // Stands ready before exec, as the message box appears while exec is running. It notes the
        // text first and then accepts the box, which lets the dialog finish with Rejected.
        ModalAnswer<QMessageBox> user([&said](QMessageBox& box) { said = box.text(); });
        CameraLinkSetupDialog dialog(*project, nullptr);
        result = dialog.exec();
    }
    for (const ThermoImageSourceFactory* one : all)
        factory.RegisterSourceFactory(*one);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(said, "No frame sources!");
}

TEST(CameraLinkDialogCommonBase, TheProcessingRateIsNeverFasterThanTheAcquisitionRate)
{
    ProjectFolder folder;
    ASSERT_TRUE(folder.Write("site", kSimulatedLink));
    const std::unique_ptr<Project> project = folder.Open("site");
    CameraLinkSetupDialog dialog(*project, nullptr);
    ASSERT_TRUE(dialog.Initialise());
    const e_FrameRateUnit minutes = e_FrameRateUnit(2);
    dialog.RateBox(0)->SetPosition(10);
    // In the starting unit a larger number means a faster rate, so the acquisition rate of 10 is
    // the upper limit of the processing rate and 0.1 the lower.
    EXPECT_EQ(dialog.RateBox(1)->GetMaximum(), 10);
    EXPECT_EQ(dialog.RateBox(1)->GetMinimum(), 0.1);
    dialog.UnitBox(1)->setCurrentIndex(dialog.UnitBox(1)->findData(int(minutes)));
    // The limits change sides with the unit. Here a larger number means a slower rate, so the
    // acquisition rate, converted to this unit, becomes the minimum, and the maximum is the
    // general RateLimit.
    EXPECT_DOUBLE_EQ(dialog.RateBox(1)->GetMinimum(), FPSToFrameRate(10, minutes));
    EXPECT_EQ(dialog.RateBox(1)->GetMaximum(), CameraLinkDialogCommonBase::RateLimit);

    // Once checked, the box makes the processing rate, its unit and the averaging count.
    // Unchecked, they would be replaced by the acquisition rate and 1, as in the start test above.
    dialog.MoreBox()->setChecked(true);
    EXPECT_FALSE(dialog.MoreArea()->isHidden());
    dialog.RateBox(1)->SetPosition(2);
    dialog.AveragingBox()->setCurrentIndex(dialog.AveragingBox()->findData(3));
    CameraLinkSettings read;
    ASSERT_TRUE(dialog.ReadControls(read));
    EXPECT_EQ(read.ProcessingFrameRateUnit, minutes);
    // The value stays in the unit chosen beside it: 2 is read back as 2, together with its unit,
    // and is not converted to frames per second.
    EXPECT_EQ(read.ProcessingFrameRate, 2);
    EXPECT_EQ(read.FramesToAverage, 3);
    EXPECT_TRUE(dialog.BufferText()->text().startsWith("frames ("));
}

// A document with a running supply from a 160x120 simulated camera, an empty project to write
// settings to, and a sink that counts restarts. Each test gets a fresh set.
class LiveSupplyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ThermoImageSourcePtr source = ConnectSimulated(160, 120, 25);
        ASSERT_TRUE(source);
        RealtimeSupplyParameters parameters = SupplyParameters(std::move(source), 25, 25, 20);
        // Deliberately above what the supply accepts: it keeps 10, which the tests below rely on
        // both in the parameters and in the pane's text.
        parameters.FramesToAverage = 50;
        supply = RealtimeSupply::Create(std::move(parameters));
        ASSERT_NE(supply, nullptr);
        // The sink joins after the supply was created, so its count starts at 0 and sink.started
        // covers only the restarts a test causes.
        supply->AddSink(sink);
    }
    void TearDown() override
    {
        // Goes through the document and not through the supply member, because a test may have
        // disconnected the supply already and the member would then be stale. The sink is removed
        // while the supply still exists.
        if (GetRealtimeSupply(document))
            GetRealtimeSupply(document)->RemoveSink(sink);
        SetRealtimeSupply(document, nullptr);
    }

    ProjectFolder folder;
    // Initialised from folder and so declared after it. As members are destroyed in reverse order,
    // the project also outlives the document and the sink.
    std::unique_ptr<Project> project = folder.Open("site");
    ThermoDoc document;
    // A plain pointer to the supply the document holds. It must not be used after Disconnect or
    // after SetRealtimeSupply with nullptr.
    RealtimeSupply* supply = nullptr;
    RecordingSink sink;
};

TEST_F(LiveSupplyTest, AveragingIsClampedAndAnUnchangedAdjustWritesNothingNorRestarts)
{
    EXPECT_EQ(supply->GetParameters().FramesToAverage, 10) << "clamped at construction";
    CameraLinkSettings same;
    same.SetFromSupplyParameters(supply->GetParameters());
    // The settings were taken from the supply itself, with the averaging already clamped to 10, so
    // nothing differs. False means that neither the project nor the supply was touched.
    EXPECT_FALSE(CameraLinkAdjustDialog::ApplyToSupply(*supply, *project, same));
    EXPECT_EQ(sink.started, 0);
    EXPECT_FALSE(project->GetSection(CameraLinkSettings::SectionName)->HasValue("FrameRate"));
    EXPECT_FALSE(project->GetSection(CameraLinkSettings::SectionName)->HasValue("BufferLengthInFrames"));

    CameraLinkSettings changed = same;
    // Tests the lower end of the clamp: 0 becomes 1 in the supply, and the project stores the
    // clamped 1 as well, not the 0 that was asked for.
    changed.FramesToAverage = 0;
    EXPECT_TRUE(CameraLinkAdjustDialog::ApplyToSupply(*supply, *project, changed));
    EXPECT_EQ(sink.started, 1) << "new rates restart acquisition";
    EXPECT_EQ(supply->GetParameters().FramesToAverage, 1);
    EXPECT_EQ(project->GetSection(CameraLinkSettings::SectionName)->GetInt("FramesToAverage", 0), 1);
    // Rates with averaging and the buffer length are compared and written as separate groups. Only
    // the first group changed, so the buffer length is still missing from the project.
    EXPECT_FALSE(project->GetSection(CameraLinkSettings::SectionName)->HasValue("BufferLengthInFrames"));
    // Sets the supply directly and bypasses the project, which keeps its averaging of 1. The
    // supply now has 10 and the project 1, and the last check of this test needs that difference.
    EXPECT_TRUE(
        supply->SetFrameRates(25, FrameRateUnitFramesPerSecond, 25, FrameRateUnitFramesPerSecond, 50));
    EXPECT_EQ(supply->GetParameters().FramesToAverage, 10) << "clamped when set";

    // Equal to what the supply has now, so only the buffer length differs from it. A new buffer
    // length is applied without a restart, which is why the count stays at 2.
    changed.FramesToAverage = 10;
    changed.BufferLengthInFrames = 5;
    EXPECT_TRUE(CameraLinkAdjustDialog::ApplyToSupply(*supply, *project, changed));
    EXPECT_EQ(sink.started, 2) << "restarted once, by the earlier SetFrameRates";
    EXPECT_EQ(project->GetSection(CameraLinkSettings::SectionName)->GetInt("BufferLengthInFrames", 0), 5);
    EXPECT_EQ(project->GetSection(CameraLinkSettings::SectionName)->GetInt("FramesToAverage", 0), 1)
        << "the rates did not change: only the buffer length is written";
}

TEST_F(LiveSupplyTest, ThePaneShowsTheLinkAndItsButtonsDriveTheSupply)
{
    CameraLinkStatusDialog pane(*project, nullptr);
    EXPECT_EQ(pane.CameraText()->text(), "Not connected");
    EXPECT_TRUE(pane.ConnectedArea()->isHidden());
    pane.TrackDocument(&document);
    ASSERT_EQ(pane.GetSupply(), supply);
    EXPECT_FALSE(pane.ConnectedArea()->isHidden());
    EXPECT_EQ(pane.CameraText()->text(), "Simulated camera 160x120");
    EXPECT_EQ(pane.ConnectButton()->text(), "Disconnect");
    EXPECT_EQ(pane.GetConnectionIcon(), CameraLinkStatusDialog::IconConnected);
    EXPECT_TRUE(pane.RequestedRateText()->text().contains("25"));
    // No statistics have been handed to the pane yet, so it shows dashes in place of a measured
    // rate, while the requested rate comes from the parameters and is there at once.
    EXPECT_TRUE(pane.AcquisitionRateText()->text().endsWith("--")) << "hidden until statistics arrive";
    EXPECT_EQ(pane.AveragingText()->text(), "Averaging: 10");
    EXPECT_TRUE(pane.HistoryText()->text().startsWith("History: 20 frms"));

    // Hold and Resume.
    ASSERT_TRUE(pane.HoldResumeButton()->isEnabled());
    EXPECT_EQ(pane.HoldResumeButton()->text(), "Hold");
    // A click runs its handler before it returns, so the supply and the button text can be checked
    // without pumping events.
    pane.HoldResumeButton()->click();
    EXPECT_FALSE(supply->IsLiveDisplay());
    EXPECT_EQ(pane.HoldResumeButton()->text(), "Resume");
    pane.HoldResumeButton()->click();
    EXPECT_TRUE(supply->IsLiveDisplay());

    // Stop: Hold is not offered while stopped; Start again.
    EXPECT_EQ(pane.StartStopButton()->text(), "Stop");
    pane.StartStopButton()->click();
    EXPECT_FALSE(supply->IsRunning());
    EXPECT_EQ(pane.StartStopButton()->text(), "Start");
    EXPECT_FALSE(pane.HoldResumeButton()->isEnabled());
    pane.StartStopButton()->click();
    EXPECT_TRUE(supply->IsRunning());

    // Change: averaging off; the pane shows the history in the averaging line.
    {
        // Unchecking the box sets the averaging to 1. The pane then has no averaging to show, puts
        // the history into that line and leaves the history line empty.
        ModalAnswer<CameraLinkAdjustDialog> user([](CameraLinkAdjustDialog& dialog) {
            dialog.MoreBox()->setChecked(false);
            dialog.BufferBox()->setValue(8);
        });
        pane.ChangeButton()->click();
        EXPECT_EQ(user.answered, 1);
    }
    EXPECT_EQ(supply->GetParameters().FramesToAverage, 1);
    EXPECT_EQ(supply->GetParameters().BufferLengthInFrames, 8);
    EXPECT_TRUE(pane.AveragingText()->text().startsWith("History: 8 frms"));
    EXPECT_EQ(pane.HistoryText()->text(), "");
    EXPECT_EQ(project->GetSection(CameraLinkSettings::SectionName)->GetInt("BufferLengthInFrames", 0), 8);

    // A lost camera shows the lost icon until it is restored.
    pane.OnCameraLost(supply);
    // The notices are passed to the pane by hand and the camera itself keeps running, so only the
    // pane's reaction is tested here.
    EXPECT_EQ(pane.GetConnectionIcon(), CameraLinkStatusDialog::IconLost);
    pane.OnCameraRestored(supply);
    EXPECT_EQ(pane.GetConnectionIcon(), CameraLinkStatusDialog::IconConnected);

    // The camera's controls: a noise change reaches the project's connection parameters.
    ASSERT_TRUE(pane.ControlsButton()->isEnabled());
    // The controls open as a window that does not block: the click returns with the adjuster
    // active, and the test goes on working with the open window.
    pane.ControlsButton()->click();
    auto* simulated = dynamic_cast<SimulatedThermoSource*>(supply->GetImageSource());
    ASSERT_NE(simulated, nullptr);
    ASSERT_NE(simulated->GetControls(), nullptr);
    EXPECT_TRUE(simulated->GetSettingsAdjuster()->IsActive());
    simulated->GetControls()->NoiseBox()->setValue(0.5);
    ThermoSourceParameters stored;
    // The change reaches the project only while events run, hence the wait of up to 5000 ms. The
    // parameters are read anew on each look, and the noise is compared as the text "0.5".
    EXPECT_TRUE(PumpUntil(
        [&] {
            return ReadConnectParameters(*project, "Simulated", stored) && stored[CString("Noise")] == "0.5";
        },
        5000));
    EXPECT_TRUE(simulated->GetSettingsAdjuster()->IsDocumentModified());
    simulated->GetSettingsAdjuster()->End(0);
    // The event loop gets a short turn before the controls window is checked to be gone.
    PumpFor(20);
    EXPECT_EQ(simulated->GetControls(), nullptr);
    EXPECT_FALSE(simulated->GetSettingsAdjuster()->IsActive());

    // Disconnect.
    pane.ConnectButton()->click();
    // From here on the supply member is stale, so the checks ask the document and the pane.
    // TearDown also finds no supply and skips removing the sink.
    EXPECT_EQ(GetRealtimeSupply(document), nullptr);
    EXPECT_EQ(pane.GetSupply(), nullptr);
    EXPECT_EQ(pane.CameraText()->text(), "Not connected");
    EXPECT_EQ(pane.ConnectButton()->text(), "Connect");
    // The pane has one icon for a lost camera and for no connection at all.
    EXPECT_EQ(pane.GetConnectionIcon(), CameraLinkStatusDialog::IconLost);
    EXPECT_TRUE(pane.ConnectedArea()->isHidden());
}

TEST_F(LiveSupplyTest, ClosingAPictureWindowEndsTheCameraAdjustmentAndKeepsItsChanges)
{
    auto* simulated = dynamic_cast<SimulatedThermoSource*>(supply->GetImageSource());
    ASSERT_NE(simulated, nullptr);
    ThermoSourceSettingsAdjuster* adjuster = simulated->GetSettingsAdjuster();
    {
        // The counter-check: closing a picture window while no adjustment is active must leave the
        // document unmodified. Otherwise the final check of this test would prove nothing.
        PreviewPictureWindow unrelated(&document);
        unrelated.show();
        unrelated.close();
    }
    EXPECT_FALSE(document.IsModified()) << "no adjustment was active";

    ASSERT_TRUE(simulated->ShowControls(nullptr));
    ASSERT_TRUE(adjuster->IsActive());
    ASSERT_TRUE(simulated->SetNoise(1.25));
    // So far the change is noted only by the adjuster. The document is marked as modified when the
    // adjustment ends.
    EXPECT_TRUE(adjuster->IsDocumentModified());
    {
        // Closing this window ends the adjustment although the controls did not open it and End is
        // not called here. The adjuster's noted change then passes to the document.
        PreviewPictureWindow window(&document);
        window.show();
        window.close();
    }
    EXPECT_FALSE(adjuster->IsActive());
    EXPECT_TRUE(document.IsModified());
}

TEST_F(LiveSupplyTest, ReloadingTheSettingsAppliesTheProjectsRatesAndBuffer)
{
    CameraLinkSettings settings;
    settings.FrameRate = 10;
    settings.ProcessingFrameRate = 2;
    settings.BufferLengthInFrames = 7;
    settings.FramesToAverage = 3;
    // The values go to the project first, and the supply takes them from there. The averaging of 3
    // lies within the clamp and arrives unchanged.
    settings.Save(*project);
    supply->ReloadCameraLinkSettings(*project);
    const RealtimeSupplyParameters& applied = supply->GetParameters();
    EXPECT_EQ(applied.FrameRate, 10);
    EXPECT_EQ(applied.ProcessingFrameRate, 2);
    EXPECT_EQ(applied.BufferLengthInFrames, 7);
    EXPECT_EQ(applied.FramesToAverage, 3);
    // Rates, averaging and buffer length all changed, yet acquisition is restarted only once.
    EXPECT_EQ(sink.started, 1) << "restarted with the new rates";
}

// Gives the supply's statistics rates: frames of one camera at 25 per second for 6 s, handed in
// after what the running supply delivered so far was forgotten (no events run meanwhile).
void MeasureRates(RealtimeSupply& supply)
{
    static const SimulatedScene scene(SimulatedSceneSettings{16, 12, 5, 10.0, 0.0});
    supply.GetStatistics().Reset();
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    // 150 frames spaced 40 ms apart: the last one lies 6000 ms after the start, which gives 25
    // frames per second.
    for (int i = 1; i <= 150; ++i) {
        const CThermoPtr frame = scene.Render(std::uint64_t(i));
        frame->SetUTCDateTime(start.addMSecs(40 * i));
        ThermoAcquisitionStamp stamp;
        // The same 40 ms step in microseconds, so the camera's clock and the UTC time of the
        // frames agree on the rate.
        stamp.cameraTimeStamp = 40'000 * i;
        frame->SetAcquisitionStamp(stamp);
        supply.GetStatistics().OnFrameDelivered(*frame, true, true);
    }
    // Works out the rates from the frames handed in above. The pane does not learn of them from
    // this function; the test notifies it separately.
    supply.GetStatistics().Update();
}

// The application's command "Change" reaches the pane as its own button does: the pane shows the
// new requested rate. A stopped supply shows no measured rates, also after a late notice of them.
TEST_F(LiveSupplyTest, ThePaneFollowsTheChangeCommandAndShowsNoRatesWhileStopped)
{
    CameraLinkStatusDialog pane(*project, nullptr);
    pane.TrackDocument(&document);
    ASSERT_EQ(pane.GetSupply(), supply);
    EXPECT_EQ(pane.RequestedRateText()->text().toStdString(), "Requested frame rate: 25 frames/s");
    LiveAcquisitionService* service = LiveAcquisitionService::Get();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(service->GetSupplyCommandState().changeEnabled);
    {
        ModalAnswer<CameraLinkAdjustDialog> user([](CameraLinkAdjustDialog& dialog) {
            dialog.RateBox(CameraLinkAdjustDialog::AcquisitionRate)->SetPosition(10);
        });
        // Blocks until the dialog is closed, so the answer has to be waiting already. The state
        // was checked first because a disabled command would open no dialog.
        service->ChangeParameters(nullptr);
        EXPECT_EQ(user.answered, 1);
    }
    EXPECT_EQ(supply->GetParameters().FrameRate, 10);
    EXPECT_EQ(pane.RequestedRateText()->text().toStdString(), "Requested frame rate: 10 frames/s");

    MeasureRates(*supply);
    pane.OnFrameStatistics(supply, nullptr);
    // The requested rate is 10 by now, but the frames handed in came at 25. The text therefore has
    // to come from the statistics and not from the settings.
    EXPECT_EQ(pane.AcquisitionRateText()->text().toStdString(), "Acq. frame rate: 25 frames/s");
    EXPECT_FALSE(pane.DisplayRateText()->text().endsWith("--"));
    supply->Stop();
    // The first pass checks the texts right after Stop, the second after a late notice. The
    // statistics still hold rates from before, and the pane must not show them for a stopped
    // supply.
    for (int notice = 0; notice < 2; ++notice) {
        EXPECT_EQ(pane.AcquisitionRateText()->text().toStdString(), "Acq. frame rate: --") << notice;
        EXPECT_EQ(pane.DisplayRateText()->text().toStdString(), "Display frame rate: --") << notice;
        pane.OnFrameStatistics(supply, nullptr); // a notice that was under way
    }
}

TEST_F(LiveSupplyTest, WhileAutomationAcquiresThePaneAndTheCommandsKeepTheLink)
{
    CameraLinkStatusDialog pane(*project, nullptr);
    pane.TrackDocument(&document);
    const Automation automation(true);
    // The test asks for the update itself after automation was registered, so that the button
    // states below reflect it.
    pane.UpdateEnabledStates();
    EXPECT_FALSE(pane.ConnectButton()->isEnabled());
    EXPECT_FALSE(pane.StartStopButton()->isEnabled());
    EXPECT_FALSE(pane.ChangeButton()->isEnabled());
    // Hold only freezes the display and leaves acquisition running, so it stays available. The
    // buttons that would drop, stop or alter the link are disabled.
    EXPECT_TRUE(pane.HoldResumeButton()->isEnabled());
    EXPECT_TRUE(pane.ControlsButton()->isEnabled()) << "the simulated camera allows its controls then";
    LiveAcquisitionService* service = LiveAcquisitionService::Get();
    ASSERT_NE(service, nullptr);
    const LiveAcquisitionService::SupplyCommandState state = service->GetSupplyCommandState();
    EXPECT_FALSE(state.startStopEnabled);
    EXPECT_FALSE(state.changeEnabled);
    EXPECT_TRUE(state.holdEnabled);
    // Called in spite of the disabled state, since a command may arrive by another way than its
    // button. The service must refuse it on its own, while HoldResume below still takes effect.
    service->StartStop(nullptr);
    EXPECT_TRUE(supply->IsRunning()) << "the command is refused";
    service->HoldResume();
    EXPECT_FALSE(supply->IsLiveDisplay());
}

} // namespace
} // namespace tessaro::test
