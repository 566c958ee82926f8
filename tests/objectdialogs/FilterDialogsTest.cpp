// The small filter dialogs as the filters' Edit and creation show them: preselection, the choice
// taken on OK, nothing changed on Cancel, and the structuring element's outer cells.
#include "filters/AnaFilterAverage.h"
#include "filters/AnaFilterMedian.h"
#include "filters/AnaFilterMemory.h"
#include "filters/AnaFilterMorphology.h"
#include "objectdialogs/CDialogFilterAverage.h"
#include "objectdialogs/CDialogFilterMemory.h"
#include "objectdialogs/CDialogMedianFilter.h"
#include "objectdialogs/CDialogStructItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tessaro {
namespace {

// Acts on the modal dialog that opens next, then closes it with OK (or Cancel).
void WhenDialogOpens(std::function<void(QWidget&)> act, bool accept = true)
{
    // A zero-delay timer runs only once an event loop does, so this must be called before the Edit
    // or Create that blocks in the dialog; its nested loop then fires the lambda while the dialog
    // is the active modal widget. The lambda takes `act` by move because this helper has returned
    // by then.
    QTimer::singleShot(0, [act = std::move(act), accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A fatal assertion inside the lambda leaves only the lambda; the test body goes on with
        // whatever Edit or Create returns.
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

// Counts the notifications of the filter it is added to, so a test can tell a reported change from
// a value that merely ended up right.
struct ChangeCounter : AnaFilterEventSink
{
    void OnFilterChanged(AnaFilter&) override { ++changes; }
    int changes = 0;
};

TEST(FilterDialogs, AveragingDialogPreselectsTheRateAndSetsTheChosenOne)
{
    QWidget parent;
    CRefcountPtr<AnaFilterAverage> filter(new AnaFilterAverage(AnaFilterAverage::GetClassInfo(), 1));
    ChangeCounter counter;
    filter->AddSink(counter);
    WhenDialogOpens([](QWidget& dialog) {
        // Rate 1 belongs to no button, so nothing is preselected. Button 0 stands for 3 and button
        // 1 for 5, as the later steps show.
        EXPECT_EQ(static_cast<CDialogFilterAverage&>(dialog).GetSelection(), -1);
        EXPECT_EQ(dialog.windowTitle(), "Average Filter");
    });
    EXPECT_TRUE(filter->Edit(nullptr, &parent, nullptr, nullptr));
    // OK without a selection still makes Edit return true, but the rate keeps its value.
    EXPECT_EQ(filter->GetRate(), 1);

    filter->SetRate(5);
    WhenDialogOpens([](QWidget& dialog) {
        auto& average = static_cast<CDialogFilterAverage&>(dialog);
        EXPECT_EQ(average.GetSelection(), 1);
        average.GetButton(0)->click();
    });
    // Read after SetRate(5), so that anything reported before this point is left out and the
    // difference of one below belongs to this Edit alone.
    const int before = counter.changes;
    EXPECT_TRUE(filter->Edit(nullptr, &parent, nullptr, nullptr));
    EXPECT_EQ(filter->GetRate(), 3);
    EXPECT_EQ(counter.changes, before + 1);

    // The click selects 5 but the dialog is then rejected, so Edit returns false and the 3 from
    // the previous step has to survive.
    WhenDialogOpens([](QWidget& dialog) { static_cast<CDialogFilterAverage&>(dialog).GetButton(1)->click(); },
                    false);
    EXPECT_FALSE(filter->Edit(nullptr, &parent, nullptr, nullptr));
    EXPECT_EQ(filter->GetRate(), 3);
    // The counter is declared after the filter and is therefore destroyed first; it has to be
    // detached while both still exist.
    filter->RemoveSink(counter);
}

TEST(FilterDialogs, MedianDialogChecksTheSizeAndSetsTheChosenOne)
{
    QWidget parent;
    CRefcountPtr<AnaFilterMedian> filter(new AnaFilterMedian(AnaFilterMedian::GetClassInfo(), 5));
    WhenDialogOpens([](QWidget& dialog) {
        auto& median = static_cast<CDialogMedianFilter&>(dialog);
        // Size 5 maps to button 1 and button 2 gives 7. The border follows from the size as (7 -
        // 1) / 2 = 3.
        EXPECT_TRUE(median.GetButton(1)->isChecked());
        EXPECT_EQ(dialog.windowTitle(), "Median Filter");
        median.GetButton(2)->click();
    });
    EXPECT_TRUE(filter->Edit(nullptr, &parent, nullptr, nullptr));
    EXPECT_EQ(filter->GetSize(), 7);
    EXPECT_EQ(filter->GetBorder(), 3);
    WhenDialogOpens([](QWidget& dialog) { static_cast<CDialogMedianFilter&>(dialog).GetButton(0)->click(); },
                    false);
    EXPECT_FALSE(filter->Edit(nullptr, &parent, nullptr, nullptr));
    EXPECT_EQ(filter->GetSize(), 7);
}

TEST(FilterDialogs, MemoryDialogMakesAndEditsTheAction)
{
    QWidget parent;
    const AnaFilter::ClassInfo& info = AnaFilterMemory::GetClassInfo();
    WhenDialogOpens([](QWidget& dialog) {
        auto& memory = static_cast<CDialogFilterMemory&>(dialog);
        EXPECT_EQ(memory.GetSelection(), int(MemoryAction::Reset));
        EXPECT_EQ(memory.GetButton(1)->text(), "Plus");
        memory.GetButton(1)->click();
    });
    CRefcountPtr<AnaFilter> made = info.Create(&parent, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    // The cast to a reference throws when Create made another class, which fails the test. `made`
    // keeps the reference count, so `filter` is valid only as long as `made` is.
    auto& filter = dynamic_cast<AnaFilterMemory&>(*made);
    EXPECT_EQ(filter.GetAction(), int(MemoryAction::Plus));

    WhenDialogOpens([](QWidget&) {}, false);
    // Cancelling during creation yields a null pointer instead of a filter with default settings.
    EXPECT_EQ(info.Create(&parent, nullptr, nullptr), nullptr);

    ChangeCounter counter;
    filter.AddSink(counter);
    WhenDialogOpens(
        [](QWidget& dialog) { EXPECT_EQ(static_cast<CDialogFilterMemory&>(dialog).GetSelection(), 1); });
    EXPECT_TRUE(filter.Edit(nullptr, &parent, nullptr, nullptr)); // unchanged, still told
    EXPECT_EQ(counter.changes, 1);
    WhenDialogOpens([](QWidget& dialog) { static_cast<CDialogFilterMemory&>(dialog).GetButton(3)->click(); });
    EXPECT_TRUE(filter.Edit(nullptr, &parent, nullptr, nullptr));
    EXPECT_EQ(filter.GetAction(), int(MemoryAction::Swap));

    // An action outside the buttons leaves the selection and the output alone.
    CDialogFilterMemory dialog;
    dialog.SetAction(2);
    dialog.SetAction(9);
    // 7 is neither of the actions set above, so the 2 read back must have been written by
    // GetAction, and it shows that SetAction(9) did not disturb the earlier selection.
    int action = 7;
    dialog.GetAction(action);
    EXPECT_EQ(action, 2);
    filter.RemoveSink(counter);
}

TEST(FilterDialogs, StructureDialogKeepsOuterMarksDisabledForThreeByThreeAndTakesEveryCell)
{
    QWidget parent;
    StructItem element = StructItem::Empty();
    element.size = 5;
    // Cells are stored row by row, five to a row: 0 is (0, 0), 12 is the centre (2, 2) and 24 is
    // (4, 4), so two marks lie outside the inner 3 by 3 block.
    element.cells[0] = element.cells[24] = element.cells[12] = 1;
    CRefcountPtr<AnaFilterDilation> filter(new AnaFilterDilation(AnaFilterDilation::GetClassInfo()));
    filter->SetElement(element);
    WhenDialogOpens([](QWidget& widget) {
        auto& dialog = static_cast<CDialogStructItem&>(widget);
        EXPECT_EQ(dialog.windowTitle(), "Structure Item");
        EXPECT_TRUE(dialog.GetSize5Button()->isChecked());
        EXPECT_TRUE(dialog.GetCellBox(4, 4)->isEnabled());
        EXPECT_TRUE(dialog.GetCellBox(4, 4)->isChecked());
        // Size 3 uses rows and columns 1 to 3. The boxes around them are disabled but keep their
        // marks, so (4, 4) stays checked while it can no longer be clicked.
        dialog.GetSize3Button()->click();
        EXPECT_FALSE(dialog.GetCellBox(4, 4)->isEnabled());
        EXPECT_FALSE(dialog.GetCellBox(0, 3)->isEnabled());
        EXPECT_TRUE(dialog.GetCellBox(2, 2)->isEnabled());
        EXPECT_TRUE(dialog.GetCellBox(4, 4)->isChecked());
        dialog.GetCellBox(1, 1)->click();
    });
    EXPECT_TRUE(filter->Edit(nullptr, &parent, nullptr, nullptr));
    // The result differs from the start only in the size and in cell (1, 1), index 1 * 5 + 1 = 6.
    // The outer marks 0 and 24 come back too, although a size of 3 gives a border of only 1.
    StructItem expected = element;
    expected.size = 3;
    expected.cells[6] = 1;
    EXPECT_EQ(filter->GetElement(), expected);
    EXPECT_EQ(filter->GetBorder(), 1);

    WhenDialogOpens(
        [](QWidget& widget) { static_cast<CDialogStructItem&>(widget).GetSize5Button()->click(); }, false);
    EXPECT_FALSE(filter->Edit(nullptr, &parent, nullptr, nullptr));
    EXPECT_EQ(filter->GetElement(), expected);

    WhenDialogOpens([](QWidget& widget) {
        auto& dialog = static_cast<CDialogStructItem&>(widget);
        // Creation starts at 3 by 3, and accepting the dialog untouched has to give exactly the
        // default element.
        EXPECT_TRUE(dialog.GetSize3Button()->isChecked());
        EXPECT_FALSE(dialog.GetCellBox(3, 0)->isEnabled());
    });
    CRefcountPtr<AnaFilter> made = AnaFilterErosion::GetClassInfo().Create(&parent, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dynamic_cast<AnaFilterMorphology&>(*made).GetElement(), StructItem());
    WhenDialogOpens([](QWidget&) {}, false);
    EXPECT_EQ(AnaFilterErosion::GetClassInfo().Create(&parent, nullptr, nullptr), nullptr);
}

} // namespace
} // namespace tessaro
