// The interactive road to the live document: the user picks the simulated camera, accepts its
// connection window, and the current document shows its live frames; Disconnect drops them.
#include "LiveTestSupport.h"

#include "acquisition/CameraLinkConnection.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/LiveAcquisitionService.h"
#include "platform/zentaro/SimulatedCameraDialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

TEST(CameraLinkConnection, UserConnectsTheSimulatedCameraToTheCurrentDocument)
{
    ThermoDoc document;
    LiveAcquisitionService* service = LiveAcquisitionService::Get();
    ASSERT_NE(service, nullptr);
    EXPECT_FALSE(service->HasLiveSupply());
    const ThermoImageSourceFactory* simulated = RealtimeFactory::Instance().FindSourceFactory("Simulated");
    ASSERT_NE(simulated, nullptr);
    // The user: picks the simulated camera in the source list, then accepts its connection window.
    int answered = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* list = qobject_cast<QInputDialog*>(modal)) {
            list->setTextValue(simulated->GetDisplayName().toQString());
            list->accept();
            ++answered;
        } else if (auto* connection = dynamic_cast<SimulatedCameraDialog*>(modal)) {
            connection->accept();
            ++answered;
        }
    });
    user.start(20);
    ASSERT_TRUE(ShowCameraLinkSetupDialog(nullptr));
    user.stop();
    EXPECT_GE(answered, 1);
    EXPECT_TRUE(service->HasLiveSupply());
    RealtimeSupply* supply = GetRealtimeSupply(document);
    ASSERT_NE(supply, nullptr);
    EXPECT_TRUE(supply->IsRunning());
    EXPECT_EQ(supply->GetParameters().BufferLengthInFrames, 100);
    EXPECT_GE(document.GetImageSequence().GetCount(), 1);
    service->Disconnect();
    EXPECT_FALSE(service->HasLiveSupply());
}

} // namespace
} // namespace tessaro::test
