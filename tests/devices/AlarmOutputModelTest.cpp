// The alarm-output model: the type texts, the stored form (defaults, every field, lenient and
// refused input), the list texts, the condition references, and the property composite (visible
// order, the name following the condition, the alarm objects with and without a document, the
// apply rules).
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnalysisObjects.h"
#include "devices/AlarmActuator.h"
#include "devices/AlarmActuatorProps.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/SimulatedDAQDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro::alarm_outputs_model_test {
namespace {

// Follows the layout that SaveToText writes, down to the spaces, because one test compares a saved
// set with this text directly. It is used for reading as well.
CString StoredSet(const CString& block)
{
    return "calvetro-stream 1 ActuatorsList { Actuator { " + block + " } AlterOutputsCondition s \"#true\" }";
}

// The returned pointer is borrowed from the set, so it is good only while the set keeps that
// output; the next load replaces it. Input that is refused leaves through the exception from the
// load.
AlarmActuator* ReadOne(AlarmActuatorSet& set, const CString& block)
{
    set.LoadFromText(StoredSet(block), "test");
    return set.GetAlarm(0);
}

TEST(AlarmActuatorTypes, TextsKeysAndParsing)
{
    struct Case
    {
        int type;
        const char* display;
        const char* key;
    };
    // Types outside 0 to 2 have no display text, but their key falls back to "Alarm", so a stored
    // set always gets a key that can be read.
    const Case cases[] = {{0, "Alarm", "Alarm"},
                          {1, "Signal", "Signal"},
                          {2, "Invisible", "Invisible"},
                          {3, "", "Alarm"},
                          {-1, "", "Alarm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(GetAlarmActuatorTypeDisplayName(c.type), c.display);
        EXPECT_EQ(GetAlarmActuatorTypeKey(c.type), c.key);
    }
    // The match is exact, including case and trailing spaces, and everything else reads as 0. So
    // "alarm" gives the right type only through the fallback, while "signal" becomes an alarm.
    for (const char* text : {"alarm", "signal", "SIGNAL", "", "Invisible "})
        EXPECT_EQ(ParseAlarmActuatorType(text), 0) << text;
    EXPECT_EQ(ParseAlarmActuatorType("Signal"), 1);
    EXPECT_EQ(ParseAlarmActuatorType("Invisible"), 2);
}

TEST(AlarmActuatorStorage, DefaultsAndEveryFieldReadBack)
{
    AlarmActuatorSet defaults;
    defaults.Append(ActuatorPtr(new AlarmActuator));
    const CString text = defaults.SaveToText();
    // Fixes the whole stored form: the keys, their order, the type letters and the default values.
    // A change to any of them alters the text that projects keep.
    EXPECT_EQ(
        text,
        StoredSet("condition s \"\" name s \"\" panel_index i -1 update_condition s \"\" alarm_value b 1 "
                  "value_when_condition_undefined b 0 prolong_alarm_seconds d 0 output_port s \"\" "
                  "alarm_ana_object_id s \"" +
                  MakeAnaObjectId(0, 0) +
                  "\" alarm_ana_object_name s \"\" actuator_type s \"Alarm\" ignore_update_condition b 0"));

    // Every field gets a value other than its default, so a field that is lost in writing or
    // reading shows up as a difference.
    AlarmActuatorSet set;
    AlarmActuatorPtr alarm(new AlarmActuator);
    alarm->SetCondition("Hot");
    alarm->SetName("Oven hot");
    alarm->SetPanelIndex(2);
    alarm->SetUpdateCondition("Running");
    alarm->SetAlarmValue(false);
    alarm->SetValueWhenConditionUndefined(true);
    alarm->SetProlongAlarmSeconds(2.5);
    alarm->SetOutputPort("Lamp");
    alarm->SetAlarmObject(AnaHistObj::KindRect, 3, "Area 3");
    alarm->SetActuatorType(AlarmStateActuator::TypeInvisible);
    alarm->SetIgnoreUpdateCondition(true);
    set.Append(alarm);
    set.SetAlterOutputsCondition("Running");
    AlarmActuatorSet again;
    again.LoadFromText(set.SaveToText(), "again");
    ASSERT_EQ(again.Count(), 1);
    const AlarmActuator& read = *again.GetAlarm(0);
    EXPECT_EQ(read.GetCondition(), "Hot");
    EXPECT_EQ(read.GetName(), "Oven hot");
    EXPECT_EQ(read.GetPanelIndex(), 2);
    EXPECT_EQ(read.GetUpdateCondition(), "Running");
    EXPECT_FALSE(read.GetAlarmValue());
    EXPECT_TRUE(read.GetValueWhenConditionUndefined());
    EXPECT_EQ(read.GetProlongAlarmSeconds(), 2.5);
    EXPECT_EQ(read.GetOutputPort(), "Lamp");
    EXPECT_EQ(read.GetAlarmObjectKind(), AnaHistObj::KindRect);
    EXPECT_EQ(read.GetAlarmObjectIndex(), 3);
    EXPECT_EQ(read.GetAlarmObjectName(), "Area 3");
    EXPECT_EQ(read.GetActuatorType(), AlarmStateActuator::TypeInvisible);
    EXPECT_TRUE(read.GetIgnoreUpdateCondition());
    EXPECT_EQ(again.GetAlterOutputsCondition(), "Running");
    // The second saving must give the same text, which also covers parts of the form that the
    // getters above do not ask for.
    EXPECT_EQ(again.SaveToText(), set.SaveToText());
}

TEST(AlarmActuatorStorage, LenientAndRefusedInput)
{
    AlarmActuatorSet set;
    // Any order, unknown keys skipped, an unknown type reads as Alarm, an id without a dot as none.
    const AlarmActuator* read =
        ReadOne(set, "actuator_type s \"Siren\" future { x i 1 } alarm_ana_object_id s "
                     "\"area\" condition s \"Hot\"");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetCondition(), "Hot");
    EXPECT_EQ(read->GetActuatorType(), AlarmStateActuator::TypeAlarm);
    EXPECT_EQ(read->GetAlarmObjectKind(), 0);
    EXPECT_EQ(read->GetAlarmObjectIndex(), 0);
    // The block does not mention the alarm value, so the default of true remains; a missing key is
    // not an error.
    EXPECT_TRUE(read->GetAlarmValue());

    // A negative time, one beyond the limit, one that is not a number, and a condition stored with
    // the integer letter instead of the text letter. Unlike the unknown type text above, these
    // make the whole read fail.
    for (const char* block : {"prolong_alarm_seconds d -1", "prolong_alarm_seconds d 1e300",
                              "prolong_alarm_seconds d nan", "condition i 5"}) {
        SCOPED_TRACE(block);
        EXPECT_THROW(ReadOne(set, block), CException);
        // The set held an output from the successful read before the loop, so this shows that a
        // failed read clears the old content too. The pointer `read` must not be used from here
        // on.
        EXPECT_TRUE(set.IsEmpty());
    }
}

TEST(AlarmActuatorTexts, NamesColumnsAndProlongSuffix)
{
    struct Case
    {
        const char* name;
        const char* condition;
        double prolong;
        const char* display;
        const char* column1;
        const char* column2;
    };
    // The prolong time is shown with three decimals and only above half a millisecond: 0.0005 adds
    // nothing, while 0.0006 rounds up to "+0.001 s". A name equal to the condition is shown once
    // instead of twice. "#true" becomes "(always)" in the display name but stays as it is in the
    // second column.
    const Case cases[] = {
        {"", "Hot", 0, "Hot", "Hot", "Lamp"},
        {"Hot", "Hot", 0.0005, "Hot", "Hot", "Lamp"},
        {"Oven", "Hot", 0.0006, "Oven", "Oven / Hot", "Lamp +0.001 s"},
        {"Oven", "Hot", 2.5, "Oven", "Oven / Hot", "Lamp +2.500 s"},
        {"", "#true", 0, "(always)", "#true", "Lamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column1);
        AlarmActuator alarm;
        alarm.SetName(c.name);
        alarm.SetCondition(c.condition);
        alarm.SetProlongAlarmSeconds(c.prolong);
        alarm.SetOutputPort("Lamp");
        EXPECT_EQ(alarm.GetDisplayName(), c.display);
        EXPECT_EQ(alarm.GetColumnText(0, {}), "Alarm");
        EXPECT_EQ(alarm.GetColumnText(1, {}), c.column1);
        EXPECT_EQ(alarm.GetColumnText(2, {}), c.column2);
        EXPECT_EQ(alarm.GetColumnText(3, {}), "");
    }
    AlarmActuator alarm;
    alarm.SetOutputPort("Lamp");
    // The second argument maps a port to its use; a port found there is marked in the text, while
    // the empty map in the loop above marks none.
    EXPECT_EQ(alarm.GetColumnText(2, {{"Lamp", 1}}), "Lamp (in use)");
    const AlarmActuatorSet set;
    EXPECT_EQ(set.GetColumnTitle(1), "Name / Condition");
    // The stored type name "Actuator" creates this class, which is why the blocks in these tests
    // are called that.
    EXPECT_EQ(CreateActuator("Actuator")->GetTypeDisplayName(), "Alarm / Signal");
}

TEST(AlarmActuatorTexts, ConditionReferencesIgnoreTheUpdateCondition)
{
    AlarmActuator alarm;
    alarm.SetCondition("Hot");
    alarm.SetUpdateCondition("Running");
    // Names are compared without regard to case, both here and in the renaming below, where "HOT"
    // replaces "Hot".
    EXPECT_TRUE(alarm.UsesActionFunction("hot"));
    EXPECT_FALSE(alarm.UsesActionFunction("Running"));
    // Renaming a condition leaves the update condition alone, so a reference there keeps the old
    // name.
    alarm.RenameActionFunction("Running", "Busy");
    EXPECT_EQ(alarm.GetUpdateCondition(), "Running");
    alarm.RenameActionFunction("HOT", "Warm");
    EXPECT_EQ(alarm.GetCondition(), "Warm");
}

// ---- Properties -----------------------------------------------------------------------------------

constexpr const char* DAQKeys = R"(calvetro-stream 1
Driver s "simulated"
Watchdog b 0
DigitalOutputs i 2
DigitalOutput1 s "Lamp"
DigitalOutput2 s "Horn"
)";

// Supplies what the property composite chooses from: a device with two ports and a set of two
// conditions. The tests change `alarm` first and then call Props, which takes its starting values
// from it.
class AlarmOutputPropsTest : public ::testing::Test
{
protected:
    AlarmOutputPropsTest()
    {
        std::vector<CString> errors;
        device = SimulatedDAQDevice::Create(*CRefcountPtr<SettingsProfile>(new SettingsProfileFile(
                                                QStringLiteral("daq.pproj"), QByteArray(DAQKeys))),
                                            errors);
        // The order of adding gives the selection indexes that the tests use: 0 is "Hot" and 1 is
        // "Cold".
        for (const char* name : {"Hot", "Cold"}) {
            CRefcountPtr<ActionCondition> condition(new ActionConditionImageHeader());
            condition->SetName(name);
            conditions->Add(condition);
        }
        alarm.SetCondition("Hot");
        alarm.SetOutputPort("Horn");
        alarm.SetProlongAlarmSeconds(1.5);
    }

