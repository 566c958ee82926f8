/*
 * Replaces the DAQ pool, its watchdog and the pan-tilt head with objects that need no hardware and
 * report to one DeviceCounts owned by the test. Constructors raise the alive counters and
 * destructors lower them, so the release of a last reference shows as a number. The counters are
 * held by reference, so the DeviceCounts has to outlive the fakes. Public fields of the pool and
 * head are the test's levers: they may be changed at any time and the next query answers with the
 * new value.
 */
#pragma once
// Counting fakes of the process-control mode's shared devices for the automation tests: a DAQ
// pool whose state the test sets, and a pan-tilt head (with its factory) whose readiness and
// preset the test sets; DeviceCounts counts what is alive.
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/DAQWatchdog.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/RealtimeFactoryPTZ.h"
#include "platform/zentaro/ThreadSafePTZDevice.h"

#include <utility>
#include <vector>

namespace tessaro::test {

struct DeviceCounts
{
    int poolsAlive = 0;
    // Grows with each pool and is not lowered again, which tells a shared pool (still 1) from one
    // that was destroyed and made anew (2).
    int poolsMade = 0;
    int watchdogDeactivations = 0;
    int headsAlive = 0;
    // No fake in this header touches it; the test that supplies an interpreter does the counting.
    int interpretersAlive = 0;
};

class FakeWatchdog final : public DAQWatchdog
{
public:
    explicit FakeWatchdog(DeviceCounts& counts) : m_counts(counts) {}
    int GetState() const override { return 0; }
    void Activate(double) override {}
    // Counts calls, not changes of state: two calls in a row count as two.
    void Deactivate() override { ++m_counts.watchdogDeactivations; }
    void Feed() override {}

private:
    DeviceCounts& m_counts;
};

class FakePool final : public DAQDevicePool
{
public:
    // Keeps the address of the section, not a reference count or a copy. It serves to compare
    // which section a pool was made from; reading through it needs a section that is still alive.
    FakePool(DeviceCounts& counts, const SettingsProfile& section)
        : section(&section), m_counts(counts), m_watchdog(counts)
    {
        ++m_counts.poolsAlive;
        ++m_counts.poolsMade;
    }
    ~FakePool() override { --m_counts.poolsAlive; }

    int GetState(bool inputs, bool outputs) const override
    {
        // Records the question before answering, so a test can check which directions were asked
        // for; asked.back() is the latest query. The list is mutable because the query is const.
        asked.push_back({inputs, outputs});
        return state;
    }
    bool QueryDeviceCount(int& count) const override
    {
        count = 1;
        return true;
    }
    void Recover() override {}
    void SetStatusFlag(int, bool) override {}
    std::vector<CString> GetOutputPortNames(int) const override { return {}; }
    CRefcountPtr<DAQOutput> GetDigitalOutput(const CString&) override { return nullptr; }
    CRefcountPtr<DAQAnalogOutput> GetAnalogOutput(const CString&) override { return nullptr; }
    DAQWatchdog* GetWatchdog() override { return &m_watchdog; }

    const SettingsProfile* section;
    int state = StateReady;
    mutable std::vector<std::pair<bool, bool>> asked;

private:
    DeviceCounts& m_counts;
    FakeWatchdog m_watchdog;
};

// Derives from the thread-safe device directly, so that a test's wrapping step can cast the head
// back instead of putting a second object around it, which would blur the count.
class FakeHead final : public ThreadSafePTZDevice
{
public:
    explicit FakeHead(DeviceCounts& counts) : m_counts(counts) { ++m_counts.headsAlive; }
    ~FakeHead() override { --m_counts.headsAlive; }
    bool IsReady() const override { return ready; }
    std::vector<CString> Presets() const override { return {}; }
    void MoveToPreset(const CString&) override {}
    CString GetCurrentPreset() const override { return preset; }
    void Reconnect() override { ++reconnects; }
    PTZDevice* GetDevice() const override { return nullptr; }

    bool ready = true;
    int reconnects = 0;
    CString preset;

private:
    DeviceCounts& m_counts;
};

class FakePTZFactory final : public RealtimeFactoryPTZ
{
public:
    FakePTZFactory(DeviceCounts& counts, const char* error) : m_counts(counts), m_error(error) {}
    CRefcountPtr<PTZDevice> CreateDevice() override
    {
        // A null text means success. The pointer is taken when the factory is made, so changing
        // the test's error afterwards affects later factories, not this one; the text itself must
        // stay valid until then.
        if (m_error)
            throw CCustomException(m_error);
        return new FakeHead(m_counts);
    }

private:
    DeviceCounts& m_counts;
    const char* m_error;
};

} // namespace tessaro::test
