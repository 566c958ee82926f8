// The "Trend Objects" dialog: what its tree offers and checks for a selection, spots-only mode,
// the limit of six checked spots, lines and areas showing their values when checked, and what OK
// reads back.
#include "DiagramTestSupport.h"

#include "analysis/AnaPointObj.h"
#include "diagrams/CDialogTrendingObjects.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>

namespace tessaro {
namespace {

using Selection = CPeTrendSelectedObjects;

// A null parent gives an empty list, because the loop condition tests the pointer before it asks
// for the child count. It reads direct children without descending, so the areas root yields "L1"
// and "A1" but not the value items below them.
std::vector<QString> TextsOf(const QTreeWidgetItem* parent)
{
    std::vector<QString> texts;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        texts.push_back(parent->child(i)->text(0));
    return texts;
}

// Compares with Qt::Checked exactly, so a partially checked item would not count. The children's
// order is kept, which lets the tests compare with a literal list.
std::vector<QString> CheckedOf(const QTreeWidgetItem* parent)
{
    std::vector<QString> texts;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->checkState(0) == Qt::Checked)
            texts.push_back(parent->child(i)->text(0));
    return texts;
}

class TrendObjectsDialogTest : public test::DiagramDocumentTest
{
protected:
    AnaPointObj* AddSpot(QPoint at) { return Add(std::make_unique<AnaPointObj>(owner, -1, at)); }

