#pragma once
// The automation set-up the per-frame automation benchmarks share: a collection of 20 objects on
// the live document (10 spots and 10 rectangle areas, the first area inside the simulated
// scene's heating object) and a session of 50 conditions made through the real-time library's
// condition factory, as a project of a monitoring installation would hold them:
//   20 "temperature" conditions on the current value of each object (spot value, area maximum);
//   10 "temperature" conditions with a time shift, read from the measurement history: 5 compare an
//      area's mean some seconds ago, 5 the change of a value over some seconds;
//   10 "combo" conditions (AND, OR, NOT; two of them over other combinations);
//    5 "time_pulse" timers (0.5 to 10 s);
//    5 "image_header" conditions on the camera's marker flag.
// Also a process-control environment without devices or waits, and routines that count their runs.
#include "acquisition/CalvetroActionRoutineExe.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "automation/ActionFunctionMonitorEventSink.h"
#include "automation/CalvetroActionRoutine.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/MemoryTuning.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/RealtimeFactoryPTZ.h"
#include "platform/zentaro/ThreadSafePTZDevice.h"

#include <QApplication>
#include <QRect>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessaro::bench {

// As the program's start-up: the allocator tuned for large pixel arrays before the application and
// its threads start, then the application.
inline void EnsureApplication(const char* name)
{
    static const bool tuned = TuneAllocatorForLargeImages();
    (void)tuned;
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

// Automation mode's environment with no shared devices, no waiting and a clock that stands still:
// the conditions read only the live frames.
inline ProcessControlMode::Environment QuietEnvironment()
{
    ProcessControlMode::Environment env;
    env.sharedSection = [](const CString&) {
        return CRefcountPtr<SettingsProfile>(new SettingsProfileNull());
    };
    env.createDAQPool = [](const SettingsProfile&, std::vector<CString>&) {
        return CRefcountPtr<DAQDevicePool>();
    };
    env.createPTZFactory = [](const CRefcountPtr<SettingsProfile>&) {
        return std::unique_ptr<RealtimeFactoryPTZ>();
    };
    env.wrapPTZDevice = [](const CRefcountPtr<PTZDevice>&) { return CRefcountPtr<ThreadSafePTZDevice>(); };
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    return env;
}

// The probe names of the collection, in the order the conditions use them.
struct Collection
{
    std::vector<CString> spots; // "point 1" ...
    std::vector<CString> areas; // "area 1" ... (area 1 on the heating object)
};

// Adds 10 spots and 10 areas to the document (which shows a live frame of `size`); `heating` is
// the heating object's rectangle.
inline Collection AddCollection(ThermoDoc& document, QSize size, QRect heating)
{
    AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(document);
    if (!owner)
        throw CCustomException("The document has no object owner.");
    AnalysisObjects& objects = document.GetAnalysisObjects();
    const int w = size.width();
    const int h = size.height();
    for (int i = 0; i < 10; ++i)
        objects.Add(
            std::make_unique<AnaPointObj>(owner, -1, QPoint(w / 20 + i * w / 10, h / 3 + (i % 3) * h / 8)));
    objects.Add(
        std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, heating.adjusted(2, 2, -2, -2)));
    for (int i = 1; i < 10; ++i)
        objects.Add(std::make_unique<AnaHistObj>(
            owner, -1, AnaHistObj::KindRect,
            QRect(i * w / 10 - w / 20, (i % 2 ? 3 : 6) * h / 8, w / 12, h / 10)));
    Collection collection;
    for (AnaObject* object : objects.GetObjects())
        (IsSpotObject(object) ? collection.spots : collection.areas)
            .push_back(CString(IsSpotObject(object) ? "point " : "area ") + object->GetLabelText(false));
    if (collection.spots.size() != 10 || collection.areas.size() != 10)
        throw CCustomException("The collection did not get its 20 objects.");
    return collection;
}

inline CRefcountPtr<ActionCondition> CreateCondition(const char* typeId, const std::string& name)
{
    CRefcountPtr<ActionCondition> condition =
        RealtimeFactory::Instance().GetActionConditionFactory().Create(typeId);
    if (!condition)
        throw CCustomException(CString("No condition type ") + typeId);
    condition->SetName(CString(name.c_str()));
    return condition;
}

inline CRefcountPtr<ActionCondition>
MeasurementCondition(const std::string& name, const ActionConditionMeasurement::Settings& settings)
{
    CRefcountPtr<ActionCondition> condition = CreateCondition(ActionConditionMeasurement::TypeId, name);
    dynamic_cast<ActionConditionMeasurement&>(*condition).SetSettings(settings);
    return condition;
}

inline CRefcountPtr<ActionCondition> CombinationCondition(const std::string& name,
                                                          ActionConditionCombination::Operator op,
                                                          const std::vector<CString>& operands)
{
    CRefcountPtr<ActionCondition> condition = CreateCondition(ActionConditionCombination::TypeId, name);
    dynamic_cast<ActionConditionCombination&>(*condition).SetCombination(op, operands);
    return condition;
}

