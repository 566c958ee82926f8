#include "platform/quillet/CReportTemplate.h"

#include "platform/quillet/CReportError.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

namespace tessaro {

CRefcountPtr<CReportTemplate> CReportTemplate::Create(const CString& path)
{
    return CRefcountPtr<CReportTemplate>(new CReportTemplate(path));
}

CString CReportTemplate::GetName() const
{
    return CString(QFileInfo(m_path.toQString()).completeBaseName());
}

QImage CReportTemplate::GetPreview()
{
    const QFileInfo info(m_path.toQString());
    if (!info.isFile())
        throw CReportError(CReportError::Fail, "The template " + GetName() + " cannot be found.");
    if (!m_preview.isNull() && m_previewOf == info.lastModified())
        return m_preview;
    // A template that is no readable Word document is refused before the converter sees it.
    DocxPackage::ReadFile(m_path);
    QTemporaryDir folder;
    if (!folder.isValid())
        throw CReportError(CReportError::Fail, "No temporary folder for the preview.");
    CString error;
    const CWordReportServer& server = CWordReportServer::Instance();
    const CString pdf = server.ConvertDocument(m_path, "pdf", CString(folder.path()), error);
    const CString picture =
        pdf.IsEmpty() ? CString() : server.RenderFirstPage(pdf, CString(folder.path()), error);
    if (picture.IsEmpty())
        throw CReportError(CReportError::Fail, error);
    QImageReader reader(picture.toQString());
    reader.setAllocationLimit(256);
    QImage preview = reader.read();
    if (preview.isNull())
        throw CReportError(CReportError::Fail, "The preview of " + GetName() + " cannot be read.");
    m_preview = std::move(preview);
    m_previewOf = info.lastModified();
    return m_preview;
}

} // namespace tessaro
