/*
 * Builds a .docx report in memory from a template and writes the file only at the end. Starting
 * parses three XML parts of the template package into a Run; frames then extend the report through
 * its layout and put picture bytes into the package; finishing serialises the trees back into the
 * package before writing it. The Run exists exactly while a report is under way, so m_run is both
 * the state and the guard for the order of calls: start, frames, then finish or abort.
 */
#include "platform/quillet/CReportMaker.h"

#include "platform/quillet/CReportError.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"
#include "platform/quillet/DocxReportLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace tessaro {

// Everything that belongs to one report, so that dropping this object drops the whole report. The
// three XML trees are the working copies of their parts; the package's own copies are out of date
// until FinishReportAndEdit stores the trees again.
struct CReportMaker::Run
{
    CString templateName;
    DocxPackage package;
    pugi::xml_document document;
    pugi::xml_document relationships;
    pugi::xml_document contentTypes;
    DocxReportLayout layout;
    IReportDataProviderPtr provider;
    CReportClipartSchemePtr cliparts;
    // Frames joined so far; zero tells AppendFrame that it gets the first one.
    int frames = 0;
    int media = 0; // pictures added so far (names and ids)
};

// Constructor and destructor are defined here because the unique_ptr needs the complete Run type
// to destroy it.
CReportMaker::CReportMaker() = default;
CReportMaker::~CReportMaker() = default;

bool CReportMaker::IsReportStarted() const
{
    return m_run != nullptr;
}

CString CReportMaker::GetReportPath() const
{
    return m_reportPath;
}

// Works on a package and a document of its own, so it may be called while a report is under way
// without disturbing it. A template without images gives 0 here, whereas StartReport refuses it.
int CReportMaker::GetIRImagesCountPerReportFrame(const CReportTemplatePtr& reportTemplate)
{
    if (!reportTemplate)
        throw CReportError(CReportError::InvalidArg, "No template is given.");
    const DocxPackage package = DocxPackage::ReadFile(reportTemplate->GetSystemPath());
    pugi::xml_document document;
    DocxPackage::ParseXml(package.Get(DocxReportLayout::DocumentPart), DocxReportLayout::DocumentPart,
                          document, reportTemplate->GetSystemPath());
    return DocxReportLayout::Read(document).GetImagesPerFrame();
}

void CReportMaker::StartReport(const CReportTemplatePtr& reportTemplate,
                               const IReportDataProviderPtr& provider)
{
    if (m_run)
        throw CReportError(CReportError::Fail, "A report is under way already.");
    if (!reportTemplate || !provider)
        throw CReportError(CReportError::InvalidArg, "No template or no data provider is given.");
    // The Run is filled in a local and handed to m_run as the last step, so an exception on the
    // way leaves no report under way and StartReport can be called again.
    auto run = std::make_unique<Run>();
    run->templateName = reportTemplate->GetName();
    run->package = DocxPackage::ReadFile(reportTemplate->GetSystemPath());
    const CString& path = reportTemplate->GetSystemPath();
    DocxPackage::ParseXml(run->package.Get(DocxReportLayout::DocumentPart), DocxReportLayout::DocumentPart,
                          run->document, path);
    DocxPackage::ParseXml(run->package.Get(DocxReportLayout::RelationshipsPart),
                          DocxReportLayout::RelationshipsPart, run->relationships, path);
    DocxPackage::ParseXml(run->package.Get(DocxReportLayout::ContentTypesPart),
                          DocxReportLayout::ContentTypesPart, run->contentTypes, path);
    run->layout = DocxReportLayout::Take(run->document);
    if (run->layout.GetImagesPerFrame() <= 0)
        throw CReportError(CReportError::InvalidArg,
                           "The template " + run->templateName + " places no image.");
    // Pictures of a template that was itself made from a report keep their names and ids.
    for (pugi::xml_node relationship : run->relationships.document_element().children("Relationship")) {
        // Ids that start with the prefix count by the number after it: suffixes 7 and 12 leave
        // media at 12, which the first frame gets as firstMedia. A suffix that is no number counts
        // as 0.
        const std::string id = relationship.attribute("Id").value();
        const std::string prefix = "rIdCalvetro";
        if (id.rfind(prefix, 0) == 0)
            run->media = std::max(run->media, std::atoi(id.c_str() + prefix.size()));
    }
    run->provider = provider;
    provider->GetClipartScheme(run->cliparts);
    m_run = std::move(run);
}

