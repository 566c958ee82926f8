// The local-socket hand-over of open requests: the length limit, acknowledgement before the run,
// the gate of a disabled main window, garbage and silent clients, and a second start handing its
// file to the running instance.
#include "app/ShellOpenChannel.h"
#include "app/CalvetroApp.h"
#include "platform/dravune/ProgramMultiInstance.h"
#include "platform/framework/FrameWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace tessaro;

namespace {

// The fixture listens on index 7; the tests below also use 8 as an index with no listener and 9
// for a late one, and the hand-over test takes 0 and 1.
constexpr int kTestIndex = 7;

// Runs `client` on another thread while this thread serves the channel's events.
void RunClient(const std::function<void()>& client)
{
    // Set by the client thread and polled by this one, so it has to be atomic.
    std::atomic<bool> done = false;
    std::thread thread([&] {
        client();
        done = true;
    });
    // The channel answers only while this thread runs its event loop. Joining straight away would
    // leave the client waiting for an answer that nobody sends.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // After the join, plain variables that the client wrote through references can be read here
    // without a lock.
    thread.join();
    // Let the server see the last disconnections.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Sends raw bytes and answers what came back before the server closed or the time ran out.
QByteArray SendRaw(const QByteArray& bytes, int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(ShellOpenChannel::GetServerName(kTestIndex));
    // The marker text is not empty, so a test that expects an empty answer cannot pass merely
    // because no connection was made.
    if (!socket.waitForConnected(2000))
        return "not connected";
    socket.write(bytes);
    socket.waitForBytesWritten(2000);
    QByteArray answer;
    // The wait starts anew with each piece that arrives, so waitMs limits the silence between
    // pieces and not the whole exchange.
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(waitMs))
        answer += socket.readAll();
    // Bytes that came in together with the disconnection are still buffered when the loop ends.
    answer += socket.readAll();
    return answer;
}

// The channel lives on the test's own thread, so the interpreter runs inside the event processing
// there and `received` needs no lock.
class ShellOpenChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(channel.Listen(kTestIndex));
        channel.SetInterpreter([this](const CString& command) { received.push_back(command); });
    }

    ShellOpenChannel channel;
    std::vector<CString> received;
};

} // namespace

TEST_F(ShellOpenChannelTest, RequestsBelowTheLimitAreTakenAndLongerOnesDropped)
{
    struct Case
    {
        int length;
        bool taken;
    };
    // 519 characters is the longest command taken and 520 the shortest one dropped; 1 and 4000
    // stand for the far ends.
    for (const Case c : {Case{1, true}, Case{519, true}, Case{520, false}, Case{4000, false}}) {
        SCOPED_TRACE(c.length);
        // All cases share one channel and one list, so each case starts from an empty list.
        received.clear();
        const CString command(std::string(static_cast<std::size_t>(c.length), 'a').c_str());
        // Starts as the opposite of the expected result, so the check fails if the client never
        // assigns it.
        bool taken = !c.taken;
        QString error;
        RunClient([&] { taken = ShellOpenChannel::SendRequest(kTestIndex, command, 3000, &error); });
        EXPECT_EQ(taken, c.taken) << error.toStdString();
        // An assertion rather than an expectation, because front() below must not be called on an
        // empty list.
        ASSERT_EQ(received.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(received.front(), command);
        }
    }
}

TEST_F(ShellOpenChannelTest, RequestsWhileTheGateIsClosedAreAcknowledgedAndWaitForItInOrder)
{
    bool open = false;
    // The gate reads `open` by reference. Nothing notifies the channel when the flag changes, so
    // it has to ask the gate again by itself while the event loop runs.
    channel.SetGate([&open] { return open; });
    bool taken[2] = {false, false};
    RunClient([&] {
        taken[0] = ShellOpenChannel::SendRequest(kTestIndex, "[open(\"/a.irt\")]", 3000);
        taken[1] = ShellOpenChannel::SendRequest(kTestIndex, "[open(\"/b.irt\")]", 3000);
    });
    EXPECT_TRUE(taken[0]);
    EXPECT_TRUE(taken[1]);
    EXPECT_TRUE(received.empty());
    // Both clients already have their acknowledgement, yet the commands are only stored: taken
    // does not mean run.
    EXPECT_EQ(channel.GetWaitingCount(), 2);

    open = true;
    EXPECT_TRUE(QTest::qWaitFor([this] { return received.size() >= 2; }, 3000));
    EXPECT_EQ(received, (std::vector<CString>{"[open(\"/a.irt\")]", "[open(\"/b.irt\")]"}));
    EXPECT_EQ(channel.GetWaitingCount(), 0);
}

