// Activating automation sets with the devices their members need: a function set and a routine
// set check that each device their traits ask for is given and name the first one missing; a
// routine set activates its routines in order with the devices, and when one refuses, the ones
// before it are deactivated again so that nothing stays half active. The devices are counting
// fakes of the engine's device interfaces.
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineFactory.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/Python.h"
#include "platform/zentaro/ThreadSafePTZDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace tessaro {
namespace {

class CountingDAQPool final : public DAQDevicePool
{
public:
    int GetState(bool, bool) const override { return StateReady; }
    bool QueryDeviceCount(int& count) const override
    {
        count = 1;
        return true;
    }
    void Recover() override {}
    void SetStatusFlag(int, bool) override {}
    std::vector<CString> GetOutputPortNames(int) const override { return {}; }
    CRefcountPtr<DAQOutput> GetDigitalOutput(const CString&) override
    {
        throw CCustomException("no such port");
    }
    CRefcountPtr<DAQAnalogOutput> GetAnalogOutput(const CString&) override
    {
        throw CCustomException("no such port");
    }
    DAQWatchdog* GetWatchdog() override { return nullptr; }
};

class CountingPanTilt final : public ThreadSafePTZDevice
{
public:
    bool IsReady() const override { return true; }
    std::vector<CString> Presets() const override { return {"home", "gate"}; }
    void MoveToPreset(const CString& name) override { moves.push_back(name); }
    CString GetCurrentPreset() const override { return moves.empty() ? CString() : moves.back(); }
    void Reconnect() override {}
    PTZDevice* GetDevice() const override { return nullptr; }
    std::vector<CString> moves;
};

class CountingPython final : public Python
{
public:
    bool RunAsync(const QByteArray& script) override
    {
        scripts.push_back(script);
        return true;
    }
    bool WaitAsyncOperationsOver(int) override { return true; }
    std::vector<QByteArray> scripts;
};

// A condition with the traits it is given.
class TraitCondition final : public ActionCondition
{
public:
    TraitCondition(const char* name, int traits) : m_traits(traits) { SetName(name); }
    CString GetTypeId() const override { return "traits"; }
    int GetTraits() const override { return m_traits; }
    int Evaluate(const ActionConditionContext&) override { return 0; }

private:
    int m_traits;
};

// A routine that uses what its traits ask for when activated: the pan-tilt routine moves the head
// to its preset, the Python routine queues its script; a refusing routine throws.
class CountingRoutine final : public ActionRoutine
{
public:
    CountingRoutine(const CString& type, int traits, std::vector<CString>& log)
        : m_type(type), m_traits(traits), m_log(log)
    {}
    CString GetTypeId() const override { return m_type; }
    CString GetTypeDisplayName() const override { return m_type; }
    int GetTraits() const override { return m_traits; }
    CString GetDescription() const override { return m_type; }
    void SetTriggerCondition(const CString& name) override { m_trigger = name; }
    CString TriggerCondition() const override { return m_trigger; }
    void Activate(const ActionIO& io) override
    {
        if (m_type == "refusing")
            throw CCustomException("the script does not compile");
        if (m_traits & TraitPanTilt)
            io.panTilt->MoveToPreset("gate");
        if (m_traits & TraitPython)
            io.python->RunAsync("setup()");
        m_log.push_back("activate " + m_type);
    }
    void Deactivate() override { m_log.push_back("deactivate " + m_type); }
    CString GetPersistID() const override { return m_type; }

protected:
    void SaveImpl(IOStream&) const override {}
    bool LoadImpl(IIStream&, const CString&) override { return false; }

private:
    CString m_type;
    int m_traits;
    CString m_trigger;
    std::vector<CString>& m_log;
};

class CountingRoutineFactory final : public ActionRoutineFactory
{
public:
    explicit CountingRoutineFactory(std::vector<CString>& log) : m_log(log) {}
    void GetTypeIds(std::vector<CString>& ids) const override
    {
        for (const auto& [id, traits] : Types)
            ids.push_back(id);
    }
    CString GetTypeDisplayName(const CString& typeId) const override
    {
        for (const auto& [id, traits] : Types)
            if (typeId == id)
                return id;
        return CString();
    }
    bool CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const override
    {
        for (const auto& [id, traits] : Types) {
            if (typeId == id) {
                routine = CRefcountPtr<ActionRoutine>(new CountingRoutine(id, traits, m_log));
                return true;
            }
        }
        return false;
    }

private:
    static constexpr std::pair<const char*, int> Types[] = {{"snapshot", 0},
                                                            {"pan-tilt", ActionRoutine::TraitPanTilt},
                                                            {"python", ActionRoutine::TraitPython},
                                                            {"refusing", 0}};
    std::vector<CString>& m_log;
};

struct Devices
{
    CRefcountPtr<CountingDAQPool> daq{new CountingDAQPool()};
    CRefcountPtr<CountingPanTilt> panTilt{new CountingPanTilt()};
    CRefcountPtr<CountingPython> python{new CountingPython()};

