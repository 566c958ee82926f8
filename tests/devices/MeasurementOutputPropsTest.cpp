// The properties of a measurement output: an output whose object is gone applies unchanged, a
// port without a range hides the range (and the applied output shows values unscaled), equal range
// ends and bad names are refused with the property to focus, the extra entry of a vanished image
// panel, the in-use mark of ports, and the time shift's lower limit.
#include "devices/ActuatorProps.h"
#include "devices/ActuatorPropsDialog.h"
#include "devices/AnalogActuator.h"
#include "devices/AnalogActuatorProps.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/SimulatedDAQDevice.h"

#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro::measurement_outputs_props_test {
namespace {

// Valve has Min and Max keys and Fan has none, which makes Fan the port without a range. The tests
// pick ports by position after the empty first entry, so 1 is Valve and 2 is Fan; reordering these
// keys breaks them.
constexpr const char* DAQKeys = R"(calvetro-stream 1
Driver s "simulated"
Watchdog b 0
AnalogOutputs i 2
AnalogOutput1 s "Valve"
AnalogOutput1Min d 4
AnalogOutput1Max d 20
AnalogOutput1Unit s "mA"
AnalogOutput2 s "Fan"
)";

// Logs rows coming and going as sign, caption and visible index, for example "-Range max.@5". An
// event that is neither a value change nor an insertion gets the minus sign.
class PropLog final : public IPropEventSink
{
public:
    void OnPropEvent(IProp&, const CPropEventData& event) override
    {
        // Choosing a port is itself a value change, so these events are dropped to keep the
        // expected lists down to the rows that move.
        if (event.kind != CPropEventData::ValueChanged)
            events.push_back((event.kind == CPropEventData::Inserted ? "+" : "-") +
                             event.prop->GetCaption().str() + "@" + std::to_string(event.index));
    }
    std::vector<std::string> events;
};

// GoogleTest builds a new fixture object for each test, so edits to the device, the conditions or
// the output don't carry over to the next one.
class MeasurementOutputPropsTest : public ::testing::Test
{
protected:
    MeasurementOutputPropsTest()
    {
        std::vector<CString> errors;
        // The temporary pointer holds the profile only until this statement ends.
        device = SimulatedDAQDevice::Create(*CRefcountPtr<SettingsProfile>(new SettingsProfileFile(
                                                QStringLiteral("daq.pproj"), QByteArray(DAQKeys))),
                                            errors);
        EXPECT_TRUE(errors.empty());
        // The condition's name has to match the one given to SetUpdateCondition below, since the
        // test expects "Hot" as the selected text.
        CRefcountPtr<ActionCondition> hot(new ActionConditionImageHeader());
        hot->SetName("Hot");
        conditions->Add(hot);

        output.SetName("Oven");
        output.SetMeasurement("area 1 max");
        output.SetMeasurementUnit(MeasurementUnitTemperature);
        output.SetMeasurementTime(2);
        output.SetRange(10, 90);
        output.SetDefaultValue(20);
        output.SetOutputPort("Valve");
        output.SetUpdateCondition("Hot");
    }

    // The first argument is null, so the output's measurement finds no object to belong to. The
    // conditions and the device go in as plain pointers which the fixture's members keep alive.
    // Each call starts again from the unedited output.
    std::shared_ptr<AnalogActuatorProps> Props(const UsedOutputs& used = {})
    {
        return std::make_shared<AnalogActuatorProps>(nullptr, conditions.Get(), device.Get(), used, output);
    }

    // Hidden rows are left out, so a position in the result is the visible index, the same
    // numbering that PropLog's expected events use.
    static std::vector<std::string> Visible(const CPropCompositeImpl& props)
    {
        std::vector<std::string> captions;
        for (int i = 0; i < props.GetVisibleCount(); ++i)
            captions.push_back(props.GetVisible(i)->GetCaption().str());
        return captions;
    }

    CRefcountPtr<SimulatedDAQDevice> device;
    CRefcountPtr<ActionConditionSet> conditions{new ActionConditionSet()};
    AnalogActuator output;
};

