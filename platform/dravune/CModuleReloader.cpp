#include "platform/dravune/CModuleReloader.h"

#include "platform/dravune/PEMessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QWidget>

#include <utility>

namespace tessaro {

CModuleReloader::CModuleReloader() = default;

CModuleReloader::~CModuleReloader() = default;

bool CModuleReloader::RestartWithQuestion(int /*flags*/, const CString& text)
{
    const CString question =
        text.IsEmpty() ? CString("The changes take effect when the program is started again. Restart it now?")
                       : text;
    ++m_questions;
    const bool restart = m_question ? m_question(question)
                                    : PEMessageBox(question, PE_MB_YESNO | PE_MB_ICONQUESTION) == PE_IDYES;
    if (!restart)
        return false;
    Restart(0);
    return true;
}

void CModuleReloader::Restart(int /*flags*/)
{
    m_pending = true;
    if (m_restart)
        m_restart();
    else
        RestartProgram();
}

void CModuleReloader::RestartProgram()
{
    m_program = QCoreApplication::applicationFilePath();
    m_arguments = QCoreApplication::arguments();
    if (!m_arguments.isEmpty())
        m_arguments.removeFirst();
    // The main window is closed once the dialog that asked has returned, with the save questions
    // closing always asks; when the user keeps the window open, nothing is restarted.
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            QMainWindow* main = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<QMainWindow*>(top); window && window->isVisible())
                    main = window;
            if (!main) {
                QCoreApplication::quit();
                return;
            }
            // A main window that takes itself down ignores Qt's close event, so close() answers
            // false either way: the window still shown is what tells that the user kept it.
            const QPointer<QMainWindow> guard(main);
            main->close();
            if (guard && guard->isVisible()) {
                m_program.clear();
                m_arguments.clear();
                m_pending = false;
            }
        },
        Qt::QueuedConnection);
}

void CModuleReloader::StartPendingRestart()
{
    if (m_program.isEmpty())
        return;
    const QString program = std::exchange(m_program, QString());
    const QStringList arguments = std::exchange(m_arguments, QStringList());
    if (m_starter)
        m_starter(program, arguments);
    else
        QProcess::startDetached(program, arguments);
}

} // namespace tessaro
