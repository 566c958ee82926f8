#pragma once
// CModuleReloader: restarts the program when a setting that takes effect only at start-up was
// changed. RestartWithQuestion asks the user whether to restart now; on yes the program starts
// itself again with the arguments it was started with, and this run is asked to quit the way
// closing the main window does (so documents and settings are saved first). The new process is
// started once this run has ended its event loop: two instances never run the start-up at once.
//
// Tests replace the question and the restart (SetQuestionForTesting, SetRestartForTesting).
// User-interface thread only.
#include "platform/framework/CString.h"

#include <functional>

class QWidget;

namespace tessaro {

class CModuleReloader
{
public:
    using Question = std::function<bool(const CString& text)>;
    using Restart = std::function<void()>;

    CModuleReloader();
    ~CModuleReloader();

    CModuleReloader(const CModuleReloader&) = delete;
    CModuleReloader& operator=(const CModuleReloader&) = delete;

    // Asks whether to restart now (`text`, or the standard question when empty); on yes the restart
    // is started. `flags` is kept for the callers' sake. Answers whether the restart was chosen.
    bool RestartWithQuestion(int flags, const CString& text);
    // Whether a restart has been chosen in this run.
    bool IsRestartPending() const { return m_pending; }

    void SetQuestionForTesting(Question question) { m_question = std::move(question); }
    void SetRestartForTesting(Restart restart) { m_restart = std::move(restart); }
    // How often the question was asked (tests).
    int GetQuestionCount() const { return m_questions; }

private:
    void RestartProgram();

    Question m_question;
    Restart m_restart;
    bool m_pending = false;
    int m_questions = 0;
};

} // namespace tessaro
