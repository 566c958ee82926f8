#include "platform/vossik/Tolvex.h"

#include <gtest/gtest.h>

using namespace tessaro;

namespace {

std::vector<CString> Ids(std::initializer_list<const char*> ids)
{
    std::vector<CString> out;
    for (const char* id : ids)
        out.emplace_back(id);
    return out;
}

} // namespace

TEST(Tolvex, KindsAndNames)
{
    const auto local = Tolvex::RunLocally();
    EXPECT_TRUE(local->IsLocal());
    EXPECT_TRUE(local->GetName().IsEmpty());
    const auto running = Tolvex::UseRunning("http://127.0.0.1:8083");
    EXPECT_FALSE(running->IsLocal());
    EXPECT_EQ(running->GetName(), CString("http://127.0.0.1:8083"));
}

// A project switch: sources unregistered while postponed survive until the postponed
// unregistration; those registered again by the restarted streamers survive it too.
TEST(Tolvex, PostponedUnregistrationKeepsSourcesRegisteredAgain)
{
    const auto relay = Tolvex::RunLocally();
    relay->RegisterSource("ir");
    relay->RegisterSource("visible");
    relay->RegisterSource("screen");

    relay->PostponeSourcesUnregister();
    relay->UnregisterSource("ir");
    relay->UnregisterSource("visible");
    relay->UnregisterSource("unknown");
    EXPECT_EQ(relay->GetRegisteredSources(), Ids({"ir", "screen", "visible"}));
    relay->RegisterSource("ir");

    relay->UnregisterPostponedSources();
    EXPECT_EQ(relay->GetRegisteredSources(), Ids({"ir", "screen"}));

    // The postponement is over: unregistering takes effect at once again.
    relay->UnregisterSource("screen");
    EXPECT_EQ(relay->GetRegisteredSources(), Ids({"ir"}));
}
