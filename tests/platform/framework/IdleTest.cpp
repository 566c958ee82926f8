// The idle pass: counts grow from 0 while the queue stays empty, stop when OnIdle answers false,
// and start again from 0 after an event; the default pass refreshes the frames' command states.
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/CommandMap.h"
#include "platform/framework/FrameWindow.h"
#include "platform/framework/WinApp.h"

#include <QAction>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace tessaro;

namespace {

class RecordingApp : public WinApp
{
public:
    explicit RecordingApp(long stopAt) : m_stopAt(stopAt) {}
    bool OnIdle(long count) override
    {
        counts.push_back(count);
        return count < m_stopAt;
    }
    std::vector<long> counts;

private:
    long m_stopAt;
};

void RunLoopFor(int ms, const std::function<void()>& during = {})
{
    QEventLoop loop;
    if (during) {
        // The second half starts only once `during` ran, so what it posts is handled before the
        // loop quits even when a loaded machine lets both timers fall due at once.
        QTimer::singleShot(ms / 2, &loop, [&] {
            during();
            QTimer::singleShot(ms - ms / 2, &loop, &QEventLoop::quit);
        });
    } else {
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    }
    loop.exec();
}

// Splits the recorded counts into idle periods (each starts at 0) and checks each runs 0..stopAt.
int CountPeriods(const std::vector<long>& counts, long stopAt)
{
    int periods = 0;
    long expected = 0;
    for (long count : counts) {
        if (count == 0) {
            EXPECT_TRUE(periods == 0 || expected == stopAt + 1) << "a period ended early";
            ++periods;
            expected = 0;
        }
        EXPECT_EQ(count, expected);
        ++expected;
    }
    if (!counts.empty()) {
        EXPECT_EQ(expected, stopAt + 1) << "the last period did not run to its end";
    }
    return periods;
}

} // namespace

TEST(IdleTest, CountsGrowUntilOnIdleAnswersFalseThenStop)
{
    RecordingApp app(3);
    RunLoopFor(150);
    ASSERT_GE(app.counts.size(), 4u);
    EXPECT_EQ((std::vector<long>(app.counts.begin(), app.counts.begin() + 4)),
              (std::vector<long>{0, 1, 2, 3}));
    CountPeriods(app.counts, 3);
    // No busy loop: after answering false nothing runs until something happens.
    EXPECT_LE(app.counts.size(), 12u);
}

TEST(IdleTest, AnEventStartsANewPeriodFromZero)
{
    RecordingApp app(2);
    RunLoopFor(60);
    const int before = CountPeriods(app.counts, 2);
    ASSERT_GE(before, 1);
    app.counts.clear();
    bool called = false;
    RunLoopFor(120, [&] {
        QMetaObject::invokeMethod(
            &app, [&] { called = true; }, Qt::QueuedConnection);
    });
    EXPECT_TRUE(called);
    EXPECT_GE(CountPeriods(app.counts, 2), 1);
    ASSERT_FALSE(app.counts.empty());
    EXPECT_EQ(app.counts.front(), 0);
}

namespace {
class IdleFrame : public FrameWindow
{
public:
    bool enabled = false;
    int updates = 0;

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override
    {
        static const auto map =
            CommandMap<IdleFrame>().On(100, &IdleFrame::OnCommand).OnUpdate(100, &IdleFrame::OnUpdateCommand);
        return map.Dispatch(*this, id, code, ui) || FrameWindow::DispatchCmdMsg(id, code, ui);
    }

private:
    void OnCommand() {}
    void OnUpdateCommand(CmdUI* ui)
    {
        ++updates;
        ui->Enable(enabled);
    }
};
} // namespace

TEST(IdleTest, DefaultIdlePassRefreshesTheFramesCommandStatesWithoutLooping)
{
    WinApp app;
    IdleFrame frame;
    auto* action = new QAction("Command", &frame);
    CommandDispatcher::SetCommandId(action, 100);
    frame.addAction(action);
    frame.GetCommandDispatcher().AddAction(action);
    frame.enabled = true;
    RunLoopFor(80);
    EXPECT_TRUE(action->isEnabled());
    frame.enabled = false;
    RunLoopFor(80, [] {});
    EXPECT_FALSE(action->isEnabled());
    // Each period refreshes once (count 0); writing states must not start new periods forever.
    EXPECT_LE(frame.updates, 8);
}
