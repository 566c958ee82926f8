#include "platform/dravune/CModuleReloader.h"

#include "platform/dravune/PEMessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QWidget>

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
    m_pending = true;
    if (m_restart)
        m_restart();
    else
        RestartProgram();
    return true;
}

void CModuleReloader::RestartProgram()
{
    const QString program = QCoreApplication::applicationFilePath();
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    // The new process starts when this one has left its event loop, so that it finds the settings
    // written and the single-instance lock released.
    const QMetaObject::Connection restart =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                         [program, arguments] { QProcess::startDetached(program, arguments); });
    // The main window is closed once the dialog that asked has returned, with the save questions
    // closing always asks; when the user keeps the window open, nothing is restarted.
    QMetaObject::invokeMethod(
        qApp,
        [this, restart] {
            QMainWindow* main = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<QMainWindow*>(top); window && window->isVisible())
                    main = window;
            if (!main) {
                QCoreApplication::quit();
                return;
            }
            if (!main->close()) {
                QObject::disconnect(restart);
                m_pending = false;
            }
        },
        Qt::QueuedConnection);
}

} // namespace tessaro
