// The application bus: list order, re-entrancy, the queue of non-immediate messages, muted and
// forgotten senders, slots nulled and reused, and a throwing handler.
#include "app/AppMessageRouter.h"
#include "app/AppMessageSender.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "platform/framework/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tessaro;

namespace {

using Journal = std::vector<std::string>;

// Journals the callback a sender gets once its message has been through the lists. The entry
// "sent:doc:21" thus marks the end of one delivery, which lets the tests read nesting from the
// order of the entries.
class TestSender : public AppMessageSender
{
public:
    TestSender(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void OnAppMessageSent(const AppMessage& message) override
    {
        m_journal.push_back("sent:" + m_name + ":" + std::to_string(message.type));
    }

private:
    Journal& m_journal;
    std::string m_name;
};

// A subscriber that journals what it receives and can then run an action. The base class takes the
// list to subscribe to, so a Recorder is on the bus from its construction to its destruction.
class Recorder : public AppMessageSubscriber
{
public:
    using Action = std::function<void(const AppMessage&)>;
    Recorder(Journal& journal, std::string name, int list, Action action = {})
        : AppMessageSubscriber(list), m_journal(journal), m_name(std::move(name)), m_action(std::move(action))
    {}
    void OnAppMessage(const AppMessage& message) override
    {
        // The entry is written before the action runs, so whatever the action sends appears behind
        // it in the journal.
        m_journal.push_back(m_name + ":" + std::to_string(message.type));
        lastSender = message.sender;
        // The action is optional, and calling an empty std::function would throw.
        if (m_action)
            m_action(message);
    }
    AppMessageSender* lastSender = nullptr;

private:
    Journal& m_journal;
    std::string m_name;
    Action m_action;
};

class AppMessageBus : public ::testing::Test
{
protected:
    // The router is one instance shared by all tests, so a dispatch left open or a message left in
    // the queue would spill over into the next test.
    void TearDown() override
    {
        EXPECT_FALSE(AppMessageRouter::Instance().IsDispatching());
        EXPECT_EQ(AppMessageRouter::Instance().GetQueueLength(), 0u);
    }
    // Senders and recorders hold references to the journal. They are locals of the test body and
    // so are gone before the fixture is.
    Journal journal;
};

} // namespace

// The recorders are built out of order on purpose: the list decides first, and only within one
// list does the order of construction count, as with normalA and normalB.
TEST_F(AppMessageBus, ListsAreReachedInOrderWhateverTheOrderOfConstructionThenTheSender)
{
    Recorder last(journal, "last", AppMessageList::Last);
    Recorder normalA(journal, "normalA", AppMessageList::Normal);
    Recorder first(journal, "first", AppMessageList::First);
    Recorder normalB(journal, "normalB", AppMessageList::Normal);
    TestSender sender(journal, "doc");

    sender.Send(AppMsg::IdleTick, 7, nullptr);

    EXPECT_EQ(journal, (Journal{"first:21", "normalA:21", "normalB:21", "last:21", "sent:doc:21"}));
}

TEST_F(AppMessageBus, MessageSentFromAHandlerIsDeliveredCompletelyBeforeTheOuterDeliveryGoesOn)
{
    TestSender sender(journal, "doc");
    Recorder a(journal, "a", AppMessageList::Normal, [&](const AppMessage& m) {
        // The nested message comes back to this same handler, so without the check on the type it
        // would send for ever.
        if (m.type == AppMsg::CurrentPictureChanged)
            sender.Send(AppMsg::NewCurrentPicture, 0, nullptr);
    });
    Recorder b(journal, "b", AppMessageList::Normal);
    Recorder c(journal, "c", AppMessageList::Last);

    sender.Send(AppMsg::CurrentPictureChanged, 0, nullptr);

    // a receives 17 and sends 16, which runs through a, b, c and the sender's callback before b
    // even sees 17.
    EXPECT_EQ(journal,
              (Journal{"a:17", "a:16", "b:16", "c:16", "sent:doc:16", "b:17", "c:17", "sent:doc:17"}));
}

// While 21 is being handled, 40 is queued, 39 is delivered at once, and its handler queues 54
// before 46 is queued. The queue is therefore 40, 54, 46. It is drained only after 21 has reached
// b and its sender's callback, so "sent:doc:21" stands before the first queued message.
TEST_F(AppMessageBus, NonImmediateMessageWaitsForTheOutermostDispatchAndKeepsSendingOrder)
{
    TestSender sender(journal, "doc");
    Recorder a(journal, "a", AppMessageList::Normal, [&](const AppMessage& m) {
        if (m.type == AppMsg::IdleTick) {
            sender.Send(AppMsg::DocumentWatchNotice, 0, nullptr, nullptr, false);
            sender.Send(AppMsg::ObjectValuesRecomputed, 0, nullptr); // immediate: nested at once
            sender.Send(AppMsg::ZoomChanged, 0, nullptr, nullptr, false);
        }
        if (m.type == AppMsg::ObjectValuesRecomputed) // queued from a nested dispatch: still waits
            sender.Send(AppMsg::VisibleAreaChanged, 0, nullptr, nullptr, false);
    });
    Recorder b(journal, "b", AppMessageList::Last);

    sender.Send(AppMsg::IdleTick, 0, nullptr);

    EXPECT_EQ(journal,
              (Journal{"a:21", "a:39", "b:39", "sent:doc:39", "b:21", "sent:doc:21", "a:40", "b:40",
                       "sent:doc:40", "a:54", "b:54", "sent:doc:54", "a:46", "b:46", "sent:doc:46"}));
}

TEST_F(AppMessageBus, NonImmediateMessageOutsideADispatchIsDeliveredAtOnce)
{
    TestSender sender(journal, "doc");
    Recorder a(journal, "a", AppMessageList::Normal);

    // The last argument, false, marks the message as non-immediate. With no dispatch running there
    // is nothing to wait for, so it does not stay in the queue.
    sender.Send(AppMsg::DocumentWatchNotice, 0, nullptr, nullptr, false);

    EXPECT_EQ(journal, (Journal{"a:40", "sent:doc:40"}));
}

TEST_F(AppMessageBus, MessagesQueuedWhileTheQueueDrainsAreDeliveredInTheSameRunInOrder)
{
    TestSender sender(journal, "doc");
    int chained = 0;
    // Three notices, 0 to 2, are queued first. Delivering 0 queues 101 behind 1 and 2, and so on
    // until the chain has added 2000. That makes 2003 deliveries, the last with the parameter 100
    // + 2000.
    Recorder a(journal, "a", AppMessageList::Normal, [&](const AppMessage& m) {
        if (m.type == AppMsg::IdleTick) {
            for (int i = 0; i < 3; ++i)
                sender.Send(AppMsg::DocumentWatchNotice, i, nullptr, nullptr, false);
        } else if (m.type == AppMsg::DocumentWatchNotice && chained < 2000) {
            ++chained; // each delivered notice queues one more: a long chain, drained by one loop
            sender.Send(AppMsg::DocumentWatchNotice, 100 + chained, nullptr, nullptr, false);
        }
    });
    std::vector<int> params;
    Recorder b(journal, "b", AppMessageList::Last, [&](const AppMessage& m) {
        if (m.type == AppMsg::DocumentWatchNotice)
            params.push_back(m.param);
    });

    sender.Send(AppMsg::IdleTick, 0, nullptr);

    ASSERT_EQ(params.size(), 2003u);
    EXPECT_EQ(params[0], 0);
    EXPECT_EQ(params[1], 1);
    EXPECT_EQ(params[2], 2);
    EXPECT_EQ(params[3], 101);
    EXPECT_EQ(params.back(), 2100);
}

TEST_F(AppMessageBus, SubscriberDestroyedByAHandlerIsNotCalledAndItsSlotIsReused)
{
    TestSender sender(journal, "doc");
    auto victim = std::make_unique<Recorder>(journal, "victim", AppMessageList::Normal);
    auto killer = std::make_unique<Recorder>(journal, "killer", AppMessageList::First,
                                             [&](const AppMessage&) { victim.reset(); });
    // killer lives in list 0, the victim in list 1: the victim's slot is null before list 1 is reached.
    const auto& normal = AppMessageRouter::Instance().GetList(AppMessageList::Normal);
    // The position is noted while the victim still exists. A number stays valid when the list
    // changes, while an iterator might not.
    const auto victimSlot = std::find(normal.begin(), normal.end(), victim.get()) - normal.begin();

    sender.Send(AppMsg::ObjectAdded, 0, nullptr);
    EXPECT_EQ(journal, (Journal{"killer:27", "sent:doc:27"}));

    killer->SetEnabled(0);
    Recorder successor(journal, "successor", AppMessageList::Normal);
    // `normal` refers to the router's live list, so it shows the new subscriber. The check keeps
    // the access below within the list, also if the victim was not found above.
    ASSERT_LT(static_cast<std::size_t>(victimSlot), normal.size());
    EXPECT_EQ(normal[victimSlot], &successor);
}

TEST_F(AppMessageBus, SubscriberAddedDuringADispatchIsReachedOnlyWhereItsSlotIsStillAhead)
{
    TestSender sender(journal, "doc");
    std::vector<std::unique_ptr<Recorder>> born;
    // A free slot at the front of list 1, reused during the dispatch: that newcomer is behind the index.
    auto placeholder = std::make_unique<Recorder>(journal, "placeholder", AppMessageList::Normal);
    // Disabled, so that it holds its slot without adding an entry of its own to the journal.
    placeholder->SetEnabled(0);
    // The handler frees the slot in front of the parent and then adds four subscribers. reusedSlot
    // takes the freed slot, which the dispatch has passed, and intoFirst joins a list already
    // finished. appended1 comes behind the parent and intoLast into a list still to come, so these
    // two are reached.
    Recorder parent(journal, "parent", AppMessageList::Normal, [&](const AppMessage& m) {
        if (m.type != AppMsg::ContentLoaded || !born.empty())
            return;
        placeholder.reset();
        born.push_back(std::make_unique<Recorder>(journal, "reusedSlot", AppMessageList::Normal));
        born.push_back(std::make_unique<Recorder>(journal, "appended1", AppMessageList::Normal));
        born.push_back(std::make_unique<Recorder>(journal, "intoLast", AppMessageList::Last));
        born.push_back(std::make_unique<Recorder>(journal, "intoFirst", AppMessageList::First));
    });

    sender.Send(AppMsg::ContentLoaded, 0, nullptr);

    EXPECT_EQ(journal, (Journal{"parent:25", "appended1:25", "intoLast:25", "sent:doc:25"}));
}

TEST_F(AppMessageBus, DisabledSubscriberKeepsItsSlotButIsSkipped)
{
    TestSender sender(journal, "doc");
    Recorder a(journal, "a", AppMessageList::Normal);
    Recorder b(journal, "b", AppMessageList::Normal);
    a.SetEnabled(0);
    sender.Send(AppMsg::ZoomChanged, 0, nullptr);
    a.SetEnabled(1);
    sender.Send(AppMsg::ZoomChanged, 1, nullptr);
    // Once enabled again, a is called before b as at first, so its place in the list was not given
    // away.
    EXPECT_EQ(journal, (Journal{"b:46", "sent:doc:46", "a:46", "b:46", "sent:doc:46"}));
}

TEST_F(AppMessageBus, QueuedMessageWhoseSenderIsDestroyedBeforeTheDrainIsDropped)
{
    auto doomed = std::make_unique<TestSender>(journal, "doomed");
    TestSender trigger(journal, "trigger");
    Recorder a(journal, "a", AppMessageList::Normal, [&](const AppMessage& m) {
        if (m.type == AppMsg::IdleTick) {
            // Two messages are queued, and the sender of the first is destroyed before the drain.
            // Only that one is dropped; 46 behind it is still delivered.
            doomed->Send(AppMsg::DocumentWatchNotice, 0, nullptr, nullptr, false);
            trigger.Send(AppMsg::ZoomChanged, 0, nullptr, nullptr, false);
            doomed.reset();
        }
    });

    trigger.Send(AppMsg::IdleTick, 0, nullptr);

    EXPECT_EQ(journal, (Journal{"a:21", "sent:trigger:21", "a:46", "sent:trigger:46"}));
}

TEST_F(AppMessageBus, SenderDestroyedDuringItsOwnDeliveryIsNeitherSeenNorCalledBack)
{
    auto doc = std::make_unique<TestSender>(journal, "doc");
    // The sender vanishes while its own Send is still running, so the bus may not touch it after a
    // handler returns.
    Recorder closer(journal, "closer", AppMessageList::Normal, [&](const AppMessage&) { doc.reset(); });
    Recorder after(journal, "after", AppMessageList::Last);

    doc->Send(AppMsg::ContentReset, 0, nullptr);

    // The message still reaches the remaining subscribers, but with a null sender, so a handler
    // cannot rely on the sender being set. No "sent" entry follows.
    EXPECT_EQ(journal, (Journal{"closer:26", "after:26"}));
    EXPECT_EQ(after.lastSender, nullptr);
}

TEST_F(AppMessageBus, MutedSenderDeliversNothingAndIsNotCalledBack)
{
    TestSender sender(journal, "doc");
    Recorder a(journal, "a", AppMessageList::Normal);
    sender.SetMuted(1);
    sender.Send(AppMsg::ObjectChanged, ObjectChangeAspect::FiltersOrCorrection, nullptr);
    // A muted sender's message is discarded, not held back: after unmuting, only the new message
    // 28 arrives.
    sender.Send(AppMsg::DocumentWatchNotice, 0, nullptr, nullptr, false);
    EXPECT_TRUE(journal.empty());
    sender.SetMuted(0);
    sender.Send(AppMsg::ObjectChanged, 0, nullptr);
    EXPECT_EQ(journal, (Journal{"a:28", "sent:doc:28"}));
}

TEST_F(AppMessageBus, MutingSilencesTheSendingPartWhileReceiversSeeTheNamedSender)
{
    TestSender document(journal, "doc");
    TestSender collection(journal, "collection");
    Recorder a(journal, "a", AppMessageList::Normal);

    // The fourth argument names the sender that receivers see. The callback goes to it as well, so
    // the journal shows "doc" and not the collection that did the sending.
    collection.Send(AppMsg::ObjectAdded, 0, nullptr, &document);
    EXPECT_EQ(a.lastSender, &document);
    EXPECT_EQ(journal, (Journal{"a:27", "sent:doc:27"}));

    journal.clear();
    document.SetMuted(1); // muting the named sender does not silence another sending part
    collection.Send(AppMsg::ObjectAdded, 0, nullptr, &document);
    EXPECT_EQ(journal, (Journal{"a:27", "sent:doc:27"}));

    journal.clear();
    collection.SetMuted(1);
    collection.Send(AppMsg::ObjectAdded, 0, nullptr, &document);
    EXPECT_TRUE(journal.empty());
}

TEST_F(AppMessageBus, MessageWithoutSenderIsDropped)
{
    Recorder a(journal, "a", AppMessageList::Normal);
    // Built by hand because Send supplies a sender; here the sender field is null, and even an
    // immediate dispatch delivers nothing.
    AppMessageRouter::Instance().Dispatch(AppMessage{AppMsg::IdleTick, 0, nullptr, nullptr}, true);
    EXPECT_TRUE(journal.empty());
}

TEST_F(AppMessageBus, ThrowingHandlerDoesNotLeaveTheBusDispatching)
{
    TestSender sender(journal, "doc");
    Recorder thrower(journal, "thrower", AppMessageList::Normal, [&](const AppMessage& m) {
        if (m.type == AppMsg::IdleTick) {
            sender.Send(AppMsg::DocumentWatchNotice, 0, nullptr, nullptr, false);
            throw std::runtime_error("handler failed");
        }
    });
    Recorder b(journal, "b", AppMessageList::Last);

    // The exception passes through the bus to the caller of Send. The notice queued before the
    // throw is not drained on the way out and stays in the queue.
    EXPECT_THROW(sender.Send(AppMsg::IdleTick, 0, nullptr), std::runtime_error);
    EXPECT_FALSE(AppMessageRouter::Instance().IsDispatching());
    EXPECT_EQ(AppMessageRouter::Instance().GetQueueLength(), 1u);

    // The next send is an outermost dispatch again: delivered at once, and it drains what waited.
    journal.clear();
    sender.Send(AppMsg::ZoomChanged, 0, nullptr, nullptr, false);
    // 46 is delivered directly and the older 40 follows in the drain, so a message left over from
    // a failed dispatch arrives behind the newer one. The queue is then empty, as TearDown
    // requires.
    EXPECT_EQ(journal, (Journal{"thrower:46", "b:46", "sent:doc:46", "thrower:40", "b:40", "sent:doc:40"}));
}

TEST_F(AppMessageBus, SubscribingToAListThatDoesNotExistFails)
{
    // 3 and -1 lie just outside the valid lists. The base class constructor throws, so no Recorder
    // comes into being.
    EXPECT_THROW(Recorder(journal, "bad", 3), CCustomException);
    EXPECT_THROW(Recorder(journal, "bad", -1), CCustomException);
}