TEST_F(MeasurementOutputPropsTest, AnOutputWhoseObjectIsGoneAppliesUnchanged)
{
    const auto props = Props();
    EXPECT_EQ(Visible(*props),
              (std::vector<std::string>{"Name", "Analysis object", "Measurement", "Time shift", "Output port",
                                        "Range max.", "Range min.", "Default value", "Image panel",
                                        "Personal update condition"}));
    EXPECT_EQ(props->GetNameProp().GetValueText(), "\"Oven\"");
    // The missing object still takes up entry 0 and has a text. With a selection of -1 instead,
    // ApplyTo refuses, as the "no object" case further down shows.
    EXPECT_EQ(props->GetObjectProp().GetSelection(), 0);
    EXPECT_FALSE(props->GetObjectProp().GetText().IsEmpty());
    EXPECT_GE(props->GetMeasurementProp().GetSelection(), 0);
    EXPECT_EQ(props->GetUpdateConditionProp()->GetText(), "Hot");

    AnalogActuator applied;
    // On a refusal ApplyTo puts the row here, and the assertion prints it, so a failure tells
    // which property was turned down.
    int index = -1;
    CString message;
    ASSERT_TRUE(props->ApplyTo(applied, index, message)) << index;
    EXPECT_EQ(applied.GetName(), "Oven");
    EXPECT_EQ(applied.GetMeasurement(), "area 1 max");
    EXPECT_EQ(applied.GetMeasurementUnit(), MeasurementUnitTemperature);
    EXPECT_DOUBLE_EQ(applied.GetMeasurementTime(), 2);
    EXPECT_DOUBLE_EQ(applied.GetRangeMin(), 10);
    EXPECT_DOUBLE_EQ(applied.GetRangeMax(), 90);
    EXPECT_DOUBLE_EQ(applied.GetDefaultValue(), 20);
    EXPECT_EQ(applied.GetOutputPort(), "Valve");
    EXPECT_EQ(applied.GetUpdateCondition(), "Hot");
    // The output never had a panel set, and -1 is the index for no panel.
    EXPECT_EQ(applied.GetPanelIndex(), -1);

    // "---" is no personal condition: the output updates with the others.
    CPropStringListImpl& condition = *props->GetUpdateConditionProp();
    ASSERT_EQ(condition.GetItems().front(), "---");
    condition.SetSelection(0);
    // Applied again to the same object, which still holds "Hot" from the first call. The empty
    // result shows that ApplyTo clears the condition and doesn't just leave it alone.
    ASSERT_TRUE(props->ApplyTo(applied, index, message)) << index;
    EXPECT_EQ(applied.GetUpdateCondition(), "");
}

TEST_F(MeasurementOutputPropsTest, APortWithoutRangeHidesTheRange)
{
    const auto props = Props();
    PropLog log;
    props->GetEventSource().AddSink(log);
    CPropStringListImpl& ports = *props->GetOutputPortProp();
    EXPECT_EQ(ports.GetItems(), (std::vector<CString>{"", "Valve", "Fan"}));
    ports.SetSelection(2); // "Fan": no range
    EXPECT_FALSE(props->IsRangeVisible());
    // Both removals report 5 because they happen one after the other: once Range max. leaves index
    // 5, Range min. moves up from 6 to 5.
    EXPECT_EQ(log.events, (std::vector<std::string>{"-Range max.@5", "-Range min.@5"}));

    AnalogActuator applied;
    int index = -1;
    CString message;
    ASSERT_TRUE(props->ApplyTo(applied, index, message));
    EXPECT_EQ(applied.GetOutputPort(), "Fan");
    EXPECT_DOUBLE_EQ(applied.GetRangeMin(), 0);
    // A maximum below the minimum, 0 to -1, stands for no range. The 10 to 90 the output came with
    // must not survive the change of port.
    EXPECT_DOUBLE_EQ(applied.GetRangeMax(), -1);

    log.events.clear();
    ports.SetSelection(1);
    EXPECT_TRUE(props->IsRangeVisible());
    // The rows return in reverse order at the same index: Range min. goes in at 5, then Range max.
    // goes in at 5 and pushes it to 6. This restores the original order, which the next two checks
    // confirm.
    EXPECT_EQ(log.events, (std::vector<std::string>{"+Range min.@5", "+Range max.@5"}));
    EXPECT_EQ(Visible(*props)[5], "Range max.");
    EXPECT_EQ(Visible(*props)[6], "Range min.");
    // The log is declared after the properties and so is destroyed before them; it has to be taken
    // off the event source first.
    props->GetEventSource().RemoveSink(log);
}

