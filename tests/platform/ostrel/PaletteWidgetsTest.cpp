// The palette list and the palette strip: names chosen without regard to case, the user's choice
// reported, and the colours of a definition shown from the low to the high end.
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/NorvalyPaletteDefinition.h"
#include "platform/ostrel/PaletteComboBox.h"
#include "platform/ostrel/PaletteWindow.h"

#include "common/QtPrinters.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tessaro;

TEST(PaletteComboBoxTest, ListsEveryPaletteAndSelectsByNameWithoutRegardToCase)
{
    PaletteComboBox combo;
    combo.LoadPalettes();
    ASSERT_EQ(combo.count(), int(NorvalyPalette::Names().size()));
    EXPECT_TRUE(combo.GetSelectedPalette().IsEmpty());

    EXPECT_TRUE(combo.SelectPalette("rainbow"));
    EXPECT_EQ(combo.GetSelectedPalette(), CString("Rainbow"));
    EXPECT_FALSE(combo.itemIcon(combo.currentIndex()).isNull());

    // An unknown name leaves nothing selected.
    EXPECT_FALSE(combo.SelectPalette("NoSuchPalette"));
    EXPECT_TRUE(combo.GetSelectedPalette().IsEmpty());
    // Loading again starts without a selection and without duplicates.
    combo.SelectPalette("Iron");
    combo.LoadPalettes();
    EXPECT_EQ(combo.count(), int(NorvalyPalette::Names().size()));
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(PaletteComboBoxTest, TheUsersChoiceIsReportedButNotTheProgramsSelection)
{
    PaletteComboBox combo;
    combo.LoadPalettes();
    QSignalSpy chosen(&combo, &PaletteComboBox::PaletteSelected);
    combo.SelectPalette("Gray");
    EXPECT_EQ(chosen.count(), 0);

    const int fire = combo.findText("Fire");
    ASSERT_GE(fire, 0);
    combo.setCurrentIndex(fire);
    Q_EMIT combo.activated(fire); // what a click on the entry does
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QString("Fire"));
}

// The colours at the low and high ends of a painted strip.
struct Ends
{
    QRgb low;
    QRgb high;
};

Ends PaintedEnds(PaletteWindow& window)
{
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint centre = image.rect().center();
    if (window.GetOrientation() == Qt::Horizontal)
        return {image.pixel(2, centre.y()), image.pixel(image.width() - 3, centre.y())};
    return {image.pixel(centre.x(), image.height() - 3), image.pixel(centre.x(), 2)};
}

class PaletteWindowTest : public ::testing::TestWithParam<Qt::Orientation>
{};

TEST_P(PaletteWindowTest, ShowsTheDefinitionsRampFromLowToHigh)
{
    PaletteWindow window(nullptr, GetParam());
    window.resize(GetParam() == Qt::Horizontal ? QSize(300, 20) : QSize(20, 300));

    NorvalyPaletteDefinition definition;
    definition.DefaultInit();
    definition.SetPaletteName("Gray");
    window.SetPalette(definition);
    // Sampled two pixels inside the ends: the first and last levels, nearly black and white.
    Ends ends = PaintedEnds(window);
    EXPECT_LE(qGray(ends.low), 4);
    EXPECT_GE(qGray(ends.high), 251);

    // Inverted: the ends swap.
    definition.SetInverted(true);
    window.SetPalette(definition);
    ends = PaintedEnds(window);
    EXPECT_GE(qGray(ends.low), 251);
    EXPECT_LE(qGray(ends.high), 4);
}

TEST_P(PaletteWindowTest, LevelsRunFromTheLowEndToTheHighEnd)
{
    PaletteWindow window(nullptr, GetParam());
    const bool horizontal = GetParam() == Qt::Horizontal;
    window.resize(horizontal ? QSize(257, 20) : QSize(20, 257));
    const QPoint lowEnd = horizontal ? QPoint(1, 10) : QPoint(10, 255);
    const QPoint highEnd = horizontal ? QPoint(255, 10) : QPoint(10, 1);
    EXPECT_EQ(window.LevelAt(lowEnd), 0);
    EXPECT_EQ(window.LevelAt(highEnd), NorvalyPalette::LevelCount - 1);
    EXPECT_EQ(window.LevelAt(QPoint(-5, -5)), -1);
}

INSTANTIATE_TEST_SUITE_P(Orientations, PaletteWindowTest, ::testing::Values(Qt::Horizontal, Qt::Vertical),
                         [](const ::testing::TestParamInfo<Qt::Orientation>& info) {
                             return info.param == Qt::Horizontal ? std::string("Horizontal")
                                                                 : std::string("Vertical");
                         });

TEST(PaletteWindowTest, AGivenPaletteIsShownAsItIs)
{
    PaletteWindow window;
    window.resize(300, 20);
    NorvalyPalette palette;
    for (int level = 0; level < NorvalyPalette::LevelCount; ++level)
        palette.SetColor(level, level < 128 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    window.SetPalette(palette, false);
    const Ends ends = PaintedEnds(window);
    EXPECT_EQ(ends.low, qRgb(255, 0, 0));
    EXPECT_EQ(ends.high, qRgb(0, 0, 255));
}
