/*
 * Pins down how EventSourceT registers, removes and calls its listeners, mostly with calls that
 * edit or destroy the source while a notification is running. Test sinks implement one small
 * interface, count their calls and can run an action from inside the call, which is how a test
 * reaches the source mid-notification. Two counts tell the stories apart: the sink count covers
 * live listeners, while the slot count also includes entries that were removed but not yet
 * compacted away. Later tests cover throwing listeners, the error log that guards a notification,
 * copying, and a thread-safe source edited from several threads.
 */
#include "platform/dravune/EventSource.h"
#include "platform/dravune/ListenerErrorLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tessaro {
namespace {

class TestEventSink
{
public:
    virtual ~TestEventSink() = default;
    virtual void OnEvent(int value) = 0;
};

using TestSource = EventSourceT<TestEventSink>;

// A listener that records its calls and runs an optional action during each call.
class RecordingSink : public TestEventSink
{
public:
    explicit RecordingSink(std::vector<int>* log = nullptr, int id = 0) : m_log(log), m_id(id) {}
    void OnEvent(int value) override
    {
        // The counters are updated before the action runs, so an action can read its own call
        // number, and a call that ends in an exception is still counted.
        ++calls;
        lastValue = value;
        if (m_log)
            m_log->push_back(m_id);
        if (action)
            action();
    }