// The gate never opens here, so nothing leaves the queue: the first kMaxWaitingRequests requests
// fill it and the one after them finds no place.
TEST_F(ShellOpenChannelTest, WhileTheWaitingRequestsAreFullAFurtherOneIsDroppedUnanswered)
{
    channel.SetGate([] { return false; });
    int takenCount = 0;
    // Starts true, so only a refusal that SendRequest really returned satisfies the check below.
    bool lastTaken = true;
    RunClient([&] {
        for (int i = 0; i < ShellOpenChannel::kMaxWaitingRequests; ++i)
            takenCount += ShellOpenChannel::SendRequest(kTestIndex, "[open(\"/a.irt\")]", 3000) ? 1 : 0;
        lastTaken = ShellOpenChannel::SendRequest(kTestIndex, "[open(\"/c.irt\")]", 1000);
    });
    EXPECT_EQ(takenCount, ShellOpenChannel::kMaxWaitingRequests);
    EXPECT_FALSE(lastTaken);
    EXPECT_EQ(channel.GetWaitingCount(), ShellOpenChannel::kMaxWaitingRequests);
}

TEST_F(ShellOpenChannelTest, ARequestThatLetsTheLoopRunIsNotEnteredByTheNextOne)
{
    // `depth` counts the interpreter calls now in progress and `deepest` keeps their maximum. If
    // /b.irt were started from the event loop inside the call for /a.irt, `deepest` would reach 2.
    int depth = 0;
    int deepest = 0;
    channel.SetInterpreter([&](const CString& command) {
        ++depth;
        deepest = std::max(deepest, depth);
        received.push_back(command);
        // Like a message box: the event loop runs while the request is in hand.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        --depth;
    });
    RunClient([&] {
        ShellOpenChannel::SendRequest(kTestIndex, "[open(\"/a.irt\")]", 3000);
        ShellOpenChannel::SendRequest(kTestIndex, "[open(\"/b.irt\")]", 3000);
    });
    // A request is acknowledged before it runs, so the second may still be waiting when RunClient
    // returns; the loop gets up to 3 seconds more.
    EXPECT_TRUE(QTest::qWaitFor([this] { return received.size() >= 2; }, 3000));
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(deepest, 1);
}

TEST_F(ShellOpenChannelTest, GarbageAndSilentClientsLeaveTheChannelWorking)
{
    QByteArray garbage;
    // The remainder lies in 0 to 254, so adding 1 gives 1 to 255: i = 0 gives 12, and i = 7 gives
    // 270 % 255 + 1 = 16. The zero appended when sending is therefore the only end mark, and 300
    // bytes stay below the length limit.
    for (int i = 0; i < 300; ++i)
        garbage.append(static_cast<char>((i * 37 + 11) % 255 + 1)); // no zero byte, invalid UTF-8
    QByteArray answers[3];
    RunClient([&] {
        answers[0] = SendRaw(garbage + '\0', 2000);       // taken: it is short and ended
        answers[1] = SendRaw(QByteArray(900, 'z'), 2000); // dropped: too long
        answers[2] = SendRaw(QByteArray("[op"), 300);     // never ended: the client gives up
    });
    EXPECT_EQ(answers[0], QByteArray(ShellOpenChannel::kAck));
    EXPECT_TRUE(answers[1].isEmpty());
    EXPECT_TRUE(answers[2].isEmpty());
    // Only the ended garbage was passed on; neither the overlong text nor the unfinished one
    // reached the interpreter.
    ASSERT_EQ(received.size(), 1u);

    // The garbage reaches the interpreter as text, which the application does not understand.
    bool taken = false;
    RunClient([&] { taken = ShellOpenChannel::SendRequest(kTestIndex, "[open(\"/b.irt\")]", 3000); });
    EXPECT_TRUE(taken);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received.back(), "[open(\"/b.irt\")]");
}