// The 50 conditions over the collection, in the order the header lists them. The heating area's
// value condition is "hot area" (above 100 °C), the first timer "tick 1" (every second).
inline void AddConditions(ActionConditionSet& set, const Collection& collection)
{
    using Compare = ActionConditionMeasurement::Compare;
    using Mode = ActionConditionMeasurement::Mode;
    using Op = ActionConditionCombination::Operator;
    const auto measure = [](const CString& probe, const char* code) { return probe + CString(" ") + code; };
    const auto n = [](const char* stem, int i) { return std::string(stem) + " " + std::to_string(i); };

    for (int i = 0; i < 10; ++i)
        set.Add(MeasurementCondition(
            n("spot", i + 1),
            {measure(collection.spots[i], "val"), {}, Compare::Above, Mode::Value, 40.0 + i, 0.5, 0.0}));
    set.Add(MeasurementCondition(
        "hot area", {measure(collection.areas[0], "max"), {}, Compare::Above, Mode::Value, 100.0, 1.0, 0.0}));
    for (int i = 1; i < 10; ++i)
        set.Add(MeasurementCondition(
            n("area", i + 1),
            {measure(collection.areas[i], "max"), {}, Compare::Above, Mode::Value, 45.0 + i, 0.5, 0.0}));
    for (int i = 0; i < 5; ++i)
        set.Add(MeasurementCondition(n("was warm", i + 1), {measure(collection.areas[i * 2], "avg"),
                                                            {},
                                                            Compare::Above,
                                                            Mode::Shifted,
                                                            50.0,
                                                            0.5,
                                                            1.0 + i}));
    for (int i = 0; i < 5; ++i)
        set.Add(MeasurementCondition(
            n("rising", i + 1),
            {measure(i % 2 ? collection.spots[i] : collection.areas[i], i % 2 ? "val" : "max"),
             {},
             Compare::Above,
             Mode::Change,
             2.0,
             0.2,
             0.5 + i}));

    for (int i = 0; i < 4; ++i)
        set.Add(CombinationCondition(n("both", i + 1), Op::And,
                                     {CString(n("spot", i + 1).c_str()), CString(n("area", i + 2).c_str())}));
    for (int i = 0; i < 3; ++i)
        set.Add(
            CombinationCondition(n("any", i + 1), Op::Or,
                                 {CString(n("rising", i + 1).c_str()), CString(n("was warm", i + 1).c_str()),
                                  CString(n("spot", i + 5).c_str())}));
    set.Add(CombinationCondition("not hot", Op::Not, {CString("hot area")}));
    set.Add(
        CombinationCondition("alarm", Op::And, {CString("hot area"), CString("any 1"), CString("both 1")}));
    set.Add(CombinationCondition("quiet", Op::Not, {CString("alarm")}));

    const double periods[] = {1.0, 0.5, 2.0, 5.0, 10.0};
    for (int i = 0; i < 5; ++i) {
        CRefcountPtr<ActionCondition> timer =
            CreateCondition(ActionConditionTimePulse::TypeId, n("tick", i + 1));
        dynamic_cast<ActionConditionTimePulse&>(*timer).SetPeriod(periods[i]);
        set.Add(timer);
    }
    for (int i = 0; i < 5; ++i)
        set.Add(CreateCondition("image_header", n("marked", i + 1)));
}

// A session of the mode with its measurement history, at `fps` processing frames per second.
inline CRefcountPtr<ProcessControlSession> MakeSession(ProcessControlMode& mode, double fps)
{
    ProcessControlSession::CacheAccess access;
    access.owner = &mode.GetMeasurementCache();
    access.projectName = [] { return CString("automation bench"); };
    access.processingFps = [fps] { return fps; };
    return CRefcountPtr<ProcessControlSession>(new ProcessControlSession(access));
}

// Counts the condition events the monitor passes on (worker thread; read after the run or as a
// running figure).
class ConditionEventCounter final : public ActionFunctionMonitorEventSink
{
public:
    void OnConditionTriggered(ActionFunction*) override { ++triggered; }
    void OnConditionStateChanged(ActionFunction*) override { ++changed; }
    std::atomic<long long> triggered{0};
    std::atomic<long long> changed{0};
};

// An execution that is ready at once and counts its run on the user-interface thread.
class CountingExe final : public CalvetroActionRoutineExe
{
public:
    explicit CountingExe(std::atomic<int>& runs) : m_runs(runs) {}
    bool IsReady(int mode) const override { return mode == 1; }
    void OnProcessFramePass(int, RealtimeSupply*, CThermo*) override {}
    void Run(RealtimeSupply*, ThermoDoc*, CThermo*) override { ++m_runs; }

private:
    std::atomic<int>& m_runs;
};

// A routine on the named trigger condition whose executions count their runs.
class CountingRoutine final : public CalvetroActionRoutine
{
public:
    CountingRoutine(std::atomic<int>& runs, const char* trigger) : m_runs(runs)
    {
        SetTriggerCondition(trigger);
    }
    CString GetTypeId() const override { return "counting"; }
    CString GetTypeDisplayName() const override { return "Counting"; }
    CString GetDescription() const override { return "counts its runs"; }
    QWidget* CreateOptionsDialog(QWidget*, const ActionConstIO&) override { return nullptr; }
    bool ValidateOptions(QWidget*) override { return true; }

protected:
    bool CreateExecutionObject(ProcessControlSession*,
                               CRefcountPtr<ActionRoutineExe>& execution) const override
    {
        execution = new CountingExe(m_runs);
        return true;
    }

private:
    std::atomic<int>& m_runs;
};

} // namespace tessaro::bench
