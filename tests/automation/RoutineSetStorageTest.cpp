// The program's routine factory asks its member factories in order; a project's routine set is
// stored as one object and read back through that factory, in set order, with each routine's own
// keys; reading empties the set first, so a project without routines or with a broken record
// leaves none behind, and a session that loads them starts no controller then.
#include "automation/RoutineSetStorage.h"

#include "app/LogRecorder.h"
#include "app/Project.h"
#include "automation/ActionRoutineController.h"
#include "automation/CalvetroActionRoutine.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionRoutineSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tessaro::routine_storage_test {
namespace {

// A routine of the type `typeId` with one parameter of its own ("text").
class NoteRoutine final : public CalvetroActionRoutine
{
public:
    // The type id belongs to the object, not the class, so this one class can play "snapshot",
    // "email_notification" or a type that no factory knows.
    explicit NoteRoutine(CString typeId) : m_typeId(std::move(typeId)) {}

    CString GetTypeId() const override { return m_typeId; }
    CString GetTypeDisplayName() const override { return "Note"; }
    // Returns the routine's own parameter, which lets Describe show whether it came back from
    // storage.
    CString GetDescription() const override { return text; }
    QWidget* CreateOptionsDialog(QWidget*, const ActionConstIO&) override { return nullptr; }
    bool ValidateOptions(QWidget*) override { return !text.IsEmpty(); }

    CString text;

protected:
    // Makes no execution object: these tests store and load routines but run none.
    bool CreateExecutionObject(ProcessControlSession*, CRefcountPtr<ActionRoutineExe>&) const override
    {
        return false;
    }
    void SaveImpl(IOStream& out) const override
    {
        // The base class writes its own keys first; this class adds just "text".
        CalvetroActionRoutine::SaveImpl(out);
        out.WriteStr("text", text);
    }
    bool LoadImpl(IIStream& in, const CString& key) override
    {
        // Called with one key at a time. The base class is asked first, and true means that the
        // key was taken.
        if (CalvetroActionRoutine::LoadImpl(in, key))
            return true;
        // The value may be read from the stream only once the key is known to be "text". For
        // another key false is returned with nothing read, so the value is still there for the
        // caller to deal with.
        if (key != "text")
            return false;
        text = in.ReadStr();
        return true;
    }

private:
    CString m_typeId;
};

// A member factory of the routine types `ids`, each shown as "<display><id>".
class MemberFactory final : public ActionRoutineFactory
{
public:
    // The display prefix is kept as a pointer, so it must outlive the factory; the callers here
    // pass literals.
    MemberFactory(std::vector<CString> ids, const char* display) : m_ids(std::move(ids)), m_display(display)
    {}

    void GetTypeIds(std::vector<CString>& ids) const override
    {
        // Appends to the list and leaves what the caller already had in it, so several factories
        // can fill one list in turn.
        ids.insert(ids.end(), m_ids.begin(), m_ids.end());
    }
    CString GetTypeDisplayName(const CString& typeId) const override
    {
        // An empty name means that this factory does not know the type.
        return Owns(typeId) ? CString(m_display) + typeId : CString();
    }
    bool CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const override
    {
        // For a type it does not own, the factory leaves the caller's pointer as it was and
        // returns false, so another one can be asked.
        if (!Owns(typeId))
            return false;
        routine = new NoteRoutine(typeId);
        return true;
    }

private:
    bool Owns(const CString& typeId) const
    {
        return std::find(m_ids.begin(), m_ids.end(), typeId) != m_ids.end();
    }