    // The devices named by the letters "d", "p" and "y".
    ActionIO Given(const std::string& which) const
    {
        ActionIO io;
        if (which.find('d') != std::string::npos)
            io.daqPool = daq.Get();
        if (which.find('p') != std::string::npos)
            io.panTilt = panTilt.Get();
        if (which.find('y') != std::string::npos)
            io.python = python.Get();
        return io;
    }
};

// What a message names of the missing device: "DAQ", "pan-tilt", "Python", or nothing (accepted).
std::optional<std::string> Refusal(const std::function<void()>& activate)
{
    try {
        activate();
    } catch (const CCustomException& error) {
        const CString text = error.GetErrorMessage();
        for (const char* device : {"DAQ", "pan-tilt", "Python"})
            if (text.Find(device) >= 0)
                return device;
        return std::string("unnamed: ") + text.GetString();
    }
    return std::nullopt;
}

TEST(ActionSetActivation, AFunctionSetNeedsTheDevicesOfItsTraitsAndKeepsThemWhileActive)
{
    const struct
    {
        int traits;          // of the functions, one function per bit
        const char* given;   // devices: d DAQ pool, p pan-tilt, y Python
        const char* refusal; // the device named, or null when activated
    } cases[] = {
        {0, "", nullptr},
        {ActionFunction::TraitAnalysis, "", nullptr},
        {ActionFunction::TraitDAQ, "", "DAQ"},
        {ActionFunction::TraitDAQ, "py", "DAQ"},
        {ActionFunction::TraitDAQ, "d", nullptr},
        {ActionFunction::TraitPanTilt, "dy", "pan-tilt"},
        {ActionFunction::TraitPanTilt, "p", nullptr},
        {ActionFunction::TraitPython, "dp", "Python"},
        {ActionFunction::TraitPython, "y", nullptr},
        {ActionFunction::TraitDAQ | ActionFunction::TraitPanTilt | ActionFunction::TraitPython, "y", "DAQ"},
        {ActionFunction::TraitDAQ | ActionFunction::TraitPanTilt | ActionFunction::TraitPython, "dy",
         "pan-tilt"},
        {ActionFunction::TraitDAQ | ActionFunction::TraitPanTilt | ActionFunction::TraitPython, "dpy",
         nullptr},
    };
    const Devices devices;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "traits " << c.traits << ", given '" << c.given << "'");
        CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
        for (int bit = 1; bit <= ActionFunction::TraitPython; bit <<= 1)
            if (c.traits & bit)
                set->Add(CRefcountPtr<ActionCondition>(new TraitCondition(std::to_string(bit).c_str(), bit)));
        const ActionIO io = devices.Given(c.given);
        const std::optional<std::string> refusal = Refusal([&] { set->Activate(io); });
        EXPECT_EQ(refusal, c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt);
        // Active, the set lends its functions the devices it was given; refused or deactivated, none.
        EXPECT_EQ(set->GetIO().daqPool, c.refusal ? nullptr : io.daqPool);
        EXPECT_EQ(set->GetIO().panTilt, c.refusal ? nullptr : io.panTilt);
        EXPECT_EQ(set->GetIO().python, c.refusal ? nullptr : io.python);
        set->Deactivate();
        EXPECT_EQ(set->GetIO().daqPool, nullptr);
        EXPECT_EQ(set->GetIO().panTilt, nullptr);
        EXPECT_EQ(set->GetIO().python, nullptr);
    }
}

