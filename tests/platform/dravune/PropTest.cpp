// The property framework: list items and selection, number limits and precision, the display
// form of a measurement, value-change events only on a change, and a composite's visible list
// announcing insertions and removals with their indexes.
#include "platform/dravune/Prop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaro {
namespace {

// Flattens each event to "source:kind:prop@index", such as "Root:7:C@1", so a test can compare a
// whole sequence at once. An event without a prop leaves that part empty.
class EventLog final : public IPropEventSink
{
public:
    void OnPropEvent(IProp& source, const CPropEventData& event) override
    {
        events.push_back(source.GetCaption().str() + ":" + std::to_string(event.kind) + ":" +
                         (event.prop ? event.prop->GetCaption().str() : std::string()) + "@" +
                         std::to_string(event.index));
    }
    std::vector<std::string> events;
};

TEST(Prop, ListItemsAndSelection)
{
    CPropStringListImpl list("List", "");
    EventLog log;
    list.GetEventSource().AddSink(log);
    // Separators at both ends count, so this text gives four items, the first and last of them
    // empty.
    list.SetItems(CString(";a;b c;"));
    EXPECT_EQ(list.GetItems(), (std::vector<CString>{"", "a", "b c", ""}));
    EXPECT_EQ(list.GetSelection(), -1);
    EXPECT_EQ(list.GetText(), "");
    list.SetSelection(2);
    list.SetSelection(2); // no change, no event
    EXPECT_EQ(list.GetText(), "b c");
    // The last index is 3, so 9 clears the selection. Going from 2 to -1 is a change and raises an
    // event.
    list.SetSelection(9);
    EXPECT_EQ(list.GetSelection(), -1);
    list.SetItems(CString());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(log.events.size(), 4u); // items, selection, out-of-range selection, items
    // The log is declared after the list and dies first, so it must be taken out before the list
    // could call it again.
    list.GetEventSource().RemoveSink(log);
}

TEST(Prop, NumbersKeepTheirLimitsAndShowTheirUnit)
{
    CPropDoubleImpl number("Time shift", "");
    number.SetLimits(0, 100);
    number.SetPrecision(1, 10);
    number.SetUnitText("s");
    number.SetValue(-3);
    EXPECT_DOUBLE_EQ(number.GetValue(), 0);
    number.SetValue(250);
    EXPECT_DOUBLE_EQ(number.GetValue(), 100);
    number.SetValue(2.25);
    // 2.25 is exact in binary and lies midway between 2.2 and 2.3; the tie goes to the even digit.
    EXPECT_EQ(number.GetValueText(), "2.2 s");
    // The second argument caps the first, so 20 becomes 10.
    number.SetPrecision(20, 10);
    EXPECT_EQ(number.GetPrecision(), 10);

    PropMeasurement measurement("Range", "");
    measurement.SetPrecision(0, 10);
    // The first function turns the stored value into the shown one, the second turns it back: 25 %
    // is stored as 25 / 100 = 0.25.
    measurement.SetUnit({5, [](double v) { return v * 100; }, [](double v) { return v / 100; }, "%"});
    measurement.SetDisplayValue(25);
    EXPECT_DOUBLE_EQ(measurement.GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(measurement.GetDisplayValue(), 25);
    EXPECT_EQ(measurement.GetValueText(), "25 %");
    EXPECT_EQ(measurement.GetUnitId(), 5);
}

TEST(Prop, CompositeAnnouncesInsertedAndRemovedRows)
{
    class Composite final : public CPropCompositeImpl
    {
    public:
        // Members are initialised before the constructor body runs, so a and b exist here although
        // they are declared further down.
        Composite() : CPropCompositeImpl("Root", "") { SetVisible({a, b}); }
        std::shared_ptr<CPropStringImpl> a = std::make_shared<CPropStringImpl>("A", "");
        std::shared_ptr<CPropStringImpl> b = std::make_shared<CPropStringImpl>("B", "");
        std::shared_ptr<CPropBoolImpl> c = std::make_shared<CPropBoolImpl>("C", "");
    };
    Composite root;
    EventLog log;
    root.GetEventSource().AddSink(log);
    root.InsertVisible(1, root.c);
    root.InsertVisible(0, root.c); // already visible: nothing
    EXPECT_EQ(root.GetVisible(1), root.c.get());
    EXPECT_TRUE(root.RemoveVisible(root.a.get()));
    EXPECT_FALSE(root.RemoveVisible(root.a.get()));
    // The list is now C, B; index 99 is cut to its end, and the event reports the real place, 2.
    root.InsertVisible(99, root.a);
    EXPECT_EQ(log.events, (std::vector<std::string>{"Root:7:C@1", "Root:6:A@0", "Root:7:A@2"}));
    EXPECT_EQ(root.GetVisibleCount(), 3);
    EXPECT_EQ(root.GetVisible(3), nullptr);
    root.GetEventSource().RemoveSink(log);
}

} // namespace
} // namespace tessaro