    std::shared_ptr<AlarmActuatorProps> Props(ThermoDoc* document = nullptr)
    {
        // No outputs are reported as used, and a null document is allowed; the alarm object
        // property then has only the stored link to show.
        return std::make_shared<AlarmActuatorProps>(document, conditions.Get(), device.Get(), UsedOutputs{},
                                                    alarm);
    }

    // A document with two areas; the second one is area 2.
    void AddAreas(ThermoDoc& document)
    {
        AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
        for (int i = 0; i < 2; ++i)
            document.GetAnalysisObjects().Add(
                std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(2 + 10 * i, 2, 6, 6)));
    }

    // Applies the properties through a newly made default actuator, so whatever the result holds
    // comes from the properties and not from the object the call is made on. A refusal gives null,
    // with the position of the property to focus and a message.
    static AlarmActuatorPtr Apply(const AlarmActuatorProps& props, int* index = nullptr,
                                  CString* message = nullptr)
    {
        int focus = -1;
        CString text;
        ActuatorPtr made = AlarmActuator().ApplyProps(props, nullptr, focus, text);
        if (index)
            *index = focus;
        if (message)
            *message = text;
        // The cast of a null result is null again, so a refusal reaches the caller as an empty
        // pointer.
        return AlarmActuatorPtr(dynamic_cast<AlarmActuator*>(made.Get()));
    }

