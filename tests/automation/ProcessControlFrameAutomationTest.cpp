// How the windows and commands of the program follow automation mode: while automation acquires,
// the image frame cannot be closed, diagram windows close when the application mode changes and
// the camera cannot be disconnected; the program's answer comes from the process-control mode.
#include "automation/ProcessControlFrameAutomation.h"

#include "app/AppMessageSender.h"
#include "app/AppMessageTypes.h"
#include "app/CalvetroApp.h"
#include "app/LiveAcquisitionService.h"
#include "automation/ProcessControlMode.h"
#include "diagrams/CPeDiagramWndProfile.h"
#include "diagrams/DiagramTestSupport.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

// Automation as a test sets it.
class FakeFrameAutomation final : public MainFrameAutomation
{
public:
    bool IsAutomationModeActive() const override { return active; }
    bool SaveCurrentProject() override { return true; }
    void StopAutomationMode() override { active = false; }
    bool active = false;
};

class ModeBus final : public AppMessageSender
{};

class AutomationWindowsTest : public DiagramDocumentTest
{
protected:
    void SetUp() override
    {
        DiagramDocumentTest::SetUp();
        MainFrameAutomation::Register(&automation);
        area.resize(800, 600);
        area.show();
        auto frame = std::make_unique<ThermoFrame>();
        imageFrame = frame.get();
        area.addSubWindow(frame.release());
        auto view = std::make_unique<ThermoView>();
        document.AddView(view.get());
        imageFrame->InsertView(std::move(view));
        imageFrame->InitialUpdateFrame(&document, true);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        MainFrameAutomation::Register(nullptr);
        delete imageFrame.data();
        DiagramDocumentTest::TearDown();
    }

    FakeFrameAutomation automation;
    QMdiArea area;
    QPointer<ThermoFrame> imageFrame;
    ModeBus bus;
};

TEST_F(AutomationWindowsTest, WhileAutomationAcquiresTheImageFrameStaysAndDiagramWindowsClose)
{
    AnaProfObj* line = AddLine({2, 3}, {20, 3});
    auto* profile = new CPeDiagramWndProfile(document);
    profile->BindObject(line);
    ASSERT_TRUE(profile->CreateAndShow(0x0040));
    const QPointer<CPeDiagramWindow> diagram(profile);

    // Automation off: a mode change keeps the diagram, the frame may close.
    bus.Send(AppMsg::ApplicationModeChanged, 1, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(diagram.isNull());
    EXPECT_TRUE(imageFrame->IsCloseEnabled());
    EXPECT_FALSE(LiveAcquisitionService::Get()->IsAutomationModeAcquiring());

    automation.active = true;
    bus.Send(AppMsg::ApplicationModeChanged, 1, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(diagram.isNull() || !diagram->isVisible());
    EXPECT_FALSE(imageFrame->IsCloseEnabled());
    EXPECT_FALSE(imageFrame->close());
    EXPECT_FALSE(imageFrame.isNull());
    // The camera commands ask the same answer (Disconnect is disabled by it).
    EXPECT_TRUE(LiveAcquisitionService::Get()->IsAutomationModeAcquiring());

    automation.active = false;
    bus.Send(AppMsg::ApplicationModeChanged, 0, nullptr);
    EXPECT_TRUE(imageFrame->IsCloseEnabled());
    delete diagram.data();
}

// The program's answer: acquiring needs automation mode to run; the exit destroys the mode after
// unregistering the answer.
TEST(ProcessControlFrameAutomation, AnswersFromTheModeAndGoesAtExit)
{
    InstallProcessControlServices();
    MainFrameAutomation* automation = MainFrameAutomation::Get();
    ASSERT_NE(automation, nullptr);
    EXPECT_FALSE(automation->IsAutomationModeActive());
    EXPECT_FALSE(ProcessControlMode::Instance().IsAutomationModeRunning());
    automation->StopAutomationMode();
    ASSERT_TRUE(CalvetroApp::GetServices().destroyProcessControlMode);
    CalvetroApp::GetServices().destroyProcessControlMode();
    EXPECT_EQ(MainFrameAutomation::Get(), nullptr);
    CalvetroApp::GetServices().destroyProcessControlMode = nullptr;
}

} // namespace
} // namespace tessaro::test
