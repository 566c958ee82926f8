#pragma once
// CrashCollector: writes a crash file when the program dies of a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT). The handler does only async-signal-safe work: the folder and the
// text are prepared by Activate, the file is made with open/write, the call stack is written
// with backtrace_symbols_fd, the file is renamed into place ("crash-<seconds>-<pid>.txt" from a
// ".part" file), and the signal is raised again with its default action so the process still
// ends as it would have. The handler runs on its own stack, so a stack overflow is recorded too.
//
// At the next interactive start the new crash files are found (FindNewCrashFiles) and, once the
// user was told, marked as reported (MarkReported), so each crash is reported once. Nothing is sent
// anywhere.
#include <QString>
#include <QStringList>

namespace tessaro {

class CrashCollector
{
public:
    // Installs the handlers; crash files go into `folder` (created when missing). `programText`
    // (name and version) heads every crash file. Calling it again changes the folder and text.
    // False when the folder cannot be made or the handlers cannot be installed.
    static bool Activate(const QString& folder, const QString& programText);
    // Puts back the signal actions that were in force before Activate.
    static void Deactivate();
    static bool IsActive();

    // Crash files in the folder not yet reported, oldest first (by name).
    static QStringList FindNewCrashFiles(const QString& folder);
    // Renames the files (as FindNewCrashFiles gave them) so they count as reported.
    static void MarkReported(const QStringList& files);
};

} // namespace tessaro
