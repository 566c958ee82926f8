// The data sources over analysis objects: positions along lines in pixels and world units, the
// value-axis ranges (auto scale, threshold, density), the envelope of a rectangle, and the data
// file of a diagram.
#include "DiagramTestSupport.h"
#include "tests/common/NumericLocaleScope.h"

#include "diagrams/CPeDiagramSourceEnvelope.h"
#include "diagrams/CPeDiagramSourceHist.h"
#include "diagrams/CPeDiagramSourceProf.h"
#include "diagrams/DiagramDataExport.h"
#include "platform/norvaly/CThermo.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace tessaro {
namespace {

std::vector<double> Positions(IDiagramDataSource& source)
{
    std::vector<double> xs;
    DiagramPointHandle handle = source.BeginPoints();
    while (handle) {
        double x = 0, y = 0, y2 = 0;
        source.NextValue(&handle, &x, &y, &y2);
        xs.push_back(x);
    }
    return xs;
}

TEST(DiagramPositionTest, PositionsAlongALineInPixelsAndInWorldUnits)
{
    struct Case
    {
        int index;
        bool pixels;
        double expected;
    };
    for (const Case c : {Case{0, true, 1.0}, Case{10, true, 11.0}, Case{0, false, 0.0}, Case{1, false, 0.5},
                         Case{10, false, 5.0}})
        EXPECT_DOUBLE_EQ(GetDiagramPosition(c.index, 11, 5.0, c.pixels), c.expected) << c.index << c.pixels;
    EXPECT_DOUBLE_EQ(GetDiagramPosition(0, 1, 5.0, false), 0.0); // a single value sits at the start
}

using DiagramSourcesTest = test::DiagramDocumentTest;

TEST_F(DiagramSourcesTest, AProfileRunsOverTheLineAndItsThresholdWidensTheValueAxis)
{
    AnaProfObj* line = AddLine({0, 3}, {10, 3});
    CPeDiagramSourceProf profile(line, true, CPeDiagramSourceProf::ColorByTemperature);
    EXPECT_EQ(Positions(profile), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    document.GetCoordinateSystem().SetCoordinateSystem(0.5, 0.5, CCoordinateSystem::unitMeter);
    const std::vector<double> world = Positions(profile);
    ASSERT_EQ(world.size(), 11u);
    EXPECT_DOUBLE_EQ(world.back(), 5.0);
    EXPECT_DOUBLE_EQ(world[1], 0.5);

    double minimum = 0, maximum = 0;
    ASSERT_TRUE(profile.GetAxisRange(minimum, maximum, true));
    double low = 0, high = 0, average = 0;
    line->GetMinMaxAvg(low, high, average);
    EXPECT_NEAR(minimum, low - 0.05 * (high - low), 1e-9);
    EXPECT_NEAR(maximum, high + 0.05 * (high - low), 1e-9);

    DiagramSourceProfThreshold threshold(profile);
    EXPECT_EQ(threshold.BeginPoints(), 0); // no threshold: no line
    line->SetThreshold(40.0, true);
    double tMin = 0, tMax = 0;
    ASSERT_TRUE(threshold.GetAxisRange(tMin, tMax, true));
    const double d = (maximum - minimum) / 10.0;
    EXPECT_NEAR(tMin, minimum, 1e-9);
    EXPECT_NEAR(tMax, 40.0 + d, 1e-9);
    EXPECT_EQ(Positions(threshold), (std::vector<double>{0.0, 5.0}));
    // The fourth value row is there only with a threshold.
    CString name, value;
    ColorRef colour = 0;
    EXPECT_TRUE(profile.GetTableRow(3, name, value, colour, false));
    EXPECT_EQ(colour, DiagramColorThreshold);
    line->SetThreshold(0.0, false);
    EXPECT_FALSE(profile.GetTableRow(3, name, value, colour, false));
}

TEST_F(DiagramSourcesTest, HistogramDensityAxisIsLimitedToOneHundredPercent)
{
    ShowImage(test::Constant(25.0));
    AnaHistObj* area = AddRect(QRect(2, 2, 8, 8));
    CPeDiagramSourceHist source(area, true, true, 0x5050C0);
    double minimum = 0, maximum = 0;
    ASSERT_TRUE(source.GetAxisRange(minimum, maximum, true));
    EXPECT_DOUBLE_EQ(minimum, 0.0);
    EXPECT_DOUBLE_EQ(maximum, 100.0); // one full bin: 105 % limited to 100
    bool valueOnX = false;
    source.GetSourceInfo(nullptr, nullptr, &valueOnX);
    EXPECT_TRUE(valueOnX);
}

TEST_F(DiagramSourcesTest, EnvelopeHasOnePairPerRowInsideTheImage)
{
    const CThermo* thermo = document.GetThermo();
    ASSERT_NE(thermo, nullptr);
    const DiagramEnvelope rows = ComputeDiagramEnvelope(*thermo, QRect(QPoint(4, 5), QPoint(14, 7)), true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows[0].first, thermo->D(4, 5), 1e-9);
    EXPECT_NEAR(rows[0].second, thermo->D(14, 5), 1e-9);
    // Partly outside: only the rows inside; a horizontal scan gives one pair per column.
    EXPECT_EQ(
        ComputeDiagramEnvelope(*thermo, QRect(QPoint(0, Height - 2), QPoint(5, Height + 4)), true).size(),
        2u);
    EXPECT_EQ(ComputeDiagramEnvelope(*thermo, QRect(QPoint(4, 5), QPoint(14, 7)), false).size(), 11u);
}

TEST_F(DiagramSourcesTest, DataFileFillsShorterSourcesWithEmptyCellsAndWritesHistogramsTemperatureFirst)
{
    AnaProfObj* shortLine = AddLine({0, 3}, {2, 3});
    AnaProfObj* longLine = AddLine({0, 5}, {4, 5});
    CPeDiagramSourceProf first(shortLine, false, 0x808080);
    CPeDiagramSourceProf second(longLine, true, 0x5050C0);
    const QStringList lines =
        FormatDiagramData("Profile - Line 1", {&first, &second}, document.GetThermo(), false)
            .toQString()
            .split('\n');
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], "Profile - Line 1");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(lines[3].startsWith("px,"));
    EXPECT_EQ(lines[4].split(QChar(',')).size(), 7); // two groups of x, y and an empty cell, and the line end
    EXPECT_EQ(lines[6].section(',', 0, 0), "3");
    EXPECT_EQ(lines[7].section(',', 0, 2), ",,"); // the short line has ended
    EXPECT_EQ(lines[8].section(',', 3, 3), "5");
    EXPECT_EQ(lines[9], "");

