/*
 * Gathers pictures in memory and turns them into one .docx on request. Connect creates the
 * Document that PasteClipboard fills. Finish takes that Document out of the object, edits the XML
 * parts of a base package to hold the pictures, saves the result and asks CWordReportServer to
 * open it. The folder check is shared by Connect, IsAvailable and Finish, and the available flag
 * lives outside the objects, so it is common to the whole process. Failures inside Finish travel
 * as CReportError and end up as the text of GetLastError.
 */
#include "platform/bridges/WordAutomation.h"

#include "platform/quillet/CReportError.h"
#include "platform/quillet/CReportTemplateStorage.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"
#include "platform/quillet/DocxReportLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace tessaro {

namespace {

// An inch is 914400 EMU, and 914400 / 96 = 9525.
constexpr long long EmuPerPixel = 9525; // at 96 dpi
// A twip is 1/1440 inch, and 914400 / 1440 = 635.
constexpr long long EmuPerTwip = 635;
constexpr const char* DocumentBaseName = "Pictures";

// Starts out true, so IsAvailable does not touch the disk until a Connect has failed.
bool& AvailableFlag()
{
    static bool available = true;
    return available;
}

// Why nothing can be written into folder (made when missing); empty when it can.
CString WhyFolderNotWritable(const QString& folder)
{
    if (folder.isEmpty())
        return "There is no documents folder to write to.";
    // mkpath also succeeds when the folder exists already, so this proves nothing about writing;
    // the next check does that.
    if (!QDir().mkpath(folder))
        return "The folder " + CString(folder) + " cannot be made.";
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return "The folder " + CString(folder) + " cannot be written.";
    return CString();
}

// The width of the text column of the document's last section, in EMU.
long long TextColumnEmu(const pugi::xml_document& document)
{
    // The w:sectPr that is a direct child of the body describes the last section; earlier sections
    // keep theirs inside a paragraph.
    const pugi::xml_node section = document.document_element().child("w:body").child("w:sectPr");
    // Page and margin widths are in twips, and the defaults stand in for missing nodes or
    // attributes. With all of them the column is 11906 - 1134 - 1134 = 9638 twips, or 6120130 EMU,
    // so pictures wider than 642 pixels are scaled down.
    const long long page = section.child("w:pgSz").attribute("w:w").as_llong(11906);
    const pugi::xml_node margins = section.child("w:pgMar");
    const long long column =
        page - margins.attribute("w:left").as_llong(1134) - margins.attribute("w:right").as_llong(1134);
    // Margins that use up the whole page still leave a column of one twip, which keeps the scaling
    // in Finish away from zero and negative widths.
    return std::max(1LL, column) * EmuPerTwip;
}

} // namespace

// Pictures stay in the order they were pasted, which is also their order and numbering in the
// file.
struct WordAutomation::Document
{
    std::vector<Picture> pictures;
};

WordAutomation& WordAutomation::Instance()
{
    static WordAutomation automation;
    return automation;
}

// A flag that is set is answered without looking at the folder; only a failing Connect clears it.
bool WordAutomation::IsAvailable()
{
    // A writer that failed is asked again: once the user has mended the folder, the page that
    // shows the flag is enabled without a restart.
    if (!AvailableFlag())
        AvailableFlag() =
            WhyFolderNotWritable(CWordReportServer::Instance().GetReportFolder().toQString()).IsEmpty();
    return AvailableFlag();
}

WordAutomation::WordAutomation() = default;
// Defined here because unique_ptr needs the complete Document type to destroy it, and the header
// only declares it.
WordAutomation::~WordAutomation() = default;

bool WordAutomation::IsDocumentStarted() const
{
    return m_document != nullptr;
}

bool WordAutomation::Connect()
{
    // The folder is checked on every call, also with a document under way; a failure leaves the
    // pictures gathered so far in place.
    m_lastError = WhyFolderNotWritable(CWordReportServer::Instance().GetReportFolder().toQString());
    AvailableFlag() = m_lastError.IsEmpty();
    if (!AvailableFlag())
        return false;
    if (!m_document)
        m_document = std::make_unique<Document>();
    return true;
}

bool WordAutomation::PasteClipboard(const Picture& picture)
{
    // The picture is tested before Connect, so an unusable one neither starts a document nor
    // changes the last error. QSize::isEmpty also rejects a width or height of zero or less, so
    // the sizes computed in Finish start out positive.
    if (picture.png.isEmpty() || picture.size.isEmpty() || !Connect())
        return false;
    m_document->pictures.push_back(picture);
    return true;
}

