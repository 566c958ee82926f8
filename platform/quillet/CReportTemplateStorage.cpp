/*
 * Keeps report templates as .docx files on disk: the installed ones in "Templates", the base
 * template in "Base", and a marker file beside them, all below the folder GetStorageFolder derives
 * from the company and storage names. The shipped content is compiled in as body XML, which
 * MakeDocx wraps into a complete package when a file has to be written. No listing is held in
 * memory, so each load sees the folder as it is at that moment. CheckTemplateName guards the step
 * from a name to a file name and has to run before a path is built from user input.
 */
#include "platform/quillet/CReportTemplateStorage.h"

#include "platform/quillet/CReportError.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

// Resources of a static library are registered by name, outside any namespace.
static void InitQuilletTemplates()
{
    Q_INIT_RESOURCE(quillet_templates);
}

namespace tessaro {

namespace {

const char* const InstalledMarker = "shipped-templates-installed";
// Counted in UTF-16 units without the ".docx" suffix: 100 pass, 101 are refused.
constexpr int MaxTemplateName = 100;

bool WriteWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at the commit. After a short write
    // the commit is not reached, and a file already at path stays as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray ReadResource(const QString& path)
{
    // The resource has to be registered before the ":/quillet" paths can be opened, so each read
    // does it first.
    InitQuilletTemplates();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A folder name that stays one path component.
QString FolderName(const CString& name)
{
    // "A/B" becomes "A_B", ".." becomes "_.." and an empty name becomes "_", so neither name can
    // climb out of the data folder or drop a level.
    QString folder = name.toQString();
    folder.replace('/', '_').replace('\\', '_');
    if (folder.isEmpty() || folder.startsWith('.'))
        folder.prepend('_');
    return folder;
}

} // namespace

CReportTemplateStorage::CReportTemplateStorage(CWordReportServer& server, const CString& companyName,
                                               const CString& storageName)
    : m_server(server), m_companyName(companyName), m_storageName(storageName)
{}

CString CReportTemplateStorage::GetStorageFolder() const
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return CString(QDir(data).filePath(FolderName(m_companyName) + '/' + FolderName(m_storageName)));
}

CString CReportTemplateStorage::GetAllAccessFolder() const
{
    const QString folder = QDir(GetStorageFolder().toQString()).filePath(QStringLiteral("Templates"));
    QDir().mkpath(folder);
    return CString(folder);
}

std::vector<CReportTemplatePtr> CReportTemplateStorage::LoadTemplates() const
{
    const QDir folder(GetAllAccessFolder().toQString());
    std::vector<CReportTemplatePtr> templates;
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.docx")}, QDir::Files | QDir::Readable,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        // CheckTemplateName refuses a leading dot too, so no template named through it is hidden
        // by this test.
        if (!file.fileName().startsWith('.'))
            templates.push_back(CReportTemplate::Create(CString(file.absoluteFilePath())));
    }
    return templates;
}

CReportTemplatePtr CReportTemplateStorage::LoadBaseTemplate() const
{
    const QString folder = QDir(GetStorageFolder().toQString()).filePath(QStringLiteral("Base"));
    const QString path = QDir(folder).filePath(QStringLiteral("Base.docx"));
    // An existing base file is taken as it is, so changes made to it by hand survive.
    if (!QFile::exists(path)) {
        const QByteArray body = ReadResource(QStringLiteral(":/quillet/templates/Base.xml"));
        // The order matters: an empty body must not be written, because the file would then exist
        // and later calls would take it as the base template. The folder comes before the file
        // since QSaveFile makes no folders.
        if (body.isEmpty() || !QDir().mkpath(folder) || !WriteWhole(path, MakeDocx(body)))
            return nullptr;
    }
    return CReportTemplate::Create(CString(path));
}

int CReportTemplateStorage::InstallShippedTemplates() const
{
    const QString marker =
        QDir(GetStorageFolder().toQString()).filePath(QString::fromLatin1(InstalledMarker));
    if (QFile::exists(marker))
        return 0;
    // Making this folder also makes the storage folder above it, which the marker needs at the
    // end.
    const QDir folder(GetAllAccessFolder().toQString());
    int written = 0;
    for (const auto& [name, body] : ShippedTemplates()) {
        const QString path = folder.filePath(name.toQString() + QStringLiteral(".docx"));
        // A file already there is left alone and not counted: with Standard.docx present and Four
        // Images.docx missing, the answer is 1.
        if (!QFile::exists(path) && WriteWhole(path, MakeDocx(body)))
            ++written;
    }
    // Written after the loop: if the program ends in between, the next run goes through the
    // templates again and passes over those already in place.
    WriteWhole(marker, QByteArray("1\n"));
    return written;
}

std::vector<std::pair<CString, QByteArray>> CReportTemplateStorage::ShippedTemplates()
{
    // These names become file names as they stand, without passing CheckTemplateName, so a new one
    // has to obey its rules.
    return {{"Standard", ReadResource(QStringLiteral(":/quillet/templates/Standard.xml"))},
            {"Four Images", ReadResource(QStringLiteral(":/quillet/templates/FourImages.xml"))}};
}

CString CReportTemplateStorage::CheckTemplateName(const CString& name)
{
    const QString text = name.toQString();
    if (text.trimmed().isEmpty())
        return "The name is empty.";
    if (text.size() > MaxTemplateName)
        return "The name is too long.";
    // LoadTemplates passes over files with a leading dot, so such a template would never show up
    // in the list.
    if (text.startsWith('.'))
        return "The name must not begin with a dot.";
    if (text.contains('/') || text.contains('\\') || text.contains(QStringLiteral("..")))
        return "The name must not contain \"/\", \"\\\" or \"..\".";
    // The format category covers invisible characters such as the right-to-left override, which
    // can make a name look like another one.
    for (const QChar ch : text) {
        if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format)
            return "The name must not contain control characters.";
    }
    // Refused rather than trimmed, so the file gets exactly the name that was typed.
    if (text != text.trimmed())
        return "The name must not begin or end with a space.";
    return {};
}

QByteArray CReportTemplateStorage::MakeDocx(const QByteArray& bodyXml)
{
    // The body goes in unescaped: it must be well-formed and may use the prefixes w, r and wp,
    // which the root element declares. The section settings follow it as the last element of
    // w:body, so the body must not end with its own. Sizes are in twentieths of a point: 11906 by
    // 16838 is A4, and margins of 1134 are 2 cm.
    DocxPackage package;
    package.Set(
        "[Content_Types].xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>");
    package.Set("_rels/.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"word/document.xml\"/></Relationships>");
    package.Set("word/_rels/document.xml.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    package.Set(
        "word/document.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"><w:body>" +
            bodyXml +
            "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"1134\" "
            "w:bottom=\"1134\" w:left=\"1134\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>"
            "</w:body></w:document>");
    return package.Write();
}

} // namespace tessaro