    CRefcountPtr<SimulatedDAQDevice> device;
    CRefcountPtr<ActionConditionSet> conditions{new ActionConditionSet()};
    AlarmActuator alarm;
};

TEST_F(AlarmOutputPropsTest, AnUnchangedOutputAppliesEqual)
{
    const auto props = Props();
    std::vector<std::string> captions;
    for (int i = 0; i < props->GetVisibleCount(); ++i)
        captions.push_back(props->GetVisible(i)->GetCaption().str());
    // The order matters beyond the display, because a refusal names its property by its position
    // in this visible list; "Name" is at 1.
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Signal type", "Name", "Condition", "Output port", "Default output",
                                        "Invert output", "Image panel", "Personal update condition",
                                        "Prolong alarm", "Alarm object", "Ignore general update condition"}));
    // The alarm has no name of its own, so the property shows the condition in its place.
    EXPECT_EQ(props->GetNameProp().GetValue(), "Hot");
    // The limit is one day: 24 times 3600 seconds.
    EXPECT_EQ(props->GetProlongProp().GetMaximum(), 86400);
    const AlarmActuatorPtr applied = Apply(*props);
    ASSERT_NE(applied, nullptr);
    AlarmActuatorSet before;
    before.Append(ActuatorPtr(new AlarmActuator(alarm)));
    AlarmActuatorSet after;
    // The name that only repeats the condition is kept as written; it still has no name of its own.
    applied->SetName("");
    after.Append(applied);
    // Comparing the stored texts covers all fields at once, including those without a check of
    // their own.
    EXPECT_EQ(after.SaveToText(), before.SaveToText());
}

