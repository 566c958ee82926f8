/*
 * Loads another project on an external command and records the outcome in the system log. The
 * routine passes over the project that is already open; otherwise LoadProjectByName checks the
 * conditions, hands the name to the target's autoStart and turns a standard exception into false
 * and a one-line error. Unsaved changes block the load.
 */
#include "automation/LoadProjectRoutine.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/Exceptions.h"

#include <cstdint>

namespace tessaro {

namespace {

void LogInfo(const CString& text)
{
    SystemLog::Instance().Info(text, CDateTime::GetUTCSystemTime());
}

// An error text as one line: a reply line must not be split by the text it carries.
CString OneLine(const CString& text)
{
    QString line = QString::fromUtf8(text.GetString());
    // The pair goes first, so that a Windows line end becomes one space and not two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return CString(line.trimmed());
}

} // namespace

// A workflow, if there is one, decides for the document in place of the document's own flag.
// Having no document counts as unchanged.
bool HasNoUnsavedChanges(Project& project)
{
    if (project.IsModified())
        return false;
    ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return true;
    ImageWorkflow* workflow = document->GetWorkflow();
    return workflow ? !workflow->IsModified(*document) : !document->IsModified();
}

void CheckProjectLoadingAllowed(const ProjectLoadTarget& target)
{
    if (target.refuseWhileSetupOpen && !target.mode.CanOpenSetup())
        throw CCustomException(TranslateText(
            "CV0950", "The automation setup dialog is open: close it before loading a project."));
    if (!HasNoUnsavedChanges(target.project))
        throw CCustomException(TranslateText(
            "CV0951",
            "The project or the live image has unsaved changes: save them before loading a project."));
}

bool LoadProjectByName(const CString& name, const ProjectLoadTarget& target, CString& error)
{
    // Kept for the failure message, which is logged with the time the loading began, while the
    // error itself gets the current time.
    const CDateTime started = CDateTime::GetUTCSystemTime();
    LogInfo(FormatString(TranslateText("TA002177", "Loading project '%s' by external command.").GetString(),
                         name.GetString()));
    try {
        CheckProjectLoadingAllowed(target);
        target.autoStart(name);
        LogInfo(FormatString(TranslateText("TA002341", "Project '%s' was successfully started.").GetString(),
                             name.GetString()));
        return true;
    } catch (const std::exception& failure) {
        error = OneLine(CString(failure.what()));
    }
    SystemLog& log = SystemLog::Instance();
    log.Error(error, CDateTime::GetUTCSystemTime());
    log.Error(
        FormatString(TranslateText("TA002178", "Project '%s' loading failed.").GetString(), name.GetString()),
        started);
    log.SetErrorState(~std::uint32_t(0));
    return false;
}

LoadProjectRoutine::LoadProjectRoutine(CString name, ProjectLoadTarget target)
    : m_name(std::move(name)), m_target(std::move(target))
{}

void LoadProjectRoutine::Run()
{
    // Case is ignored: "kiln" matches an open project "Kiln", and nothing is loaded or logged.
    if (m_name.CompareNoCase(m_target.project.GetName().GetString()) == 0)
        return;
    LogInfo(CString(QString(40, QLatin1Char('='))));
    // Not passed on, as Run returns nothing; LoadProjectByName has already logged it.
    CString error;
    LoadProjectByName(m_name, m_target, error);
}

} // namespace tessaro
