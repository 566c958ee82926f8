// The report data provider: what it tells the report library of the program (its id, cliparts,
// field scheme), and the settings sheet it opens after a short delay on a timer the test ticks:
// calls within the delay open one sheet parented to the last window, a released provider opens
// none.
#include "app/ApplicationSettingsDialog.h"
#include "platform/quillet/CReportClipartScheme.h"
#include "reports/CCalvetroReportDataProvider.h"
#include "reports/DocumentFieldScheme.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace tessaro {
namespace {

// Tests the provider through two static hooks that record calls, and through the values it hands
// out. The fixture swaps the timer starter and the settings sheet shower for lambdas, so
// ChangeSettings adds to m_started and a SettingsTimerProc call made by the test adds to m_shown.
// No real timer runs here: a tick arrives when a test passes a recorded id. The last test needs no
// hooks, as it just reads ids, cliparts and the field scheme.
class ReportDataProviderSettingsTest : public ::testing::Test
{
protected:
    using TimerId = CCalvetroReportDataProvider::TimerId;

    void SetUp() override
    {
        // Both hooks are static and their lambdas capture this fixture, so they must not outlive
        // it; TearDown takes them out again.
        CCalvetroReportDataProvider::SetTimerStarter(
            [this](TimerId id, int ms) { m_started.emplace_back(id, ms); });
        CCalvetroReportDataProvider::SetSettingsSheetShower(
            [this](QWidget* parent, unsigned mask) { m_shown.emplace_back(parent, mask); });
    }
    void TearDown() override
    {
        // Without this reset a later ChangeSettings or tick would write into the vectors of a
        // destroyed fixture.
        CCalvetroReportDataProvider::SetTimerStarter(nullptr);
        CCalvetroReportDataProvider::SetSettingsSheetShower(nullptr);
    }
    void TickAll()
    {
        // Ids stay in the list after their tick, so calling TickAll twice delivers the same ids
        // again. The loop relies on a tick starting no timer, since appending to m_started could
        // invalidate its iterators.
        for (const auto& [id, ms] : m_started)
            CCalvetroReportDataProvider::SettingsTimerProc(id);
    }

    std::vector<std::pair<TimerId, int>> m_started;
    std::vector<std::pair<QWidget*, unsigned>> m_shown;
};

TEST_F(ReportDataProviderSettingsTest, CallsWithinTheDelayShowTheReportsPageOnceParentedToTheLastWindow)
{
    QWidget first;
    QWidget second;
    const IReportDataProviderPtr provider = CreateReportDataProvider();

    EXPECT_EQ(provider->ChangeSettings(&first), 1);
    // The second call also answers 1, although it joins the waiting timer instead of starting one.
    EXPECT_EQ(provider->ChangeSettings(&second), 1);
    EXPECT_TRUE(m_shown.empty()) << "never inside the call";
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].second, 10);

    TickAll();
    TickAll(); // a late second tick of the same timer

    // Four calls (two requests, two ticks) leave one entry: the second window replaced the first,
    // and the repeated tick found nothing to do.
    EXPECT_EQ(m_shown, (std::vector<std::pair<QWidget*, unsigned>>{
                           {&second, ApplicationSettingsDialog::pageReports}}));
    // 0 stands for no waiting timer, so the next ChangeSettings has to start a new one instead of
    // joining the old.
    EXPECT_EQ(static_cast<CCalvetroReportDataProvider&>(*provider).GetPendingTimer(), 0u);

    // After the sheet, a new call starts a new timer.
    provider->ChangeSettings(nullptr);
    ASSERT_EQ(m_started.size(), 2u);
    CCalvetroReportDataProvider::SettingsTimerProc(m_started[1].first);
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[1].first, nullptr) << "no window given: no parent";
}

