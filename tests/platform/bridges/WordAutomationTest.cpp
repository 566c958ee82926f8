// The picture document of the multi-export page: pictures collected in memory, written as a new
// .docx in the documents folder and opened; read back part by part and by LibreOffice.
#include "platform/bridges/WordAutomation.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"
#include "tests/common/RunChild.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <vector>

namespace tessaro {
namespace {

// Writes pictures into .docx files through WordAutomation and reads them back to check sizes,
// parts and file names. MakePicture builds a plain PNG, with an SVG drawing on request;
// PasteClipboard collects such pictures, and Finish writes them as one new document and has the
// server open it. The server is a single shared instance, so the fixture gives it a temporary
// report folder and an opener that merely records paths, and resets both afterwards. The last test
// sends a document through LibreOffice and is skipped where the tools are absent.
WordAutomation::Picture MakePicture(int width, int height, bool withSvg)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    WordAutomation::Picture picture;
    QBuffer buffer(&picture.png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture.size = QSize(width, height);
    if (withSvg)
        picture.svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                                     "<rect width=\"%1\" height=\"%2\" fill=\"teal\"/></svg>")
                          .arg(width)
                          .arg(height)
                          .toUtf8();
    return picture;
}

class WordAutomationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The folder "documents" does not exist yet, so it has to be created on the way to the
        // first document.
        m_server.SetReportFolder(CString(m_folder.filePath(QStringLiteral("documents"))));
        m_server.SetDocumentOpener([this](const CString& path) {
            m_opened.push_back(path.toQString());
            return true;
        });
    }
    void TearDown() override
    {
        // The opener captures the fixture's address, which the server would otherwise keep after
        // the test has ended.
        m_server.SetDocumentOpener(nullptr);
        m_server.SetReportFolder({});
    }

    // The inline picture extents (cx, cy) of the document's body, in order.
    static std::vector<std::pair<long long, long long>> Extents(const DocxPackage& package)
    {
        pugi::xml_document document;
        DocxPackage::ParseXml(package.Get("word/document.xml"), "word/document.xml", document);
        std::vector<std::pair<long long, long long>> extents;
        // pugixml compares prefixed names as they are written, without resolving namespaces, so
        // the document has to use the prefix wp itself.
        for (const pugi::xpath_node& node : document.select_nodes("//wp:inline/wp:extent"))
            extents.emplace_back(node.node().attribute("cx").as_llong(),
                                 node.node().attribute("cy").as_llong());
        return extents;
    }

    QTemporaryDir m_folder;
    CWordReportServer& m_server = CWordReportServer::Instance();
    std::vector<QString> m_opened;
};

TEST_F(WordAutomationTest, PicturesKeepTheirSizeUnlessWiderThanTheTextColumn)
{
    WordAutomation writer;
    ASSERT_TRUE(writer.Connect());
    EXPECT_TRUE(WordAutomation::IsAvailable());
    EXPECT_TRUE(writer.PasteClipboard(MakePicture(320, 240, false)));
    EXPECT_TRUE(writer.PasteClipboard(MakePicture(2000, 500, false)));
    // A refused picture leaves the collected ones alone: the document below has two extents.
    EXPECT_FALSE(writer.PasteClipboard(WordAutomation::Picture())) << "nothing to paste";
    ASSERT_TRUE(writer.Finish()) << writer.GetLastError().GetString();
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], writer.GetDocumentPath().toQString());
    EXPECT_TRUE(m_opened[0].endsWith(QStringLiteral("/documents/Pictures.docx")));

    const DocxPackage package = DocxPackage::ReadFile(writer.GetDocumentPath());
    // The page width less a margin on each side is 9638 twentieths of a point; at 635 EMU each,
    // that makes 6120130.
    const long long column = (11906 - 2 * 1134) * 635LL; // the page's text column in EMU
    const auto extents = Extents(package);
    ASSERT_EQ(extents.size(), 2u);
    // A pixel counts as 9525 EMU, which is 96 dpi. 320 pixels make 3048000 EMU, less than the
    // column, so the picture keeps its size.
    EXPECT_EQ(extents[0], std::make_pair(320 * 9525LL, 240 * 9525LL)) << "100 %";
    // 2000 pixels make 19050000 EMU, too wide, so the width becomes the column's 6120130 and the
    // height a quarter of it, 1530032 after integer division. Multiplying before dividing keeps
    // the ratio from being rounded away.
    EXPECT_EQ(extents[1], std::make_pair(column, 500 * 9525LL * column / (2000 * 9525LL)));
    EXPECT_TRUE(package.Has("word/media/picture1.png"));
    EXPECT_TRUE(package.Has("word/media/picture2.png"));
    EXPECT_FALSE(writer.IsDocumentStarted());
    // The filter finds names in which something follows ".docx", so the finished document itself
    // does not match.
    EXPECT_FALSE(QDir(m_folder.filePath(QStringLiteral("documents")))
                     .entryList(QDir::Files)
                     .filter(QStringLiteral(".docx."))
                     .size())
        << "no temporary file is left";
}

