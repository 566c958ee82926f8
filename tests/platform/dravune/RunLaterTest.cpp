/*
 * Checks that calls handed to RunLater wait for the event loop, run on the user interface thread,
 * and are dropped when their context or the service goes. No loop runs here: a test posts, looks
 * at the state in between, then delivers the events by hand with DrainEvents. The fixture fetches
 * the service with Instance(false), which gives a working one even after another test has disposed
 * of it.
 */
#include "platform/dravune/RunLater.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace tessaro;

namespace {

// Delivers the events queued for the calling thread; the repeats give work posted during one pass
// another chance to run.
void DrainEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

// Writes through references, so the log and the flag must outlive the object. The flag shows when
// the last reference is gone.
class RecordingCall : public RunLaterObject
{
public:
    RecordingCall(std::vector<int>& log, int value, bool& destroyed)
        : m_log(log), m_value(value), m_destroyed(destroyed)
    {}
    ~RecordingCall() override { m_destroyed = true; }
    void Run() override { m_log.push_back(m_value); }

private:
    std::vector<int>& m_log;
    int m_value;
    bool& m_destroyed;
};

class RunLaterTest : public ::testing::Test
{
protected:
    void SetUp() override { service = RunLater::Instance(false); }
    void TearDown() override { DrainEvents(); }
    RunLater* service = nullptr;
};

} // namespace

TEST_F(RunLaterTest, CallsRunLaterInPostingOrderAndDropThoseWhoseContextDied)
{
    std::vector<int> order;
    auto kept = std::make_unique<QObject>();
    auto doomed = std::make_unique<QObject>();
    service->Post([&] { order.push_back(1); });
    service->Post([&] { order.push_back(2); }, kept.get());
    service->Post([&] { order.push_back(3); }, doomed.get());
    service->Post([&] { order.push_back(4); }, kept.get());
    EXPECT_TRUE(order.empty()) << "nothing runs before the event loop turns";

    // Call 3 loses its context before the events are delivered. Call 1 has no context and can't be
    // dropped this way.
    doomed.reset();
    DrainEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4}));
}

TEST_F(RunLaterTest, ACountedObjectRunsOnceAndIsReleasedAfterwards)
{
    std::vector<int> order;
    bool destroyed = false;
    // The temporary pointer ends with this statement, so only the service's reference can keep the
    // object alive.
    EXPECT_TRUE(service->PostponeToMessageQueue(
        CRefcountPtr<RunLaterObject>(new RecordingCall(order, 7, destroyed))));
    EXPECT_FALSE(destroyed) << "the service holds the object until it has run";
    DrainEvents();
    EXPECT_EQ(order, std::vector<int>{7});
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(service->PostponeToMessageQueue(nullptr));
}

TEST_F(RunLaterTest, CallsFromWorkerThreadsRunOnTheUserInterfaceThread)
{
    // Needs no lock: the workers only post, and the vector is filled in DrainEvents, on one
    // thread.
    std::vector<bool> onUiThread;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            EXPECT_FALSE(RunLater::IsUiThread());
            RunLater::Instance()->Post([&] { onUiThread.push_back(RunLater::IsUiThread()); });
        });
    for (auto& worker : workers)
        worker.join();
    DrainEvents();
    EXPECT_EQ(onUiThread, std::vector<bool>(4, true));
}

TEST_F(RunLaterTest, DisposeDropsPendingCallsAndRefusesNewOnes)
{
    std::vector<int> order;
    bool destroyed = false;
    auto context = std::make_unique<QObject>();
    service->Post([&] { order.push_back(1); });
    service->Post([&] { order.push_back(2); }, context.get());
    // Together the three posts cover a bare call, one with a context and a counted object.
    service->PostponeToMessageQueue(CRefcountPtr<RunLaterObject>(new RecordingCall(order, 3, destroyed)));

    RunLater::Dispose();
    EXPECT_TRUE(destroyed) << "a dropped call releases its object";
    // With true, Instance does not make a new service, so it gives null after Dispose.
    EXPECT_EQ(RunLater::Instance(true), nullptr);
    EXPECT_FALSE(service->Post([&] { order.push_back(4); }));
    DrainEvents();
    EXPECT_TRUE(order.empty());

    // A new service works again and does not revive the dropped calls.
    ASSERT_NE(RunLater::Instance(false), nullptr);
    // Uses the same context as dropped call 2, so a leftover tied to it would show up as a 2
    // beside the 5.
    RunLater::Instance()->Post([&] { order.push_back(5); }, context.get());
    DrainEvents();
    EXPECT_EQ(order, std::vector<int>{5});
}

TEST_F(RunLaterTest, RunOnUiThreadRunsAtOnceOnThatThread)
{
    int runs = 0;
    EXPECT_TRUE(service->RunOnUiThread([&] { ++runs; }));
    // No events were drained, so the call ran inside RunOnUiThread itself.
    EXPECT_EQ(runs, 1);
}