void CReportMaker::AddFrame(const std::vector<CString>& frameIds, const IReportFrameDataPtr& data, int count)
{
    if (!m_run)
        throw CReportError(CReportError::Aborted, "No report is under way.");
    if (!data || count < 1)
        throw CReportError(CReportError::InvalidArg, "No frame data is given.");
    Run& run = *m_run;

    // The source only borrows frameIds, the data and the clipart scheme; the caller's arguments
    // and the Run keep them alive during MakeFrame.
    DocxReportLayout::FrameSource source;
    source.frameIds = &frameIds;
    source.data = data.Get();
    source.cliparts = run.cliparts.Get();
    source.firstMedia = run.media;
    // Everything of the frame is made apart and joined to the report only when it succeeded.
    DocxReportLayout::FrameContent content = run.layout.MakeFrame(source);

    for (const DocxReportLayout::Picture& picture : content.pictures) {
        // The package names a part by its full path, while the relationship target is given
        // relative to the "word" folder; both must come from the same picture.target or the
        // document loses its picture.
        run.package.Set("word/" + picture.target, picture.bytes);
        pugi::xml_node relationship = run.relationships.document_element().append_child("Relationship");
        relationship.append_attribute("Id") = picture.relationshipId.GetString();
        relationship.append_attribute("Type") =
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
        relationship.append_attribute("Target") = picture.target.GetString();
        DocxReportLayout::DeclareContentType(run.contentTypes, picture.extension, picture.contentType);
    }
    run.layout.AppendFrame(content, run.frames > 0);
    // Advances only after the frame is joined: with media at 12, a frame of 3 pictures makes the
    // next one start from 15. A throw in MakeFrame leaves the number unchanged for the next try.
    run.media += int(content.pictures.size());
    ++run.frames;
}

void CReportMaker::FinishReportAndEdit()
{
    if (!m_run)
        throw CReportError(CReportError::Aborted, "No report is under way.");
    Run& run = *m_run;
    // The trees must be stored before Write, or the file would hold the parts as the template had
    // them.
    run.package.Set(DocxReportLayout::DocumentPart, DocxPackage::SaveXml(run.document));
    run.package.Set(DocxReportLayout::RelationshipsPart, DocxPackage::SaveXml(run.relationships));
    run.package.Set(DocxReportLayout::ContentTypesPart, DocxPackage::SaveXml(run.contentTypes));
    const QByteArray bytes = run.package.Write();

    const CWordReportServer& server = CWordReportServer::Instance();
    const QString folder = server.GetReportFolder().toQString();
    // From here to the commit a failure leaves m_run set, so the report is still under way and the
    // caller may try again or abort it.
    if (!QDir().mkpath(folder))
        throw CReportError(CReportError::Fail, "The folder " + CString(folder) + " cannot be made.");
    const QString path =
        CWordReportServer::FreeDocumentPath(folder, run.templateName.toQString() + QStringLiteral(" report"));
    // QSaveFile writes to a temporary file and puts it in place at commit; if the write falls
    // short, commit is not reached and no partial report appears under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw CReportError(CReportError::Fail, "The report " + CString(path) +
                                                   " cannot be written: " + CString(file.errorString()));
    m_reportPath = CString(path);
    // The report counts as finished once the file exists, even if no editor opens it: the error
    // below then comes with GetReportPath already set and no run left. The local run reference is
    // dangling after this line.
    m_run.reset();
    if (!server.OpenDocument(m_reportPath))
        throw CReportError(CReportError::Fail,
                           "The report " + m_reportPath + " was written but no editor could open it.");
}

// Also releases the provider and the clipart scheme held by the Run; the path of the last written
// report stays.
void CReportMaker::AbortReport()
{
    m_run.reset();
}

} // namespace tessaro
