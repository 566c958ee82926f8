// The throttle of the panes' refreshes on new pictures: a picture after the interval is shown at
// once; one within it is owed and shown by the timer's handler once the interval has passed, unless
// the pane refreshed in between or let its document go.
#include "panes/PictureRefreshThrottle.h"

#include "common/ManualTickSource.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tessaro {
namespace {

using std::chrono::milliseconds;

struct Counted
{
    test::ManualTickSource ticks;
    int refreshes = 0;
    PictureRefreshThrottle throttle{100, [this] {
                                        ++refreshes;
                                        throttle.Refreshed();
                                    }};
    Counted() { throttle.SetTickSource(ticks); }
};

TEST(PictureRefreshThrottle, APictureWithinTheIntervalIsShownOnceTheIntervalHasPassed)
{
    Counted c;
    c.ticks.Advance(milliseconds(100));
    c.throttle.PictureChanged();
    EXPECT_EQ(c.refreshes, 1) << "the interval has passed: shown at once";
    EXPECT_FALSE(c.throttle.IsOwed());
    EXPECT_FALSE(c.throttle.IsTimerArmed());

    c.ticks.Advance(milliseconds(40));
    c.throttle.PictureChanged();
    c.throttle.PictureChanged();
    EXPECT_EQ(c.refreshes, 1);
    EXPECT_TRUE(c.throttle.IsOwed());
    EXPECT_TRUE(c.throttle.IsTimerArmed());

    c.ticks.Advance(milliseconds(59));
    c.throttle.ShowOwed();
    EXPECT_EQ(c.refreshes, 1) << "a handler that runs early waits on";
    EXPECT_TRUE(c.throttle.IsTimerArmed());

    c.ticks.Advance(milliseconds(1));
    c.throttle.ShowOwed();
    EXPECT_EQ(c.refreshes, 2) << "the last of the pictures is shown, once";
    EXPECT_FALSE(c.throttle.IsOwed());
    c.throttle.ShowOwed();
    EXPECT_EQ(c.refreshes, 2);
}

TEST(PictureRefreshThrottle, ARefreshOfThePaneOrCancellingSettlesWhatIsOwed)
{
    for (const bool cancel : {false, true}) {
        Counted c;
        c.throttle.Refreshed();
        c.ticks.Advance(milliseconds(10));
        c.throttle.PictureChanged();
        ASSERT_TRUE(c.throttle.IsOwed());
        if (cancel)
            c.throttle.Cancel();
        else
            c.throttle.Refreshed(); // the pane refreshed for another reason, with the new picture
        EXPECT_FALSE(c.throttle.IsOwed()) << cancel;
        EXPECT_FALSE(c.throttle.IsTimerArmed()) << cancel;
        c.ticks.Advance(milliseconds(200));
        c.throttle.ShowOwed();
        EXPECT_EQ(c.refreshes, 0) << cancel;
    }
}

} // namespace
} // namespace tessaro