TEST_F(MeasurementOutputPropsTest, RefusedInputNamesThePropertyToFocus)
{
    // The expected row is the one to focus, and the flag tells whether a message text comes with
    // the refusal. Of these cases only the bad name brings one.
    struct Case
    {
        const char* what;
        std::function<void(AnalogActuatorProps&)> edit;
        int index;
        bool message;
    };
    // The range case sets the maximum to 10.000001 against a minimum of 10, so ends this close
    // count as equal. The row named is the minimum, though the maximum was edited. In the name
    // case, trimming and unquoting leave nothing, and an empty name is refused.
    const Case cases[] = {
        {"equal range ends", [](AnalogActuatorProps& p) { p.GetRangeMaxProp().SetValue(10.000001); },
         AnalogActuatorProps::RowRangeMin, false},
        {"bad name", [](AnalogActuatorProps& p) { p.GetNameProp().SetValueFromEdit("  \"\"  "); },
         AnalogActuatorProps::RowName, true},
        {"no object", [](AnalogActuatorProps& p) { p.GetObjectProp().SetSelection(-1); },
         AnalogActuatorProps::RowObject, false},
        {"no measurement", [](AnalogActuatorProps& p) { p.GetMeasurementProp().SetSelection(-1); },
         AnalogActuatorProps::RowMeasurement, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh properties for each case, or the fault of one case would still be there in the
        // next.
        const auto props = Props();
        c.edit(*props);
        AnalogActuator applied;
        int index = -1;
        CString message;
        EXPECT_FALSE(props->ApplyTo(applied, index, message));
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(!message.IsEmpty(), c.message);
    }
}

TEST_F(MeasurementOutputPropsTest, NameEditsAreTrimmedAndUnquoted)
{
    const auto props = Props();
    // The outer blanks and the quotes go, while the blank inside the name stays.
    props->GetNameProp().SetValueFromEdit("  \"Belt 2\"  ");
    EXPECT_EQ(props->GetNameProp().GetValue(), "Belt 2");
    // A negative shift is raised to the limit of 0 and not refused.
    props->GetTimeShiftProp().SetValue(-5);
    EXPECT_DOUBLE_EQ(props->GetTimeShiftProp().GetValue(), 0);
}

TEST_F(MeasurementOutputPropsTest, PortsUsedElsewhereAreMarked)
{
    // Tells the properties that Valve is taken elsewhere; the other tests pass an empty set.
    const auto props = Props({{"Valve", 1}});
    EXPECT_EQ(props->GetOutputPortProp()->GetText(), "Valve (in use)");
    // The mark belongs to the shown text only. The selected port keeps its bare name.
    EXPECT_EQ(props->GetSelectedOutputPort(), "Valve");
}

TEST_F(MeasurementOutputPropsTest, TheDialogKeepsRefusedInputOpenAndBuildsANewOutput)
{
    const auto props = Props();
    // Sets the empty name directly, without the trimming and unquoting that SetValueFromEdit does.
    props->GetNameProp().SetValue("");
    std::vector<std::string> warnings;
    const ActuatorPtr edited(new AnalogActuator(output));
    // Warnings go to this callback, so the test can count them.
    ActuatorPropsDialog dialog(edited, props, nullptr, nullptr,
                               [&](const CString& text) { warnings.push_back(text.str()); });
    EXPECT_EQ(dialog.windowTitle(), "Measurement Output");
    dialog.show();
    // The ten rows are the ten captions of the first test.
    EXPECT_EQ(dialog.GetView()->model()->rowCount(), 10);
    props->GetOutputPortProp()->SetSelection(2); // a port without a range: two rows fewer
    EXPECT_EQ(dialog.GetView()->model()->rowCount(), 8);

    // The empty name makes this first attempt fail: no result, one warning, the dialog still open
    // and the name row current.
    dialog.accept();
    EXPECT_EQ(dialog.GetResult(), nullptr);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetView()->currentIndex().row(), AnalogActuatorProps::RowName);

    // The name's editor is open again: the user types the new name into it (closed editors
    // linger hidden until the event loop deletes them).
    QLineEdit* open = nullptr;
    for (QLineEdit* editor : dialog.GetView()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            open = editor;
    if (open) {
        // The text is typed with quotes and not committed here, so accept() has to take it from
        // the open editor and strip the quotes to reach Oven 2.
        open->setText("\"Oven 2\"");
    } else {
        // Commits before setting the value, so that nothing it writes can replace the new name.
        dialog.CommitEdits();
        props->GetNameProp().SetValue("Oven 2");
    }
    dialog.accept();
    ASSERT_NE(dialog.GetResult(), nullptr);
    EXPECT_EQ(dialog.GetResult()->GetDisplayName(), "Oven 2");
    // The port chosen before the refused attempt is still there in the second one.
    EXPECT_EQ(dialog.GetResult()->GetOutputPort(), "Fan");
    EXPECT_EQ(edited->GetDisplayName(), "Oven"); // never changed in place
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ActuatorPropsPanels, AVanishedPanelAppliesOnlyWithoutAComposition)
{
    ImageRecomposerLayout layout;
    layout.panels = {{"Left", 0, "", false}, {"Right", 1, "", false}};
    struct Case
    {
        const char* what;
        int index;
        bool withLayout;
        std::size_t items;
        bool applies;
        int applied;
    };
    // The list holds one entry for no panel plus one for each panel, so two panels make 3. An
    // index of 3 lies beyond them and adds an entry: 4 with the layout, 2 without. That extra
    // entry is refused while a layout has panels and accepted when there is none.
    const Case cases[] = {
        {"no panel", -1, true, 3, true, -1},
        {"a panel of the layout", 1, true, 3, true, 1},
        {"beyond the layout", 3, true, 4, false, 3},
        {"no composition", 3, false, 2, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActuatorProps props;
        props.FillImagePanels(c.index, c.withLayout ? layout : ImageRecomposerLayout());
        EXPECT_EQ(props.GetPanelProp()->GetItems().size(), c.items);
        // Starts at -2, which no case expects, so a call that leaves the index unset can't pass
        // for "no panel", which is -1.
        int index = -2;
        EXPECT_EQ(props.GetSelectedPanelIndex(index), c.applies);
        if (c.applies)
            EXPECT_EQ(index, c.applied);
    }
}

} // namespace
} // namespace tessaro::measurement_outputs_props_test
