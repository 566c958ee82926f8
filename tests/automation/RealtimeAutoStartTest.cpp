// The automatic start of a loaded project: from the state a site is in (current project, live
// supply running or stopped, automation mode on or off) to the named project with live
// acquisition and automation mode, or a clear failure; the relay's stream sources across the
// switch; and the automatic-start setting following the project.
#include "automation/RealtimeAutoStart.h"

#include "acquisition/CameraLinkSettings.h"
#include "acquisition/CameraLinkTestSupport.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/LiveAcquisitionService.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProjectLoadingSuspender.h"
#include "document/CCollection.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/Tolvex.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace tessaro::test {
namespace {

// The camera of a project: the simulated camera with these connection values.
QByteArray Camera(const char* values)
{
    return QByteArray("CameraLinkSettings {\n  DriverId s \"Simulated\"\n  LastConnectParameters {\n"
                      "    Simulated s \"") +
           values + "\"\n  }\n}\n";
}

QByteArray Master(const char* name)
{
    return QByteArray("Project {\n  MasterProject s \"") + name + "\"\n}\n";
}

// A wait box that asks the test at every look whether to go on.
class AskingWaitBox final : public ImageOpeningWaitBox
{
public:
    void BeginWait(const CString&) override { ++shown; }
    bool UpdateWait(int percent) override { return percent >= 100 || !onLook || onLook(); }

    int shown = 0;
    std::function<bool()> onLook;
};

// A site: projects "a1", "a2", "a3" share the master "base" (which names the camera), "other" and
// "dead" are projects of their own, "dead" with a camera that refuses the connection. The
// collections of "a2" and "other" can be read, those of "a1" and "a3" cannot.
class Site
{
public:
    Site()
    {
        folder.Write("base", Camera("Height=48;Width=64"));
        folder.Write("a1", Master("base"));
        folder.Write("a2", Master("base"));
        folder.Write("a3", Master("base"));
        folder.Write("other", Camera("Height=32;Width=40"));
        folder.Write("dead", Camera("Width=5"));
        project = folder.Open("a1");
        const QString a1 = project->GetCollectionFilePath();
        WriteFile(a1, "not a collection");
        WriteFile(QString(a1).replace("/a1.clt", "/a3.clt"), "not a collection");
        document.emplace(false);
        document->GetCollection().SaveFile(CString(QString(a1).replace("/a1.clt", "/a2.clt")), false);
        document->GetCollection().SaveFile(CString(QString(a1).replace("/a1.clt", "/other.clt")), false);

        ProcessControlMode::Environment env;
        env.sharedSection = [this](const CString& name) { return project->GetSharedSection(name); };
        env.isLiveSupplyRunning = [] {
            const ThermoDoc* current = GetThermoDocInstance();
            const RealtimeSupply* supply = current ? GetRealtimeSupply(*current) : nullptr;
            return supply && supply->IsRunning();
        };
        mode = std::make_unique<ProcessControlMode>(env);
    }
    ~Site()
    {
        // The relay sentries of the starts end first (their delay is 0).
        QCoreApplication::processEvents();
        if (ThermoDoc* current = GetThermoDocInstance())
            SetRealtimeSupply(*current, nullptr);
        mode.reset();
    }
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    static void WriteFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

    void Start(const char* name)
    {
        RunProjectAutoStart(name, ProjectAutoStartContext{*project, *mode, box, 0});
    }

    // The error text of a start, empty when it succeeded.
    CString TryStart(const char* name)
    {
        try {
            Start(name);
        } catch (const CException& error) {
            return error.GetErrorMessage();
        }
        return CString();
    }

    static RealtimeSupply* Supply()
    {
        const ThermoDoc* current = GetThermoDocInstance();
        return current ? GetRealtimeSupply(*current) : nullptr;
    }

