#include "platform/dravune/AsyncWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace tessaro;

namespace {

// Holds the worker inside an operation until the test opens it, and tells the test once the
// operation has started (so the queue is known to be empty behind it).
struct Gate
{
    std::promise<void> started;
    std::promise<void> open;
    std::shared_future<void> openFuture = open.get_future().share();

    AsyncWorker::Operation Blocker()
    {
        return [this] {
            started.set_value();
            openFuture.wait();
        };
    }
};

} // namespace

TEST(AsyncWorkerTest, RunsOperationsInPostingOrderOnOneOtherThread)
{
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::promise<void> done;
    {
        AsyncWorker worker(10);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(worker.Post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            }));
        ASSERT_TRUE(worker.Post([&] { done.set_value(); }));
        done.get_future().wait();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_EQ(threads.size(), 5u);
    for (const std::thread::id id : threads) {
        EXPECT_EQ(id, threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(AsyncWorkerTest, RefusesOperationsBeyondTheBoundWhileTheRunningOneIsNotCounted)
{
    struct Case
    {
        int bound;
        int effective;
    };
    for (const Case& c : {Case{10, 10}, Case{1, 1}, Case{0, 1}, Case{-3, 1}}) {
        SCOPED_TRACE(c.bound);
        Gate gate;
        AsyncWorker worker(c.bound);
        EXPECT_EQ(worker.GetMaxPending(), c.effective);
        ASSERT_TRUE(worker.Post(gate.Blocker()));
        gate.started.get_future().wait();
        for (int i = 0; i < c.effective; ++i)
            EXPECT_TRUE(worker.Post([] {}));
        EXPECT_EQ(worker.GetPendingCount(), std::size_t(c.effective));
        EXPECT_FALSE(worker.Post([] {}));
        EXPECT_EQ(worker.GetPendingCount(), std::size_t(c.effective));
        gate.open.set_value();
    }
}

// A named kind is under way from its posting until it has run; a refused operation leaves no mark.
TEST(AsyncWorkerTest, AKindIsQueuedWhileItsOperationWaitsOrRuns)
{
    AsyncWorker worker(1);
    Gate gate;
    EXPECT_FALSE(worker.IsKindQueued("save"));
    ASSERT_TRUE(worker.Post(gate.Blocker(), "save"));
    gate.started.get_future().wait();
    EXPECT_TRUE(worker.IsKindQueued("save")); // running
    EXPECT_FALSE(worker.IsKindQueued("other"));
    std::promise<void> done;
    ASSERT_TRUE(worker.Post([&] { done.set_value(); }, "other"));
    EXPECT_FALSE(worker.Post([] {}, "refused")); // the queue is full
    EXPECT_FALSE(worker.IsKindQueued("refused"));
    EXPECT_TRUE(worker.IsKindQueued("other")); // waiting
    gate.open.set_value();
    done.get_future().wait();
    // The marks go once the operations are released after running.
    for (int i = 0; i < 1000 && (worker.IsKindQueued("save") || worker.IsKindQueued("other")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(worker.IsKindQueued("save"));
    EXPECT_FALSE(worker.IsKindQueued("other"));
}

TEST(AsyncWorkerTest, RefusesAnEmptyOperation)
{
    AsyncWorker worker(10);
    EXPECT_FALSE(worker.Post(AsyncWorker::Operation()));
    EXPECT_EQ(worker.GetPendingCount(), 0u);
}

TEST(AsyncWorkerTest, AThrowingOperationIsCountedAndTheNextOneStillRuns)
{
    AsyncWorker worker(10);
    std::promise<int> after;
    ASSERT_TRUE(worker.Post([] { throw std::runtime_error("disk full"); }));
    ASSERT_TRUE(worker.Post([&] { after.set_value(7); }));
    EXPECT_EQ(after.get_future().get(), 7);
    // The count is raised after the failed operation returned, before the next one is taken.
    EXPECT_EQ(worker.GetErrorCount(), 1);
}

TEST(AsyncWorkerTest, DestructionCancelsTheWaitingOperationsAndWaitsForTheRunningOne)
{
    // The running operation waits until the waiting one's captures are released: that happens
    // only when the destructor cancels it, and the destructor must then wait for the running one.
    struct OpenOnRelease
    {
        explicit OpenOnRelease(std::promise<void>& open) : m_open(open) {}
        ~OpenOnRelease() { m_open.set_value(); }
        std::promise<void>& m_open;
    };
    Gate gate;
    bool finished = false;
    bool cancelledRan = false;
    {
        AsyncWorker worker(10);
        ASSERT_TRUE(worker.Post([&] {
            gate.started.set_value();
            gate.openFuture.wait();
            finished = true;
        }));
        gate.started.get_future().wait();
        auto capture = std::make_shared<OpenOnRelease>(gate.open);
        ASSERT_TRUE(worker.Post([&cancelledRan, capture] { cancelledRan = true; }));
        capture.reset();
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(cancelledRan);
}

TEST(AsyncWorkerTest, AWorkerThatNeverGotWorkIsDestroyedWithoutAThread)
{
    const AsyncWorker worker(10);
    EXPECT_EQ(worker.GetPendingCount(), 0u);
    EXPECT_EQ(worker.GetErrorCount(), 0);
}

TEST(AsyncWorkerTest, AnOperationHoldingTheLastReferenceToItsWorkersOwnerEndsCleanly)
{
    // The owner's members go in reverse order: the worker first, then the signal, which tells the
    // test that the worker's destruction on its own thread returned.
    struct Signal
    {
        std::promise<void>& gone;
        ~Signal() { gone.set_value(); }
    };
    struct Owner
    {
        explicit Owner(std::promise<void>& gone) : signal{gone} {}
        Signal signal;
        AsyncWorker worker{10};
    };
    std::promise<void> gone;
    std::future<void> goneFuture = gone.get_future();
    std::promise<void> ran;
    auto owner = std::make_shared<Owner>(gone);
    ASSERT_TRUE(owner->worker.Post([keep = owner, &ran] { ran.set_value(); }));
    owner.reset();
    ran.get_future().wait();
    goneFuture.wait();
}