    std::vector<CString> m_ids;
    const char* m_display;
};

// Both members own "snapshot", which makes the order visible: the first shows it as "snapshot",
// the second would show "second snapshot".
CRefcountPtr<CalvetroActionRoutineFactory> Composite()
{
    return new CalvetroActionRoutineFactory(
        {new MemberFactory({"snapshot"}, ""),
         new MemberFactory({"email_notification", "snapshot"}, "second ")});
}

// Each call makes a new, empty project and returns its actions section, so nothing stored by one
// test or case reaches another.
CRefcountPtr<SettingsProfile> Section()
{
    const CRefcountPtr<SettingsProfile> project(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n")));
    return CRefcountPtr<SettingsProfile>(new SettingsProfileSection(project, ActionsSectionName));
}

CRefcountPtr<ActionRoutine> Note(const char* typeId, const char* trigger, const char* text)
{
    const CRefcountPtr<NoteRoutine> routine(new NoteRoutine(typeId));
    routine->SetTriggerCondition(trigger);
    routine->text = text;
    return routine;
}

// One row per routine in set order, such as "snapshot on Oven hot: picture". A single comparison
// thus covers the order, the type, the trigger condition and the routine's own text.
std::vector<std::string> Describe(const ActionRoutineSet& set)
{
    std::vector<std::string> rows;
    for (int i = 0; i < set.Count(); ++i)
        rows.push_back(set.GetRoutine(i)->GetTypeId().str() + " on " +
                       set.GetRoutine(i)->TriggerCondition().str() + ": " +
                       set.GetRoutine(i)->GetDescription().str());
    return rows;
}

TEST(CalvetroActionRoutineFactory, AsksItsMembersInOrder)
{
    const CRefcountPtr<CalvetroActionRoutineFactory> factory = Composite();
    // The entry already present shows that the factory appends to the list and does not replace
    // it.
    std::vector<CString> ids{"kept"};
    factory->GetTypeIds(ids);
    // The type that both members own is listed twice; duplicates are not removed.
    EXPECT_EQ(ids, (std::vector<CString>{"kept", "snapshot", "email_notification", "snapshot"}));

    struct Case
    {
        const char* id;
        const char* display; // empty: no member knows it
    };
    const Case cases[] = {{"snapshot", "snapshot"},
                          {"email_notification", "second email_notification"},
                          {"python", ""},
                          {"", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(factory->GetTypeDisplayName(c.id), c.display) << c.id;
        CRefcountPtr<ActionRoutine> routine;
        // A routine is made exactly for the ids that have a display name. For the others the
        // pointer stays null, which the next check turns into an empty id.
        EXPECT_EQ(factory->CreateRoutine(c.id, routine), *c.display != '\0') << c.id;
        EXPECT_EQ(routine ? routine->GetTypeId() : CString(), *c.display ? c.id : "") << c.id;
    }

    // The program's factory lists the program's routine types only.
    const CRefcountPtr<CalvetroActionRoutineFactory> program(new CalvetroActionRoutineFactory());
    std::vector<CString> programIds;
    program->GetTypeIds(programIds);
    // Listing and making must agree: each id that the program's factory lists must also yield a
    // routine.
    for (const CString& id : programIds) {
        CRefcountPtr<ActionRoutine> routine;
        EXPECT_TRUE(program->CreateRoutine(id, routine)) << id.str();
    }
}

TEST(RoutineSetStorage, TheSetIsWrittenAndReadBackInOrderThroughTheFactory)
{
    const CRefcountPtr<SettingsProfile> section = Section();
    const CRefcountPtr<ActionRoutineSet> written(new ActionRoutineSet());
    // The e-mail routine goes first although the factory's first member lists "snapshot", so the
    // order read back can only be that of the set.
    written->Add(Note("email_notification", "Door open", "tell the shift"));
    written->Add(Note("snapshot", "Oven hot", "picture"));
    ASSERT_TRUE(WriteRoutineSet(*written, *section));
    EXPECT_TRUE(section->HasValue(ActionsListKey));

    const CRefcountPtr<ActionRoutineSet> read(new ActionRoutineSet());
    // This routine must be gone after reading: two rows are expected, not three.
    read->Add(Note("snapshot", "Stale", "left from before"));
    ReadRoutineSet(*Composite(), *section, *read);
    EXPECT_EQ(Describe(*read), (std::vector<std::string>{"email_notification on Door open: tell the shift",
                                                         "snapshot on Oven hot: picture"}));
}

TEST(RoutineSetStorage, ReadingEmptiesTheSetAndRefusesWhatItCannotRead)
{
    // Returns a function that holds the routines by value and writes them as a set into whatever
    // section it is given later. Each case can so carry its own stored state, though its section
    // is made only inside the loop.
    const auto store = [](std::vector<CRefcountPtr<ActionRoutine>> routines) {
        return [routines](SettingsProfile& section) {
            const CRefcountPtr<ActionRoutineSet> set(new ActionRoutineSet());
            for (const CRefcountPtr<ActionRoutine>& routine : routines)
                set->Add(routine);
            ASSERT_TRUE(WriteRoutineSet(*set, section));
        };
    };
    struct Case
    {
        const char* what;
        std::function<void(SettingsProfile&)> stored;
        bool fails;
    };
    // In the third case a readable "snapshot" comes before the unknown "python". The set must
    // still end up empty, so a failure also drops the routines read before it.
    const Case cases[] = {
        {"nothing stored", [](SettingsProfile&) {}, false},
        {"an empty set", store({}), false},
        {"a type no member makes", store({Note("snapshot", "Hot", "a"), Note("python", "Hot", "b")}), true},
        {"not a stored object",
         [](SettingsProfile& section) { section.SetString(ActionsListKey, "broken {"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CRefcountPtr<SettingsProfile> section = Section();
        c.stored(*section);
        const CRefcountPtr<ActionRoutineSet> set(new ActionRoutineSet());
        // Without this routine the set would be empty from the start, and the count at the end
        // would prove nothing.
        set->Add(Note("snapshot", "Stale", "left from before"));
        bool failed = false;
        try {
            ReadRoutineSet(*Composite(), *section, *set);
        } catch (const CException&) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails);
        // Holds whether or not the reading failed, so a caller that catches the exception is not
        // left with old or half-read routines.
        EXPECT_EQ(set->Count(), 0);
    }
}

TEST(RoutineSetStorage, ASessionLoadsTheProjectsActionsAndStartsNothingWithoutRoutines)
{
    // The session is given no section of its own, so the test stores the value in the program's
    // current project.
    const CRefcountPtr<SettingsProfile> section = Project::Instance().GetSection(ActionsSectionName);
    struct Case
    {
        const char* what;
        const char* stored; // null: no value
        bool loaded;
    };
    const Case cases[] = {
        {"nothing stored", nullptr, true},
        {"a broken value", "broken {", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored) {
            ASSERT_TRUE(section->SetString(ActionsListKey, c.stored)) << "the project stores values";
        }
        const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
        session->GetRoutineSet()->Add(Note("snapshot", "Stale", "left from before"));
        // Created after the value is stored and right before the load, so that the errors counted
        // are those of the load.
        const test::LogRecorder log;
        // Unlike ReadRoutineSet, the session does not let the failure out as an exception: it
        // returns false and logs one error.
        EXPECT_EQ(session->LoadAndStartActions(), c.loaded);
        EXPECT_EQ(session->GetRoutineSet()->Count(), 0);
        EXPECT_FALSE(ProcessControlMode::Instance().GetActionRoutineController().IsRunning());
        if (c.loaded) {
            EXPECT_TRUE(log.errors.empty());
        } else {
            ASSERT_EQ(log.errors.size(), 1u);
            const std::string text = log.errors.front().str();
            // A reverse search from position 0 can match only at the start, so this tests the
            // prefix. The reason between the quotes is left open, as only the closing quote is
            // checked.
            EXPECT_EQ(text.rfind("Loading actions failed. Error:\n'", 0), 0u) << text;
            EXPECT_EQ(text.back(), '\'') << text;
        }
        // The project outlives the case, so the broken value has to go before other tests load its
        // actions.
        section->DeleteValue(ActionsListKey);
    }
}

} // namespace
} // namespace tessaro::routine_storage_test
