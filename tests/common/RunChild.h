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

// The pictures poppler's pdfimages lists in a PDF, one row each; the soft mask it lists beside a
// picture with an alpha channel is left out.
inline QStringList ListPdfPictures(const QString& pdfimages, const QString& pdf)
{
    QStringList pictures;
    const QStringList rows = QString::fromUtf8(RunChild(pdfimages, {QStringLiteral("-list"), pdf}))
                                 .split('\n', Qt::SkipEmptyParts)
                                 .mid(2); // two heading lines
    for (const QString& row : rows)
        if (row.simplified().section(' ', 2, 2) == QStringLiteral("image"))
            pictures.push_back(row);
    return pictures;
}

} // namespace tessaro::test
