// The recording trigger selector: the kinds each list offers, the "Instant" default, choosing by
// stored id (condition triggers included), options kept per kind in the recorder's section while
// the user switches kinds, stored options that cannot be read; and the free functions that make a
// trigger from its stored id and store its options.
#include "automation/RecordingTriggerSelector.h"
#include "automation/ActionConditionTrigger.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupPage.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionTrigger.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro::trigger_selector_test {
namespace {

// Drives the recording trigger selector through a page that does nothing and a settings section
// held in memory. In these calls the flag true means the list that starts a recording and false
// the one that stops it. A test fills the lists first, then chooses a trigger by id or by row, and
// reads back id, text, button state or options. Options travel as text in the section, under the
// list and then the trigger, so two selectors or two free function calls that share a section see
// the same values. The last two tests use the free functions alone, without page or lists.
class Page final : public ProcessControlSetupPage
{
public:
    Page() : ProcessControlSetupPage(nullptr) {}
    CString GetTitle(bool) const override { return "Recorder"; }
    void Start(ProcessControlSession&) override {}
    bool IsModified() const override { return false; }
    bool Save() override { return true; }
};

// The records go after the stream header, so a caller writes just the sections it needs; with the
// default there are no stored options at all.
CRefcountPtr<SettingsProfile> Section(const char* records = "")
{
    return CRefcountPtr<SettingsProfile>(new SettingsProfileFile(
        QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n") + records));
}

std::vector<std::string> Texts(const QComboBox& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.itemText(i).toStdString());
    return texts;
}

// Takes the keys without the header and reads them as stored options are read: "frames i 12"
// becomes "calvetro-stream 1 frames i 12".
void Load(ActionTrigger& trigger, const char* keys)
{
    CIStreamText in;
    in.OpenFromString(CString("calvetro-stream 1 ") + keys);
    trigger.SerializeSettings(in);
}

// A session with the conditions "Oven hot" and "Door open".
CRefcountPtr<ProcessControlSession> SessionWithConditions()
{
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    for (const char* name : {"Oven hot", "Door open"}) {
        CRefcountPtr<ActionCondition> condition =
            RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
        // The name is what the lists and ids refer to: "Door open" gives the item "Condition Door
        // open" and the id "Condition:Door open".
        condition->SetName(name);
        session->GetConditionSet()->Add(condition);
    }
    return session;
}

TEST(RecordingTriggerSelector, AFreshPageOffersTheKindsAndStartsWithInstant)
{
    Page page;
    RecordingTriggerSelector selector(page, Section());
    const ActionConditionTriggerFactory conditions(SessionWithConditions());
    selector.Fill(&conditions);
    // The start list has no frame count, which can only stop a recording. The conditions follow
    // the built-in kinds in the order in which they were added to the session.
    EXPECT_EQ(Texts(*selector.GetList(true)),
              (std::vector<std::string>{"Immediately", "Marked frame", "External signal",
                                        "Condition Oven hot", "Condition Door open"}));
    EXPECT_EQ(Texts(*selector.GetList(false)),
              (std::vector<std::string>{"Immediately", "After a number of frames", "Marked frame",
                                        "External signal", "Condition Oven hot", "Condition Door open"}));
    for (const bool start : {true, false}) {
        EXPECT_EQ(selector.GetList(start)->currentIndex(), 0);
        EXPECT_EQ(selector.GetTriggerId(start), "Instant");
        // The button follows whether the selected trigger has options, and "Instant" has none.
        EXPECT_FALSE(selector.GetOptionsButton(start)->isEnabled());
    }
    selector.Fill(nullptr); // a refill keeps the triggers
    // Without a condition factory the two condition items go, so 3 of the 5 remain.
    EXPECT_EQ(selector.GetList(true)->count(), 3);
    EXPECT_EQ(selector.GetTriggerId(true), "Instant");
    selector.ClearLists();
    // Clearing removes the items but not the trigger, so the id can still be asked for while the
    // list is empty.
    EXPECT_EQ(selector.GetList(false)->count(), 0);
    EXPECT_EQ(selector.GetTriggerId(false), "Instant");
}

TEST(RecordingTriggerSelector, SelectsStoredIdsThatItsListsOffer)
{
    struct Case
    {
        const char* id;
        bool start;
        const char* selected; // the id selected afterwards
        const char* text;     // the selected item's text
    };
    // An id that its list does not offer falls back to "Instant". That holds for "Counter" in the
    // start list, although the stop list accepts it. A selected counter shows its actual count,
    // 100 by default, in place of the general "After a number of frames".
    const Case cases[] = {
        {"Condition:Door open", true, "Condition:Door open", "Condition Door open"},
        {"Condition:Gone", true, "Instant", "Immediately"}, // no such condition now
        {"Counter", true, "Instant", "Immediately"},        // not offered to start
        {"Counter", false, "Counter", "After 100 frames"},
        {"External", false, "External", "External signal"},
        {"Nonsense", false, "Instant", "Immediately"},
    };
    const ActionConditionTriggerFactory conditions(SessionWithConditions());
    for (const Case& c : cases) {
        // Each case gets its own page, selector and section, so no earlier choice or stored option
        // can decide the result.
        Page page;
        RecordingTriggerSelector selector(page, Section());
        selector.Fill(&conditions);
        selector.SelectTriggerById(c.id, c.start);
        EXPECT_EQ(selector.GetTriggerId(c.start), c.selected) << c.id;
        EXPECT_EQ(selector.GetList(c.start)->currentText().toStdString(), c.text) << c.id;
        EXPECT_EQ(selector.GetOptionsButton(c.start)->isEnabled(),
                  selector.GetTrigger(c.start)->HasOptions());
        // Choosing in one list must leave the trigger of the other alone.
        EXPECT_EQ(selector.GetTriggerId(!c.start), "Instant") << c.id;
    }
}

TEST(RecordingTriggerSelector, OptionsSurviveSwitchingToAnotherKindAndBack)
{
    Page page;
    // Kept in a variable because a second selector opens the same section at the end.
    const CRefcountPtr<SettingsProfile> section = Section();
    RecordingTriggerSelector selector(page, section);
    int modified = 0;
    selector.SetModifiedHandler([&] { ++modified; });
    selector.Fill(nullptr);
    QComboBox& stop = *selector.GetList(false);

    stop.setCurrentIndex(1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sets the
    // row and then emits the signal itself. Row 1 of the stop list is the frame count.
    Q_EMIT stop.activated(1); // the user chooses "Counter"
    EXPECT_EQ(modified, 1);
    ASSERT_EQ(selector.GetTriggerId(false), "Counter");
    EXPECT_TRUE(selector.GetOptionsButton(false)->isEnabled());
    Load(*selector.GetTrigger(false), "frames i 12"); // as its options window would

    // Leaving "Counter" must keep its 12 frames; otherwise the way back would show the default of
    // 100.
    stop.setCurrentIndex(0);
    Q_EMIT stop.activated(0);
    EXPECT_EQ(selector.GetTriggerId(false), "Instant");
    EXPECT_FALSE(selector.GetOptionsButton(false)->isEnabled());
    stop.setCurrentIndex(1);
    Q_EMIT stop.activated(1);
    EXPECT_EQ(selector.GetTrigger(false)->GetDisplayName(), "After 12 frames");
    EXPECT_EQ(stop.itemText(1), "After 12 frames");
    // One call for each activated signal: to "Counter", to "Instant" and back. Filling the lists
    // and loading the options did not count.
    EXPECT_EQ(modified, 3);

    // A new page over the same section finds them too.
    Page again;
    // The section is all that the two selectors share, so the 12 frames can only come from there.
    RecordingTriggerSelector reopened(again, section);
    reopened.Fill(nullptr);
    reopened.SelectTriggerById("Counter", false);
    EXPECT_EQ(reopened.GetList(false)->currentText(), "After 12 frames");
}

TEST(RecordingTriggerSelector, StoredOptionsThatCannotBeReadAreReportedAndLeaveTheDefaults)
{
    Page page;
    // Each Options value is a whole stream inside a string, hence the escaped quotes around the
    // port name. A count of 0 frames is refused, while edge 2 is valid and reads as "changes".
    RecordingTriggerSelector selector(
        page,
        Section(
            "StopTriggers { Counter { Options s \"calvetro-stream 1 frames i 0\" } }\n"
            "StartTriggers { External { Options s \"calvetro-stream 1 port s \\\"Door\\\" edge i 2\" } }"));
    std::vector<std::string> errors;
    // The selector hands a read failure to this handler, and SelectTriggerById returns normally.
    selector.SetErrorHandler([&](const CString& message) { errors.push_back(message.str()); });
    selector.Fill(nullptr);
    selector.SelectTriggerById("Counter", false);
    selector.SelectTriggerById("External", true);
    EXPECT_EQ(selector.GetTrigger(false)->GetDisplayName(), "After 100 frames");
    EXPECT_EQ(selector.GetTrigger(true)->GetDisplayName(), "Input \"Door\" changes");
    // Only the counter is reported, and the message names its place in the section so that the
    // user can find it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("StopTriggers\\Counter"), std::string::npos) << errors[0];
}

TEST(RecordingTriggerSelector, TriggersAreMadeFromStoredIds)
{
    struct Case
    {
        const char* id;
        bool start;
        const char* made;  // the trigger's id, or null
        const char* error; // a part of the reason when none is made
    };
    // Ids are matched with their case, so "instant" and "condition:Oven hot" are unknown. No
    // session is involved here: "Condition:Gone" makes a trigger although no such condition
    // exists, whereas the selector falls back to "Instant" for it. Only a name that cannot be a
    // condition name is refused.
    const Case cases[] = {
        {"Instant", true, "Instant", ""},
        {"Counter", false, "Counter", ""},
        {"Counter", true, nullptr, "cannot start"},
        {"ImageHeader", false, "ImageHeader", ""},
        {"External", true, "External", ""},
        {"Condition:Oven hot", true, "Condition:Oven hot", ""},
        {"Condition:Gone", false, "Condition:Gone", ""},
        {"Condition:", true, nullptr, "names no valid condition"},
        {"Condition:a\\b", true, nullptr, "names no valid condition"},
        {"Condition:#true", true, nullptr, "names no valid condition"},
        {"condition:Oven hot", true, nullptr, "is not known"},
        {"instant", true, nullptr, "is not known"},
        {"", false, nullptr, "is not known"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that the reason of an earlier case cannot satisfy this one.
        CString error;
        const CRefcountPtr<ActionTrigger> trigger = CreateTriggerById(c.id, c.start, &error);
        if (!c.made) {
            EXPECT_FALSE(trigger) << c.id;
            EXPECT_NE(error.str().find(c.error), std::string::npos) << c.id << ": " << error.str();
            continue;
        }
        ASSERT_TRUE(trigger) << c.id << ": " << error.str();
        EXPECT_EQ(trigger->GetId(), c.made);
        EXPECT_FALSE(trigger->IsActive());
    }
    // The reason is optional; without it the null result alone tells of the failure.
    EXPECT_FALSE(CreateTriggerById("Nonsense", true)) << "no reason asked";
}

TEST(RecordingTriggerSelector, OptionsAreStoredPerTriggerAndList)
{
    const CRefcountPtr<SettingsProfile> section = Section();
    // Both triggers are of the same kind, so only the list flag keeps their options apart.
    const CRefcountPtr<ActionTrigger> start = CreateTriggerById("External", true);
    const CRefcountPtr<ActionTrigger> stop = CreateTriggerById("External", false);
    Load(*start, "port s \"Door\" edge i 1");
    Load(*stop, "port s \"Gate\"");
    EXPECT_TRUE(SaveTriggerSettings(section, *start, true));
    EXPECT_TRUE(SaveTriggerSettings(section, *stop, false));
    EXPECT_TRUE(OpenTriggerSection(section, *start, true)->HasValue("Options"));
    // A trigger without options counts as saved, so a caller need not treat it separately.
    EXPECT_TRUE(SaveTriggerSettings(section, *CreateTriggerById("Instant", true), true))
        << "nothing to store";

    for (const bool list : {true, false}) {
        // A new trigger starts with defaults, so the port and edge below must come from the
        // section. Edge 1 reads as "turns off"; the stop trigger was given no edge and keeps the
        // default, "turns on".
        const CRefcountPtr<ActionTrigger> read = CreateTriggerById("External", list);
        LoadTriggerSettings(section, *read, list);
        EXPECT_EQ(read->GetDisplayName(), list ? "Input \"Door\" turns off" : "Input \"Gate\" turns on");
    }
    const CRefcountPtr<ActionTrigger> counter = CreateTriggerById("Counter", false);
    LoadTriggerSettings(section, *counter, false); // nothing stored
    EXPECT_EQ(counter->GetDisplayName(), "After 100 frames");
    // The brace is never closed, so the text cannot be read. Here the caller gets the exception,
    // and the trigger must still have its default of 100 frames afterwards.
    OpenTriggerSection(section, *counter, false)->SetString("Options", "calvetro-stream 1 frames {");
    EXPECT_THROW(LoadTriggerSettings(section, *counter, false), CFormatException);
    EXPECT_EQ(counter->GetDisplayName(), "After 100 frames");
}

} // namespace
} // namespace tessaro::trigger_selector_test