    const LiveSettings settings{"[Health]\nCameraReconnectPeriodMs=0\n"};
    ProjectFolder folder;
    std::unique_ptr<Project> project;
    std::optional<ClosingDocument> document;
    std::unique_ptr<ProcessControlMode> mode;
    AskingWaitBox box;
};

TEST(RealtimeAutoStart, StartsTheNamedProjectFromWhatRuns)
{
    enum Before
    {
        Running, // the current project's supply and automation mode run
        Stopped, // the supply is stopped with its picture held, automation mode is off
    };
    struct Case
    {
        const char* name;
        Before before;
        const char* target;
        int cameraLooks; // looks at the wait box before the user cancels (-1: never)
        const char* error;
        const char* projectAfter;
        bool sameSupply;    // the supply of before still feeds the document
        bool closed;        // the document was closed (without prompts)
        const char* camera; // the camera that feeds the document afterwards
        bool automation;
    };
    const Case cases[] = {
        {"same project running", Running, "A1", -1, "", "a1", true, false, "Simulated camera 64x48", true},
        {"same project stopped", Stopped, "a1", -1, "", "a1", true, false, "Simulated camera 64x48", true},
        {"same master", Running, "a2", -1, "", "a2", true, false, "Simulated camera 64x48", true},
        {"other master", Running, "other", -1, "", "other", false, true, "Simulated camera 40x32", true},
        {"camera failing until cancelled", Running, "dead", 3, "Image acquisition did not start.", "dead",
         false, true, "", false},
        {"collection failing", Stopped, "a3", -1, "Loading analysis collection failed. ", "a3", true, false,
         "Simulated camera 64x48", false},
        {"bad name", Running, "../a2", -1, "'../a2' is not a valid project name.", "a1", true, false,
         "Simulated camera 64x48", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        // Nothing runs at first: the start connects the project's camera.
        ASSERT_EQ(site.TryStart("a1"), "");
        RealtimeSupply* before = Site::Supply();
        ASSERT_NE(before, nullptr);
        // A new supply may take the address of a deleted one: identity is whether it still lives.
        const QPointer<RealtimeSupply> beforeAlive(before);
        ASSERT_TRUE(site.mode->IsAutomationModeRunning());
        if (c.before == Stopped) {
            before->SetLiveDisplay(false);
            before->Stop();
            site.mode->StopAutomationMode();
        }
        site.document->SetModifiedFlag(true);

        int looks = c.cameraLooks;
        bool suspendedWhileConnecting = false;
        CString secondStart;
        bool linkChanging = false;
        site.box.onLook = [&] {
            suspendedWhileConnecting = ProjectLoadingSuspender::IsSuspended();
            secondStart = site.TryStart("other");
            linkChanging = LiveAcquisitionService::Get()->IsChangeInProgress();
            return looks < 0 || looks-- > 0;
        };
        const int waitBoxes = site.box.shown;
        const CString error = site.TryStart(c.target);

        EXPECT_EQ(error.Left(int(std::strlen(c.error))), c.error) << error.GetString();
        EXPECT_EQ(site.project->GetName(), c.projectAfter);
        EXPECT_FALSE(ProjectLoadingSuspender::IsSuspended());
        EXPECT_EQ(site.document->next.has_value(), c.closed);
        RealtimeSupply* after = Site::Supply();
        EXPECT_EQ(!beforeAlive.isNull() && after == before, c.sameSupply);
        if (*c.camera) {
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(GetConnectedImagerName(*after->GetImageSource()), c.camera);
            EXPECT_EQ(after->IsRunning() && after->IsLiveDisplay(), c.automation || c.before == Running);
        } else {
            EXPECT_EQ(after, nullptr);
        }
        EXPECT_EQ(site.mode->IsAutomationModeRunning(), c.automation);
        if (!c.sameSupply) {
            // Only a new camera connection shows the wait box; it refuses a second start and the
            // camera's commands, and the master changed, so project loading goes on meanwhile.
            EXPECT_EQ(site.box.shown, waitBoxes + 1);
            EXPECT_EQ(secondStart, "Another automatic start is in progress.");
            EXPECT_TRUE(linkChanging);
            EXPECT_FALSE(suspendedWhileConnecting);
        } else {
            EXPECT_EQ(site.box.shown, waitBoxes);
        }
        if (!c.closed) {
            // The collection of a switched project was read, or emptied when it could not be.
            EXPECT_EQ(site.document->IsModified(),
                      std::strcmp(c.target, "a2") != 0 && std::strcmp(c.target, "a3") != 0);
        }
    }
}

TEST(RealtimeAutoStart, AStopDropsTheLiveSupplyButKeepsTheDocument)
{
    Site site;
    ASSERT_EQ(site.TryStart("a1"), "");
    StopAutomationAndAcquisition(*site.mode);
    EXPECT_FALSE(site.mode->IsAutomationModeRunning());
    EXPECT_EQ(Site::Supply(), nullptr);
    EXPECT_EQ(GetThermoDocInstance(), &*site.document);
    EXPECT_FALSE(site.document->next.has_value());
}

// A streamer that stops with automation mode and, when it comes back, registers its source again.
class Streamer final : public ProcessControlModeEventSink
{
public:
    Streamer(Tolvex& relay, bool comesBack) : m_relay(relay), m_comesBack(comesBack) {}
    void OnAutomationModeStarted() override
    {
        if (m_comesBack)
            m_relay.RegisterSource("ir");
    }
    void OnAutomationModeStopped() override { m_relay.UnregisterSource("ir"); }

private:
    Tolvex& m_relay;
    bool m_comesBack;
};

TEST(RealtimeAutoStart, RelaySourcesSurviveTheSwitchUntilTheDelayedRelease)
{
    for (const bool comesBack : {true, false}) {
        SCOPED_TRACE(comesBack ? "registered again" : "not registered again");
        Site site;
        ASSERT_EQ(site.TryStart("a1"), "");
        QCoreApplication::processEvents();
        std::shared_ptr<Tolvex> relay;
        site.mode->AcquireTolvexInstance("", relay);
        relay->RegisterSource("ir");
        Streamer streamer(*relay, comesBack);
        site.mode->GetEventSource().AddSink(streamer);

        ASSERT_EQ(site.TryStart("a2"), "");
        EXPECT_EQ(relay->GetRegisteredSources().size(), 1u);
        EXPECT_EQ(site.mode->GetTolvexUseCount(""), 2);
        // The delayed release runs from the event loop.
        QCoreApplication::processEvents();
        EXPECT_EQ(relay->GetRegisteredSources().size(), comesBack ? 1u : 0u);
        EXPECT_EQ(site.mode->GetTolvexUseCount(""), 1);

        site.mode->GetEventSource().RemoveSink(streamer);
        site.mode->ReleaseTolvexInstance(relay);
    }
}

TEST(RealtimeAutoStart, FollowsTheProjectsSharedSetting)
{
    ProjectFolder folder;
    folder.Write("on", "AutoStart {\n  StartProcessControlMode i 1\n}\n");
    folder.Write("off", "AutoStart {\n  StartProcessControlMode i 0\n}\n");
    folder.Write("plain", "Other {\n  X i 1\n}\n");
    folder.Write("child", Master("on") + "AutoStart {\n  StartProcessControlMode i 0\n}\n");
    const std::unique_ptr<Project> project = folder.Open("off");
    const RealtimeAutoStart autoStart(*project);
    EXPECT_FALSE(autoStart.IsStartProcessControlMode());

    const struct
    {
        const char* load;
        bool expected;
    } loads[] = {{"on", true}, {"plain", false}, {"child", true}, {"off", false}};
    for (const auto& load : loads) {
        SCOPED_TRACE(load.load);
        project->Load(load.load);
        EXPECT_EQ(autoStart.IsStartProcessControlMode(), load.expected);
    }

    // Discarding changes reads the saved setting again.
    folder.Write("off", "AutoStart {\n  StartProcessControlMode i 1\n}\n");
    project->GetSection("Other")->SetInt("X", 2);
    EXPECT_FALSE(autoStart.IsStartProcessControlMode());
    EXPECT_TRUE(project->DiscardChanges());
    EXPECT_TRUE(autoStart.IsStartProcessControlMode());
}

TEST(ProjectLoadingSuspender, HoldsWhileAnyGuardHoldsAndResumesOnce)
{
    EXPECT_FALSE(ProjectLoadingSuspender::IsSuspended());
    {
        ProjectLoadingSuspender outer;
        {
            ProjectLoadingSuspender inner;
            inner.Resume();
            inner.Resume();
            EXPECT_FALSE(inner.IsHolding());
            EXPECT_TRUE(ProjectLoadingSuspender::IsSuspended());
        }
        EXPECT_TRUE(ProjectLoadingSuspender::IsSuspended());
    }
    EXPECT_FALSE(ProjectLoadingSuspender::IsSuspended());
}

} // namespace
} // namespace tessaro::test
