// The window collapser: named areas of a window's widgets, overlapping areas, what Update changes
// and what the window's layout makes of it.
#include "platform/ostrel/WindowCollapser.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace tessaro;

namespace {

// A window of four rows of a fixed height in a vertical layout.
struct RowsWindow
{
    // Margins and spacing are 0, so the window's size hint is exactly 20 pixels for each shown
    // row, which lets a test read collapsed rows from the height.
    RowsWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (QLabel*& row : rows) {
            row = new QLabel(QStringLiteral("row"), &window);
            row->setFixedHeight(20);
            layout->addWidget(row);
        }
    }
    QWidget window;
    // The labels are children of the window, which deletes them; one that a test deletes itself
    // leaves the window's list of children on its own.
    QLabel* rows[4] = {};
};

} // namespace

TEST(WindowCollapserTest, AreasAreRegisteredOnceWithWidgetsOfTheWindow)
{
    RowsWindow rows;
    QLabel stranger;
    WindowCollapser collapser(rows.window);
    EXPECT_TRUE(collapser.AddArea(QStringLiteral("top"), {rows.rows[0], rows.rows[1]}));
    EXPECT_FALSE(collapser.AddArea(QStringLiteral("top"), {rows.rows[2]})) << "a name is taken once";
    EXPECT_FALSE(collapser.AddArea(QStringLiteral("empty"), {}));
    // One widget from elsewhere refuses the whole area, although the other one belongs to the
    // window; HasArea below confirms that nothing was kept.
    EXPECT_FALSE(collapser.AddArea(QStringLiteral("outside"), {rows.rows[2], &stranger}));
    // The window is not one of its own widgets, so it cannot collapse itself.
    EXPECT_FALSE(collapser.AddArea(QStringLiteral("itself"), {&rows.window}));
    EXPECT_TRUE(collapser.HasArea(QStringLiteral("top")));
    EXPECT_FALSE(collapser.HasArea(QStringLiteral("outside")));
    EXPECT_TRUE(collapser.IsAreaShown(QStringLiteral("top")));
    // An unknown name reads as not shown, so only HasArea tells it from a collapsed area.
    EXPECT_FALSE(collapser.IsAreaShown(QStringLiteral("unknown")));
    collapser.ShowArea(QStringLiteral("unknown"), false); // nothing happens
}

TEST(WindowCollapserTest, AWidgetShowsOnlyWhileEveryAreaHoldingItIsShown)
{
    RowsWindow rows;
    rows.window.show();
    QApplication::processEvents();
    WindowCollapser collapser(rows.window);
    // "band" covers rows 1 to 3; "leds" row 3 alone, as a band that ends with an always shown row.
    ASSERT_TRUE(collapser.AddArea(QStringLiteral("band"), {rows.rows[1], rows.rows[2], rows.rows[3]}));
    ASSERT_TRUE(collapser.AddArea(QStringLiteral("leds"), {rows.rows[3]}));
    ASSERT_TRUE(collapser.AddArea(QStringLiteral("middle"), {rows.rows[2]}));

    struct Case
    {
        bool band;
        bool leds;
        bool middle;
        bool visible[4];
    };
    // The second case hides rows 1 to 3 although "leds" and "middle" are on, since one hidden area
    // is enough to hide a widget. The last case repeats the first to show that all rows come back.
    const Case cases[] = {
        {true, true, true, {true, true, true, true}},   {false, true, true, {true, false, false, false}},
        {true, true, false, {true, true, false, true}}, {true, false, false, {true, true, false, false}},
        {true, true, true, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        collapser.ShowArea(QStringLiteral("band"), c.band);
        collapser.ShowArea(QStringLiteral("leds"), c.leds);
        collapser.ShowArea(QStringLiteral("middle"), c.middle);
        // The three marks take effect together here, so the order in which they were set does not
        // matter.
        collapser.Update();
        int shown = 0;
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(!rows.rows[row]->isHidden(), c.visible[row]) << c.band << c.leds << c.middle << row;
            shown += c.visible[row] ? 1 : 0;
        }
        // The layout closes the gaps of the collapsed rows.
        EXPECT_EQ(rows.window.sizeHint().height(), 20 * shown);
    }
}

TEST(WindowCollapserTest, MarksChangeNothingUntilUpdateAndDestroyedWidgetsAreSkipped)
{
    RowsWindow rows;
    WindowCollapser collapser(rows.window);
    ASSERT_TRUE(collapser.AddArea(QStringLiteral("rows"), {rows.rows[0], rows.rows[1]}));
    collapser.ShowArea(QStringLiteral("rows"), false);
    // isHidden looks at the label's own state, so it answers here although the window is not
    // shown.
    EXPECT_FALSE(rows.rows[0]->isHidden());
    // The area still lists this label, so Update has to notice that it is gone and go on to hide
    // the other.
    delete rows.rows[1];
    collapser.Update();
    EXPECT_TRUE(rows.rows[0]->isHidden());
    // The mark belongs to the area, not to its widgets, and stays after one of them is destroyed.
    EXPECT_FALSE(collapser.IsAreaShown(QStringLiteral("rows")));
}