bool WordAutomation::Finish()
{
    // Taking the document out first means that every way out of Finish, failures included, leaves
    // none under way.
    std::unique_ptr<Document> document = std::move(m_document);
    if (!document || document->pictures.empty()) {
        m_lastError = "There is no picture to write.";
        return false;
    }
    try {
        DocxPackage package = DocxPackage::Read(CReportTemplateStorage::MakeDocx(QByteArray()));
        pugi::xml_document body;
        pugi::xml_document relationships;
        pugi::xml_document contentTypes;
        DocxPackage::ParseXml(package.Get(DocxReportLayout::DocumentPart), DocxReportLayout::DocumentPart,
                              body);
        DocxPackage::ParseXml(package.Get(DocxReportLayout::RelationshipsPart),
                              DocxReportLayout::RelationshipsPart, relationships);
        DocxPackage::ParseXml(package.Get(DocxReportLayout::ContentTypesPart),
                              DocxReportLayout::ContentTypesPart, contentTypes);
        const long long column = TextColumnEmu(body);
        pugi::xml_node bodyNode = body.document_element().child("w:body");
        // New paragraphs go in before this node, because w:sectPr has to stay the last child of
        // the body.
        const pugi::xml_node section = bodyNode.child("w:sectPr");
        // Stores a part and links it to the document. The target is relative to the folder of the
        // document part: "media/picture1.png" is stored as "word/media/picture1.png" but written
        // without "word/" in the relationship.
        auto addPart = [&](const std::string& id, const std::string& target, const QByteArray& bytes) {
            package.Set(CString("word/" + target), bytes);
            pugi::xml_node relationship = relationships.document_element().append_child("Relationship");
            relationship.append_attribute("Id") = id.c_str();
            relationship.append_attribute("Type") =
                "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
            relationship.append_attribute("Target") = target.c_str();
        };
        DocxReportLayout::DeclareContentType(contentTypes, "png", "image/png");
        // The number goes into the relationship ids, the part names and the picture run, so
        // pictures in one document do not collide.
        int number = 0;
        for (const Picture& picture : document->pictures) {
            ++number;
            DocxReportLayout::Picture part;
            part.relationshipId = CString("rIdPicture" + std::to_string(number));
            part.target = CString("media/picture" + std::to_string(number) + ".png");
            addPart(part.relationshipId.GetString(), part.target.GetString(), picture.png);
            // Stays empty for a picture without a drawing; the PNG is added in either case.
            CString svgId;
            if (!picture.svg.isEmpty()) {
                svgId = CString("rIdDrawing" + std::to_string(number));
                addPart(svgId.GetString(), "media/picture" + std::to_string(number) + ".svg", picture.svg);
                DocxReportLayout::DeclareContentType(contentTypes, "svg", "image/svg+xml");
            }
            // Its own size (100 %), scaled down to the text column's width when wider.
            long long cx = picture.size.width() * EmuPerPixel;
            long long cy = picture.size.height() * EmuPerPixel;
            if (cx > column) {
                // The height must be computed while cx still holds the old width. For 1000 x 500
                // pixels, cx is 9525000 and cy 4762500; in a column of 6120130 EMU, cy becomes
                // 3060065 and the ratio is kept.
                cy = cy * column / cx;
                cx = column;
            }
            pugi::xml_node paragraph = bodyNode.insert_child_before("w:p", section);
            // The integer division can bring a flat picture's height down to 0 in a very narrow
            // column, hence the lower bound of 1.
            DocxReportLayout::AppendPictureRun(paragraph, part, number, cx, std::max(1LL, cy), svgId);
        }
        package.Set(DocxReportLayout::DocumentPart, DocxPackage::SaveXml(body));
        package.Set(DocxReportLayout::RelationshipsPart, DocxPackage::SaveXml(relationships));
        package.Set(DocxReportLayout::ContentTypesPart, DocxPackage::SaveXml(contentTypes));
        // The whole package is built in memory before the disk is touched, so a failure up to here
        // leaves no file behind.
        const QByteArray bytes = package.Write();

        const CWordReportServer& server = CWordReportServer::Instance();
        const QString folder = server.GetReportFolder().toQString();
        // The folder may have changed since Connect, so it is checked again just before writing.
        if (const CString why = WhyFolderNotWritable(folder); !why.IsEmpty())
            throw CReportError(CReportError::Fail, why);
        const QString path =
            CWordReportServer::FreeDocumentPath(folder, QString::fromLatin1(DocumentBaseName));
        QSaveFile file(path);
        // The order matters: commit runs only after a complete write, and a QSaveFile that is not
        // committed discards its temporary file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw CReportError(CReportError::Fail, "The document " + CString(path) +
                                                       " cannot be written: " + CString(file.errorString()));
        // Set before the editor is asked, so GetDocumentPath names the written file even when
        // Finish answers false because nothing could open it.
        m_documentPath = CString(path);
        if (!server.OpenDocument(m_documentPath))
            throw CReportError(CReportError::Fail, "The document " + m_documentPath +
                                                       " was written but no editor could open it.");
    } catch (const CReportError& error) {
        m_lastError = error.GetDescription();
        return false;
    }
    m_lastError = CString();
    return true;
}

void WordAutomation::Quit()
{
    m_document.reset();
}

} // namespace tessaro