    // The dialog opened as the user sees it, with the selection filled in.
    std::unique_ptr<CDialogTrendingObjects> Show(const Selection& selection, bool spotsOnly = false)
    {
        // The dialog gets no parent, so the unique_ptr returned here is its owner and destroys it
        // at the end of the test.
        auto dialog = std::make_unique<CDialogTrendingObjects>(document, spotsOnly, nullptr);
        // The selection goes in through the reference after construction and before show(), so the
        // check marks that the tests read cannot come from the constructor.
        dialog->GetSelection() = selection;
        dialog->show();
        return dialog;
    }
};

TEST_F(TrendObjectsDialogTest, OffersSpotsAndLinesAndAreasWithTheirValuesAndReadsBackWhatIsChecked)
{
    AnaHistObj* area = AddRect(QRect(2, 2, 8, 8));
    AnaProfObj* line = AddLine({1, 20}, {30, 20});
    AnaPointObj* spot = AddSpot({3, 3});
    AddSpot({5, 5});
    Selection selection;
    // Value indices do not follow the row order of the tree. The rows are Max, Avg, Min, and the
    // checks below show that Min is value 0, Max is value 1 and Avg is value 2, so {0, 2} must
    // check Avg and Min.
    selection.SetValues(Selection::KeyOf(area), {0, 2});
    selection.SelectValue(Selection::KeyOf(spot), 0);

    const auto dialog = Show(selection);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Trend Objects"));
    EXPECT_EQ(dialog->parent(), nullptr);
    QTreeWidget* tree = dialog->GetControl<QTreeWidget>(QStringLiteral("606"));
    ASSERT_EQ(tree, dialog->GetTree());
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* spots = dialog->GetSpotsRoot();
    QTreeWidgetItem* areas = dialog->GetAreasRoot();
    ASSERT_EQ(tree->topLevelItem(0), spots);
    ASSERT_EQ(tree->topLevelItem(1), areas);
    EXPECT_EQ(spots->text(0), QStringLiteral("Spots"));
    EXPECT_EQ(areas->text(0), QStringLiteral("Areas and Lines"));
    EXPECT_TRUE(spots->isExpanded());
    EXPECT_TRUE(areas->isExpanded());

    // Spots by index with their short captions; the line before the area.
    EXPECT_EQ(TextsOf(spots), (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(CheckedOf(spots), (std::vector<QString>{"A"}));
    EXPECT_EQ(TextsOf(areas), (std::vector<QString>{"L1", "A1"}));
    EXPECT_EQ(CheckedOf(areas), (std::vector<QString>{"A1"}));
    QTreeWidgetItem* lineItem = areas->child(0);
    QTreeWidgetItem* areaItem = areas->child(1);
    EXPECT_EQ(TextsOf(areaItem), (std::vector<QString>{"Max", "Avg", "Min"}));
    EXPECT_EQ(CheckedOf(areaItem), (std::vector<QString>{"Avg", "Min"}));
    EXPECT_TRUE(areaItem->isExpanded());
    // The line has no entry in the selection, so it starts without checked values and collapsed,
    // while the selected area starts expanded.
    EXPECT_EQ(CheckedOf(lineItem), std::vector<QString>{});
    EXPECT_FALSE(lineItem->isExpanded());
    EXPECT_TRUE(lineItem->flags() & Qt::ItemIsUserCheckable);

    // Checking the line shows its values; the user picks its maximum; the area's minimum goes.
    lineItem->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(lineItem->isExpanded());
    // Row 0 is Max, which is read back as value 1 below.
    lineItem->child(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(lineItem->isExpanded()) << "a value item leaves its object as it is";
    // Row 2 is Min, value 0. Taking it from {0, 2} leaves {2}, the average.
    areaItem->child(2)->setCheckState(0, Qt::Unchecked);
    spots->child(1)->setCheckState(0, Qt::Checked);
    // Clicking the button tests its connection to accepting the dialog as well, which a direct
    // accept() would pass by.
    dialog->GetControl<QPushButton>(QStringLiteral("OK"))->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    std::set<int> values;
    // Four entries: both spots, the line and the area.
    EXPECT_EQ(dialog->GetSelection().GetEntries().size(), 4u);
    ASSERT_TRUE(dialog->GetSelection().GetValues(Selection::KeyOf(line), &values));
    EXPECT_EQ(values, std::set<int>{1});
    // The same set is passed again while it still holds {1} from the line. GetValues has to
    // replace the contents; if it merged them, the area would give {1, 2}.
    ASSERT_TRUE(dialog->GetSelection().GetValues(Selection::KeyOf(area), &values));
    EXPECT_EQ(values, std::set<int>{2});
    ASSERT_TRUE(dialog->GetSelection().GetValues(Selection::KeyOf(spot), &values));
    EXPECT_EQ(values, std::set<int>{0});
}

TEST_F(TrendObjectsDialogTest, EightSelectedSpotsShowSixCheckedAndOkKeepsThoseSix)
{
    std::vector<AnaObject*> spots;
    for (int i = 0; i < 8; ++i)
        spots.push_back(AddSpot({2 + 3 * i, 4}));
    Selection selection;
    // The reversed order tells two rules apart. If the limit followed the order of selection, the
    // last six spots would stay checked; it has to follow the tree, which keeps the first six.
    selection.SelectObjectsWithValues({spots.rbegin(), spots.rend()}, {0}); // added last to first
    const auto dialog = Show(selection);
    EXPECT_EQ(dialog->GetMaxCheckedSpots(), 6);
    EXPECT_EQ(dialog->GetAreasRoot(), nullptr) << "no line or area in the document";
    EXPECT_EQ(CheckedOf(dialog->GetSpotsRoot()).size(), 6u);
    // Row 6 is the seventh spot, the first one past the limit. It was selected near the start, so
    // its missing check mark shows that the selection order does not decide.
    EXPECT_EQ(dialog->GetSpotsRoot()->child(6)->checkState(0), Qt::Unchecked);
    dialog->accept();
    Selection expected;
    // Built from first to last, so comparing the key lists also checks that OK rebuilds the
    // entries in tree order, although they were given in reverse.
    expected.SelectObjectsWithValues({spots.begin(), spots.begin() + 6}, {0});
    std::vector<Selection::object_key> keys, expectedKeys;
    for (const auto& entry : dialog->GetSelection().GetEntries())
        keys.push_back(entry.GetKey());
    for (const auto& entry : expected.GetEntries())
        expectedKeys.push_back(entry.GetKey());
    EXPECT_EQ(keys, expectedKeys);
}

TEST_F(TrendObjectsDialogTest, ACheckedAreaWithoutACheckedValueIsDropped)
{
    AnaHistObj* area = AddRect(QRect(2, 2, 8, 8));
    AnaPointObj* spot = AddSpot({3, 3});
    Selection selection;
    selection.SetValues(Selection::KeyOf(area), {0, 1, 2});
    const auto dialog = Show(selection);
    QTreeWidgetItem* areaItem = dialog->GetAreasRoot()->child(0);
    ASSERT_EQ(areaItem->checkState(0), Qt::Checked);
    // Takes away each of the three values one by one, without touching the check mark of the area
    // item itself.
    for (int i = 0; i < 3; ++i)
        areaItem->child(i)->setCheckState(0, Qt::Unchecked);
    dialog->accept();
    EXPECT_TRUE(dialog->GetSelection().IsEmpty());
    // A null pointer asks just whether an entry exists. The spot was neither selected nor checked,
    // so reading back must not add it.
    EXPECT_FALSE(dialog->GetSelection().GetValues(Selection::KeyOf(spot), nullptr));
}

TEST_F(TrendObjectsDialogTest, SpotsOnlyOffersNoLinesOrAreasAndCancelKeepsTheSelection)
{
    AnaHistObj* area = AddRect(QRect(2, 2, 8, 8));
    AddLine({1, 20}, {30, 20});
    AnaPointObj* spot = AddSpot({3, 3});
    Selection selection;
    // The selection holds an area that a spots-only tree cannot show, which makes it possible to
    // see whether Cancel loses it.
    selection.SetValues(Selection::KeyOf(area), {1});
    const auto dialog = Show(selection, true);
    ASSERT_EQ(dialog->GetTree()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog->GetAreasRoot(), nullptr);
    EXPECT_EQ(TextsOf(dialog->GetSpotsRoot()), (std::vector<QString>{"A"}));
    dialog->GetSpotsRoot()->child(0)->setCheckState(0, Qt::Checked);
    dialog->reject();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Cancel reads nothing back: the area's entry survives although it had no item, and the spot
    // checked a moment ago is not added.
    EXPECT_TRUE(dialog->GetSelection().GetValues(Selection::KeyOf(area), nullptr));
    EXPECT_FALSE(dialog->GetSelection().GetValues(Selection::KeyOf(spot), nullptr));

    // Without spots there is no spots root; OK with nothing checked empties the selection.
    document.GetAnalysisObjects().RemoveIf([](const AnaObject* o) { return IsSpotObject(o); });
    const auto other = Show(selection);
    EXPECT_EQ(other->GetSpotsRoot(), nullptr);
    ASSERT_EQ(other->GetTree()->topLevelItemCount(), 1);
    // Row 0 is the line and row 1 the area. The area was the one selected object, so nothing stays
    // checked after this.
    other->GetAreasRoot()->child(1)->setCheckState(0, Qt::Unchecked);
    other->accept();
    EXPECT_TRUE(other->GetSelection().IsEmpty());
}

} // namespace
} // namespace tessaro
