// The application mode: when a change is announced, with what, and the mode names.
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace tessaro;

namespace {

// Keeps the param and sender of each ApplicationModeChanged message in order of arrival and drops
// other types, so a test can compare the whole sequence. Constructing it is all a test does to
// start listening, so it must exist before the change that is to be seen.
class ModeListener : public AppMessageSubscriber
{
public:
    ModeListener() : AppMessageSubscriber(AppMessageList::Normal) {}
    void OnAppMessage(const AppMessage& message) override
    {
        if (message.type == AppMsg::ApplicationModeChanged)
            received.emplace_back(message.param, message.sender);
    }
    std::vector<std::pair<int, AppMessageSender*>> received;
};

} // namespace

TEST(ApplicationMode, StartsInAnalysisWithTheFlagSet)
{
    CApplicationMode mode;
    EXPECT_EQ(mode.GetMode(), CApplicationMode::Analysis);
    EXPECT_EQ(mode.GetFlag(), 1);
}

TEST(ApplicationMode, ChangesAreAnnouncedWithTheModeAndTheModeObjectAsSender)
{
    CApplicationMode mode;
    ModeListener listener;

    mode.SetMode(CApplicationMode::Realtime, 1); // acquisition starts
    mode.SetMode(CApplicationMode::Realtime, 2); // same mode, flag equal in truth value: nothing
    mode.SetMode(CApplicationMode::Realtime, 0); // live display held: announced, mode unchanged
    mode.SetMode(CApplicationMode::Realtime, 0); // nothing
    mode.SetMode(CApplicationMode::Analysis, 1); // acquisition stops
    mode.SetMode(CApplicationMode::Analysis, 1); // nothing

    using Entry = std::pair<int, AppMessageSender*>;
    // Six calls give three entries. Flag 2 counts as 1, so the second call changes nothing; flag 0
    // is a change even though the mode stays 1. The param carries only the mode, which is why the
    // first two entries look the same.
    EXPECT_EQ(listener.received, (std::vector<Entry>{{1, &mode}, {1, &mode}, {0, &mode}}));
    EXPECT_EQ(mode.GetFlag(), 1);
}

TEST(ApplicationMode, NotifyWithoutChangeAnnouncesTheUnchangedMode)
{
    CApplicationMode mode;
    mode.SetMode(CApplicationMode::Subtraction, 1);
    // Created after SetMode, so the change to Subtraction is not recorded and the single entry can
    // only come from NotifyModeChanged.
    ModeListener listener;
    mode.NotifyModeChanged(); // automation mode started or stopped
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].first, CApplicationMode::Subtraction);
}

TEST(ApplicationMode, NamesAndUnknownValues)
{
    EXPECT_EQ(CApplicationMode::GetModeName(0), "Analysis Mode");
    EXPECT_EQ(CApplicationMode::GetModeName(1), "Realtime Mode");
    EXPECT_EQ(CApplicationMode::GetModeName(2), "Subtraction Mode");
    EXPECT_EQ(CApplicationMode::GetModeName(3), "Composition Mode");
    // Values outside 0 to 3, on either side, fall back to the name of mode 0.
    EXPECT_EQ(CApplicationMode::GetModeName(4), "Analysis Mode");
    EXPECT_EQ(CApplicationMode::GetModeName(-1), "Analysis Mode");
    CApplicationMode mode;
    mode.SetMode(CApplicationMode::Composition, 1);
    EXPECT_EQ(mode.GetModeName(), "Composition Mode");
}