TEST(ActionSetActivation, ARoutineSetActivatesItsRoutinesInOrderWithTheDevicesTheirTraitsNeed)
{
    const struct
    {
        std::vector<const char*> routines; // type ids, in set order
        const char* given;
        const char* refusal;      // the device named, the routine's error, or null
        std::vector<CString> log; // what the routines did
        int moves;                // of the pan-tilt head
        int scripts;              // queued on Python
    } cases[] = {
        {{}, "", nullptr, {}, 0, 0},
        {{"snapshot"}, "", nullptr, {"activate snapshot"}, 0, 0},
        {{"snapshot", "pan-tilt"}, "dy", "pan-tilt", {}, 0, 0},
        {{"python", "snapshot"}, "dp", "Python", {}, 0, 0},
        {{"pan-tilt", "python"}, "y", "pan-tilt", {}, 0, 0},
        // A routine set never reads DAQ inputs: it activates without a pool.
        {{"pan-tilt", "python", "snapshot"},
         "py",
         nullptr,
         {"activate pan-tilt", "activate python", "activate snapshot"},
         1,
         1},
        // A routine that refuses: those before it are deactivated again, those after it never run.
        {{"pan-tilt", "snapshot", "refusing", "python"},
         "py",
         "unnamed: the script does not compile",
         {"activate pan-tilt", "activate snapshot", "deactivate snapshot", "deactivate pan-tilt"},
         1,
         0},
        {{"refusing", "snapshot"}, "", "unnamed: the script does not compile", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routines.size() << " routines, given '" << c.given << "'");
        std::vector<CString> log;
        const CountingRoutineFactory factory(log);
        CRefcountPtr<ActionRoutineSet> set(new ActionRoutineSet());
        for (const char* type : c.routines) {
            CRefcountPtr<ActionRoutine> routine;
            ASSERT_TRUE(factory.CreateRoutine(type, routine));
            ASSERT_TRUE(set->Add(routine));
        }
        const Devices devices;
        const std::optional<std::string> refusal = Refusal([&] { set->Activate(devices.Given(c.given)); });
        EXPECT_EQ(refusal, c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(int(devices.panTilt->moves.size()), c.moves);
        EXPECT_EQ(int(devices.python->scripts.size()), c.scripts);
    }
}

TEST(ActionSetActivation, DeactivatingARoutineSetDeactivatesEveryRoutineOnce)
{
    std::vector<CString> log;
    const CountingRoutineFactory factory(log);
    std::vector<CString> types;
    factory.GetTypeIds(types);
    EXPECT_EQ(types, (std::vector<CString>{"snapshot", "pan-tilt", "python", "refusing"}));
    CRefcountPtr<ActionRoutineSet> set(new ActionRoutineSet());
    for (const char* type : {"python", "snapshot"}) {
        CRefcountPtr<ActionRoutine> routine;
        ASSERT_TRUE(factory.CreateRoutine(type, routine));
        set->Add(routine);
    }
    EXPECT_TRUE(set->CheckTraitPresent(ActionRoutine::TraitPython));
    EXPECT_FALSE(set->CheckTraitPresent(ActionRoutine::TraitPanTilt));
    const Devices devices;
    set->Activate(devices.Given("y"));
    set->Deactivate();
    EXPECT_EQ(log, (std::vector<CString>{"activate python", "activate snapshot", "deactivate python",
                                         "deactivate snapshot"}));
}

} // namespace
} // namespace tessaro
