/*
 * Checks the default and the modern visual theme: sizes at several DPI values, colours, the
 * sharing of stylers and that these really paint. Default() and Modern() return the theme
 * singletons, and expected colours come from the application's palette at run time, so no desktop
 * colour scheme is assumed. Which theme is active is state of the whole process, set by the
 * configuration files and by an override; the test that changes it uses a fixture that resets
 * both. Painting needs a QWidget, so a QApplication must exist before the tests run.
 */
#include "app/VisualTheme.h"
#include "platform/dravune/AppConfig.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

const IVisualTheme& Default()
{
    return CVisualThemeDefault::Instance();
}
const IVisualTheme& Modern()
{
    return CVisualThemeModern::Instance();
}

class VisualThemeChoice : public ::testing::Test
{
protected:
    // Override and configuration files outlast a single test, so both are reset here; otherwise
    // later tests would see the theme chosen last.
    void TearDown() override
    {
        SetVisualThemeId(-1);
        AppConfig::SetFiles({});
    }
    // Replaces the whole configuration with the given text. The file is closed before SetFiles so
    // that its content is on disk when it is read, and SetFiles is called each time because the
    // path stays the same.
    void Configure(const char* text)
    {
        const QString ini = dir.filePath("AppConfig.ini");
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        AppConfig::SetFiles({ini});
    }
    QTemporaryDir dir;
};

// The expected widths follow 3 * dpi / 96 with the fraction cut off: 120 gives 3.75 and so 3, 144
// gives 4.5 and so 4.
TEST(VisualTheme, BorderWidthsScaleWithIntegerDivision)
{
    for (const IVisualTheme* theme : {&Default(), &Modern()}) {
        EXPECT_EQ(theme->GetBorderWidth(96), 3);
        EXPECT_EQ(theme->GetBorderWidth(120), 3);
        EXPECT_EQ(theme->GetBorderWidth(144), 4);
        EXPECT_EQ(theme->GetBorderWidth(192), 6);
        EXPECT_EQ(theme->GetInnerWidth(192), 0);
    }
}

TEST(VisualTheme, ColoursDeriveFromTheWorkspaceColour)
{
    const QColor system = QApplication::palette().color(QPalette::Dark);
    EXPECT_EQ(Default().GetWorkspaceColor(), system);
    EXPECT_EQ(Modern().GetWorkspaceColor(), Brightness(system, -25));
    for (const IVisualTheme* theme : {&Default(), &Modern()}) {
        EXPECT_EQ(theme->GetPanelColor(true), theme->GetWorkspaceColor());
        // The panel colour for false is 50 brighter than the theme's own workspace colour, so for
        // the modern theme the shift of -25 is already included.
        EXPECT_EQ(theme->GetPanelColor(false), Brightness(theme->GetWorkspaceColor(), 50));
    }
    EXPECT_EQ(Default().GetThemeId(), 0);
    EXPECT_EQ(Modern().GetThemeId(), 1);
}

// The amount is added to each channel and the sum held within 0 to 255: 250 + 20 stops at 255 and
// 10 - 50 stops at 0, while 128 becomes 148 or 78.
TEST(VisualTheme, BrightnessClampsEveryChannel)
{
    EXPECT_EQ(Brightness(QColor(10, 128, 250), 20), QColor(30, 148, 255));
    EXPECT_EQ(Brightness(QColor(10, 128, 250), -50), QColor(0, 78, 200));
}

TEST_F(VisualThemeChoice, ConfiguredIdChoosesTheThemeAndTheApplicationMayOverride)
{
    EXPECT_EQ(GetVisualTheme().GetThemeId(), 0); // nothing configured
    Configure("[General]\nVisualTheme=1\n");
    // Compares addresses, since each theme is a single shared object.
    EXPECT_EQ(&GetVisualTheme(), &Modern());
    Configure("[General]\nVisualTheme=7\n"); // unknown ids give the default theme
    EXPECT_EQ(&GetVisualTheme(), &Default());
    // The file still holds the unknown id 7, so the modern theme can only come from the override.
    SetVisualThemeId(1);
    EXPECT_EQ(&GetVisualTheme(), &Modern());
    SetVisualThemeId(0);
    EXPECT_EQ(&GetVisualTheme(), &Default());
}

