#pragma once
// CModuleReloader: restarts the program when a setting that takes effect only at start-up was
// changed. RestartWithQuestion asks the user whether to restart now; on yes the program starts
// itself again with the arguments it was started with, and this run is asked to quit the way
// closing the main window does (so documents and settings are saved first). The new process is
// started by StartPendingRestart, which the application calls at the very end of its run, once
// it has released its single-instance lock: the new process would otherwise find the lock held,
// take itself for a further instance and end at once.
//
// Tests replace the question, the restart (SetQuestionForTesting, SetRestartForTesting) and the
// start of the new process (SetProcessStarterForTesting).
// User-interface thread only.
#include "platform/framework/CString.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tessaro {

class CModuleReloader
{
public:
    using Question = std::function<bool(const CString& text)>;
    using RestartFunction = std::function<void()>;
    using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

    CModuleReloader();
    ~CModuleReloader();

    CModuleReloader(const CModuleReloader&) = delete;
    CModuleReloader& operator=(const CModuleReloader&) = delete;

    // Asks whether to restart now (`text`, or the standard question when empty); on yes the restart
    // is started. `flags` is kept for the callers' sake. Answers whether the restart was chosen.
    bool RestartWithQuestion(int flags, const CString& text);
    // Restarts without asking (an unattended installation that cannot recover otherwise). `flags`
    // is kept for the callers' sake.
    void Restart(int flags);
    // Whether a restart has been chosen in this run.
    bool IsRestartPending() const { return m_pending; }
    // Starts the new process of a restart chosen in this run (once); nothing when none was.
    // Call after this process has released its single-instance lock.
    void StartPendingRestart();

    void SetQuestionForTesting(Question question) { m_question = std::move(question); }
    void SetRestartForTesting(RestartFunction restart) { m_restart = std::move(restart); }
    void SetProcessStarterForTesting(ProcessStarter starter) { m_starter = std::move(starter); }
    // How often the question was asked (tests).
    int GetQuestionCount() const { return m_questions; }

private:
    void RestartProgram();

    Question m_question;
    RestartFunction m_restart;
    ProcessStarter m_starter;
    bool m_pending = false;
    QString m_program;       // the program to start again; empty while no restart is pending
    QStringList m_arguments; // its arguments (without the program name)
    int m_questions = 0;
};

} // namespace tessaro