TEST_F(WordAutomationTest, EachCopyWritesANewDocumentAndQuitDropsAnUnfinishedOne)
{
    QClipboard* clipboard = QApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText(QStringLiteral("the user's text"));
    WordAutomation writer;
    for (int copy = 0; copy < 2; ++copy) {
        // Connect is not called here: the first picture starts a document by itself, and after
        // Finish the same writer starts the next one.
        ASSERT_TRUE(writer.PasteClipboard(MakePicture(10, 10, false)));
        ASSERT_TRUE(writer.Finish());
    }
    ASSERT_EQ(m_opened.size(), 2u);
    // The first copy already has the plain name, so the second gets a number instead of replacing
    // it.
    EXPECT_TRUE(m_opened[1].endsWith(QStringLiteral("Pictures (2).docx"))) << m_opened[1].toStdString();
    EXPECT_EQ(Extents(DocxPackage::ReadFile(CString(m_opened[1]))).size(), 1u)
        << "no picture of the first copy";

    ASSERT_TRUE(writer.PasteClipboard(MakePicture(10, 10, false)));
    writer.Quit();
    EXPECT_FALSE(writer.IsDocumentStarted());
    EXPECT_FALSE(writer.Finish()) << "nothing is left to write";
    EXPECT_EQ(m_opened.size(), 2u);
    // The dropped document left no file behind, so the folder holds just the two finished copies.
    EXPECT_EQ(QDir(m_folder.filePath(QStringLiteral("documents"))).entryList(QDir::Files).size(), 2);
}

TEST_F(WordAutomationTest, AFolderThatCannotBeWrittenMakesTheWriterUnavailableWithTheReason)
{
    // A regular file stands where a parent folder is needed, so "file/documents" cannot be
    // created. Unlike removed permissions, this also stops the superuser.
    QFile blocker(m_folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_server.SetReportFolder(CString(m_folder.filePath(QStringLiteral("file/documents"))));
    WordAutomation writer;
    EXPECT_FALSE(writer.Connect());
    EXPECT_FALSE(WordAutomation::IsAvailable());
    EXPECT_TRUE(writer.GetLastError().toQString().contains(QStringLiteral("file/documents")))
        << writer.GetLastError().GetString();
    EXPECT_FALSE(writer.PasteClipboard(MakePicture(4, 4, false)));
    EXPECT_FALSE(WordAutomation::IsAvailable()) << "the folder is still blocked";
    // The user mends the folder: the writer counts as available again before any new attempt.
    ASSERT_TRUE(QFile::remove(m_folder.filePath(QStringLiteral("file"))));
    // Nothing else is called between the removal and this check, so IsAvailable has to look at the
    // folder again and not repeat the last failure.
    EXPECT_TRUE(WordAutomation::IsAvailable());
    EXPECT_TRUE(writer.Connect());
}

TEST_F(WordAutomationTest, DrawingsGoInAsSvgWithPngFallbacks)
{
    WordAutomation writer;
    ASSERT_TRUE(writer.PasteClipboard(MakePicture(40, 30, true)));
    ASSERT_TRUE(writer.PasteClipboard(MakePicture(40, 30, false)));
    ASSERT_TRUE(writer.Finish());
    const DocxPackage package = DocxPackage::ReadFile(writer.GetDocumentPath());
    // A drawing's two forms share the picture's number, and the second picture, pasted without
    // SVG, gets only a PNG.
    EXPECT_TRUE(package.Has("word/media/picture1.svg"));
    EXPECT_TRUE(package.Has("word/media/picture1.png"));
    EXPECT_FALSE(package.Has("word/media/picture2.svg"));
    pugi::xml_document document;
    DocxPackage::ParseXml(package.Get("word/document.xml"), "word/document.xml", document);
    const pugi::xpath_node_set blips = document.select_nodes("//a:blip");
    ASSERT_EQ(blips.size(), 2u);
    // The blip itself refers to the PNG and the nested svgBlip to the drawing, so a reader that
    // does not know the SVG extension still shows the picture.
    EXPECT_STREQ(blips[0].node().attribute("r:embed").value(), "rIdPicture1");
    EXPECT_STREQ(blips[0].node().select_node(".//asvg:svgBlip").node().attribute("r:embed").value(),
                 "rIdDrawing1");
    EXPECT_FALSE(blips[1].node().select_node(".//asvg:svgBlip"));
    const QByteArray types = package.Get("[Content_Types].xml");
    // The package has to declare the content type of each image format it holds, or a reader may
    // reject the part.
    EXPECT_TRUE(types.contains("image/svg+xml"));
    EXPECT_TRUE(types.contains("image/png"));
}

TEST_F(WordAutomationTest, LibreOfficeFindsEveryPicture)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (soffice.isEmpty() || pdfimages.isEmpty())
        GTEST_SKIP() << "LibreOffice or poppler-utils are not installed";
    WordAutomation writer;
    constexpr int pictures = 3;
    // Widths of 200, 250 and 300 pixels make the images differ, so no two can be merged into one
    // on the way to the PDF.
    for (int i = 0; i < pictures; ++i)
        ASSERT_TRUE(writer.PasteClipboard(MakePicture(200 + 50 * i, 120, false)));
    ASSERT_TRUE(writer.Finish());
    CString error;
    const CString pdf = m_server.ConvertDocument(writer.GetDocumentPath(), "pdf",
                                                 CString(m_folder.filePath(QStringLiteral("pdf"))), error);
    // An empty path means that the conversion failed, and the reason is then in error.
    ASSERT_FALSE(pdf.IsEmpty()) << error.GetString();
    EXPECT_EQ(test::ListPdfPictures(pdfimages, pdf.toQString()).size(), pictures);
}

} // namespace
} // namespace tessaro
