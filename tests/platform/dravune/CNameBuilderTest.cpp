/*
 * Checks how name patterns turn into file names and back, and how built paths are kept well
 * formed. Most tests loop over a table of cases: a pattern goes with fixed index, counter, time
 * and frame tag values into a builder, and the result is compared with an exact string. The index
 * test joins two steps, since the regular expression and group number made from a pattern are
 * handed to a finder that scans a real temporary folder. The last tests cover the path helpers and
 * run a stored set of odd inputs through path building. SCOPED_TRACE names the failing case in the
 * loops.
 */
#include "tests/common/TestData.h"
#include "tests/platform/dravune/NamePathCheck.h"

#include "platform/dravune/CNameBuilder.h"
#include "platform/dravune/FileNameNextIndexFinder.h"
#include "platform/dravune/PathNameHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro {
namespace {

// A replacer that knows "project" (listed after a separator line) with a value set by the test.
class ProjectReplacer : public test::OutsideProjectReplacer
{
public:
    using OutsideProjectReplacer::OutsideProjectReplacer;
    // The replacer offers one tag, so index 0 is answered and other indexes are refused. The tag
    // list test expects a builder with this replacer to count one tag more than a builder without
    // it.
    bool GetTagInfo(int index, NameTagInfo& info) const override
    {
        if (index != 0)
            return false;
        info.tagText = "<project>";
        info.showText = "<project>";
        info.description = "Project name";
        info.separatorBefore = true;
        return true;
    }
};

// The time is fixed so that date and time tags have a known text. The index feeds the counter tag,
// while the counter is the repeat count, or the frame count once perFrame is not 0.
NameBuilderData Data(unsigned index, unsigned counter = 0, int perFrame = 0, const char* tag = "")
{
    NameBuilderData data;
    data.time = CDateTime::FromFields(2026, 3, 4, 5, 6, 7);
    data.index = index;
    data.counter = counter;
    data.perFrame = perFrame;
    data.text = tag;
    return data;
}

// ---- names ----------------------------------------------------------------------------------

TEST(NameBuilderTest, NamesFollowTheTagsOfThePattern)
{
    struct Case
    {
        const char* pattern;
        NameBuilderData data;
        const char* expected;
    };
    const std::string longTag(300, 'x');
    // Counter widths 1 to 16 are zero-padded minimums: 12345 with width 2 is not cut, and widths 0
    // and 17 make the text no tag at all. A counter tag shows index plus counter, so index 7 with
    // repeat 2 gives 09. Without a counter in the last component the count is appended instead:
    // plain for a repeat (rec_2), padded to six digits for a frame, even for frame 0. In
    // "<counter>/rec" the folder shows 1 + 2 = 3, yet the file name still needs its own _000002.
    const Case cases[] = {
        {"rec_<counter>", Data(7), "rec_7"},
        {"rec_<counter:4>", Data(7), "rec_0007"},
        {"rec_<counter:16>", Data(12345), "rec_0000000000012345"},
        {"rec_<counter:2>", Data(12345), "rec_12345"},
        {"<date>/<hour>\\x_<time>", Data(1), "2026-03-04/05\\x_05-06-07"},
        // unknown tags and things that are no tags stay as written
        {"<counter:0><counter:17><Date><>", Data(1), "<counter:0><counter:17><Date><>"},
        {"a<b/c>d<", Data(1), "a<b/c>d<"},
        // outside values become one safe name component
        {"a_<frametag>_b", Data(1, 0, 0, "../x\\y\n"), "a_..xy_b"},
        {"<frametag>", Data(1, 0, 0, ".."), ""},
        {"p_<project>", Data(1), "p_ab"},
        // a repeated name gets its repeat count, a frame file its frame count
        {"rec", Data(1, 2), "rec_2"},
        {"rec_<counter:2>", Data(7, 2), "rec_09"},
        {"rec", Data(4, 0, 1), "rec_000000"},
        {"rec", Data(1, 1234567, 1), "rec_1234567"},
        {"rec_<counter>", Data(1, 2, 1), "rec_3"},
        {"<counter>/rec", Data(1, 2, 1), "3/rec_000002"},
    };
    // The value holds a separator on purpose. It must come out as "ab", so a project name cannot
    // add a folder level to the path.
    const ProjectReplacer replacer("a/b");
    const CNameBuilder builder(&replacer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(builder.MakeName(c.pattern, c.data).str(), c.expected);
    }
}

TEST(NameBuilderTest, SafeNamesKeepWhatTellsThemApartWhenValuesAreLong)
{
    // Both outside values are longer than a whole name may be, so the part that distinguishes two
    // files would be lost if the finished name were simply cut at its end.
    const ProjectReplacer replacer(CString(std::string(300, 'p')));
    const CNameBuilder builder(&replacer);
    for (const char* pattern : {"<frametag>", "<project><frametag>", "x/<frametag>", "<frametag><counter>"}) {
        SCOPED_TRACE(pattern);
        // The frame tag alone has 400 characters, and perFrame is 1, so this first name belongs to
        // frame 0.
        NameBuilderData data = Data(1, 0, 1, std::string(400, 'f').c_str());
        const CString first = builder.MakeFileName(pattern, data);
        // Nothing but the frame count changes between the two names, so a difference can come from
        // nowhere else.
        data.counter = 1;
        const CString second = builder.MakeFileName(pattern, data);
        // The limit is used up completely: the long value gives way just enough for the ending to
        // fit.
        EXPECT_EQ(first.GetLength(), kMaxFileNameBytes);
        EXPECT_NE(first, second);
        // Seven characters are the underscore and six digits. For "<frametag><counter>" the sum of
        // index and counter would be 2, so the expected 1 shows that the ending is the frame count
        // and not the counter tag's value.
        EXPECT_EQ(second.Right(7).str(), "_000001");
        // With perFrame off the same data describes a repeated name, whose ending is the unpadded
        // "_3".
        data.perFrame = 0;
        data.counter = 3;
        const CString repeated = builder.MakeSubPathName(pattern, data);
        EXPECT_EQ(repeated.Right(2).str(), "_3");
        CString folder, name;
        // The byte limit applies to one component and not to the path. For "x/<frametag>" the
        // whole result is two characters longer than the limit, so the name is split off before it
        // is measured.
        SplitPath(repeated, folder, name);
        EXPECT_EQ(name.GetLength(), kMaxFileNameBytes);
    }
}

TEST(NameBuilderTest, SampleNamesShowIndexOneAndASampleTag)
{
    const CNameBuilder builder;
    // Every field of this time has two digits or more and differs from the others, so swapped
    // fields would show in the result.
    const CDateTime time = CDateTime::FromFields(2025, 11, 30, 23, 59, 58);
    EXPECT_EQ(builder.MakeSampleName("clip_<counter:3>", time).str(), "clip_001");
    // The backslash of the pattern stays as written; building a sample name does not turn it into
    // a slash.
    EXPECT_EQ(builder.MakeSampleName("<date>\\<frametag>_<time>", time).str(),
              "2025-11-30\\FrameTag_23-59-58");
}

// ---- simple form ----------------------------------------------------------------------------

TEST(NameBuilderTest, SimpleFormsMakePatternsAndComeBackFromThem)
{
    using S = SimplifiedNameBuilderTags;
    struct Case
    {
        S tags;
        const char* pattern;
    };
    // The fields are base name, style, counter width and whether a frame tag follows the base
    // name. Width -1 leaves the counter out, 0 writes it without a width and 4 writes <counter:4>.
    // With an empty base name the joining underscore goes too. Patterns with a tag in the base
    // name, with a folder or with another order of tags fit no simple style, so the custom form
    // carries the whole pattern as its base name.
    const Case cases[] = {
        {{"rec", S::StyleCounter, -1, false}, "rec"},
        {{"rec", S::StyleCounter, 0, false}, "rec_<counter>"},
        {{"my_rec", S::StyleCounter, 4, false}, "my_rec_<counter:4>"},
        {{"rec", S::StyleDateCounter, 0, false}, "rec_<date>_<counter>"},
        {{"rec", S::StyleDateHourCounter, 2, true}, "rec_<frametag>_<date>_<hour>_<counter:2>"},
        {{"rec", S::StyleDateTime, 0, true}, "rec_<frametag>_<date>_<time>"},
        {{"", S::StyleDateCounter, 0, false}, "<date>_<counter>"},
        {{"", S::StyleCounter, 3, true}, "<frametag>_<counter:3>"},
        {{"<project>_x", S::StyleCustom, 0, false}, "<project>_x"},
        {{"a/<counter>", S::StyleCustom, 0, false}, "a/<counter>"},
        {{"<time>_rec", S::StyleCustom, 0, false}, "<time>_rec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Each row is checked in both directions, so a row must hold the very form that the
        // conversion back yields, including the width and frame tag values of custom rows.
        EXPECT_EQ(CNameBuilder::MakeNameWithTags(c.tags).str(), c.pattern);
        EXPECT_EQ(CNameBuilder::ConvertToSimplifiedTags(c.pattern), c.tags);
    }
    // The custom form of a base name that holds the project tag.
    EXPECT_EQ(CNameBuilder::ConvertToSimplifiedTags("<project>_<counter>").style, S::StyleCustom);
    // An empty pattern is read as custom and not as the counter style with an empty base name and
    // no counter.
    EXPECT_EQ(CNameBuilder::ConvertToSimplifiedTags("").style, S::StyleCustom);
}

TEST(NameBuilderTest, UniqueAndTimeTagsAreFoundInThePattern)
{
    struct Case
    {
        const char* pattern;
        bool unique;
        bool timeTag;
        bool frameTag;
    };
    // A pattern is unique when its last component holds a valid counter or <time>. A counter in
    // the folder part does not count, as files inside one folder would still share a name, and
    // <hour> is a time tag but too coarse. Width 99 is outside the accepted range, so <counter:99>
    // is plain text.
    const Case cases[] = {
        {"rec", false, false, false},           {"rec_<counter:3>", true, false, false},
        {"<counter>/rec", false, false, false}, {"<date>/rec_<time>", true, true, false},
        {"rec_<hour>", false, true, false},     {"<frametag>", false, false, true},
        {"<counter:99>", false, false, false},
    };
    const CNameBuilder builder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(CNameBuilder::IsUnique(c.pattern), c.unique);
        // TestTags takes the question as a function, so one walk over the pattern serves both the
        // time and the frame tag check.
        EXPECT_EQ(builder.TestTags(c.pattern, &CNameBuilder::IsTimeTag), c.timeTag);
        EXPECT_EQ(builder.TestTags(c.pattern, &CNameBuilder::IsFrameTagTag), c.frameTag);
    }
}

TEST(NameBuilderTest, ClearingTagsLeavesTheNamedParts)
{
    // Underscores that joined a removed tag go with it, so "rec_<date>_<counter:4>" leaves "rec"
    // and not "rec__". Folder separators stay, even with nothing in front of them, and an unknown
    // tag is ordinary text that keeps its underscore.
    const std::pair<const char*, const char*> cases[] = {
        {"rec_<date>_<counter:4>", "rec"}, {"<date>_rec", "rec"},      {"<date>\\<frametag>_x_<time>", "\\x"},
        {"a_<project>/b", "a/b"},          {"a_<other>", "a_<other>"},
    };
    // Without this replacer <project> would be unknown to the builder and would stay in the
    // cleared name like <other>.
    const ProjectReplacer replacer("p");
    const CNameBuilder builder(&replacer);
    for (const auto& [pattern, expected] : cases) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(builder.ClearTags(pattern).str(), expected);
    }
}

