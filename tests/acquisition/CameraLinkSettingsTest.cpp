// The camera-link settings of a project: what loading makes of missing, partial, malformed and
// out-of-range values, what a project with a master keeps to itself, the stored connection
// parameters, and that the library's resources freed at exit end every acquisition thread.
#include "CameraLinkTestSupport.h"
#include "LiveTestSupport.h"

#include "acquisition/CameraLinkSettings.h"
#include "app/CalvetroApp.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/zentaro/ThermoFrameBuffer.h"

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

// Each case writes its section text as the project "site", opens it, loads the settings and
// compares the whole object with the expected one. A processing rate or unit that is not stored
// follows the acquisition rate, so 25 in the second unit gives a processing rate of 25 in that
// unit too. Averaging is held to 1 to 10: 0 and -4 load as 1, 50 loads as 10.
TEST(CameraLinkSettings, LoadFillsDefaultsFollowsTheAcquisitionRateAndClampsAveraging)
{
    struct Case
    {
        const char* name;
        QByteArray section;
        CameraLinkSettings expected;
    };
    // Takes a value for every field the cases vary, so a case also states what loading has to fill
    // in by itself.
    const auto settings = [](CString driver, e_FrameRateUnit unit, double rate,
                             e_FrameRateUnit processingUnit, double processingRate, int buffer,
                             int averaging) {
        CameraLinkSettings s;
        s.DriverId = driver;
        s.FrameRateUnit = unit;
        s.FrameRate = rate;
        s.ProcessingFrameRateUnit = processingUnit;
        s.ProcessingFrameRate = processingRate;
        s.BufferLengthInFrames = buffer;
        s.FramesToAverage = averaging;
        return s;
    };
    constexpr e_FrameRateUnit fps = FrameRateUnitFramesPerSecond;
    const e_FrameRateUnit minutes = e_FrameRateUnit(2);
    // The unit's text comes from the same conversion the program uses, so the project text below
    // need not repeat its spelling.
    const QByteArray minutesName = FrameRateUnitToString(minutes).toQString().toUtf8();
    const Case cases[] = {
        {"no section", "", settings("", fps, 60, fps, 60, 100, 1)},
        {"frame rate only",
         "CameraLinkSettings {\n  FrameRate s \"25\"\n  FrameRateUnit s \"" + minutesName + "\"\n}\n",
         settings("", minutes, 25, minutes, 25, 100, 1)},
        {"everything",
         "CameraLinkSettings {\n  DriverId s \"Simulated\"\n  FrameRate s \"30\"\n  ProcessingFrameRate s "
         "\"2.5\"\n"
         "  BufferLengthInFrames i 40\n  FramesToAverage i 3\n}\n",
         settings("Simulated", fps, 30, fps, 2.5, 40, 3)},
        {"malformed rates keep the defaults",
         "CameraLinkSettings {\n  FrameRate s \"fast\"\n  ProcessingFrameRate s \"1e999\"\n}\n",
         settings("", fps, 60, fps, 60, 100, 1)},
        {"averaging 0", "CameraLinkSettings {\n  FramesToAverage i 0\n}\n",
         settings("", fps, 60, fps, 60, 100, 1)},
        {"averaging -4", "CameraLinkSettings {\n  FramesToAverage i -4\n}\n",
         settings("", fps, 60, fps, 60, 100, 1)},
        {"averaging 50", "CameraLinkSettings {\n  FramesToAverage i 50\n}\n",
         settings("", fps, 60, fps, 60, 100, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so no stored value carries over to the next. It is declared
        // before the project and therefore outlives it.
        ProjectFolder folder;
        ASSERT_TRUE(folder.Write("site", c.section + "Other {\n  X i 1\n}\n"));
        const std::unique_ptr<Project> project = folder.Open("site");
        // Opening a missing file yields a new project, so the name is checked before loaded
        // defaults are taken as a result.
        ASSERT_EQ(project->GetName(), "site");
        CameraLinkSettings loaded;
        loaded.Load(*project);
        EXPECT_EQ(loaded, c.expected);
        RealtimeSupplyParameters parameters;
        // Supply parameters can only be had once a driver is named; of these cases only
        // "everything" names one.
        EXPECT_EQ(loaded.GetSupplyParameters(*project, parameters), !c.expected.DriverId.IsEmpty());
    }
}

// No file is written first, so the settings are saved into a new project and read back through the
// same object.
TEST(CameraLinkSettings, SavedSettingsLoadAgainAsTheyWere)
{
    ProjectFolder folder;
    const std::unique_ptr<Project> project = folder.Open("site");
    CameraLinkSettings saved;
    saved.DriverId = "Replay";
    saved.FrameRateUnit = e_FrameRateUnit(1);
    // 0.125 is 1/8 and exact in binary, so the comparison after the trip through text needs no
    // tolerance.
    saved.FrameRate = 0.125;
    saved.ProcessingFrameRateUnit = e_FrameRateUnit(3);
    saved.ProcessingFrameRate = 2;
    saved.BufferLengthInFrames = 7;
    saved.FramesToAverage = 4;
    saved.Save(*project);
    CameraLinkSettings loaded;
    loaded.Load(*project);
    EXPECT_EQ(loaded, saved);
    // The rate is stored as a string value, not as a number entry.
    EXPECT_EQ(project->GetSection("CameraLinkSettings")->GetString("FrameRate"), "0.125");
}

TEST(CameraLinkSettings, AMasterProjectProvidesTheDriverAndItsConnectionAndKeepsThem)
{
    ProjectFolder folder;
    ASSERT_TRUE(folder.Write(
        "plant", "CameraLinkSettings {\n  DriverId s \"Simulated\"\n"
                 "  LastConnectParameters {\n    Simulated s \"Height=240;Width=320\"\n  }\n}\n"));
    // The project names a driver of its own that disagrees with the master's, which shows whose
    // value wins; the frame rate stands only here.
    ASSERT_TRUE(folder.Write("site",
                             "Project {\n  MasterProject s \"plant\"\n}\n"
                             "CameraLinkSettings {\n  DriverId s \"Replay\"\n  FrameRate s \"12\"\n}\n"));
    const std::unique_ptr<Project> project = folder.Open("site");
    ASSERT_FALSE(project->IsStandalone());

    CameraLinkSettings settings;
    settings.Load(*project);
    // The master's driver replaces "Replay", while the rate the master does not give stays the
    // project's 12.
    EXPECT_EQ(settings.DriverId, "Simulated");
    EXPECT_EQ(settings.FrameRate, 12);
    ThermoSourceParameters parameters;
    ASSERT_TRUE(ReadConnectParameters(*project, "Simulated", parameters));
    EXPECT_EQ(parameters, (ThermoSourceParameters{{"Height", "240"}, {"Width", "320"}}));

    // Saving leaves the driver and the connection parameters alone.
    settings.DriverId = "Other";
    // Changed together with the driver to prove that Save did write: the 5 arrives, yet the stored
    // driver stays "Replay".
    settings.FrameRate = 5;
    settings.Save(*project);
    const CRefcountPtr<SettingsProfile> own = project->GetSection("CameraLinkSettings");
    EXPECT_EQ(own->GetString("DriverId"), "Replay");
    EXPECT_EQ(own->GetString("FrameRate"), "5");
    // The size differs from the master's 320x240, so parameters stored by mistake would show in
    // the connection at the end.
    ThermoImageSourcePtr source = ConnectSimulated(64, 48, 10);
    ASSERT_TRUE(source);
    SaveConnectParameters(*project, *source);
    EXPECT_FALSE(
        project->GetSection(CameraLinkSettings::ConnectParametersSectionName)->HasValue("Simulated"));

    // The master's parameters connect a new source.
    ThermoImageSourcePtr fresh = RealtimeFactory::Instance().FindSourceFactory("Simulated")->CreateSource();
    ASSERT_TRUE(ConnectWithLastParameters(*project, *fresh));
    // The imager name carries the size, so it tells that the master's values were used and not the
    // 64x48 of the source above.
    EXPECT_EQ(GetConnectedImagerName(*fresh), "Simulated camera 320x240");
}

// Parameters are stored under the driver's id, so saving those of "Simulated" adds an entry beside
// the malformed "Replay" one.
TEST(CameraLinkSettings, ConnectionParametersAreKeptPerDriverAndBadTextConnectsNothing)
{
    ProjectFolder folder;
    ASSERT_TRUE(folder.Write("site", "CameraLinkSettings {\n  LastConnectParameters {\n"
                                     "    Replay s \"Path\"\n  }\n}\n"));
    const std::unique_ptr<Project> project = folder.Open("site");
    ThermoImageSourcePtr source = ConnectSimulated(64, 48, 10, 99);
    ASSERT_TRUE(source);
    SaveConnectParameters(*project, *source);
    ThermoSourceParameters stored;
    ASSERT_TRUE(ReadConnectParameters(*project, "Simulated", stored));
    // The 99 given as last argument to ConnectSimulated comes back as text under "Seed".
    EXPECT_EQ(stored.at("Seed"), "99");
    EXPECT_EQ(stored.at("Width"), "64");

    ThermoSourceParameters none;
    EXPECT_FALSE(ReadConnectParameters(*project, "Replay", none)) << "an entry without '='";
    EXPECT_FALSE(ReadConnectParameters(*project, "Unknown", none));
    EXPECT_FALSE(ReadConnectParameters(*project, "", none));
    const ThermoImageSourceFactory* replay = RealtimeFactory::Instance().FindSourceFactory("Replay");
    ASSERT_NE(replay, nullptr);
    ThermoImageSourcePtr replaySource = replay->CreateSource();
    // The unreadable entry must make the call fail and leave the source unconnected.
    EXPECT_FALSE(ConnectWithLastParameters(*project, *replaySource));
    EXPECT_FALSE(replaySource->IsConnected());
}

TEST(CameraLinkSettings, FreeingTheRealtimeResourcesAtExitEndsEveryAcquisitionThread)
{
    const auto& freeResources = CalvetroApp::GetServices().freeRealtimeResources;
    ASSERT_TRUE(freeResources) << "live acquisition installs the exit hook";
    // Two sources acquire at once, so a hook that ended only one of them would fail the test.
    ThermoImageSourcePtr first = ConnectSimulated(64, 48, 50, 1);
    ThermoImageSourcePtr second = ConnectSimulated(64, 48, 50, 2);
    ASSERT_TRUE(first && second);
    // Locals are destroyed in reverse order, so the buffers go before the sources that were given
    // them; the hook has ended both acquisitions by then.
    ThermoFrameBuffer firstBuffer;
    ThermoFrameBuffer secondBuffer;
    ASSERT_TRUE(first->StartAcquisition(firstBuffer));
    ASSERT_TRUE(second->StartAcquisition(secondBuffer));
    ASSERT_TRUE(first->IsAcquiring() && second->IsAcquiring());
    freeResources();
    // Checked straight after the call without running the event loop: the hook has to finish its
    // work before it returns. The loop goes over pointers, which avoids copying the source
    // handles.
    for (const ThermoImageSourcePtr* source : {&first, &second}) {
        EXPECT_FALSE((*source)->IsAcquiring());
        EXPECT_FALSE((*source)->IsConnected());
    }
}

} // namespace
} // namespace tessaro::test
