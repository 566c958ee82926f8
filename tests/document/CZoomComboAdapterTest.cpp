// The zoom combo: its entries for the image shown when it is built, reading typed values, the
// percent shown after every zoom change of its document, and what choosing an entry or typing a
// value does to the view and the zoom.
#include "ZoomTestSupport.h"

#include "app/AppMessageTypes.h"
#include "common/QtPrinters.h"
#include "document/CZoomComboAdapter.h"
#include "document/ThermoDocZoom.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>

namespace tessaro {
namespace {

using test::FakeZoomViewport;
using test::ShowThermoOfSize;

QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

struct ComboFixture
{
    ComboFixture(int width, int height)
    {
        ShowThermoOfSize(document, width, height);
        combo = new QComboBox(&frame);
        adapter = std::make_unique<CZoomComboAdapter>(&frame, combo, document);
    }
    QWidget frame;
    ThermoDoc document;
    QComboBox* combo = nullptr; // owned by the frame
    std::unique_ptr<CZoomComboAdapter> adapter;
};

TEST(CZoomComboAdapterTest, ListsAutoStandardAndTheUsableLevels)
{
    ComboFixture fixture(320, 240);
    EXPECT_EQ(Items(*fixture.combo), (QStringList{"Auto", "Standard", "25%", "50%", "75%", "100%", "150%",
                                                  "200%", "300%", "400%", "600%", "1000%", "2000%"}));
    EXPECT_EQ(fixture.combo->itemData(0).toInt(), CZoomComboAdapter::AutoItemData);
    EXPECT_EQ(fixture.combo->itemData(1).toInt(), 0);
    EXPECT_EQ(fixture.combo->itemData(2).toInt(), 2); // 25 % is level index 1
    EXPECT_TRUE(fixture.combo->isEditable());
    EXPECT_EQ(fixture.combo->maxVisibleItems(), fixture.combo->count());
    EXPECT_GT(fixture.combo->width(), 0);
    EXPECT_GT(fixture.combo->view()->minimumWidth(), 0);

    // A large image can use every level, 10 % included.
    ComboFixture large(1280, 960);
    EXPECT_EQ(large.combo->count(), 14);
    EXPECT_EQ(large.combo->itemText(2), QString("10%"));
}

TEST(CZoomComboAdapterTest, ReadsTheLeadingDigitsOfTypedText)
{
    struct Case
    {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"150%", 150},
        {"150", 150},
        {" 75 %", 75},
        {"Standard", 0},
        {"", 0},
        {"abc12", 0},
        {"-30%", -30},
        {"+40", 40},
        {"12.5%", 12},
        {"99999999999999%", INT_MAX},
        {"-99999999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZoomComboAdapter::ParseZoomText(CString(c.text)), c.value) << '"' << c.text << '"';
}

TEST(CZoomComboAdapterTest, ShowsThePercentOfEveryZoomChangeOfItsDocument)
{
    ComboFixture fixture(320, 240);
    ThermoDocZoom::Of(fixture.document).SetZoomPercent(87);
    EXPECT_EQ(fixture.combo->currentText(), QString("87%"));
    ThermoDocZoom::Of(fixture.document).SetZoomPercent(5000);
    EXPECT_EQ(fixture.combo->currentText(), QString("2000%"));
    // Another parameter is not a zoom change to show.
    fixture.document.Send(AppMsg::ZoomChanged, 1, nullptr);
    ThermoDocZoom::Of(fixture.document).SetZoomPercent(300);
    EXPECT_EQ(fixture.combo->currentText(), QString("300%"));
}

TEST(CZoomComboAdapterTest, ChoosingWithoutAViewDoesNothing)
{
    ComboFixture fixture(320, 240);
    fixture.document.SetModifiedFlag(false);
    fixture.adapter->OnZoomSelected(6);
    EXPECT_EQ(ThermoDocZoom::Of(fixture.document).GetZoomPercent(), 100);
    EXPECT_FALSE(fixture.document.IsModified());
}

TEST(CZoomComboAdapterTest, AutoSwitchesFitToWindowOn)
{
    ComboFixture fixture(320, 240);
    FakeZoomViewport view;
    fixture.adapter->SetView(&view);
    fixture.document.SetModifiedFlag(false);
    fixture.combo->setCurrentIndex(0);
    Q_EMIT fixture.combo->activated(0);
    EXPECT_EQ(view.fitCalls, (std::vector<bool>{true}));
    EXPECT_TRUE(fixture.document.IsModified());
    EXPECT_EQ(ThermoDocZoom::Of(fixture.document).GetZoomPercent(), 100);
}

TEST(CZoomComboAdapterTest, TheUnchangedZoomReportedAgainLeavesTheDocumentUnmodified)
{
    // The combo reports its text again when its edit field loses the focus (closing the window).
    ComboFixture fixture(320, 240);
    FakeZoomViewport view;
    fixture.adapter->SetView(&view);
    ThermoDocZoom::Of(fixture.document).SetZoomPercent(200);
    fixture.document.SetModifiedFlag(false);
    ASSERT_EQ(fixture.combo->currentText(), QString("200%"));
    fixture.adapter->OnZoomSelected(-1);
    EXPECT_FALSE(fixture.document.IsModified());
    EXPECT_TRUE(view.fitCalls.empty());
    EXPECT_EQ(ThermoDocZoom::Of(fixture.document).GetZoomPercent(), 200);
}

TEST(CZoomComboAdapterTest, TheCurrentLevelChosenWhileFittingEndsTheFit)
{
    // The fitted zoom happens to be a listed level: choosing it, or typing it, is still the
    // user's choice, so the zoom must stop following the window size.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "chosen");
        ComboFixture fixture(320, 240);
        FakeZoomViewport view;
        view.fitToWindow = true;
        fixture.adapter->SetView(&view);
        ThermoDocZoom::Of(fixture.document).SetZoomPercent(200);
        fixture.document.SetModifiedFlag(false);
        if (typed) {
            fixture.combo->setEditText("200");
            Q_EMIT fixture.combo->lineEdit()->returnPressed();
        } else {
            const int index = fixture.combo->findText("200%");
            ASSERT_GE(index, 0);
            fixture.combo->setCurrentIndex(index);
            Q_EMIT fixture.combo->activated(index);
        }
        EXPECT_EQ(view.fitCalls, (std::vector<bool>{false}));
        EXPECT_TRUE(fixture.document.IsModified());
        EXPECT_EQ(ThermoDocZoom::Of(fixture.document).GetZoomPercent(), 200);
    }
}

TEST(CZoomComboAdapterTest, ChoosingOrTypingSetsTheZoomAroundTheCentre)
{
    struct Case
    {
        const char* typed; // null: choose the entry `index`
        int index;
        int percent;
    };
    const Case cases[] = {
        {nullptr, 6, 150}, {nullptr, 1, 200}, {"5000%", -1, 2000},
        {"3", -1, 25},     {"abc", -1, 200},  {"333", -1, 333},
    };
    for (const Case& c : cases) {
        ComboFixture fixture(320, 240);
        FakeZoomViewport view(QSize(400, 300));
        view.scroll = QPoint(0, 0);
        fixture.adapter->SetView(&view);
        fixture.document.SetModifiedFlag(false);
        ThermoDocZoom& zoom = ThermoDocZoom::Of(fixture.document);
        const QPointF centreBefore = zoom.GetImageTransform().View2ImageF(QPointF(200, 150));

        if (c.typed) {
            fixture.combo->setEditText(QString::fromLatin1(c.typed));
            Q_EMIT fixture.combo->lineEdit()->returnPressed();
        } else {
            fixture.combo->setCurrentIndex(c.index);
            Q_EMIT fixture.combo->activated(c.index);
        }
        SCOPED_TRACE(c.typed ? c.typed : "entry");
        EXPECT_EQ(zoom.GetZoomPercent(), c.percent);
        EXPECT_EQ(view.fitCalls, (std::vector<bool>{false}));
        EXPECT_TRUE(fixture.document.IsModified());
        // The edit field shows the new percent, and the former centre stays in the centre.
        EXPECT_EQ(fixture.combo->currentText(), QString("%1%").arg(c.percent));
        const QPointF centreAfter =
            zoom.GetImageTransform().View2ImageF(QPointF(QPoint(200, 150) + view.scroll));
        // Within half a view pixel, in image pixels.
        const double tolerance = 0.5 / zoom.GetZoomFactor() + 1e-9;
        EXPECT_NEAR(centreAfter.x(), centreBefore.x(), tolerance);
        EXPECT_NEAR(centreAfter.y(), centreBefore.y(), tolerance);
    }
}

} // namespace
} // namespace tessaro
