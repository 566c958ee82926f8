/*
 * Carries out the user's actions on templates: ask or confirm in a modal dialog, change the file,
 * hand the result back through the out parameters. The actions answer 1 when done and 0 when the
 * user cancelled or a step failed, so a caller cannot tell these two apart by the number. A name,
 * typed or taken from a chosen file, passes CheckTemplateName before TemplatePath makes a path of
 * it. CreateNew and Install both write through CopyTemplate. No state is kept between calls.
 */
#include "platform/quillet/CReportTemplateUI.h"

#include "platform/dravune/OutsideFile.h"
#include "platform/framework/ModalRunner.h"
#include "platform/quillet/CReportError.h"
#include "platform/quillet/CReportMaker.h"
#include "platform/quillet/CReportTemplateStorage.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QSaveFile>

namespace tessaro {

namespace {

QString TemplatePath(const CString& folder, const CString& name)
{
    // The name is joined as it stands, so it must have been checked before. The suffix is
    // appended, not exchanged: "v1.2" gives "v1.2.docx".
    return QDir(folder.toQString()).filePath(name.toQString() + QStringLiteral(".docx"));
}

// Copies a template file to a new one (never replacing a file); false with the reason shown.
bool CopyTemplate(const CString& source, const QString& target, QWidget* parent)
{
    // Tested first because the commit of QSaveFile below would replace an existing file.
    if (QFile::exists(target)) {
        CReportTemplateUI::ShowMessage(
            parent, "A template named " + CString(QFileInfo(target).completeBaseName()) + " exists already.");
        return false;
    }
    QByteArray bytes;
    QString reason;
    if (!OutsideFile::TryReadAll(source.toQString(), DocxPackageLimits().archiveBytes, bytes, &reason)) {
        CReportTemplateUI::ShowMessage(parent, "The template cannot be copied: " + CString(reason));
        return false;
    }
    QSaveFile out(target);
    // Until the commit the bytes lie in a temporary file, so a failed write leaves no broken .docx
    // in the folder for LoadTemplates to list.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        CReportTemplateUI::ShowMessage(parent,
                                       "The template cannot be written: " + CString(out.errorString()));
        return false;
    }
    return true;
}

} // namespace

void CReportTemplateUI::ShowMessage(QWidget* parent, const CString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Report Generator"), text.toQString(),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ReportTemplateMessage"));
    ModalRunner::Run(box);
}

CString CReportTemplateUI::AskName(QWidget* parent, const QString& title, const CString& proposal)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ReportTemplateName"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(QStringLiteral("Template name:"));
    dialog.setTextValue(proposal.toQString());
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return {};
    const CString name(dialog.textValue());
    // A refused name ends the question after the message; the dialog does not come back. Callers
    // see the same empty answer as for a cancel.
    const CString refused = CReportTemplateStorage::CheckTemplateName(name);
    if (!refused.IsEmpty()) {
        ShowMessage(parent, refused);
        return {};
    }
    return name;
}

int CReportTemplateUI::CreateNew(const CString& sourcePath, const CString& folder,
                                 const IReportDataProviderPtr&, CWordReportServer& server, QWidget* parent,
                                 CReportTemplatePtr& created, CReportTemplateEditorPtr& editor)
{
    if (sourcePath.IsEmpty())
        return 0;
    // Standard.docx proposes "Standard copy". The proposal is checked like typed text once the
    // dialog is accepted.
    const CString proposal = CString(QFileInfo(sourcePath.toQString()).completeBaseName()) + " copy";
    const CString name = AskName(parent, QStringLiteral("New Template"), proposal);
    if (name.IsEmpty())
        return 0;
    const QString target = TemplatePath(folder, name);
    if (!CopyTemplate(sourcePath, target, parent))
        return 0;
    // The copy exists from here on, so the answer is 1 whatever Start gives. A caller has to test
    // editor itself, as StartEditor does.
    created = CReportTemplate::Create(CString(target));
    editor = CReportTemplateEditor::Start(server, created->GetSystemPath());
    return 1;
}