TEST_F(ReportDataProviderSettingsTest,
       AProviderReleasedBeforeItsTickOrAWindowClosedMeanwhileShowsNoStaleWindow)
{
    {
        // The inner scope drops the test's reference before the tick, while the timer id stays in
        // m_started. TickAll then delivers an id whose provider has been released.
        const IReportDataProviderPtr provider = CreateReportDataProvider();
        provider->ChangeSettings(nullptr);
    }
    TickAll();
    EXPECT_TRUE(m_shown.empty());
    CCalvetroReportDataProvider::SettingsTimerProc(987654); // an id no timer had

    const IReportDataProviderPtr provider = CreateReportDataProvider();
    auto window = std::make_unique<QWidget>();
    provider->ChangeSettings(window.get());
    // The window dies between the request and the tick. The sheet is still shown, but with a null
    // parent instead of the dangling pointer.
    window.reset();
    // The front of m_started still holds the id of the released provider, so the new timer is the
    // last entry.
    CCalvetroReportDataProvider::SettingsTimerProc(m_started.back().first);
    EXPECT_EQ(m_shown, (std::vector<std::pair<QWidget*, unsigned>>{
                           {nullptr, ApplicationSettingsDialog::pageReports}}));
}

TEST(ReportDataProviderTest, TheProviderNamesTheProgramAndOffersItsCliparts)
{
    const IReportDataProviderPtr provider = CreateReportDataProvider();
    EXPECT_EQ(provider->GetClientId(), CString("Calvetro.ReportDataProvider"));
    EXPECT_FALSE(provider->GetDisplayName().IsEmpty());
    EXPECT_FALSE(provider->GetHomePage().IsEmpty());

    CReportClipartSchemePtr cliparts;
    provider->GetClipartScheme(cliparts);
    ASSERT_NE(cliparts.Get(), nullptr);
    std::vector<CString> names;
    for (const CReportClipartTraitsPtr& traits : cliparts->GetCliparts())
        names.push_back(traits->GetName());
    // Comparing whole vectors fixes the order of the cliparts as well as their names; a new
    // clipart must be added here at its place.
    EXPECT_EQ(names, (std::vector<CString>{"ImagePoints", "ImageInfo", "Infrared", "Visual", "Profile",
                                           "Histogram", "EnvelopeProfile", "MixedTrend", "PointTrend",
                                           "AreaTrend", "BoxlineTrend"}));
    struct Case
    {
        const char* name;
        const char* caption;
        QSize size;
        int optionsA;
        int optionsB;
        QRgb colour1;
    };
    const Case cases[] = {
        {"ImagePoints", "Spots", {181, 62}, 2, 15, qRgb(0, 102, 0)},
        {"Infrared", "Infrared Image", {408, 240}, 0, 31, qRgb(255, 204, 0)},
        {"Visual", "Visual Image", {320, 240}, 4, 15, qRgb(153, 204, 255)},
        {"EnvelopeProfile", "Envelope Profile", {474, 180}, 4, 15, qRgb(14, 97, 92)},
        {"BoxlineTrend", "Box Line Trend / Profile Trend Envelope", {474, 180}, 4, 15, qRgb(68, 73, 7)},
    };
    for (const Case& c : cases) {
        const CReportClipartTraits* traits = cliparts->Find(CString(c.name));
        ASSERT_NE(traits, nullptr) << c.name;
        EXPECT_EQ(traits->GetCaption(), CString(c.caption)) << c.name;
        EXPECT_EQ(traits->GetDefaultSize(), c.size) << c.name;
        EXPECT_EQ(traits->GetOptionsA(), c.optionsA) << c.name;
        EXPECT_EQ(traits->GetOptionsB(), c.optionsB) << c.name;
        EXPECT_EQ(traits->GetColour1(), c.colour1) << c.name;
    }
    // Bit 0x10 of the second options belongs to Infrared alone: its 31 is 0x1F and has the bit,
    // while the 15 of the others in the table is 0x0F and lacks it.
    for (const CReportClipartTraitsPtr& traits : cliparts->GetCliparts())
        EXPECT_EQ((traits->GetOptionsB() & 0x10) != 0, traits->GetName() == "Infrared")
            << traits->GetName().GetString();

    CReportFieldSchemePtr first;
    CReportFieldSchemePtr second;
    provider->GetGlobalFieldScheme(first);
    provider->GetGlobalFieldScheme(second);
    // The pointers are compared, not the contents: each call must hand out the one shared scheme,
    // not a copy.
    EXPECT_EQ(first.Get(), DocumentFieldScheme::Instance().GetScheme().Get());
    EXPECT_EQ(first.Get(), second.Get());
}

} // namespace
} // namespace tessaro
