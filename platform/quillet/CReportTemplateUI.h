#pragma once
// CReportTemplateUI: the template operations with their own questions and messages: a new
// template from a source (asks the name, copies, opens it for editing), rename, edit, delete and
// install. Each answers non-zero on success and 0 when it failed or the user cancelled; the
// questions and messages run through ModalRunner. A typed name becomes a file name only when
// CReportTemplateStorage::CheckTemplateName accepts it. User-interface thread only.
#include "platform/framework/CString.h"
#include "platform/quillet/CReportTemplate.h"
#include "platform/quillet/CReportTemplateEditor.h"
#include "platform/quillet/IReportDataProvider.h"

#include <vector>

class QWidget;

namespace tessaro {

class CWordReportServer;

class CReportTemplateUI
{
public:
    // A new template in folder, a copy of sourcePath (the base template or a selected one), opened
    // in the editor (editor null when no editor took it).
    static int CreateNew(const CString& sourcePath, const CString& folder,
                         const IReportDataProviderPtr& provider, CWordReportServer& server, QWidget* parent,
                         CReportTemplatePtr& created, CReportTemplateEditorPtr& editor);
    static int Rename(const CReportTemplatePtr& reportTemplate, QWidget* parent, CReportTemplatePtr& renamed);
    static int StartEditor(const CReportTemplatePtr& reportTemplate, CWordReportServer& server,
                           CReportTemplateEditorPtr& editor);
    // ask != 0: asks before the file is deleted.
    static int Delete(const CReportTemplatePtr& reportTemplate, int ask, QWidget* parent);
    // Lets the user choose a .docx file and installs it into folder when it is a report template.
    static int Install(const CString& folder, CWordReportServer& server, QWidget* parent,
                       std::vector<CReportTemplatePtr>& installed);

    // Asks for a template name (proposal filled in); empty when cancelled or refused (the reason
    // is shown).
    static CString AskName(QWidget* parent, const QString& title, const CString& proposal);
    // Shows a message with OK.
    static void ShowMessage(QWidget* parent, const CString& text);
};

} // namespace tessaro