TEST_F(ShellOpenChannelTest, NoListeningInstanceIsAFailureNotAHang)
{
    // Index 8 has no listener. The call must come back with false and a filled error text, and
    // `taken` starts true so that the false has to come from the call.
    QString error;
    bool taken = true;
    RunClient(
        [&] { taken = ShellOpenChannel::SendRequest(kTestIndex + 1, "[open(\"/a.irt\")]", 1000, &error); });
    EXPECT_FALSE(taken);
    EXPECT_FALSE(error.isEmpty());
}

TEST(ShellOpenHandOver, ASecondStartWithAFileHandsItsRequestToTheFirstInstance)
{
    // The first instance: a channel of instance 0 served on its own thread.
    ProgramMultiInstance firstInstance(10);
    // This object holds index 0 until the test ends, which is why the second application gets
    // index 1.
    ASSERT_EQ(firstInstance.GetInstanceIndex(), 0);
    QThread serverThread;
    serverThread.start();
    // The channel gets a thread with its own event loop so that it can answer while this thread is
    // busy inside InitInstance.
    auto channel = std::make_unique<ShellOpenChannel>();
    std::mutex mutex;
    std::vector<CString> received;
    channel->SetInterpreter([&](const CString& command) {
        std::scoped_lock lock(mutex);
        received.push_back(command);
    });
    // The move comes before Listen, so that what Listen creates belongs to the thread that will
    // serve it.
    channel->moveToThread(&serverThread);
    bool listening = false;
    // The lambda runs on the server thread, and the blocking connection returns only after it has
    // finished, so `listening` can then be read here.
    QMetaObject::invokeMethod(
        channel.get(), [&] { listening = channel->Listen(0); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(listening);

    CalvetroApp::MainFrameSeam seam;
    int framesCreated = 0;
    // Counts the main windows. A start that hands its file over must end before it creates one.
    seam.create = [&] {
        ++framesCreated;
        return std::make_unique<FrameWindow>();
    };
    CalvetroApp::SetMainFrameSeam(seam);
    {
        CalvetroApp second(QStringList{"/data/some \"quoted\" image.irt"});
        ASSERT_EQ(second.GetInstanceIndex(), 1);
        EXPECT_FALSE(second.InitInstance());
        EXPECT_EQ(framesCreated, 0);
        second.ExitInstance();
    }

    // The channel is destroyed on the thread it lives on, and before quit(), because the call
    // needs that thread's event loop still running.
    QMetaObject::invokeMethod(
        channel.get(), [&] { channel.reset(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    std::scoped_lock lock(mutex);
    ASSERT_EQ(received.size(), 1u);
    // Each quote inside the path is doubled, so \"quoted\" arrives as \"\"quoted\"\" and stays
    // distinct from the quotes that enclose the path.
    EXPECT_EQ(received.front(), "[open(\"/data/some \"\"quoted\"\" image.irt\")]");
}

// Does without the fixture, since Listen must come only after the client's first failed attempt.
// Two promises fix the order: the client reports its refusal, this thread starts to listen, then
// the client goes on.
TEST(ShellOpenChannelStart, ARequestWaitsForAnInstanceThatIsStillStarting)
{
    ShellOpenChannel channel;
    std::vector<CString> received;
    channel.SetInterpreter([&](const CString& command) { received.push_back(command); });
    std::atomic<bool> taken = false;
    std::atomic<bool> done = false;
    // The client finds no instance, and tries again only once the instance listens.
    std::promise<void> refused;
    std::promise<void> listening;
    std::shared_future<void> listeningNow = listening.get_future().share();
    std::atomic<int> pauses = 0;
    std::thread client([&] {
        taken = ShellOpenChannel::SendRequest(kTestIndex + 2, "[open(\"/late.irt\")]", 5000, nullptr, [&] {
            // Only the first pause signals and waits, because a second set_value on the same
            // promise would throw. Later pauses return at once.
            if (pauses++ == 0) {
                refused.set_value();
                listeningNow.wait();
            }
        });
        done = true;
    });
    // An expectation and not an assertion: leaving the test here would destroy a thread that is
    // still joinable, which terminates the program.
    EXPECT_EQ(refused.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the client tries again while no instance listens";
    EXPECT_TRUE(channel.Listen(kTestIndex + 2));
    // Set even if Listen failed, since the client may be blocked on it and could then never be
    // joined.
    listening.set_value();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    EXPECT_TRUE(taken);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front(), "[open(\"/late.irt\")]");
}
