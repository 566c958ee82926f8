#pragma once
// Runs a real peer program (LibreOffice, poppler's tools) as a child process with a time limit.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tessaro::test {

// Answers the child's output, or empty when it cannot start, fails or overruns (it is killed).
inline QByteArray RunChild(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs))
        return {};
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace tessaro::test
