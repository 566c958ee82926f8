/*
 * Runs LibreOffice and pdftoppm as child processes and holds the settings for them, the report
 * folder and the document opener. The member overloads copy the settings with GetConversion and
 * pass them to the static ones, which start the child, leave the waiting to RunChild and then
 * judge the exit and the written file. A document becomes a preview picture in two calls:
 * ConvertDocument to PDF, then RenderFirstPage on that PDF. The template previews are made on
 * first use and can be dropped and made again.
 */
#include "platform/quillet/CWordReportServer.h"

#include "platform/quillet/CReportTemplatePreviews.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tessaro {

namespace {

// How the wait in RunChild ended. ChildEnded says only that the child is gone; a crash ends that
// way too, so callers still look at the exit status and code.
enum ChildEnd
{
    ChildEnded,
    ChildNotStarted,
    ChildTimedOut,
    ChildStopped
};

// Waits for a started child within the conversion's time limit, looking at its stop token every
// few milliseconds; a child that is stopped or late is killed.
ChildEnd RunChild(QProcess& process, const CWordReportServer::Conversion& conversion)
{
    // The length of one wait, and so about the longest time a stop request or a passed deadline
    // goes unnoticed.
    constexpr int pollMs = 50;
    if (!process.waitForStarted(conversion.timeoutMs))
        return ChildNotStarted;
    // The clock for the run starts only here. Starting the child had the same timeoutMs to itself,
    // so both together may take up to about twice that time.
    const QDeadlineTimer deadline(conversion.timeoutMs);
    ChildEnd end = ChildEnded;
    while (!process.waitForFinished(pollMs)) {
        // waitForFinished also answers false when the child had already ended before the call.
        // Without this test a very quick child would be polled until the deadline and reported as
        // late.
        if (process.state() == QProcess::NotRunning)
            break;
        if (conversion.stop.stop_requested())
            end = ChildStopped;
        else if (deadline.hasExpired())
            end = ChildTimedOut;
        else
            continue;
        process.kill();
        // A killed child still needs a moment to go; waiting for it, five seconds at most, keeps
        // the QProcess from normally being destroyed while its child runs.
        process.waitForFinished(5000);
        break;
    }
    return end;
}

} // namespace

CWordReportServer::CWordReportServer() = default;

CWordReportServer::~CWordReportServer() = default;

CWordReportServer& CWordReportServer::Instance()
{
    static CWordReportServer server;
    return server;
}

CString CWordReportServer::GetReportFolder() const
{
    if (!m_reportFolder.IsEmpty())
        return m_reportFolder;
    return CString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void CWordReportServer::SetReportFolder(const CString& folder)
{
    m_reportFolder = folder;
}

// Counts up from 2 until the folder has no such entry: with "Report.docx" and "Report (2).docx"
// there, the answer is "Report (3).docx". Nothing is created, so a second call before the file is
// written gives the same name.
QString CWordReportServer::FreeDocumentPath(const QString& folder, const QString& base)
{
    const QDir dir(folder);
    QString name = base + QStringLiteral(".docx");
    for (int number = 2; dir.exists(name); ++number)
        name = QStringLiteral("%1 (%2).docx").arg(base).arg(number);
    return dir.filePath(name);
}

bool CWordReportServer::OpenDocument(const CString& path) const
{
    if (m_opener)
        return m_opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path.toQString()));
}

void CWordReportServer::SetDocumentOpener(DocumentOpener opener)
{
    m_opener = std::move(opener);
}

CString CWordReportServer::GetConverterProgram() const
{
    if (!m_converterProgram.IsEmpty())
        return m_converterProgram;
    return CString(QStandardPaths::findExecutable(QStringLiteral("soffice")));
}

void CWordReportServer::SetConverterProgram(const CString& program)
{
    m_converterProgram = program;
}

// Each argument is an entry of its own, so blanks in a path need no quoting. A private profile
// keeps this run apart from a LibreOffice the user has open, and the UserInstallation setting
// takes it as a file URL.
QStringList CWordReportServer::ConverterArguments(const CString& path, const CString& format,
                                                  const CString& outputFolder, const CString& profileFolder)
{
    const QString profile = profileFolder.IsEmpty()
                                ? QDir(outputFolder.toQString()).filePath(QStringLiteral("profile"))
                                : profileFolder.toQString();
    return {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
            QStringLiteral("--headless"),
            QStringLiteral("--norestore"),
            QStringLiteral("--nologo"),
            QStringLiteral("--convert-to"),
            format.toQString(),
            QStringLiteral("--outdir"),
            outputFolder.toQString(),
            QFileInfo(path.toQString()).absoluteFilePath()};
}