    int calls = 0;
    int lastValue = 0;
    std::function<void()> action;

private:
    std::vector<int>* m_log;
    int m_id;
};

TEST(EventSourceTest, NotifiesInRegistrationOrderWithArguments)
{
    TestSource source;
    std::vector<int> order;
    RecordingSink a(&order, 1);
    RecordingSink b(&order, 2);
    source.AddSink(b);
    source.AddSink(a);
    source.NotifySinks(&TestEventSink::OnEvent, 42);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(a.lastValue, 42);
}

TEST(EventSourceTest, DuplicateAddKeepsOneEntryAndUnknownRemoveDoesNothing)
{
    const TestSource source; // listeners can be added and notified through a const source
    RecordingSink a;
    RecordingSink stranger;
    source.AddSink(a);
    source.AddSink(a);
    source.RemoveSink(stranger);
    EXPECT_EQ(source.GetSlotCount(), 1u);
    source.NotifySinks(&TestEventSink::OnEvent, 1);
    EXPECT_EQ(a.calls, 1);
}

TEST(EventSourceTest, RemovedEntryIsCompactedByTheNextAddOnly)
{
    TestSource source;
    RecordingSink a;
    RecordingSink b;
    RecordingSink c;
    source.AddSink(a);
    source.AddSink(b);
    // Removal leaves an empty slot: two slots remain while one listener is live. Adding c drops
    // that slot and appends c, so the count stays 2; without compaction it would be 3.
    source.RemoveSink(a);
    EXPECT_EQ(source.GetSlotCount(), 2u);
    EXPECT_EQ(source.GetSinkCount(), 1u);
    source.AddSink(c);
    EXPECT_EQ(source.GetSlotCount(), 2u);
    std::vector<int> order;
    RecordingSink d(&order, 4);
    source.AddSink(d);
    source.NotifySinks(&TestEventSink::OnEvent, 1);
    EXPECT_EQ(a.calls, 0);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(c.calls, 1);
}

TEST(EventSourceTest, ListenerRemovingItselfIsNotCalledAgainAndGoesAtNextAdd)
{
    TestSource source;
    RecordingSink self;
    RecordingSink other;
    // In the outer notification self is called once, removes itself and notifies again with 2.
    // That nested round reaches other alone, then the outer round goes on to other, giving 1 and 2
    // calls. The check on the call number stops endless recursion should the removed listener be
    // reached again.
    self.action = [&] {
        source.RemoveSink(self);
        // A nested notification must not reach the removed listener either.
        if (self.calls == 1)
            source.NotifySinks(&TestEventSink::OnEvent, 2);
    };
    source.AddSink(self);
    source.AddSink(other);
    source.NotifySinks(&TestEventSink::OnEvent, 1);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(other.calls, 2); // the nested and the outer notification
    EXPECT_EQ(source.GetSlotCount(), 2u);
    RecordingSink late;
    source.AddSink(late);
    // The slots were self (emptied) and other; the add after the notification compacts them to
    // other and late, hence still 2.
    EXPECT_EQ(source.GetSlotCount(), 2u);
}

TEST(EventSourceTest, ListenerRemovedBeforeItsTurnIsNotCalled)
{
    TestSource source;
    RecordingSink first;
    RecordingSink second;
    first.action = [&] { source.RemoveSink(second); };
    source.AddSink(first);
    source.AddSink(second);
    source.NotifySinks(&TestEventSink::OnEvent, 1);
    EXPECT_EQ(second.calls, 0);
}

TEST(EventSourceTest, ListenerAddedDuringNotificationIsCalledFromTheNextOne)
{
    TestSource source;
    RecordingSink adder;
    // The sinks are held by pointer because the source is given references to them: growing this
    // vector moves the pointers, not the sinks.
    std::vector<std::unique_ptr<RecordingSink>> added;
    adder.action = [&] {
        // Enough additions to make the array reallocate under the running notification.
        for (int i = 0; i < 64; ++i) {
            added.push_back(std::make_unique<RecordingSink>());
            source.AddSink(*added.back());
        }
    };
    source.AddSink(adder);
    source.NotifySinks(&TestEventSink::OnEvent, 1);
    ASSERT_EQ(added.size(), 64u);
    for (const auto& sink : added)
        EXPECT_EQ(sink->calls, 0);
    // Without clearing the action, the second notification would add 64 more sinks, and those
    // would fail the loop below with 0 calls.
    adder.action = nullptr;
    source.NotifySinks(&TestEventSink::OnEvent, 2);
    for (const auto& sink : added)
        EXPECT_EQ(sink->calls, 1);
}

TEST(EventSourceTest, AddDuringNotificationDoesNotCompact)
{
    TestSource source;
    std::vector<int> order;
    RecordingSink a(&order, 1);
    RecordingSink b(&order, 2);
    RecordingSink c(&order, 3);
    RecordingSink newcomer(&order, 9);
    // a removes itself and adds a listener while c is still to come: if the add compacted the
    // array, c would move to an index already passed and be skipped.
    a.action = [&] {
        source.RemoveSink(a);
        source.AddSink(newcomer);
    };
    source.AddSink(a);
    source.AddSink(b);
    source.AddSink(c);
    source.NotifySinks(&TestEventSink::OnEvent, 1);
    // The newcomer's id 9 is absent because a listener added during a notification waits for the
    // next one.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(EventSourceTest, SourceDestroyedByAListenerFinishesTheNotification)
{
    auto source = std::make_unique<TestSource>();
    RecordingSink destroyer;
    RecordingSink after;
    // The source is destroyed while its own NotifySinks is still on the stack, so the rest of the
    // loop must not depend on the source object. The sinks are locals of the test and outlive the
    // call, which lets the second one still receive the value 7.
    destroyer.action = [&] { source.reset(); };
    source->AddSink(destroyer);
    source->AddSink(after);
    source->NotifySinks(&TestEventSink::OnEvent, 7);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(destroyer.calls, 1);
    EXPECT_EQ(after.calls, 1);
    EXPECT_EQ(after.lastValue, 7);
}

TEST(EventSourceTest, ThreadSafeSourceDestroyedByAListenerReleasesItsMutexFirst)
{
    auto source = std::make_unique<TestSource>(true);
    RecordingSink destroyer;
    // With the thread-safe variant the reset happens inside a listener call as well, so the mutex
    // must not be held, nor touched afterwards, when the source that owns it goes away.
    destroyer.action = [&] { source.reset(); };
    source->AddSink(destroyer);
    source->NotifySinks(&TestEventSink::OnEvent, 1);
    EXPECT_EQ(destroyer.calls, 1);
}

TEST(EventSourceTest, ExceptionFromAListenerRestoresTheNotifyingFlag)
{
    TestSource source;
    RecordingSink thrower;
    RecordingSink removed;
    thrower.action = [] { throw std::runtime_error("listener failed"); };
    source.AddSink(thrower);
    source.AddSink(removed);
    EXPECT_THROW(source.NotifySinks(&TestEventSink::OnEvent, 1), std::runtime_error);
    // Not notifying any more: the next add compacts.
    source.RemoveSink(removed);
    RecordingSink next;
    source.AddSink(next);
    // Slots before the add are thrower and the emptied one. A compacting add leaves thrower and
    // next, which is 2; if the source still believed it was notifying, the add would only append
    // and the count would be 3.
    EXPECT_EQ(source.GetSlotCount(), 2u);
}

TEST(EventSourceTest, ThrowingListenersDoNotKeepTheOthersFromBeingToldAndTheFirstErrorIsPassedOn)
{
    for (const bool threadSafe : {false, true}) {
        TestSource source(threadSafe);
        RecordingSink first;
        RecordingSink thrower;
        RecordingSink odd;
        RecordingSink last;
        thrower.action = [] { throw std::runtime_error("listener failed"); };
        // An int is not derived from std::exception, so this listener checks that a foreign
        // exception type does not stop the round either. It is registered after thrower, which
        // makes the runtime_error the first error.
        odd.action = [] { throw 7; };
        for (RecordingSink* sink : {&first, &thrower, &odd, &last})
            source.AddSink(*sink);
        try {
            // If the later int were passed on instead, the handler below would not match it and
            // the test would fail with an uncaught exception.
            source.NotifySinks(&TestEventSink::OnEvent, 5);
            ADD_FAILURE() << "the listener's error is passed on";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "listener failed");
        }
        for (const RecordingSink* sink : {&first, &thrower, &odd, &last}) {
            EXPECT_EQ(sink->calls, 1) << threadSafe;
            EXPECT_EQ(sink->lastValue, 5) << threadSafe;
        }
    }
}

// Records the texts the listener-error log reports while it lives.
class ListenerErrors
{
public:
    ListenerErrors()
    {
        // The log's state is static and shared by the whole process. Resetting it here keeps a
        // text that was reported earlier from being suppressed as already known.
        ListenerErrorLog::Reset();
        ListenerErrorLog::SetSink([this](const std::string& text) { texts.push_back(text); });
    }
    ~ListenerErrors()
    {
        // The installed sink captures this object, so it has to be replaced before the vector it
        // writes to is destroyed.
        ListenerErrorLog::SetSink({});
        ListenerErrorLog::Reset();
    }
    std::vector<std::string> texts;
};

TEST(EventSourceTest, AGuardedNotificationReportsEachErrorTextOnceAndThrowsNothing)
{
    ListenerErrors errors;
    TestSource source;
    RecordingSink thrower;
    RecordingSink other;
    source.AddSink(thrower);
    source.AddSink(other);
    for (int value = 1; value <= 3; ++value) {
        // Values 1 and 2 throw the same text, which is reported once; value 3 throws an int, which
        // has no text and appears as an unknown error. Three failures thus give two entries.
        thrower.action = [value] {
            if (value < 3)
                throw std::runtime_error("listener failed");
            throw 7;
        };
        EXPECT_NO_THROW(ListenerErrorLog::Guard([&] { source.NotifySinks(&TestEventSink::OnEvent, value); }));
    }
    EXPECT_EQ(other.calls, 3);
    EXPECT_EQ(errors.texts, (std::vector<std::string>{"A listener failed: listener failed",
                                                      "A listener failed: unknown error"}));
}

TEST(EventSourceTest, CopyIsANewSourceWithoutListeners)
{
    TestSource source(true);
    RecordingSink a;
    source.AddSink(a);
    // The copy takes over the thread-safety setting but not the listeners, so notifying it leaves
    // the original's listener uncalled.
    TestSource copy(source);
    EXPECT_TRUE(copy.IsThreadSafe());
    EXPECT_EQ(copy.GetSinkCount(), 0u);
    copy.NotifySinks(&TestEventSink::OnEvent, 1);
    EXPECT_EQ(a.calls, 0);
}

// A listener of a thread-safe source that counts atomically and can remove itself.
class CountingSink : public TestEventSink
{
public:
    // Relaxed ordering is enough for a plain count: the test reads the total after joining the
    // threads, and the join makes their increments visible.
    void OnEvent(int) override { calls.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<int> calls = 0;
};

TEST(EventSourceTest, ThreadSafeSourceUnderConcurrentAddRemoveAndNotify)
{
    TestSource source(true);
    CountingSink permanent;
    source.AddSink(permanent);
    constexpr int notifications = 2000;
    std::atomic<bool> stop = false;
    std::vector<std::unique_ptr<CountingSink>> churn(8);
    for (auto& sink : churn)
        sink = std::make_unique<CountingSink>();

    std::thread notifier([&] {
        for (int i = 0; i < notifications; ++i)
            source.NotifySinks(&TestEventSink::OnEvent, i);
    });
    std::vector<std::thread> editors;
    for (int t = 0; t < 2; ++t) {
        editors.emplace_back([&, t] {
            while (!stop.load()) {
                // The sinks are split by parity: editor 0 takes 0, 2, 4, 6 and editor 1 takes 1,
                // 3, 5, 7. No two threads add or remove the same sink, so each add is matched by
                // the removal that follows it.
                for (int i = t; i < 8; i += 2) {
                    source.AddSink(*churn[i]);
                    source.RemoveSink(*churn[i]);
                }
            }
        });
    }
    // The notifier is joined before the stop flag is set, so the editors keep changing the list
    // until the last notification has ended.
    notifier.join();
    stop = true;
    for (auto& editor : editors)
        editor.join();
    EXPECT_EQ(permanent.calls.load(), notifications);
    // An editor tests the flag only between full passes, so it leaves with its sinks removed and
    // the permanent listener is the one that remains.
    EXPECT_EQ(source.GetSinkCount(), 1u);
}

TEST(EventSourceTest, ThreadSafeListenerMayEditTheSourceFromItsCall)
{
    TestSource source(true);
    RecordingSink self;
    RecordingSink added;
    // Both edits happen on the notifying thread, so they would deadlock if a non-recursive mutex
    // were held during the call. The first notification swaps self for added; the second reaches
    // added, giving one call each.
    self.action = [&] {
        source.RemoveSink(self);
        source.AddSink(added);
    };
    source.AddSink(self);
    source.NotifySinks(&TestEventSink::OnEvent, 1);
    source.NotifySinks(&TestEventSink::OnEvent, 2);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(added.calls, 1);
}

} // namespace
} // namespace tessaro
