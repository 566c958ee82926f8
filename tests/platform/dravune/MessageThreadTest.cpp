// The message thread: messages arrive in posting order on the thread, a handler can take waiting
// messages of a range in one batch, an exception ends neither the loop nor the program, and
// posting to a stopped thread fails.
#include "platform/dravune/MessageThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace tessaro;

namespace {

// The message thread runs the two handlers, while the test's thread waits in WaitFor and then
// reads the results. Both vectors are filled under the mutex. The tests read them without it,
// which works because they wait for as many messages as they posted that can reach received.
class Recorder : public MessageThreadRoutine
{
public:
    void OnThreadStart() override { startedOn = std::this_thread::get_id(); }
    void OnThreadMessage(const ThreadMessage& message) override
    {
        // Thrown before the lock and the push_back, so message 13 leaves no entry in received and
        // wakes no waiter.
        if (message.message == 13)
            throw std::runtime_error("bad message");
        std::unique_lock lock(mutex);
        if (message.message == 50) {
            // Wait until the test has queued more, then take every waiting 60..69 in one batch.
            changed.wait(lock, [this] { return release; });
            ThreadMessage waiting;
            // PeekMessage takes matches out of the queue: with 61, 70 and 62 waiting, 61 and 62 go
            // to batched, and 70 stays to arrive as a message of its own.
            while (thread->PeekMessage(waiting, 60, 69))
                batched.push_back(waiting.message);
        }
        handledOn = std::this_thread::get_id();
        received.push_back(message.message);
        changed.notify_all();
    }

    bool WaitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so messages that came earlier count too. After
        // ten seconds without enough of them the result is false instead of a hang.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return received.size() >= count; });
    }

    // Set after construction, because MessageThread needs the recorder first, but before
    // StartThread, so that the handler finds it.
    MessageThread* thread = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::vector<unsigned> received;
    std::vector<unsigned> batched;
    std::thread::id startedOn;
    std::thread::id handledOn;
};

TEST(MessageThread, MessagesArriveInOrderOnTheThread)
{
    Recorder recorder;
    MessageThread thread(recorder);
    recorder.thread = &thread;
    EXPECT_EQ(thread.ThreadId(), 0u);
    ASSERT_TRUE(thread.StartThread());
    ASSERT_NE(thread.ThreadId(), 0u);
    for (unsigned m = 1; m <= 5; ++m)
        EXPECT_TRUE(MessageThread::PostThreadMessage(thread.ThreadId(), m, m * 10, -1));
    ASSERT_TRUE(recorder.WaitFor(5));
    EXPECT_EQ(recorder.received, (std::vector<unsigned>{1, 2, 3, 4, 5}));
    EXPECT_NE(recorder.handledOn, std::this_thread::get_id());
    EXPECT_EQ(recorder.handledOn, recorder.startedOn);
    EXPECT_TRUE(thread.StopThread());
}

TEST(MessageThread, AHandlerTakesWaitingMessagesOfARangeInOneBatch)
{
    Recorder recorder;
    MessageThread thread(recorder);
    recorder.thread = &thread;
    ASSERT_TRUE(thread.StartThread());
    const MessageThreadId id = thread.ThreadId();
    MessageThread::PostThreadMessage(id, 50);
    MessageThread::PostThreadMessage(id, 61);
    MessageThread::PostThreadMessage(id, 70);
    MessageThread::PostThreadMessage(id, 62);
    {
        // Changing the flag under the mutex keeps the handler from missing the wake-up between
        // testing release and going to sleep.
        std::scoped_lock lock(recorder.mutex);
        recorder.release = true;
    }
    recorder.changed.notify_all();
    // Message 50 enters received after its batch is complete, so two entries mean that batched is
    // final as well.
    ASSERT_TRUE(recorder.WaitFor(2));
    EXPECT_EQ(recorder.batched, (std::vector<unsigned>{61, 62}));
    EXPECT_EQ(recorder.received, (std::vector<unsigned>{50, 70}));
}

TEST(MessageThread, AnExceptionIsCaughtAtTheLoopAndTheLoopGoesOn)
{
    Recorder recorder;
    MessageThread thread(recorder);
    recorder.thread = &thread;
    ASSERT_TRUE(thread.StartThread());
    MessageThread::PostThreadMessage(thread.ThreadId(), 13);
    MessageThread::PostThreadMessage(thread.ThreadId(), 14);
    // One entry is enough to wait for: 13 is counted as an error, not as received.
    ASSERT_TRUE(recorder.WaitFor(1));
    EXPECT_EQ(recorder.received, (std::vector<unsigned>{14}));
    EXPECT_EQ(thread.GetErrorCount(), 1);
}

TEST(MessageThread, PostingToAStoppedThreadFailsAndItCanStartAgain)
{
    Recorder recorder;
    MessageThread thread(recorder);
    recorder.thread = &thread;
    ASSERT_TRUE(thread.StartThread());
    EXPECT_FALSE(thread.StartThread());
    const MessageThreadId first = thread.ThreadId();
    EXPECT_TRUE(thread.StopThread());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(MessageThread::PostThreadMessage(first, 1));
    EXPECT_FALSE(MessageThread::PostThreadMessage(0, 1));
    ASSERT_TRUE(thread.StartThread());
    // A restart gives a new id, so an id kept from the first run does not name the second.
    EXPECT_NE(thread.ThreadId(), first);
    EXPECT_TRUE(MessageThread::PostThreadMessage(thread.ThreadId(), 2));
    ASSERT_TRUE(recorder.WaitFor(1));
}

} // namespace