TEST(NameBuilderTest, TagListHoldsOwnTagsThenTheReplacersAfterASeparator)
{
    const ProjectReplacer replacer("p");
    const CNameBuilder builder(&replacer);
    const int count = builder.GetTagCount();
    // An assertion that stops the test, because count - 1 is used below as the index of the
    // replacer's tag and must differ from index 0.
    ASSERT_GT(count, 1);
    NameTagInfo info;
    ASSERT_TRUE(builder.GetTagInfo(0, info));
    EXPECT_EQ(info.tagText.str(), "<counter>");
    ASSERT_TRUE(builder.GetTagInfo(count - 1, info));
    EXPECT_EQ(info.tagText.str(), "<project>");
    EXPECT_TRUE(info.separatorBefore);
    // Valid indexes run from 0 to count - 1; the first one past the end and a negative one are
    // both refused.
    EXPECT_FALSE(builder.GetTagInfo(count, info));
    EXPECT_FALSE(builder.GetTagInfo(-1, info));
    EXPECT_EQ(CNameBuilder().GetTagCount(), count - 1);
}

// ---- next index -----------------------------------------------------------------------------

TEST(NameBuilderTest, NextIndexFollowsTheHighestMatchingName)
{
    struct Case
    {
        const char* pattern;
        std::vector<const char*> files;
        std::vector<const char*> folders;
        unsigned expected;
    };
    // The result is the highest matching number plus one, or 1 without a match. In the second case
    // the folder rec_0003 counts like a file and gives 4, while other_0009 and rec_0008x do not
    // fit the pattern. Case matters, so REC_5 is ignored. A date tag matches other dates, so 12
    // from the day before gives 13. The dot of project "a.b" is literal, so axb_9 is passed over.
    // A number too large for unsigned ends at 4294967295 and does not wrap round.
    const Case cases[] = {
        {"rec_<counter:4>", {}, {}, 1},
        {"rec_<counter:4>",
         {"rec_0001.seq", "rec_0002_1.seq", "other_0009.seq", "rec_0008x"},
         {"rec_0003"},
         4},
        {"rec_<counter>", {"REC_5.seq", "rec_.seq"}, {}, 1},
        {"<date>_<counter>", {"2026-01-01_12.seq", "2026-01-02_3.seq"}, {}, 13},
        {"<project>_<counter>", {"a.b_5.seq", "axb_9.seq"}, {}, 6},
        {"rec_<counter>", {"rec_99999999999999999999.seq"}, {}, 4294967295u},
        {"rec", {"rec.seq", "rec_4.seq"}, {}, 1},
    };
    const ProjectReplacer replacer("a.b");
    const CNameBuilder builder(&replacer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // A new folder for every case, so that files of an earlier case cannot raise the index of
        // a later one.
        QTemporaryDir dir;
        for (const char* name : c.files) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        for (const char* name : c.folders)
            ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8(name)));
        CString regExp;
        int group = 0;
        const bool hasIndex = builder.MakeRegexp(c.pattern, regExp, group);
        // Group 0 stands for a pattern without a counter. The finder is built all the same and
        // must then answer 1.
        EXPECT_EQ(hasIndex, group > 0);
        const FileNameNextIndexFinder finder(regExp, group, "*");
        EXPECT_EQ(finder.FindNextIndex(CString(dir.path())), c.expected);
    }
    // A folder that does not exist is treated like an empty one.
    EXPECT_EQ(FileNameNextIndexFinder("^(\\d+)$", 1, "*").FindNextIndex("/nonexistent/folder"), 1u);
}