TEST_F(AlarmOutputPropsTest, TheNameFollowsTheConditionUntilTheUserNamesIt)
{
    const auto props = Props();
    // The name is still the one taken from the condition, so it changes along with the selection.
    props->GetConditionProp().SetSelection(1); // "Cold"
    EXPECT_EQ(props->GetNameProp().GetValue(), "Cold");
    // Entered the way a user would, so the surrounding spaces are cut off and the name now counts
    // as the user's own. The next change of the condition leaves it as it is.
    props->GetNameProp().SetValueFromEdit("  Freezer ");
    props->GetConditionProp().SetSelection(0);
    EXPECT_EQ(props->GetNameProp().GetValue(), "Freezer");
    const AlarmActuatorPtr applied = Apply(*props);
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->GetCondition(), "Hot");
    EXPECT_EQ(applied->GetName(), "Freezer");
    EXPECT_EQ(applied->GetOutputPort(), "Horn");
}

TEST_F(AlarmOutputPropsTest, ApplyRefusesWithThePropertyToFocus)
{
    {
        // A condition that the set does not have cannot be applied, and the refusal points to the
        // condition property.
        alarm.SetCondition("Gone");
        const auto props = Props();
        // The missing condition is offered as an empty first entry.
        EXPECT_EQ(props->GetConditionProp().GetText(), "");
        int index = -1;
        EXPECT_EQ(Apply(*props, &index), nullptr);
        // The position is looked up instead of written as a number, so the check holds if the
        // visible order changes.
        EXPECT_EQ(index, props->FindVisible(&props->GetConditionProp()));
    }
    alarm.SetCondition("Hot");
    const auto props = Props();
    // A slash is not allowed in a name. The condition is valid again here, so the name is the only
    // reason for the refusal, and index 1 is its place in the list.
    props->GetNameProp().SetValue("bad/name");
    int index = -1;
    CString message;
    EXPECT_EQ(Apply(*props, &index, &message), nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(message.IsEmpty());
}

TEST_F(AlarmOutputPropsTest, AlarmObjectsOfTheDocumentAndOfAnotherImage)
{
    ThermoDoc document;
    AddAreas(document);
    // Takes the second area, so that a link that fell back to the first entry would be noticed.
    const AnaObject* second = document.GetAnalysisObjects().GetObjects().at(1);
    const CString secondCaption = GetAnaObjectCaption(second, false);
    // The link is stored as kind and index, with the caption kept beside them as text.
    alarm.SetAlarmObject(second->GetKind(), second->GetIndex(), secondCaption);
    {
        const auto props = Props(&document);
        const std::vector<CString>& items = props->GetAlarmObjectProp().GetItems();
        // One empty entry for no object, then the two areas of the document.
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0], "");
        EXPECT_EQ(props->GetAlarmObjectProp().GetText(), secondCaption);
        // Choosing none empties the link.
        props->GetAlarmObjectProp().SetSelection(0);
        const AlarmActuatorPtr applied = Apply(*props);
        ASSERT_NE(applied, nullptr);
        // Kind 0 means that no object is linked, and the name is emptied with it.
        EXPECT_EQ(applied->GetAlarmObjectKind(), 0);
        EXPECT_EQ(applied->GetAlarmObjectName(), "");
    }
    // The object of another image: offered after the empty entry, and OK keeps the link.
    alarm.SetAlarmObject(AnaHistObj::KindRect, 40, "Area 40");
    {
        const auto props = Props(&document);
        // The entries are now the empty one, "Area 40" and the two areas, so the foreign object
        // sits at 1 and the document's own start at 2.
        EXPECT_EQ(props->GetAlarmObjectProp().GetSelection(), 1);
        EXPECT_EQ(props->GetAlarmObjectProp().GetText(), "Area 40");
        const AlarmActuatorPtr kept = Apply(*props);
        ASSERT_NE(kept, nullptr);
        // The document has no such area, so the index can only come from the stored link.
        EXPECT_EQ(kept->GetAlarmObjectIndex(), 40);
        EXPECT_EQ(kept->GetAlarmObjectName(), "Area 40");
        // Another entry chosen resolves through the document.
        props->GetAlarmObjectProp().SetSelection(2);
        const AlarmActuatorPtr moved = Apply(*props);
        ASSERT_NE(moved, nullptr);
        // Entry 2 is the document's first object, because two entries stand in front of it; kind
        // and index are taken from that object, not from the old link.
        EXPECT_EQ(moved->GetAlarmObjectKind(), document.GetAnalysisObjects().GetObjects().at(0)->GetKind());
        EXPECT_EQ(moved->GetAlarmObjectIndex(), document.GetAnalysisObjects().GetObjects().at(0)->GetIndex());
    }
    // Without a document: the stored name alone, read-only, and the stored link kept.
    const auto props = Props();
    // Without a document there is not even an empty entry, so the link can be neither changed nor
    // removed here.
    EXPECT_EQ(props->GetAlarmObjectProp().GetItems(), std::vector<CString>{"Area 40"});
    EXPECT_TRUE(props->GetAlarmObjectProp().IsReadOnly());
    const AlarmActuatorPtr applied = Apply(*props);
    ASSERT_NE(applied, nullptr);
    // The index is not visible in the property's text, so applying must carry it over from the
    // stored link.
    EXPECT_EQ(applied->GetAlarmObjectIndex(), 40);
}

} // namespace
} // namespace tessaro::alarm_outputs_model_test
