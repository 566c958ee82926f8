// The alarm list control: rows from its data source, each state text in its item state's colours
// (drawn), the height its rows need, the source's announcements reaching the control until it is
// detached, and the fade styler halfway between the default colours and the window colour.
#include "platform/ostrel/AlarmListControl.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro::alarm_list_test {

// Runs the control against a source held in memory and compares drawn pixels and recorded calls
// with what is expected. The control pulls its rows through GetItemCount and GetItem; in the other
// direction, ListChanged and RowChanged announce a change, which arrives in CountingList's
// overrides, is logged and goes on to the base class. The styler test needs no control: it
// compares the default and faded looks state by state.
struct Row
{
    const char* name;
    const char* text;
    int state;
};

class RowsSource final : public AlarmListControlDataSource
{
public:
    int GetItemCount() const override { return static_cast<int>(rows.size()); }
    bool GetItem(int index, CString& name, CString& text, int& state) const override
    {
        // An index out of range gives false and leaves the three outputs untouched.
        if (index < 0 || index >= GetItemCount())
            return false;
        name = rows[index].name;
        text = rows[index].text;
        state = rows[index].state;
        return true;
    }
    // Editing rows announces nothing by itself; the test calls this or RowChanged when the control
    // is to hear of it.
    void ListChanged() const { NotifyListChange(); }
    void RowChanged(int index) const { NotifyItemChange(index); }

    std::vector<Row> rows;
};

class CountingList final : public AlarmListControl
{
public:
    void OnAlarmListChange() override
    {
        // Logged first, then passed on, so the control still reacts as it would without the
        // recording.
        seen.push_back("list");
        AlarmListControl::OnAlarmListChange();
    }
    void OnAlarmListItemChange(int index) override
    {
        seen.push_back("row " + std::to_string(index));
        AlarmListControl::OnAlarmListItemChange(index);
    }
    std::vector<std::string> seen;
};

TEST(AlarmListControl, DrawsEachRowsStateInItsColoursAndFollowsItsSource)
{
    RowsSource source;
    source.rows = {{"Kiln hot", "True", AlarmListItemOn},
                   {"Door open", "False", AlarmListItemOff},
                   {"Night", "--", AlarmListItemUndefined}};
    // Locals are destroyed in reverse order, so the list goes before its parent and its source. A
    // parent that went first would delete a child widget that lives on the stack.
    QWidget parent;
    CountingList list;
    ASSERT_TRUE(list.Create(&parent, 1, QRect(0, 0, 200, 100)));
    // The control's number becomes its object name, by which it can be found.
    EXPECT_EQ(list.objectName(), QStringLiteral("1"));
    EXPECT_EQ(list.GetDrawingHeight(), 0);
    list.SetDataSource(&source);
    EXPECT_EQ(list.GetDrawingHeight(), 3 * list.GetRowHeight());
    EXPECT_EQ(list.sizeHint().height(), list.GetDrawingHeight());

    const AlarmListControlDefaultStyler styler;
    list.SetStyler(&styler);
    // grab renders the widget into a pixmap, so the parent need not be shown.
    const QImage picture = list.grab().toImage();
    for (int i = 0; i < 3; ++i) {
        // The state cell sits at the right end of the row.
        const QPoint cell(list.width() - 3, list.GetRowRect(i).center().y());
        // Three pixels from the right edge the cell shows its background and not its text, so the
        // colour can be compared exactly.
        EXPECT_EQ(picture.pixelColor(cell), styler.GetItemStateStyle(source.rows[i].state).back) << i;
    }

    source.RowChanged(1);
    source.ListChanged();
    list.SetDataSource(nullptr);
    source.RowChanged(0);
    // Two entries in order: attaching and detaching the source do not pass through the overrides,
    // and the row change after detaching does not arrive.
    EXPECT_EQ(list.seen, (std::vector<std::string>{"row 1", "list"}));
    EXPECT_EQ(list.GetDrawingHeight(), 0);
}

TEST(AlarmListControlStyler, StatesHaveTheirOwnLooksAndTheFadedOnesLieHalfwayToTheWindow)
{
    const AlarmListControlDefaultStyler styler;
    const AlarmListControlFadeStyler faded(styler);
    // A state without a look of its own is drawn as a plain one.
    EXPECT_EQ(styler.GetItemStateStyle(99), styler.GetItemStateStyle(AlarmListItemPlain));
    EXPECT_NE(styler.GetItemStateStyle(AlarmListItemOn).back,
              styler.GetItemStateStyle(AlarmListItemOff).back);
    EXPECT_NE(styler.GetItemStateStyle(AlarmListItemAlarm).back,
              styler.GetItemStateStyle(AlarmListItemActive).back);
    const QColor window = QApplication::palette().color(QPalette::Window);
    // Averages each channel in whole numbers, rounding down: 255 and 240 give 247. The comparison
    // is exact, so the fade styler has to round the same way.
    const auto halfway = [&window](const QColor& c) {
        return QColor((c.red() + window.red()) / 2, (c.green() + window.green()) / 2,
                      (c.blue() + window.blue()) / 2);
    };
    for (int state = 0; state < AlarmListItemStateCount; ++state) {
        const AlarmListItemStyle look = styler.GetItemStateStyle(state);
        EXPECT_EQ(faded.GetItemStateStyle(state),
                  (AlarmListItemStyle{halfway(look.back), halfway(look.text)}))
            << state;
    }
    EXPECT_EQ(faded.GetBackgroundColor(), halfway(styler.GetBackgroundColor()));
}

} // namespace tessaro::alarm_list_test