// ---- path names -----------------------------------------------------------------------------

TEST(PathNameHelpersTest, OutsideTextBecomesOneSafeComponent)
{
    const std::string twoByte = "\xc3\xa9"; // é
    std::string longName;
    // 200 characters of two bytes each make 400 bytes, so a cut at an odd byte count would fall
    // inside a character.
    for (int i = 0; i < 200; ++i)
        longName += twoByte;
    struct Case
    {
        std::string name;
        const char* replacement;
        std::string expected;
    };
    // The limit is 255 bytes, cut at a character boundary: 127 two-byte characters give 254 bytes,
    // and a leading "x" makes it exactly 255. Spaces are trimmed before "." and ".." are refused,
    // so " .. " ends up empty, while "./.." loses its slash and becomes the harmless name "...". A
    // separator given as replacement is dropped. The control character literal is split before "b"
    // because "\x7fb" would be read as one escape, and explicit lengths carry the zero byte into
    // the string.
    const Case cases[] = {
        {"a/b\\c", "", "abc"},
        {"a/b", "_", "a_b"},
        {"a/b", "/", "ab"},
        {".", "", ""},
        {"..", "", ""},
        {"./..", "", "..."},
        {" .. ", "", ""},
        {"...", "", "..."},
        {std::string("a\x01\x1f\x7f"
                     "b",
                     5),
         "", "ab"},
        {std::string("a\0b", 3), "", "ab"},
        {"  name  ", "", "name"},
        {std::string(300, 'x'), "", std::string(255, 'x')},
        {longName, "", longName.substr(0, 254)},
        {"x" + longName, "", "x" + longName.substr(0, 254)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeCorrectFileName(CString(c.name), c.replacement).str(), c.expected);
    }
}

