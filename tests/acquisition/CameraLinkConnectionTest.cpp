// The interactive road to the live document: Connect opens the setup dialog, the user picks the
// simulated camera, connects it through its connection window and presses Start; the live frames
// reach the document and the choice is kept in the current project. Disconnect drops them. The
// unattended connection of the project's camera: not configured, refused (once, or retried until
// the user cancels) and connected.
#include "CameraLinkTestSupport.h"
#include "LiveTestSupport.h"

#include "acquisition/CameraLinkConnection.h"
#include "acquisition/CameraLinkSettings.h"
#include "acquisition/CameraLinkSetupDialog.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/LiveAcquisitionService.h"
#include "app/LogRecorder.h"
#include "platform/zentaro/SimulatedCameraDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

TEST(CameraLinkConnection, UserConnectsTheSimulatedCameraToTheCurrentDocument)
{
    ClosingDocument document(false);
    LiveAcquisitionService* service = LiveAcquisitionService::Get();
    ASSERT_NE(service, nullptr);
    EXPECT_FALSE(service->HasLiveSupply());
    const ThermoImageSourceFactory* simulated = RealtimeFactory::Instance().FindSourceFactory("Simulated");
    ASSERT_NE(simulated, nullptr);
    // The user: picks the simulated camera, connects it (accepting its connection window), starts.
    int connections = 0;
    int starts = 0;
    bool pressing = false; // a button press is on its way
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* setup = dynamic_cast<CameraLinkSetupDialog*>(modal)) {
            // Nothing while the dialog waits for the camera (Start pumps events).
            if (pressing || !setup->isEnabled() || !setup->GetSource())
                return;
            const int index = setup->SourceBox()->findText(simulated->GetDisplayName().toQString());
            setup->SourceBox()->setCurrentIndex(index);
            // The buttons are pressed from the dialog's own loop: Connect opens a modal window.
            QPushButton* button =
                setup->GetSource()->IsConnected() ? setup->StartButton() : setup->ConnectButton();
            starts += button == setup->StartButton() ? 1 : 0;
            pressing = true;
            QTimer::singleShot(0, button, [button, &pressing] {
                button->click();
                pressing = false;
            });
        } else if (auto* connection = dynamic_cast<SimulatedCameraDialog*>(modal)) {
            connection->accept();
            ++connections;
        }
    });
    user.start(20);
    ASSERT_TRUE(ShowCameraLinkSetupDialog(nullptr));
    user.stop();
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(starts, 1);
    ASSERT_TRUE(document.next.has_value());
    EXPECT_TRUE(service->HasLiveSupply());
    RealtimeSupply* supply = GetRealtimeSupply(*document.next);
    ASSERT_NE(supply, nullptr);
    EXPECT_TRUE(supply->IsRunning());
    EXPECT_GE(document.next->GetImageSequence().GetCount(), 1);

    CameraLinkSettings stored;
    stored.Load(Project::Instance());
    EXPECT_EQ(stored.DriverId, "Simulated");
    ThermoSourceParameters parameters;
    EXPECT_TRUE(ReadConnectParameters(Project::Instance(), "Simulated", parameters));

    service->Disconnect();
    EXPECT_FALSE(service->HasLiveSupply());
}

// A wait box the user cancels after a number of looks (never when negative).
class CancellingWaitBox : public ImageOpeningWaitBox
{
public:
    explicit CancellingWaitBox(int looks) : m_looks(looks) {}
    void BeginWait(const CString& text) override { shown = text; }
    bool UpdateWait(int percent) override
    {
        if (percent >= 100) {
            closed = true;
            return true;
        }
        return m_looks < 0 || m_looks-- > 0;
    }
    CString shown;
    bool closed = false;

private:
    int m_looks;
};

TEST(CameraLinkConnection, TheUnattendedConnectionLogsEveryFailureAndRetriesUntilCancelled)
{
    const LiveSettings settings("[Health]\nCameraReconnectPeriodMs=0\n");
    const QByteArray refused = "CameraLinkSettings {\n  DriverId s \"Simulated\"\n  LastConnectParameters {\n"
                               "    Simulated s \"Width=5\"\n  }\n}\n";
    struct Case
    {
        const char* name;
        QByteArray project;
        bool retry;
        int looks;
        std::size_t errors;
        const char* reason;
    };
    const Case cases[] = {
        {"no driver", "", false, -1, 1, "Connection to a camera is not configured."},
        {"unknown driver", "CameraLinkSettings {\n  DriverId s \"Nothing\"\n}\n", true, -1, 1,
         "Connection to a camera is not configured."},
        {"no parameters", "CameraLinkSettings {\n  DriverId s \"Simulated\"\n}\n", true, -1, 1,
         "Connection to a camera is not configured."},
        {"refused once", refused, false, -1, 1, "Could not connect to the camera."},
        {"refused until cancelled", refused, true, 3, 3, "Could not connect to the camera."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFolder folder;
        ASSERT_TRUE(folder.Write("site", c.project + "Other {\n  X i 1\n}\n"));
        const std::unique_ptr<Project> project = folder.Open("site");
        ThermoDoc document;
        LogRecorder log;
        CancellingWaitBox box(c.looks);
        EXPECT_FALSE(ImageAcquisitionAutoStart(*project, c.retry, box));
        EXPECT_EQ(box.shown, "Establishing connection with the camera");
        EXPECT_TRUE(box.closed);
        EXPECT_EQ(GetRealtimeSupply(document), nullptr);
        ASSERT_EQ(log.errors.size(), c.errors);
        EXPECT_EQ(log.errors.back(),
                  CString("Image acquisition auto-start failed. Error:\n'") + c.reason + "'");
    }
}

TEST(CameraLinkConnection, TheUnattendedConnectionMakesTheSupplyWithTheProjectsSettings)
{
    ProjectFolder folder;
    ASSERT_TRUE(folder.Write("site",
                             "CameraLinkSettings {\n  DriverId s \"Simulated\"\n  FrameRate s \"20\"\n"
                             "  ProcessingFrameRate s \"4\"\n  BufferLengthInFrames i 12\n"
                             "  LastConnectParameters {\n    Simulated s \"Height=48;Width=64\"\n  }\n}\n"));
    const std::unique_ptr<Project> project = folder.Open("site");
    ThermoDoc document;
    CancellingWaitBox box(-1);
    ASSERT_TRUE(ImageAcquisitionAutoStart(*project, true, box));
    RealtimeSupply* supply = GetRealtimeSupply(document);
    ASSERT_NE(supply, nullptr);
    EXPECT_EQ(supply->GetParameters().FrameRate, 20);
    EXPECT_EQ(supply->GetParameters().ProcessingFrameRate, 4);
    EXPECT_EQ(supply->GetParameters().BufferLengthInFrames, 12);
    EXPECT_EQ(GetConnectedImagerName(*supply->GetImageSource()), "Simulated camera 64x48");
    SetRealtimeSupply(document, nullptr);
}

} // namespace
} // namespace tessaro::test