// Two calls must return the same styler object. Each result is held in a CRefcountPtr, so
// releasing one leaves the other usable.
TEST(VisualTheme, StylersAreSharedAndEachGetterTakesAReference)
{
    for (const IVisualTheme* theme : {&Default(), &Modern()}) {
        CRefcountPtr<ISplitterStyler> a = theme->GetSplitterStyler();
        CRefcountPtr<ISplitterStyler> b = theme->GetSplitterStyler();
        ASSERT_NE(a.Get(), nullptr);
        EXPECT_EQ(a.Get(), b.Get());
        CRefcountPtr<IRolloutStyler> rollout = theme->GetRolloutStyler();
        ASSERT_NE(rollout.Get(), nullptr);
        EXPECT_EQ(rollout.Get(), theme->GetRolloutStyler().Get());
    }
    // The casts tell the concrete classes apart: the ribbed splitter belongs to the modern theme
    // only, and each theme has its own rollout styler.
    EXPECT_NE(dynamic_cast<CSplitterStylerRibbed*>(Modern().GetSplitterStyler().Get()), nullptr);
    EXPECT_EQ(dynamic_cast<CSplitterStylerRibbed*>(Default().GetSplitterStyler().Get()), nullptr);
    EXPECT_NE(dynamic_cast<CRolloutStylerNative*>(Default().GetRolloutStyler().Get()), nullptr);
    EXPECT_NE(dynamic_cast<CVisualThemeModern::CRolloutStylerModern*>(Modern().GetRolloutStyler().Get()),
              nullptr);
}

TEST(VisualTheme, ModernRolloutMetricsAndColours)
{
    const CRefcountPtr<IRolloutStyler> styler = Modern().GetRolloutStyler();
    struct Row
    {
        int index;
        int at96;
        int at192;
    };
    // The fixed metrics scale with the DPI value, so every size at 192 is twice that at 96, for
    // example 5 and 10. Index 0 is left out because it comes from a system metric, checked below.
    for (const Row row : {Row{1, 0, 0}, Row{2, 1, 2}, Row{3, 0, 0}, Row{4, 5, 10}, Row{5, 8, 16},
                          Row{6, 10, 20}, Row{7, 2, 4}, Row{8, 0, 0}}) {
        EXPECT_EQ(styler->GetMetric(96, row.index), row.at96) << row.index;
        EXPECT_EQ(styler->GetMetric(192, row.index), row.at192) << row.index;
    }
    EXPECT_EQ(styler->GetMetric(96, 0), GetDpiSysMetric(3, 96));
    EXPECT_GT(styler->GetMetric(96, 0), 0);
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(styler->GetColor(0), palette.color(QPalette::Button));
    EXPECT_EQ(styler->GetColor(1), palette.color(QPalette::Button));
    EXPECT_EQ(styler->GetColor(2), palette.color(QPalette::Dark));
    EXPECT_EQ(styler->GetColor(9), QColor(Qt::black));
}

// Magenta marks pixels that nobody painted. Row 10 lies in the caption and row 28 in the splitter
// bar, so both must change; row 36 is below the bar, which ends at 31, and must stay.
TEST(VisualTheme, StylersPaint)
{
    QWidget window;
    window.setWindowTitle("Rollout");
    window.resize(200, 40);
    for (const IVisualTheme* theme : {&Default(), &Modern()}) {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            theme->GetRolloutStyler()->DrawCaption(window, painter, QRect(0, 0, 200, 20),
                                                   QRect(4, 0, 190, 20), true);
            theme->GetSplitterStyler()->DrawBar(painter, QRect(0, 24, 200, 8), Qt::Vertical, 96);
        }
        EXPECT_NE(image.pixelColor(100, 10), QColor(Qt::magenta)) << theme->GetThemeId();
        EXPECT_NE(image.pixelColor(100, 28), QColor(Qt::magenta)) << theme->GetThemeId();
        EXPECT_EQ(image.pixelColor(100, 36), QColor(Qt::magenta)) << theme->GetThemeId();
    }
}

} // namespace