TEST(PathNameHelpersTest, PathsSplitJoinAndStayBelowTheirFolder)
{
    // Components that are empty, "." or ".." are dropped and not resolved: "a/../b" gives "a/b",
    // not "b". A leading slash goes as well, which makes an absolute input relative.
    const std::pair<const char*, const char*> subPaths[] = {
        {"a/../b\\.\\c//", "a/b/c"}, {"/abs/x", "abs/x"}, {"..\\..", ""}, {" a / b ", "a/b"}, {"", ""},
    };
    for (const auto& [input, expected] : subPaths) {
        SCOPED_TRACE(input);
        EXPECT_EQ(MakeCorrectSubPathName(input).str(), expected);
    }
    // A folder path keeps its leading slash, unlike a sub path. Repeated and trailing separators
    // go, except that "/" stays, since removing it would turn the root into an empty path.
    const std::pair<const char*, const char*> folders[] = {
        {"C:\\rec\\\\x\\", "C:/rec/x"},
        {"/", "/"},
        {"/data//rec/", "/data/rec"},
        {"", ""},
    };
    for (const auto& [input, expected] : folders) {
        SCOPED_TRACE(input);
        EXPECT_EQ(MakeCorrectPathName(input).str(), expected);
    }
    struct Split
    {
        const char* path;
        const char* folder;
        const char* name;
    };
    // The split is at the last separator of either kind, and the separator belongs to neither
    // part. A trailing slash therefore gives an empty name.
    const Split splits[] = {
        {"/a/b/c.seq", "/a/b", "c.seq"},
        {"a\\b", "a", "b"},
        {"name", "", "name"},
        {"/a/", "/a", ""},
    };
    for (const Split& s : splits) {
        SCOPED_TRACE(s.path);
        CString folder, name;
        SplitPath(s.path, folder, name);
        EXPECT_EQ(folder.str(), s.folder);
        EXPECT_EQ(name.str(), s.name);
    }
    // An ending separator of either kind is enough. The empty path stays empty, because a slash
    // added to it would name the root.
    EXPECT_EQ(AddSlash("/a").str(), "/a/");
    EXPECT_EQ(AddSlash("a\\").str(), "a\\");
    EXPECT_EQ(AddSlash("").str(), "");
    EXPECT_EQ(RegExScreen("a.b(c)*").str(), "a\\.b\\(c\\)\\*");
}

// ---- corpus of the fuzz target --------------------------------------------------------------

// Odd patterns, frame tags and project names (the fuzz target's corpus): every built path stays
// inside its storage folder.
TEST(NamePathCorpusTest, EveryCorpusInputStaysInsideTheStorageFolder)
{
    const QDir corpus(test::SourcePath(QStringLiteral("tests/platform/dravune/name_path_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // An empty or misplaced corpus folder must fail here, as the loop below would otherwise pass
    // without checking a single input.
    ASSERT_FALSE(files.isEmpty());
    int named = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The returned counts are summed so that the final check can tell that at least one input
        // really led to a name.
        EXPECT_NO_THROW(named += test::BuildNamePathsAndCheck(file.readAll()));
    }
    EXPECT_GT(named, 0);
}

} // namespace
} // namespace tessaro
