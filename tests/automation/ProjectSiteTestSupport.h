#pragma once
// A monitoring site for the project-switching tests: a projects folder whose projects share the
// master "base" (the simulated camera, a simulated DAQ device with the digital input "Door" and
// the project-loading settings given), the current project, a live document, and a process-control
// mode over them whose modules start projects through the real automatic start. Deferred calls run
// from the event loop (Pump); every event-log entry is recorded.
#include "acquisition/CameraLinkTestSupport.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModules.h"
#include "automation/ProcessControlProgramModules.h"
#include "automation/ProjectLoadingMonitor.h"
#include "automation/RealtimeAutoStart.h"
#include "document/CCollection.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionDAQ.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunctionSetPlainPersist.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/SimulatedDAQDevice.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace tessaro::test {

// Every entry of the event log while it lives, as "<kind>: <text>" (I, W, E).
class FullLogRecorder final : public SystemLogOutput
{
public:
    FullLogRecorder() { SystemLog::Instance().SetOutput(this); }
    ~FullLogRecorder() override { SystemLog::Instance().SetOutput(nullptr); }
    FullLogRecorder(const FullLogRecorder&) = delete;
    FullLogRecorder& operator=(const FullLogRecorder&) = delete;
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        const char* prefix = kind == SystemLog::kindError     ? "E: "
                             : kind == SystemLog::kindWarning ? "W: "
                                                              : "I: ";
        entries.push_back(CString(prefix) + text);
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}
    // How many entries equal the text.
    int Count(const char* entry) const
    {
        return int(std::count(entries.begin(), entries.end(), CString(entry)));
    }

    std::vector<CString> entries;
};

class QuietWaitBox final : public ImageOpeningWaitBox
{
public:
    void BeginWait(const CString&) override {}
    bool UpdateWait(int) override { return true; }
};

// A condition on the DAQ input "Door": true while it is on (or off).
inline CRefcountPtr<ActionCondition> DoorCondition(const char* name, bool on)
{
    CRefcountPtr<ActionCondition> condition =
        RealtimeFactory::Instance().GetActionConditionFactory().Create(ActionConditionDAQ::TypeId);
    condition->SetName(name);
    static_cast<ActionConditionDAQ&>(*condition)
        .SetSettings({"Door", on ? ActionConditionDAQ::TestOn : ActionConditionDAQ::TestOff, 0.0});
    return condition;
}

// The text of a "ProjectLoading" section with these settings and conditions.
inline QByteArray ProjectLoadingSection(bool enabled, const char* projects, const char* conditionNames,
                                        const std::vector<CRefcountPtr<ActionCondition>>& conditions)
{
    CRefcountPtr<SettingsProfileFile> scratch(
        new SettingsProfileFile(QStringLiteral("scratch.pproj"), QByteArray("calvetro-stream 1\n")));
    const CRefcountPtr<SettingsProfile> section(
        new SettingsProfileSection(scratch, ProjectLoadingMonitor::SectionName));
    section->SetInt(ProjectLoadingMonitor::EnabledKey, enabled ? 1 : 0);
    section->SetString(ProjectLoadingMonitor::ProjectsListKey, projects);
    section->SetString(ProjectLoadingMonitor::ConditionsListKey, conditionNames);
    const ActionConditionFactory& factory = RealtimeFactory::Instance().GetActionConditionFactory();
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    for (const CRefcountPtr<ActionCondition>& condition : conditions)
        set->Add(condition);
    WriteProfileObject_Throw(*section, ProjectLoadingMonitor::ConditionsKey,
                             ActionFunctionSetPlainPersist(*set, factory));
    QByteArray text = scratch->ToText();
    // The site's folder writes the file's first line itself.
    if (text.startsWith("calvetro-stream"))
        text.remove(0, text.indexOf('\n') + 1);
    return text;
}

// The master's sections: the camera, the DAQ device, and the given text.
inline QByteArray SiteMaster(const QByteArray& more)
{
    return QByteArray("CameraLinkSettings {\n  DriverId s \"Simulated\"\n  LastConnectParameters {\n"
                      "    Simulated s \"Height=24;Width=32\"\n  }\n}\n"
                      "DAQ {\n  Driver s \"simulated\"\n  Watchdog i 0\n  DigitalInputs i 1\n"
                      "  DigitalInput1 s \"Door\"\n}\n") +
           more;
}

class ProjectSite
{
public:
    // Projects "a" and "b" share the master; "a" is current.
    explicit ProjectSite(const QByteArray& masterSections)
    {
        folder.Write("base", SiteMaster(masterSections));
        folder.Write("a", "Project {\n  MasterProject s \"base\"\n}\n");
        folder.Write("b", "Project {\n  MasterProject s \"base\"\n}\n");
        project = folder.Open("a");
        document.emplace(false);
        // Both projects have an (empty) analysis collection to load.
        const QString collection = project->GetCollectionFilePath();
        for (const char* name : {"/a.clt", "/b.clt"})
            document->GetCollection().SaveFile(CString(QString(collection).replace("/a.clt", name)), false);
        RunLater::Instance();

        ProcessControlMode::Environment env;
        env.sharedSection = [this](const CString& name) { return project->GetSharedSection(name); };
        env.createDAQPool = CreateDAQDevicePool;
        env.isLiveSupplyRunning = [] {
            const RealtimeSupply* supply = Supply();
            return supply && supply->IsRunning();
        };
        env.tickMs = [this] { return ticks += 100; };
        env.pumpMessages = [](int) { QCoreApplication::processEvents(); };
        env.postpone = [](const CRefcountPtr<RunLaterObject>& call) {
            RunLater* service = RunLater::Instance(true);
            return service && service->PostponeToMessageQueue(call);
        };
        env.createModules = [this](ProcessControlMode& mode) -> std::unique_ptr<ProcessControlModules> {
            ProjectLoadingMonitor::Environment loading;
            loading.project = project.get();
            loading.autoStart = [this](const CString& name) { Start(name); };
            return std::make_unique<ProcessControlProgramModules>(mode, loading);
        };
        mode = std::make_unique<ProcessControlMode>(env);
    }
    ~ProjectSite()
    {
        mode->StopAutomationMode();
        Pump();
        if (ThermoDoc* current = GetThermoDocInstance())
            SetRealtimeSupply(*current, nullptr);
        mode.reset();
    }
    ProjectSite(const ProjectSite&) = delete;
    ProjectSite& operator=(const ProjectSite&) = delete;

    void Start(const CString& name)
    {
        RunProjectAutoStart(name, ProjectAutoStartContext{*project, *mode, box, 0});
    }
    static void Pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static RealtimeSupply* Supply()
    {
        const ThermoDoc* current = GetThermoDocInstance();
        return current ? GetRealtimeSupply(*current) : nullptr;
    }
    ProjectLoadingMonitor& Monitor() { return *mode->GetModules().GetProjectLoadingMonitor(); }
    // The mode's simulated DAQ device (null when none is made).
    SimulatedDAQDevice* DAQ()
    {
        CRefcountPtr<DAQDevicePool> pool;
        if (!mode->GetDAQDevicePool(pool))
            return nullptr;
        auto* device = dynamic_cast<SimulatedDAQDevice*>(pool.Get());
        mode->ReleaseDAQDevicePool(pool);
        return device;
    }

    const LiveSettings settings{"[Health]\nCameraReconnectPeriodMs=0\n"};
    ProjectFolder folder;
    std::unique_ptr<Project> project;
    std::optional<ClosingDocument> document;
    std::unique_ptr<ProcessControlMode> mode;
    QuietWaitBox box;
    std::int64_t ticks = 0;
};

} // namespace tessaro::test
