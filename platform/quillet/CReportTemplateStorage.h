#pragma once
// CReportTemplateStorage: where the report templates live: one folder of .docx files for every
// user of the program (the all-access folder, below the user's data folder, named after the
// company and the storage), the base template new templates start from, and the templates the
// program ships, installed into the folder once. Template names are file names, so a typed name
// is checked before it becomes one. User-interface thread only.
#include "platform/framework/CString.h"
#include "platform/quillet/CReportTemplate.h"

#include <QByteArray>

#include <vector>

namespace tessaro {

class CWordReportServer;

class CReportTemplateStorage
{
public:
    CReportTemplateStorage(CWordReportServer& server, const CString& companyName, const CString& storageName);

    CWordReportServer& GetServer() const { return m_server; }
    // The installed templates, by name (case-insensitive).
    std::vector<CReportTemplatePtr> LoadTemplates() const;
    // The template new ones start from (written below the storage when missing); null when it
    // cannot be written.
    CReportTemplatePtr LoadBaseTemplate() const;
    // The folder of the installed templates (made when missing).
    CString GetAllAccessFolder() const;
    // Installs the shipped templates unless they were installed before (a marker in the storage
    // remembers it, so templates the user deleted do not come back). Never replaces a file.
    // Answers how many were written.
    int InstallShippedTemplates() const;

    // Why a typed template name cannot be used ("/", "\\", "..", a leading dot, a control
    // character, empty or overlong); empty when it can.
    static CString CheckTemplateName(const CString& name);
    // A .docx package whose body is the given WordprocessingML body content.
    static QByteArray MakeDocx(const QByteArray& bodyXml);
    // The shipped templates: name and the body content of each.
    static std::vector<std::pair<CString, QByteArray>> ShippedTemplates();

private:
    CString GetStorageFolder() const;

    CWordReportServer& m_server;
    CString m_companyName;
    CString m_storageName;
};

} // namespace tessaro
