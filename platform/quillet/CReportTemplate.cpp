/*
 * Represents a template by its path alone; name and preview are worked out on request.
 */
#include "platform/quillet/CReportTemplate.h"

#include "platform/quillet/CReportTemplatePreviews.h"
#include "platform/quillet/CWordReportServer.h"

#include <QFileInfo>

namespace tessaro {

CRefcountPtr<CReportTemplate> CReportTemplate::Create(const CString& path)
{
    return CRefcountPtr<CReportTemplate>(new CReportTemplate(path));
}

CString CReportTemplate::GetName() const
{
    // Only the last suffix is cut: "Survey v1.2.docx" gives "Survey v1.2".
    return CString(QFileInfo(m_path.toQString()).completeBaseName());
}

QImage CReportTemplate::GetPreview() const
{
    return CWordReportServer::Instance().GetTemplatePreviews().GetPreview(m_path);
}

} // namespace tessaro