CWordReportServer::Conversion CWordReportServer::GetConversion() const
{
    return {GetConverterProgram(), m_converterTimeoutMs, CString(), std::stop_token()};
}

CString CWordReportServer::ConvertDocument(const CString& path, const CString& format,
                                           const CString& outputFolder, CString& error) const
{
    return ConvertDocument(GetConversion(), path, format, outputFolder, error);
}

CString CWordReportServer::RenderFirstPage(const CString& pdfPath, const CString& outputFolder,
                                           CString& error) const
{
    return RenderFirstPage(GetConversion(), pdfPath, outputFolder, error);
}

CString CWordReportServer::ConvertDocument(const Conversion& conversion, const CString& path,
                                           const CString& format, const CString& outputFolder, CString& error)
{
    if (conversion.program.IsEmpty()) {
        error = "LibreOffice (soffice) is not installed.";
        return {};
    }
    QProcess process;
    // Error output joins standard output, so that readAll below has whatever the converter said
    // for the error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(conversion.program.toQString(),
                  ConverterArguments(path, format, outputFolder, conversion.profileFolder));
    switch (RunChild(process, conversion)) {
    case ChildNotStarted:
        error = "LibreOffice cannot be started.";
        return {};
    case ChildStopped:
        error = "The conversion was stopped.";
        return {};
    case ChildTimedOut:
        error = "LibreOffice did not finish in time.";
        return {};
    case ChildEnded:
        break;
    }
    // The converter names its output after the source. completeBaseName cuts only the last suffix,
    // so "report.v2.docx" converted to "pdf" is expected as "report.v2.pdf".
    const QString written =
        QDir(outputFolder.toQString())
            .filePath(QFileInfo(path.toQString()).completeBaseName() + '.' + format.toQString());
    // The exit code alone does not prove success, as LibreOffice can end normally without writing
    // anything; hence the look for the file.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QFileInfo::exists(written)) {
        error = CString("LibreOffice could not convert the document: ") +
                CString(QString::fromLocal8Bit(process.readAll()).trimmed());
        return {};
    }
    return CString(written);
}

CString CWordReportServer::RenderFirstPage(const Conversion& conversion, const CString& pdfPath,
                                           const CString& outputFolder, CString& error)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (program.isEmpty()) {
        error = "pdftoppm (poppler-utils) is not installed.";
        return {};
    }
    const QString base = QDir(outputFolder.toQString()).filePath(QStringLiteral("first-page"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Draws page 1 only, at 60 dpi. With -singlefile pdftoppm adds no page number to the name, so
    // the picture is exactly "first-page.png", the name looked for below.
    process.start(program,
                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                   QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdfPath.toQString(), base});
    // Not started, stopped and late share one message here, where ConvertDocument tells them
    // apart.
    if (RunChild(process, conversion) != ChildEnded) {
        error = "The preview page could not be drawn in time.";
        return {};
    }
    const QString written = base + QStringLiteral(".png");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QFileInfo::exists(written)) {
        error = "The preview page could not be drawn.";
        return {};
    }
    return CString(written);
}

// The static's initialiser runs once in the program, so previews made anew after
// ResetTemplatePreviews do not register the post routine a second time.
CReportTemplatePreviews& CWordReportServer::GetTemplatePreviews()
{
    if (!m_templatePreviews) {
        m_templatePreviews =
            std::make_unique<CReportTemplatePreviews>(CReportTemplatePreviews::DefaultCacheFolder());
        // The worker and its child end while the application object still stands.
        static const bool endAtExit = [] {
            if (QCoreApplication::instance())
                qAddPostRoutine(&CWordReportServer::EndTemplatePreviews);
            return true;
        }();
        (void)endAtExit;
    }
    return *m_templatePreviews;
}

void CWordReportServer::ResetTemplatePreviews()
{
    m_templatePreviews.reset();
}

// qAddPostRoutine takes a plain function without arguments, so this static one finds the object
// through Instance.
void CWordReportServer::EndTemplatePreviews()
{
    Instance().ResetTemplatePreviews();
}

} // namespace tessaro