int CReportTemplateUI::Rename(const CReportTemplatePtr& reportTemplate, QWidget* parent,
                              CReportTemplatePtr& renamed)
{
    if (!reportTemplate)
        return 0;
    const CString name = AskName(parent, QStringLiteral("Rename Template"), reportTemplate->GetName());
    // Without the test for the unchanged name, the template's own file would be found below and
    // reported as a name already taken.
    if (name.IsEmpty() || name == reportTemplate->GetName())
        return 0;
    const QFileInfo old(reportTemplate->GetSystemPath().toQString());
    // The target lies in the folder of the old file, so a rename never moves a template elsewhere.
    const QString target = TemplatePath(CString(old.absolutePath()), name);
    if (QFile::exists(target)) {
        ShowMessage(parent, "A template named " + name + " exists already.");
        return 0;
    }
    if (!QFile::rename(old.absoluteFilePath(), target)) {
        ShowMessage(parent, "The template cannot be renamed.");
        return 0;
    }
    // The new path gets a new template object; a caller that goes on with the old one would point
    // at a file that is gone.
    renamed = CReportTemplate::Create(CString(target));
    return 1;
}

int CReportTemplateUI::StartEditor(const CReportTemplatePtr& reportTemplate, CWordReportServer& server,
                                   CReportTemplateEditorPtr& editor)
{
    if (!reportTemplate)
        return 0;
    editor = CReportTemplateEditor::Start(server, reportTemplate->GetSystemPath());
    return editor ? 1 : 0;
}

int CReportTemplateUI::Delete(const CReportTemplatePtr& reportTemplate, int ask, QWidget* parent)
{
    if (!reportTemplate)
        return 0;
    if (ask) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Report Generator"),
                        "Delete the template " + reportTemplate->GetName().toQString() + "?",
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setObjectName(QStringLiteral("ReportTemplateDelete"));
        // Anything but Yes, such as closing the box, keeps the file.
        if (ModalRunner::Run(box) != QMessageBox::Yes)
            return 0;
    }
    if (!QFile::remove(reportTemplate->GetSystemPath().toQString())) {
        ShowMessage(parent, "The template cannot be deleted.");
        return 0;
    }
    return 1;
}

int CReportTemplateUI::Install(const CString& folder, CWordReportServer&, QWidget* parent,
                               std::vector<CReportTemplatePtr>& installed)
{
    const QString chosen = ModalRunner::ChooseOpenFile(parent, QStringLiteral("Install Template"), QString(),
                                                       QStringLiteral("Word templates (*.docx)"));
    if (chosen.isEmpty())
        return 0;
    // A file from elsewhere need not follow the rules for typed names: "a..b.docx" gives "a..b"
    // and is refused here.
    const CString name(QFileInfo(chosen).completeBaseName());
    const CString refused = CReportTemplateStorage::CheckTemplateName(name);
    if (!refused.IsEmpty()) {
        ShowMessage(parent, refused);
        return 0;
    }
    // The chosen file is examined where it lies, before the copy, so one without an image place
    // never enters the template folder. A CReportError raised on the way is shown and ends the
    // installation; other exceptions pass on to the caller.
    try {
        if (CReportMaker::GetIRImagesCountPerReportFrame(CReportTemplate::Create(CString(chosen))) <= 0) {
            ShowMessage(parent, "The file " + name + " places no image: it is no report template.");
            return 0;
        }
    } catch (const CReportError& error) {
        ShowMessage(parent, error.GetErrorMessage());
        return 0;
    }
    // The copy keeps the chosen file's name, so picking a file that already lies in the template
    // folder ends with the message that the name exists.
    const QString target = TemplatePath(folder, name);
    if (!CopyTemplate(CString(chosen), target, parent))
        return 0;
    // Appended: entries the caller already has in the list stay.
    installed.push_back(CReportTemplate::Create(CString(target)));
    return 1;
}

} // namespace tessaro
