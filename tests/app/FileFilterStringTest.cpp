// File-dialog filters: the one conversion into Qt name filters, and the program's open filter.
#include "app/FileFilterString.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

// The patterns Qt's file dialogs read from a name filter (the pattern Qt documents for them).
QStringList PatternsQtReads(const QString& nameFilter)
{
    // The second group takes the list in the last parentheses. Its character class has no
    // parentheses, so an entry whose patterns contain one does not match and yields an empty list.
    static const QRegularExpression pattern(
        QStringLiteral("^(.*)\\(([a-zA-Z0-9_.,*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
    const QRegularExpressionMatch match = pattern.match(nameFilter);
    return match.hasMatch() ? match.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{};
}

TEST(FileFilterStringTest, ConvertsFilterTextsIntoQtNameFilters)
{
    struct Case
    {
        const char* filter;
        QStringList expected;
    };
    // Names and patterns alternate between bars. A pattern list inside the name is dropped in
    // favour of the one Qt needs, and other parentheses become square brackets, so "Odd (name)
    // here" turns into "Odd [name] here". Repeated patterns are listed once, and *.* becomes *. A
    // name followed by an empty pattern gets *, but a name with no bar after it gives no entry at
    // all.
    const Case cases[] = {
        {"Images|*.irt;*.tif||", {"Images (*.irt *.tif)"}},
        {"Images (*.irt;*.tif)|*.irt;*.tif|All files (*.*)|*.*||", {"Images (*.irt *.tif)", "All files (*)"}},
        {"Trends (*.irtrend;*.irtrend.csv)|*.irtrend;*.irtrend.csv|", {"Trends (*.irtrend *.irtrend.csv)"}},
        {"Odd (name) here|*.a; *.b ;;*.a||", {"Odd [name] here (*.a *.b)"}}, // blanks, doubles
        {"No patterns||", {"No patterns (*)"}},
        {"Empty patterns| |Other|*.o||", {"Empty patterns (*)", "Other (*.o)"}},
        {"", {}},
        {"Dangling name", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToQtNameFilters(CString(c.filter)), c.expected) << c.filter;
        EXPECT_EQ(CountFileDialogFilters(CString(c.filter)), c.expected.size()) << c.filter;
    }
}

TEST(FileFilterStringTest, QtReadsThePatternsBackFromEveryConvertedEntry)
{
    const CString filter = GetOpenFilter(OpenFilterAllGroups);
    const std::vector<FileFilterEntry> entries = ParseFileFilter(filter);
    const QStringList converted = ToQtNameFilters(filter);
    // The loop below uses one index for both lists, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(converted.size(), qsizetype(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(PatternsQtReads(converted[qsizetype(i)]), ToQtPatterns(entries[i].patterns))
            << converted[qsizetype(i)].toStdString();
}

TEST(FileFilterStringTest, OpenFilterListsEveryKindThenAllSupportedThenAllFiles)
{
    int defaultIndex = -1;
    const CString filter = GetOpenFilter(OpenFilterAllGroups, &defaultIndex);
    const std::vector<FileFilterEntry> entries = ParseFileFilter(filter);
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_TRUE(filter.toQString().endsWith(QStringLiteral("|*.*||")));
    EXPECT_EQ(entries.back().patterns, QStringList{"*.*"});
    EXPECT_EQ(entries.back().name, QStringLiteral("All files (*.*)"));
    // The index counts from zero: the five kinds take 0 to 4, all supported files 5 and all files
    // 6.
    ASSERT_EQ(defaultIndex, 5);
    EXPECT_EQ(entries[5].name, QStringLiteral("All supported files"));
    EXPECT_EQ(entries[1].name, QStringLiteral("Sequence files"));
    EXPECT_EQ(entries[1].patterns, QStringList{"*.irs"});
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(entries[4].patterns, (QStringList{"*.irtrend", "*.irtrend.csv"}));
    // All supported: infrared types, analysed images, sequences, visual pictures, trend files.
    const QStringList all = entries[5].patterns;
    for (const char* pattern : {"*.irt", "*.tif", "*.tiff", "*.irta", "*.irs", "*.jpg", "*.png", "*.irtrend"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(pattern))) << pattern;
    // indexOf gives -1 for a missing pattern, which would pass as smaller; the loop above has
    // already shown that these are present.
    EXPECT_LT(all.indexOf("*.irta"), all.indexOf("*.irs"));
    EXPECT_LT(all.indexOf("*.irs"), all.indexOf("*.jpg"));

    // Only sequences: the sequence entry, all supported with its patterns only, all files.
    const std::vector<FileFilterEntry> sequencesOnly =
        ParseFileFilter(GetOpenFilter(OpenFilterSequences, &defaultIndex));
    ASSERT_EQ(sequencesOnly.size(), 3u);
    EXPECT_EQ(defaultIndex, 1);
    EXPECT_EQ(sequencesOnly[1].patterns, QStringList{"*.irs"});
}

TEST(FileFilterStringTest, TheSaveFilterOffersTheImagesTypeTheOwnTypeAndTheAnalysedForm)
{
    struct Case
    {
        int imageType;
        bool analysedOnly;
        const char* filter;
    };
    const char* const irt = "Infrared images (*.irt)|*.irt|";
    const char* const tiff = "Radiometric TIFF images (*.tif;*.tiff)|*.tif;*.tiff|";
    const char* const analysed = "Analysed images (*.irta)|*.irta|";
    // A, T and C stand for the three texts above and are expanded in the loop, so "T|A|C||" means
    // TIFF, infrared, analysed and the closing bar.
    const Case cases[] = {
        {CNorvaly::TypeImage, false, "A|C||"},
        {CNorvaly::TypeImage, true, "C||"},
        {CNorvaly::TypeTiff, false, "T|A|C||"},
        {CNorvaly::TypeTiff, true, "A|C||"},      // a non-radiometric filter: no radiometric TIFF
        {CNorvaly::TypeSequence, false, "A|C||"}, // a frame is saved as an image of its own
        {CNorvaly::TypeImageStream, false, "A|C||"},
        {CNorvaly::TypeCalibration, false, "A||"}, // no analysed form
    };
    for (const Case& c : cases) {
        QString expected = QString::fromLatin1(c.filter);
        // The replacements can follow one another because they are case-sensitive and the inserted
        // texts have no capital letter directly before a bar.
        expected.replace(QStringLiteral("A|"), QString::fromLatin1(irt))
            .replace(QStringLiteral("T|"), QString::fromLatin1(tiff))
            .replace(QStringLiteral("C|"), QString::fromLatin1(analysed));
        // The stale text and the count of -1 make sure that the call sets both outputs itself.
        CString filter("stale");
        int count = -1;
        EXPECT_TRUE(GetImageSaveFilter(filter, c.imageType, c.analysedOnly, count)) << c.imageType;
        EXPECT_EQ(filter.toQString(), expected) << c.imageType << " " << c.analysedOnly;
        EXPECT_EQ(count, CountFileDialogFilters(filter));
        // Every entry has two bars and the closing one is lost in the integer division: two
        // entries give 5 / 2 = 2.
        EXPECT_EQ(count, expected.count(QLatin1Char('|')) / 2);
    }
}

TEST(FileFilterStringTest, TrendFilesAreKnownByTheirNames)
{
    EXPECT_EQ(GetTrendFilePatterns(), CString("*.irtrend;*.irtrend.csv"));
    EXPECT_EQ(GetTrendFileDialogFilter(),
              CString("Trends (*.irtrend;*.irtrend.csv)|*.irtrend;*.irtrend.csv"));
    // The match ignores case and works without a folder.
    for (const char* path : {"/a/b.irtrend", "/a/b.IRTREND.CSV", "c.irtrend.csv"})
        EXPECT_TRUE(IsTrendFile(CString(path))) << path;
    // A bare .irtrend has no name before the ending, and an ending on a folder or in the middle of
    // the name does not count.
    for (const char* path : {"/a/b.csv", "/a/.irtrend", "/a.irtrend/b", "/a/b.irtrend.txt", ""})
        EXPECT_FALSE(IsTrendFile(CString(path))) << path;
}

} // namespace
} // namespace tessaro
