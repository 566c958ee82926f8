// The report maker over our .docx templates: frame blocks per report frame, placeholders filled
// from the frame data, nothing written before the report is finished, a failed frame leaving no
// trace, and the finished report read back by LibreOffice (PDF) with poppler's tools.
#include "platform/quillet/CReportMaker.h"
#include "platform/quillet/CReportTemplateStorage.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"
#include "tests/common/RunChild.h"
#include "tests/platform/quillet/FakeReportData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tessaro;
using test::FakeFrameCalls;
using test::FakeReportDataProvider;
using test::FakeReportFrameData;
using test::RunChild;

namespace {

// The report server is one instance for the whole process. Each test therefore points it at its
// own temporary folder and its own document opener, and puts both back afterwards, or the next
// test would inherit them.
class ReportMakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_server.SetReportFolder(CString(m_folder.filePath(QStringLiteral("reports"))));
        // Records the path instead of starting an editor, and returns what the test has chosen as
        // the editor's answer.
        m_server.SetDocumentOpener([this](const CString& path) {
            m_opened.push_back(path);
            return m_openerAnswers;
        });
    }
    void TearDown() override
    {
        // The opener captures this fixture, so it has to go before the fixture is destroyed; a
        // later call would otherwise use a dangling pointer.
        m_server.SetDocumentOpener(nullptr);
        m_server.SetReportFolder({});
    }

    // Packs the body into a .docx named after the template. The name matters beyond the file, as
    // the report's file name is built from it, and the same name used twice in a test overwrites
    // the earlier template.
    CReportTemplatePtr WriteTemplate(const QString& name, const QByteArray& body)
    {
        const QString path = m_folder.filePath(name + QStringLiteral(".docx"));
        QSaveFile file(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return a template.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CReportTemplateStorage::MakeDocx(body));
        EXPECT_TRUE(file.commit());
        return CReportTemplate::Create(CString(path));
    }
    // Writes the shipped body to a file in the test's folder. An unknown name fails the test and
    // gives a null template.
    CReportTemplatePtr ShippedTemplate(const CString& name)
    {
        for (const auto& [shippedName, body] : CReportTemplateStorage::ShippedTemplates()) {
            if (shippedName == name)
                return WriteTemplate(name.toQString(), body);
        }
        ADD_FAILURE() << "no shipped template " << name.GetString();
        return nullptr;
    }
    QStringList ReportFiles() const
    {
        // Hidden files are listed too, so a hidden leftover of a report would be noticed. A folder
        // that does not exist yet gives an empty list.
        return QDir(m_folder.filePath(QStringLiteral("reports"))).entryList(QDir::Files | QDir::Hidden);
    }

    // Adds frames of imagesPerFrame images over images image0 .. image<count - 1>.
    void AddFrames(CReportMaker& maker, int count, int imagesPerFrame)
    {
        // The last frame takes what is left: 10 images by 4 give image0 to 3, 4 to 7, and 8 to 9.
        // imagesPerFrame must be above 0, or the loop does not advance.
        for (int first = 0; first < count; first += imagesPerFrame) {
            std::vector<CString> ids;
            for (int image = first; image < std::min(count, first + imagesPerFrame); ++image)
                ids.push_back(CString("image" + std::to_string(image)));
            // All frames count into the same m_calls, so a test sees totals over the whole report.
            maker.AddFrame(ids, IReportFrameDataPtr(new FakeReportFrameData(ids, m_calls)), 1);
        }
    }

    QTemporaryDir m_folder;
    CWordReportServer& m_server = CWordReportServer::Instance();
    std::vector<CString> m_opened;
    bool m_openerAnswers = true;
    std::shared_ptr<FakeFrameCalls> m_calls = std::make_shared<FakeFrameCalls>();
    IReportDataProviderPtr m_provider{new FakeReportDataProvider};
};

// Reads the main text part of the .docx, in which the tests count tables, pictures and page
// breaks.
QByteArray DocumentXml(const CString& report)
{
    return DocxPackage::ReadFile(report).Get("word/document.xml");
}

} // namespace

// Image indexes start at 0, so the expected count is the highest index used plus one: image=2
// needs 3 images, and a clipart without an index means image 0 and needs 1. When a FRAME block
// exists, placeholders outside it do not count, so image=7 is passed over and image=1 gives 2. A
// placeholder split over two runs is still read as one.
TEST_F(ReportMakerTest, ImagesPerReportFrameComeFromTheFrameBlock)
{
    const struct
    {
        const char* name;
        QByteArray body;
        int images;
    } cases[] = {
        {"one", "<w:p><w:r><w:t>{{clipart:Infrared}}</w:t></w:r></w:p>", 1},
        {"fields", "<w:p><w:r><w:t>{{field:SPT_VAL image=2 index=1}}</w:t></w:r></w:p>", 3},
        {"outside block",
         "<w:p><w:r><w:t>{{field:A image=7}}</w:t></w:r></w:p><w:p><w:r><w:t>{{FRAME}}</w:t></w:r></w:p>"
         "<w:p><w:r><w:t>{{frameid image=1}}</w:t></w:r></w:p><w:p><w:r><w:t>{{/FRAME}}</w:t></w:r></w:p>",
         2},
        {"split runs", "<w:p><w:r><w:t>{{clip</w:t></w:r><w:r><w:t>art:Infrared image=3}}</w:t></w:r></w:p>",
         4},
        {"none", "<w:p><w:r><w:t>Just text {{not a placeholder}}</w:t></w:r></w:p>", 0},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CReportMaker::GetIRImagesCountPerReportFrame(WriteTemplate(testCase.name, testCase.body)),
                  testCase.images)
            << testCase.name;
    }
    EXPECT_EQ(CReportMaker::GetIRImagesCountPerReportFrame(ShippedTemplate("Standard")), 1);
    EXPECT_EQ(CReportMaker::GetIRImagesCountPerReportFrame(ShippedTemplate("Four Images")), 4);
}

