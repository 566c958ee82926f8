/*
 * Checks how a recording location splits, rewrites and describes its folder and tagged name
 * pattern, and how a running recording turns that pattern into successive unused paths. The first
 * half works on text: paths go in, and folders, patterns, simplified tags or samples come out. The
 * second half works on temporary folders, because the numbering depends on the entries already
 * there. Those tests write a file after each path they take, as a recorder would, since the next
 * name is judged against the disk. A fixed time keeps the expanded date tags predictable.
 */
#include "acquisition/RecordingLocation.h"
#include "acquisition/RunningRecordingLocation.h"
#include "app/Project.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/PathNameHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro {
namespace {

// The new object goes straight into its smart pointer, the form in which a running recording takes
// its location.
RecordingLocationPtr Make(const CString& folder, const CString& pattern, int flags = 0)
{
    return RecordingLocationPtr(new RecordingLocation(folder, pattern, flags));
}

// The date tag expands to 2026-12-16 for this time, which the folder-per-day case relies on.
const CDateTime kNoon = CDateTime::FromFields(2026, 12, 16, 12, 0, 0);

// ---- locations ------------------------------------------------------------------------------

TEST(RecordingLocationTest, FullPathsSplitIntoFolderAndTaggedPattern)
{
    struct Case
    {
        const char* path;
        const char* folder;
        const char* pattern;
        bool complete;
    };
    // The last part is always pattern, and the parts before it join only while they contain tags.
    // In "/data/<date>/x/clip" the plain "x" stops this, so the date stays in the folder; in the
    // next case both tagged parts move into the pattern. Backslashes become slashes in the pattern
    // but stay in the raw folder. A path lacking either half is incomplete.
    const Case cases[] = {
        {"/data/rec/<date>/clip_<counter>", "/data/rec", "<date>/clip_<counter>", true},
        {"/data/<date>/x/clip", "/data/<date>/x", "clip", true},
        {"/data/<date>/<hour>\\clip", "/data", "<date>/<hour>/clip", true},
        {"C:\\rec\\<date>\\a", "C:\\rec", "<date>/a", true},
        {"/<date>/a", "/", "<date>/a", true},
        {"clip_<counter>", "", "clip_<counter>", false},
        {"/data/rec/", "/data/rec", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const RecordingLocation location(c.path, 0);
        EXPECT_EQ(location.GetRawFolder().str(), c.folder);
        EXPECT_EQ(location.GetPattern().str(), c.pattern);
        EXPECT_EQ(location.IsComplete(), c.complete);
        CString message;
        EXPECT_EQ(IsRecordingLocationValid(&location, &message), c.complete);
        // A valid location leaves the message empty; an incomplete one must explain itself.
        EXPECT_EQ(message.str(), c.complete ? "" : "Storage location is invalid!");
    }
    // Unlike the raw folder, this form has its backslashes turned into slashes and the trailing
    // one removed.
    EXPECT_EQ(RecordingLocation("/data\\rec\\", "a", 0).GetFolder().str(), "/data/rec");
    EXPECT_EQ(RecordingLocation("/data", "a/b", 0).GetPathPattern().str(), "/data/a/b");
    EXPECT_EQ(RecordingLocation("/data/", "a", 0).GetPathPattern().str(), "/data/a");
}

TEST(RecordingLocationTest, FlagsAndSamenessCompareEverything)
{
    RecordingLocation location("/data", "a", RecordingLocation::FlagCyclesTogether);
    // The copy is taken before the flags change, so it serves as the unchanged reference in the
    // comparisons below.
    const RecordingLocation copy(location);
    EXPECT_TRUE(copy.IsSame(location));
    location.SetOneSequenceFile(true);
    // Bit 8 was never set, yet the answer is true: one matching bit of the mask is enough.
    EXPECT_TRUE(location.HasFlag(RecordingLocation::FlagOneSequenceFile | 8));
    EXPECT_TRUE(location.HasFlag(RecordingLocation::FlagCyclesTogether));
    EXPECT_FALSE(copy.IsSame(location));
    // Clearing the flag must leave the other one alone, or the two would still differ.
    location.SetOneSequenceFile(false);
    EXPECT_FALSE(location.HasFlag(RecordingLocation::FlagOneSequenceFile));
    EXPECT_TRUE(copy.IsSame(location));
    EXPECT_FALSE(RecordingLocation("/data", "A", 2).IsSame(location));
    // A copy names itself, not the original, to its name builder.
    EXPECT_EQ(copy.GetNameBuilder().GetTagCount(), location.GetNameBuilder().GetTagCount());
}

TEST(RecordingLocationTest, TheProjectTagIsListedAfterASeparatorLine)
{
    const RecordingLocation location("/data", "a", 0);
    const CNameBuilder& builder = location.GetNameBuilder();
    NameTagInfo info;
    // The location's own tag comes after the builder's general ones, so it is looked up at the
    // last index.
    ASSERT_TRUE(builder.GetTagInfo(builder.GetTagCount() - 1, info));
    EXPECT_EQ(info.tagText.str(), "<project>");
    EXPECT_EQ(info.description.str(), "Project name");
    EXPECT_TRUE(info.separatorBefore);
    // The location itself supplies one tag, at index 0, so index 1 is past its end.
    EXPECT_FALSE(location.GetTagInfo(1, info));
    EXPECT_EQ(location.GetTagValue("project", {}), RecordingLocation::GetProjectValue());
    EXPECT_TRUE(location.GetTagValue("other", {}).IsEmpty());
    // The project name is escaped before it goes into the expression, so special characters in it
    // match literally.
    EXPECT_EQ(location.GetTagRegExp("project"),
              "(" + RegExScreen(RecordingLocation::GetProjectValue()) + ")");
}

// A base name equal to the project is stored as the tag rather than as text, and reading it back
// puts the current project name in again. That is why the tags survive the round trip unchanged.
TEST(RecordingLocationTest, ABaseNameEqualToTheProjectFollowsTheProject)
{
    const CString project = RecordingLocation::GetProjectValue();
    ASSERT_FALSE(project.IsEmpty());
    SimplifiedNameBuilderTags tags;
    tags.baseName = project;
    tags.counterDigits = 3;
    const RecordingLocation location("/data", tags, 0);
    EXPECT_EQ(location.GetPattern().str(), "<project>_<counter:3>");
    SimplifiedNameBuilderTags back;
    location.ToSimplifiedTags(back);
    EXPECT_EQ(back, tags);
    // A custom pattern keeps the tag.
    RecordingLocation("/data", "<project>/<date>", 0).ToSimplifiedTags(back);
    // With the custom style the base name holds the whole pattern, so the tag must not be replaced
    // by its value here.
    EXPECT_EQ(back.style, SimplifiedNameBuilderTags::StyleCustom);
    EXPECT_EQ(back.baseName.str(), "<project>/<date>");
}

TEST(RecordingLocationTest, PatternsWithoutTagsAndDefaultNames)
{
    const std::string project = RecordingLocation::GetProjectValue().str();
    struct Case
    {
        const char* pattern;
        std::string withoutTags;
        std::string defaultName;
    };
    // Removing tags also removes the separators left over around them. The default file name then
    // drops remaining slashes, so "x/y" becomes "xy", and falls back to "record" when nothing but
    // tags was there.
    const Case cases[] = {
        {"clip_<date>_<counter>", "clip", "/data/clip"},
        {"<date>\\\\x_<time>/y", "x/y", "/data/xy"},
        {"<project>_<counter>", project, "/data/" + project},
        {"<date>_<counter>", "", "/data/record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const RecordingLocation location("/data", c.pattern, 0);
        EXPECT_EQ(location.GetPatternWithoutTags().str(), c.withoutTags);
        EXPECT_EQ(location.GetDefaultFileName().str(), c.defaultName);
    }
}

TEST(RecordingLocationTest, SampleNamesAndTagQueries)
{
    // Samples use 1 for the counter, padded to its width, and the word FrameTag for the frame tag.
    // A ".." part is dropped, so the sample cannot climb out of its folder.
    const std::pair<const char*, std::string> cases[] = {
        {"clip_<counter:4>", "clip_0001"},
        {"a\\..\\<frametag>", "a/FrameTag"},
        {"<project>", RecordingLocation::GetProjectValue().str()},
    };
    for (const auto& [pattern, sample] : cases) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(RecordingLocation("/data", pattern, 0).GetSampleName().str(), sample);
    }
    EXPECT_TRUE(RecordingLocation("/d", "<hour>/a", 0).HasTimeTag());
    EXPECT_FALSE(RecordingLocation("/d", "<counter>", 0).HasTimeTag());
    EXPECT_TRUE(RecordingLocation("/d", "a_<frametag>", 0).HasFrameTagTag());
    // Without its closing bracket this is ordinary text, not a tag.
    EXPECT_FALSE(RecordingLocation("/d", "a_<frametag", 0).HasFrameTagTag());
}

TEST(RecordingLocationTest, TheDefaultLocationIsTheClipsFolderWithACounter)
{
    RecordingLocationPtr location;
    RecordingLocation::MakeDefault("<project>", location);
    ASSERT_TRUE(location);
    EXPECT_TRUE(location->GetFolder().str().ends_with(" Clips"));
    EXPECT_EQ(location->GetPattern().str(), "<project>_<counter>");
    EXPECT_EQ(location->GetFlags(), RecordingLocation::FlagOneSequenceFile);
    SimplifiedNameBuilderTags tags;
    location->ToSimplifiedTags(tags);
    EXPECT_EQ(tags.style, SimplifiedNameBuilderTags::StyleCounter);
    // Zero digits stand for the plain "<counter>" without padding.
    EXPECT_EQ(tags.counterDigits, 0);
}

TEST(RecordingLocationTest, ANewDocumentHasNoSourceFile)
{
    const ThermoDoc document;
    EXPECT_TRUE(IsDocumentWithoutSourceFile(document));
}

// ---- numbering ------------------------------------------------------------------------------

// One recorder's run over a folder that already holds some entries.
struct NumberingCase
{
    const char* name;
    const char* pattern;
    // When set, the first path repeats the highest number found instead of going one past it;
    // later paths count on from there.
    bool continueLast;
    std::vector<const char*> present;  // files; a trailing '/' makes a folder
    std::vector<const char*> expected; // sub-paths of the successive NextPath calls
};

class NumberingTest : public ::testing::TestWithParam<NumberingCase>
{};

// Fills a temporary folder with the listed entries, then takes one path after another and compares
// each with the expected sub-path.
TEST_P(NumberingTest, NextPathsContinueRepeatAndSkipTakenNames)
{
    const NumberingCase& c = GetParam();
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char* present : c.present) {
        const QString entry = QString::fromUtf8(present);
        if (entry.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(root.mkpath(entry));
        } else {
            // Opening a file does not create its parent folders, so they are made first.
            ASSERT_TRUE(root.mkpath(QFileInfo(root.filePath(entry)).path()));
            QFile file(root.filePath(entry));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    const CString folder(dir.path());
    RunningRecordingLocation running(Make(folder, c.pattern), c.continueLast);
    for (const char* sub : c.expected) {
        SCOPED_TRACE(sub);
        const CString path = running.NextPath(kNoon, "tag");
        // The returned path has no extension; the recorder adds its own, as the next step does.
        EXPECT_EQ(path.str(), folder.str() + "/" + sub);
        // The recorder writes its file, so the name is taken afterwards.
        QFile file(path.toQString() + QStringLiteral(".seq"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

// In AfterTheLast the folder rec_007 counts like a file, while x_009 does not fit the pattern, so
// numbering goes on at 008. A pattern without a counter gets "_1", "_2" only when its name is
// taken, by a folder or a file of any extension: with rec, rec_1 and rec_3 present, rec_2 and then
// rec_4 are free. The ".." parts of the last case are dropped, so its files stay inside the
// folder.
const NumberingCase kNumberingCases[] = {
    {"EmptyFolder", "rec_<counter:3>", false, {}, {"rec_001", "rec_002", "rec_003"}},
    {"AfterTheLast",
     "rec_<counter:3>",
     false,
     {"rec_001.seq", "rec_007/", "x_009.seq"},
     {"rec_008", "rec_009"}},
    {"ContinueLast", "rec_<counter>", true, {"rec_1.seq", "rec_2.seq", "rec_3.seq"}, {"rec_3", "rec_4"}},
    {"ContinueLastEmpty", "rec_<counter>", true, {}, {"rec_1", "rec_2"}},
    {"RepeatedName", "rec", false, {}, {"rec", "rec_1", "rec_2"}},
    {"TakenNamesSkipped", "rec", false, {"rec.seq", "rec_1/", "rec_3.trend"}, {"rec_2", "rec_4"}},
    {"NewFolderPerDay",
     "<date>/<frametag>_<counter:2>",
     false,
     {"2026-12-16/tag_04.seq"},
     {"2026-12-16/tag_05", "2026-12-16/tag_06"}},
    {"OutsideTagStaysInside", "../<frametag>/..", false, {}, {"tag", "tag_1"}},
};

// The case name becomes part of the test name, so GoogleTest needs it unique and made of letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, NumberingTest, ::testing::ValuesIn(kNumberingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunningRecordingLocationTest, AFrameTagNamesOneFileInsideTheFolder)
{
    QTemporaryDir dir;
    const CString folder(dir.path());
    for (const char* tag : {"../x", "../../etc/passwd", "/abs", "a/b\\c", ".."}) {
        SCOPED_TRACE(tag);
        RunningRecordingLocation running(Make(folder, "rec_<frametag>"), false);
        const QString path = running.NextPath(kNoon, tag).toQString();
        // The parent must be the folder itself: a separator inside the tag may neither lead out of
        // it nor create a subfolder.
        EXPECT_EQ(QFileInfo(path).path(), dir.path());
        EXPECT_FALSE(QFileInfo(path).fileName().contains(QLatin1Char('/')));
        EXPECT_FALSE(QFileInfo(path).fileName().isEmpty());
    }
}

TEST(RunningRecordingLocationTest, AFirstNameTakenAcrossRecordersIsSkipped)
{
    QTemporaryDir dir;
    const CString folder(dir.path());
    // Each round makes a new object with no memory of the one before, so only the rec.seq left on
    // disk can make the second choose rec_1.
    for (int recorder = 0; recorder < 2; ++recorder) {
        RunningRecordingLocation running(Make(folder, "rec"), false);
        const CString path = running.NextPath(kNoon, "");
        EXPECT_EQ(path.str(), folder.str() + (recorder == 0 ? "/rec" : "/rec_1"));
        QFile file(path.toQString() + QStringLiteral(".seq"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

TEST(RunningRecordingLocationTest, FrameFilesLieInAFolderNamedLikeTheRecording)
{
    QTemporaryDir dir;
    const CString folder(dir.path());
    struct Case
    {
        const char* pattern;
        std::vector<const char*> expected; // "|" starts a new recording before the frame
    };
    // With a counter in the pattern, folder and frames are numbered apart, and the frame number
    // starts at 1 again in a new recording. Without one, frames get six digits counted from 0, and
    // a second recording changes only the folder, to clip_1, while its frames are still called
    // clip.
    const Case cases[] = {
        {"rec_<counter:2>", {"rec_01/rec_01", "rec_01/rec_02", "|rec_02/rec_01"}},
        {"sub/clip", {"sub/clip/clip_000000", "sub/clip/clip_000001", "|sub/clip_1/clip_000000"}},
        {"<frametag>", {"cam/cam_000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        RunningRecordingLocation running(Make(folder, c.pattern), false);
        for (const char* expected : c.expected) {
            std::string sub = expected;
            if (sub.front() == '|') {
                sub.erase(0, 1);
                // Taking the next path begins a new recording, so its result is not needed. The
                // first recording needs no such call: the first frame path starts it.
                running.NextPath(kNoon, "cam");
            }
            EXPECT_EQ(running.NextFramePath(kNoon, "cam").str(), folder.str() + "/" + sub);
        }
    }
}

} // namespace
} // namespace tessaro
