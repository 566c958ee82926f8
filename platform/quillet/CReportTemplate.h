#pragma once
// CReportTemplate: one installed report template, a .docx file in the template storage. Its name
// is the file's base name. The frame layout (how many images one report frame places) is read
// from the file when asked; the preview picture comes from the report server's template previews,
// which make it in the background and keep it while the file is unchanged. User-interface thread
// only.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <QImage>

namespace tessaro {

class CReportTemplate : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The template stored at path (an absolute .docx path).
    static CRefcountPtr<CReportTemplate> Create(const CString& path);

    // The file's base name.
    CString GetName() const;
    // The template file's path.
    const CString& GetSystemPath() const { return m_path; }
    // The preview of the first page; a null image while it is being made (the previews' ready
    // signal tells when to ask again). Throws CReportError when the file cannot be read or no
    // preview can be made of it.
    QImage GetPreview() const;

private:
    explicit CReportTemplate(CString path) : m_path(std::move(path)) {}

    CString m_path;
};

using CReportTemplatePtr = CRefcountPtr<CReportTemplate>;

} // namespace tessaro
