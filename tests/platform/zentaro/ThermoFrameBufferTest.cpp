// The frame buffer between camera drivers and the live-frame worker: arrival order, one message
// per batch, bounded memory when the reader stalls, imager events, counters.
#include "platform/zentaro/ThermoFrameBuffer.h"

#include "platform/dravune/MessageThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace tessaro;

namespace {

CThermoPtr Frame(std::uint16_t counter)
{
    CThermoPtr frame = CThermo::Create(4, 3);
    ThermoAcquisitionStamp stamp;
    stamp.frameCounter = counter;
    frame->SetAcquisitionStamp(stamp);
    return frame;
}

// Counts the messages it gets without reading the buffer.
class MessageCounter : public MessageThreadRoutine
{
public:
    void OnThreadMessage(const ThreadMessage& message) override
    {
        std::scoped_lock lock(mutex);
        if (message.message == ThermoFrameBuffer::MessageFramesReady)
            ++frames;
        if (message.message == ThermoFrameBuffer::MessageImagerEvent)
            ++events;
        changed.notify_all();
    }
    bool WaitFor(int wantedFrames, int wantedEvents)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10),
                                [&] { return frames >= wantedFrames && events >= wantedEvents; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    int frames = 0;
    int events = 0;
};

TEST(ThermoFrameBuffer, CapacityFollowsTheRequestedRate)
{
    ThermoFrameBuffer buffer;
    const std::pair<double, int> cases[] = {{10, 10}, {1, 4}, {30, 30}, {500, 64}, {0, 16}, {-5, 16}};
    for (const auto& [fps, capacity] : cases) {
        buffer.Reset(fps);
        EXPECT_EQ(buffer.GetCapacity(), capacity) << fps;
        EXPECT_EQ(buffer.GetRequestedFrameRate(), fps > 0 ? fps : 0.0);
    }
}

TEST(ThermoFrameBuffer, AFullBufferDropsItsOldestFramesAndCountsThem)
{
    ThermoFrameBuffer buffer;
    buffer.Reset(10);
    for (std::uint16_t i = 1; i <= 12; ++i)
        EXPECT_EQ(buffer.WriteFrame(Frame(i)), i <= 10) << i;
    EXPECT_EQ(buffer.GetWaitingFrameCount(), 10);
    for (std::uint16_t i = 3; i <= 12; ++i) {
        const CThermoPtr frame = buffer.ReadNextFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetCameraFrameCounter(), i);
    }
    EXPECT_FALSE(buffer.ReadNextFrame());
    unsigned written = 0, read = 0, dropped = 0;
    buffer.GetStats(written, read, dropped);
    EXPECT_EQ(written, 12u);
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(dropped, 2u);

    buffer.Reset(10);
    buffer.GetStats(written, read, dropped);
    EXPECT_EQ(written + read + dropped, 0u);
    EXPECT_EQ(buffer.GetWaitingFrameCount(), 0);
}

TEST(ThermoFrameBuffer, OneMessageAnnouncesEverythingUntilTheReaderHasEmptiedIt)
{
    MessageCounter counter;
    MessageThread thread(counter);
    ThermoFrameBuffer buffer;
    buffer.Reset(30);
    thread.StartThread();
    buffer.SetNotifyThread(thread.ThreadId());

    for (std::uint16_t i = 1; i <= 5; ++i)
        buffer.WriteFrame(Frame(i));
    ASSERT_TRUE(counter.WaitFor(1, 0));
    // Nothing was read: further frames are announced by the message already sent.
    buffer.WriteFrame(Frame(6));
    while (buffer.ReadNextFrame()) {
    }
    // The reader found the buffer empty: the next frame is announced again.
    buffer.WriteFrame(Frame(7));
    ASSERT_TRUE(counter.WaitFor(2, 0));

    buffer.WriteImagerEvent(ImagerEvent{ImagerEventWarning, "hot"});
    buffer.WriteImagerEvent(ImagerEvent{ImagerEventSuspend, {}});
    ASSERT_TRUE(counter.WaitFor(2, 1));
    // Announcements arrive in order: any further frame announcement would have come before the
    // event's, so none was sent.
    {
        std::scoped_lock lock(counter.mutex);
        EXPECT_EQ(counter.frames, 2);
    }
    ImagerEvent event;
    ASSERT_TRUE(buffer.ReadNextImagerEvent(event));
    EXPECT_EQ(event, (ImagerEvent{ImagerEventWarning, "hot"}));
    ASSERT_TRUE(buffer.ReadNextImagerEvent(event));
    EXPECT_EQ(event.type, ImagerEventSuspend);
    EXPECT_FALSE(buffer.ReadNextImagerEvent(event));
    thread.StopThread();
}

TEST(ThermoFrameBuffer, EventsAreBoundedAndFramesWithoutAReaderAreKept)
{
    ThermoFrameBuffer buffer;
    buffer.Reset(30);
    for (int i = 0; i < ThermoFrameBuffer::MaxImagerEvents + 10; ++i)
        buffer.WriteImagerEvent(ImagerEvent{ImagerEventInformation, CString(std::to_string(i).c_str())});
    ImagerEvent event;
    ASSERT_TRUE(buffer.ReadNextImagerEvent(event));
    EXPECT_EQ(event.text, CString("10"));
    int count = 1;
    while (buffer.ReadNextImagerEvent(event))
        ++count;
    EXPECT_EQ(count, ThermoFrameBuffer::MaxImagerEvents);

    // A notify thread that is gone does not lose the frames.
    buffer.SetNotifyThread(123456789);
    buffer.WriteFrame(Frame(1));
    EXPECT_TRUE(buffer.ReadNextFrame());
    EXPECT_TRUE(buffer.WriteFrame(nullptr));
    EXPECT_EQ(buffer.GetWaitingFrameCount(), 0);
}

} // namespace