TEST_F(ReportMakerTest, ATemplateThatPlacesNoImageIsRefused)
{
    CReportMaker maker;
    EXPECT_THROW(
        maker.StartReport(WriteTemplate("empty", "<w:p><w:r><w:t>Text</w:t></w:r></w:p>"), m_provider),
        CReportError);
    // A refused start must leave the maker idle, not half started.
    EXPECT_FALSE(maker.IsReportStarted());
}

TEST_F(ReportMakerTest, FourImagesPerFrameOverTenImagesGiveThreeFrameBlocksTheLastWithTwo)
{
    CReportMaker maker;
    maker.StartReport(ShippedTemplate("Four Images"), m_provider);
    AddFrames(maker, 10, 4);
    // The frames are already added at this point, so a maker that wrote as it went along would
    // show a file here.
    EXPECT_TRUE(ReportFiles().isEmpty()) << "nothing is written before the report is finished";
    maker.FinishReportAndEdit();

    ASSERT_EQ(ReportFiles(), QStringList{QStringLiteral("Four Images report.docx")});
    // The opener was called exactly once, with the path that the maker reports.
    ASSERT_THAT(m_opened, testing::ElementsAre(maker.GetReportPath()));
    const QString xml = QString::fromUtf8(DocumentXml(maker.GetReportPath()));
    // One table stands for each frame block. Page breaks go between blocks, so 3 blocks have 2,
    // and the pictures are 4 + 4 + 2 = 10: the two unused places of the last block leave no
    // drawing behind.
    EXPECT_EQ(xml.count(QStringLiteral("<w:tbl>")), 3);
    EXPECT_EQ(xml.count(QStringLiteral("w:type=\"page\"")), 2);
    EXPECT_EQ(xml.count(QStringLiteral("<w:drawing>")), 10);
    EXPECT_FALSE(xml.contains(QStringLiteral("{{"))) << "every placeholder is filled or dropped";
    for (int image = 0; image < 10; ++image)
        EXPECT_TRUE(xml.contains(
            FakeReportFrameData::FileName(CString("image" + std::to_string(image))).toQString()));
    EXPECT_EQ(m_calls->fieldValues, 3) << "field values are asked once per report frame";
    // Each of the ten pictures is a package part of its own, beside four other parts.
    EXPECT_EQ(DocxPackage::ReadFile(maker.GetReportPath()).GetNames().size(), 4u + 10u);
}

TEST_F(ReportMakerTest, AFailedFrameAddsNothingAndMayBeAddedAgain)
{
    CReportMaker maker;
    maker.StartReport(ShippedTemplate("Standard"), m_provider);
    // The first render throws, so the first AddFrame fails while its frame is being built. The
    // second call passes the same ids and data and finds no failure left.
    m_calls->failuresLeft = 1;
    const std::vector<CString> ids{"image5"};
    const IReportFrameDataPtr data(new FakeReportFrameData(ids, m_calls));
    EXPECT_THROW(maker.AddFrame(ids, data, 1), CReportError);
    maker.AddFrame(ids, data, 1);
    maker.FinishReportAndEdit();

    const QString xml = QString::fromUtf8(DocumentXml(maker.GetReportPath()));
    // A count of 2 would mean that the failed attempt had left its texts in the report.
    EXPECT_EQ(xml.count(QStringLiteral("image5.irs")), 1);
    EXPECT_EQ(xml.count(QStringLiteral("<w:drawing>")), 2) << "the infrared picture and the info table";
    // One frame needs no page break; a trace of the failed frame before it would show up as one.
    EXPECT_EQ(xml.count(QStringLiteral("w:type=\"page\"")), 0);
}

