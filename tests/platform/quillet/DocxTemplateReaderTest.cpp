// Templates are outside input: the .docx reader's bounds (entries, sizes, compression ratio,
// declarations), the placeholder grammar, the template name check, and the fuzz corpus replayed.
#include "common/TestData.h"
#include "platform/dravune/NestingDepth.h"
#include "platform/quillet/CReportMaker.h"
#include "platform/quillet/CReportTemplate.h"
#include "platform/quillet/CReportTemplateStorage.h"
#include "platform/quillet/ReportPlaceholder.h"
#include "tests/platform/quillet/DocxCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace tessaro;

namespace {

// The name is put behind the folder as it stands. A file that cannot be opened fails the test
// under its name, so a missing corpus file does not pass unnoticed as refused input.
QByteArray CorpusFile(const QString& name)
{
    QFile file(test::SourcePath(QStringLiteral("tests/platform/quillet/docx_corpus/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

} // namespace

TEST(DocxTemplateReaderTest, EachCorpusFileReadsOrIsRefusedAsATemplateError)
{
    const QDir corpus(test::SourcePath(QStringLiteral("tests/platform/quillet/docx_corpus")));
    int files = 0;
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
        ++files;
        // The answer, 1 or 0, is ignored here: any file may be added to the corpus without saying
        // which it should be. Only an exception other than CReportError fails, since the check
        // turns that one into 0.
        EXPECT_NO_THROW(test::ReadTemplateOrRefuse(CorpusFile(name))) << name.toStdString();
    }
    // Guards against a wrong or emptied folder, where the loop would run zero times and the test
    // would pass.
    EXPECT_GE(files, 10);
}

TEST(DocxTemplateReaderTest, BrokenOrHostileTemplatesAreRefused)
{
    // These files have a fixed outcome. The rows with 1 matter as much as the others: they keep
    // the reader from refusing stored entries, external relationships, odd entry names or long
    // text while it is made stricter.
    const struct
    {
        const char* file;
        int read;
    } cases[] = {
        {"minimal.docx", 1},         {"markers.docx", 1},     {"stored.docx", 1},    {"external_rel.docx", 1},
        {"traversal_names.docx", 1}, {"doctype.docx", 0},     {"bomb.docx", 0},      {"no_body.docx", 0},
        {"broken_xml.docx", 0},      {"no_document.docx", 0}, {"not_a_zip.docx", 0}, {"empty", 0},
        {"deep_nesting.docx", 0},    {"long_text.docx", 1},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(test::ReadTemplateOrRefuse(CorpusFile(testCase.file)), testCase.read) << testCase.file;
}

TEST(DocxTemplateReaderTest, EntryNamesStayKeysAndLimitsHold)
{
    const DocxPackage package = DocxPackage::Read(CorpusFile("traversal_names.docx"));
    // The entry name is only a key for looking up bytes in memory. It is kept unchanged, and
    // reading the package must not create a file at the place it points to.
    EXPECT_TRUE(package.Has("../../evil.txt"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("../../evil.txt")));

    // Each of these blocks changes a single limit and leaves the others at their defaults. The
    // table above shows that minimal.docx can be read, so each refusal comes from the one limit
    // that was lowered.
    DocxPackageLimits few;
    few.entries = 2;
    EXPECT_THROW(DocxPackage::Read(CorpusFile("minimal.docx"), few), CReportError);
    DocxPackageLimits small;
    small.entryBytes = 100;
    EXPECT_THROW(DocxPackage::Read(CorpusFile("minimal.docx"), small), CReportError);
    DocxPackageLimits tiny;
    tiny.archiveBytes = 100;
    EXPECT_THROW(DocxPackage::Read(CorpusFile("minimal.docx"), tiny), CReportError);
    // The opposite proof for the bomb: with only the ratio raised it reads, so its size and its
    // number of entries are within the other default limits.
    DocxPackageLimits loose;
    loose.ratio = 100000;
    EXPECT_NO_THROW(DocxPackage::Read(CorpusFile("bomb.docx"), loose)) << "the ratio alone refused it";
}

// A template whose picture placeholder lies `levels` elements below the body.
QByteArray NestedTemplate(int levels)
{
    // The same count of opening and closing tags keeps the XML well formed, so a refusal can come
    // only from the depth.
    return CReportTemplateStorage::MakeDocx(QByteArray("<a>").repeated(levels) +
                                            "<w:p><w:r><w:t>{{clipart:Infrared}}</w:t></w:r></w:p>" +
                                            QByteArray("</a>").repeated(levels));
}

TEST(DocxTemplateReaderTest, ATemplateNestedPastTheLimitIsRefusedNamingTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nested.docx"));
    // Writes the template to the same path on each call and lets the CReportError of the reader
    // pass through to the caller.
    const auto countImages = [&](int levels) {
        QSaveFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(NestedTemplate(levels)) >= 0 &&
                    file.commit());
        return CReportMaker::GetIRImagesCountPerReportFrame(CReportTemplate::Create(CString(path)));
    };
    // The text of the placeholder lies six levels below the wrappers (document, body, paragraph,
    // run, text): up to the limit the placeholder is found however deep the paragraph is wrapped.
    const int deepest = NestingDepth::kDefaultLimit - 6;
    EXPECT_EQ(countImages(deepest), 1);
    // One level more pins the exact limit. The 100000 levels show that the depth is refused early,
    // where an unbounded recursive walk could run out of stack.
    for (const int levels : {deepest + 1, 100000}) {
        // The error is caught by hand and not with EXPECT_THROW because its text is checked too:
        // it must name the file and give the depth as the reason.
        try {
            countImages(levels);
            ADD_FAILURE() << levels << " levels were read";
        } catch (const CReportError& error) {
            const QString message = error.GetErrorMessage().toQString();
            EXPECT_TRUE(message.contains(path)) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("deeper than"))) << message.toStdString();
        }
    }
}

TEST(ReportPlaceholderTest, PlaceholdersAreReadOnlyWhenWellFormed)
{
    // In the first row "#3:SPT_VAL 0 0 2 0x0 -1" reads as kind 3, name SPT_VAL, image 0, sub 0,
    // index 2, no size and no options, so -1 stands for options not given. A malformed placeholder
    // stays in the text unchanged, and neighbouring ones come back joined in one segment. In "{{
    // {{caption:A}}" the first braces stay text and reading starts again at the second pair.
    const struct
    {
        const char* text;
        std::vector<std::string> segments; // "#kind:name image sub index WxH options" or plain text
    } cases[] = {
        {"Spot {{field:SPT_VAL index=2}} C", {"Spot ", "#3:SPT_VAL 0 0 2 0x0 -1", " C"}},
        {"{{clipart:Infrared image=1 sub=2 size=408x240 options=16}}", {"#2:Infrared 1 2 0 408x240 16"}},
        {"{{FRAME}}", {"#0: 0 0 0 0x0 -1"}},
        {"{{frameid image=3}}{{notations}}", {"#5: 3 0 0 0x0 -1", "#6: 0 0 0 0x0 -1"}},
        {"{{ {{caption:A}}", {"{{ ", "#4:A 0 0 0 0x0 -1"}},
        {"{{field:}} {{clipart:X image=-1}} {{field:A image=999}} {{unknown}} {{FRAME x=1}}",
         {"{{field:}} {{clipart:X image=-1}} {{field:A image=999}} {{unknown}} {{FRAME x=1}}"}},
        {"{{clipart:X size=0x5}}{{field:A/B}}", {"{{clipart:X size=0x5}}{{field:A/B}}"}},
        {"open {{ only", {"open {{ only"}},
    };
    for (const auto& testCase : cases) {
        // Segments are flattened to strings so that a whole split is compared at once, including
        // the order and number of its parts, and a failure prints in readable form.
        std::vector<std::string> got;
        for (const ReportTextSegment& segment : SplitPlaceholders(testCase.text)) {
            if (!segment.isPlaceholder) {
                got.push_back(segment.text);
                continue;
            }
            const ReportPlaceholder& p = segment.placeholder;
            got.push_back("#" + std::to_string(p.kind) + ":" + p.name + " " + std::to_string(p.image) + " " +
                          std::to_string(p.sub) + " " + std::to_string(p.index) + " " +
                          std::to_string(p.width) + "x" + std::to_string(p.height) + " " +
                          std::to_string(p.options));
        }
        EXPECT_EQ(got, testCase.segments) << testCase.text;
    }
}

TEST(ReportTemplateNameTest, NamesThatCouldLeaveTheFolderOrHideAreRefused)
{
    // Names with ".." are refused even without a separator, as in "x..y", and so are a leading
    // dot, a leading blank and control characters. Letters beyond ASCII are accepted, so the check
    // for control characters must not catch the bytes above 0x7f.
    const struct
    {
        const char* name;
        bool accepted;
    } cases[] = {
        {"Standard", true},    {"Roof 2024 (north)", true},
        {"Überprüfung", true}, {"", false},
        {"   ", false},        {"../x", false},
        {"a/b", false},        {"a\\b", false},
        {"..", false},         {"x..y", false},
        {".hidden", false},    {"tab\there", false},
        {"new\nline", false},  {" padded", false},
        {"a\x7f", false},
    };
    // CheckTemplateName answers with the text of the objection, so an empty answer means that the
    // name is accepted.
    for (const auto& testCase : cases)
        EXPECT_EQ(CReportTemplateStorage::CheckTemplateName(testCase.name).IsEmpty(), testCase.accepted)
            << testCase.name;
    // All 101 characters are plain letters, so only the length can be the reason for the refusal.
    EXPECT_FALSE(CReportTemplateStorage::CheckTemplateName(CString(std::string(101, 'a'))).IsEmpty());
}