    // An envelope has lower and upper value columns.
    AnaHistObj* rect = AddRect(QRect(2, 2, 4, 3));
    CPeDiagramSourceEnvelope envelope(rect);
    const QStringList envelopeLines =
        FormatDiagramData("Envelope", {&envelope}, document.GetThermo(), true).toQString().split('\n');
    EXPECT_TRUE(envelopeLines[3].contains("L: ") && envelopeLines[3].contains("U: "));
    EXPECT_EQ(envelopeLines.size(), 4 + 4 + 1);

    // Sources without points give the four header lines only.
    ShowImage(test::Constant(25.0));
    AnaHistObj* outside = AddRect(QRect(2, 2, 4, 4));
    outside->SetRect(QRect(100, 100, 4, 4));
    ObjectsUpdateArea all;
    all.full = true;
    document.UpdateObjects(all, {outside});
    CPeDiagramSourceHist empty(outside, true, true, 0);
    EXPECT_EQ(FormatDiagramData("Histogram", {&empty}, document.GetThermo(), false).toQString().count('\n'),
              4);
}

// The CSV file of a profile: numbers with the decimal sign of the user's locale, and the list
// separator that goes with it (";" beside a decimal comma, with cells holding it quoted).
TEST_F(DiagramSourcesTest, ProfileCsvFollowsTheLocalesDecimalSignAndListSeparator)
{
    AnaProfObj* line = AddLine({0, 3}, {3, 3});
    document.GetCoordinateSystem().SetCoordinateSystem(0.25, 0.25, CCoordinateSystem::unitMeter);
    CPeDiagramSourceProf profile(line, false, 0x808080);
    struct Case
    {
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {"C.UTF-8", "profile-point-decimal.csv"},
        {"de_DE.UTF-8", "profile-comma-decimal.csv"},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        const test::NumericLocaleScope locale(c.locale);
        const QString path = folder.filePath(c.expected);
        CString error;
        const bool written = WriteDiagramData(CString(path.toUtf8().constData()), "Profile; \"Line 1\"",
                                              {&profile}, document.GetThermo(), false, &error);
        ASSERT_TRUE(written) << error.GetString();
        QFile actual(path);
        QFile expected(QStringLiteral(CALVETRO_SOURCE_DIR "/tests/diagrams/expected/") + c.expected);
        ASSERT_TRUE(actual.open(QIODevice::ReadOnly));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << c.expected;
        EXPECT_EQ(actual.readAll().toStdString(), expected.readAll().toStdString()) << c.expected;
    }
}

} // namespace
} // namespace tessaro