TEST_F(ReportMakerTest, AnAbortedReportLeavesNoFileAndTheMakerCanStartAgain)
{
    CReportMaker maker;
    maker.StartReport(ShippedTemplate("Standard"), m_provider);
    AddFrames(maker, 3, 1);
    maker.AbortReport();
    EXPECT_FALSE(maker.IsReportStarted());
    // After an abort, adding and finishing are both refused until StartReport is called again.
    EXPECT_THROW(AddFrames(maker, 1, 1), CReportError);
    EXPECT_THROW(maker.FinishReportAndEdit(), CReportError);
    EXPECT_TRUE(ReportFiles().isEmpty());
    EXPECT_TRUE(m_opened.empty());

    maker.StartReport(ShippedTemplate("Standard"), m_provider);
    AddFrames(maker, 1, 1);
    maker.FinishReportAndEdit();
    // The same maker starts again straight after a finished report. Template and folder are the
    // same, so the name is taken and the second file gets " (2)".
    maker.StartReport(ShippedTemplate("Standard"), m_provider);
    AddFrames(maker, 1, 1);
    maker.FinishReportAndEdit();
    EXPECT_THAT(ReportFiles(), testing::UnorderedElementsAre(QStringLiteral("Standard report.docx"),
                                                             QStringLiteral("Standard report (2).docx")))
        << "a second report never replaces the first";
}

TEST_F(ReportMakerTest, AReportNoEditorOpensIsStillWrittenAndTheFailureIsTold)
{
    m_openerAnswers = false;
    CReportMaker maker;
    maker.StartReport(ShippedTemplate("Standard"), m_provider);
    AddFrames(maker, 1, 1);
    // The exception comes after the file is written, so a caller that catches it must not take the
    // report for lost.
    EXPECT_THROW(maker.FinishReportAndEdit(), CReportError);
    EXPECT_EQ(ReportFiles().size(), 1);
}

TEST_F(ReportMakerTest, LibreOfficeReadsEachFramesTextsAndPictures)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (soffice.isEmpty() || pdftotext.isEmpty() || pdfimages.isEmpty())
        GTEST_SKIP() << "LibreOffice or poppler-utils are not installed";
    CReportMaker maker;
    maker.StartReport(ShippedTemplate("Four Images"), m_provider);
    AddFrames(maker, 10, 4);
    maker.FinishReportAndEdit();

    CString error;
    // An empty path means that the conversion failed, and error then holds the reason.
    const CString pdf = m_server.ConvertDocument(maker.GetReportPath(), "pdf",
                                                 CString(m_folder.filePath(QStringLiteral("pdf"))), error);
    ASSERT_FALSE(pdf.IsEmpty()) << error.GetString();
    // The "-" makes pdftotext write to standard output, which RunChild returns.
    const QString text =
        QString::fromUtf8(RunChild(pdftotext, {QStringLiteral("-layout"), pdf.toQString(), "-"}));
    // The numbers stay below 10, so no name is the beginning of another; with image10 in the list,
    // a search for "Comment on image1" could match the wrong text.
    for (int image = 0; image < 10; ++image) {
        const CString name("image" + std::to_string(image));
        EXPECT_TRUE(text.contains(FakeReportFrameData::FileName(name).toQString())) << image;
        EXPECT_TRUE(text.contains(FakeReportFrameData::SpotValue(image).toQString())) << image;
        EXPECT_TRUE(text.contains(FakeReportFrameData::Comment(name).toQString())) << image;
    }
    // pdftotext puts a form feed at the end of each page, the last one included, so the count
    // equals the number of pages.
    EXPECT_EQ(text.count(QChar('\f')), 3) << "three pages, one per report frame";
    EXPECT_EQ(test::ListPdfPictures(pdfimages, pdf.toQString()).size(), 10);
}

// The first report has one frame of the Standard template and so holds two pictures, numbered 1
// and 2. When that report serves as a template, the new picture has to take number 3; using 1
// again would replace a picture that the document still shows.
TEST_F(ReportMakerTest, PicturesOfATemplateMadeFromAReportKeepTheirNames)
{
    CReportMaker maker;
    maker.StartReport(ShippedTemplate("Standard"), m_provider);
    AddFrames(maker, 1, 1);
    maker.FinishReportAndEdit();
    // The report's pictures become part of a new template, placeholders added to its body.
    DocxPackage package = DocxPackage::ReadFile(maker.GetReportPath());
    QByteArray document = package.Get("word/document.xml");
    // The section properties close the document body, so the new paragraph goes in just before
    // them.
    document.replace("<w:sectPr", "<w:p><w:r><w:t>{{clipart:Infrared}}</w:t></w:r></w:p><w:sectPr");
    package.Set("word/document.xml", document);
    const QString path = m_folder.filePath(QStringLiteral("From report.docx"));
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(package.Write());
    ASSERT_TRUE(file.commit());

    maker.StartReport(CReportTemplate::Create(CString(path)), m_provider);
    AddFrames(maker, 1, 1);
    maker.FinishReportAndEdit();
    const DocxPackage report = DocxPackage::ReadFile(maker.GetReportPath());
    const QString relationships = QString::fromUtf8(report.Get("word/_rels/document.xml.rels"));
    // The closing quote is part of the search, so an id such as rIdCalvetro10 would not be counted
    // as rIdCalvetro1.
    EXPECT_EQ(relationships.count(QStringLiteral("Id=\"rIdCalvetro1\"")), 1);
    EXPECT_EQ(relationships.count(QStringLiteral("Id=\"rIdCalvetro3\"")), 1);
    EXPECT_TRUE(report.Has("word/media/calvetro1.png"));
    EXPECT_TRUE(report.Has("word/media/calvetro3.png"));
}
