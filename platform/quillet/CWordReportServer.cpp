#include "platform/quillet/CWordReportServer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tessaro {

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

QStringList CWordReportServer::ConverterArguments(const CString& path, const CString& format,
                                                  const CString& outputFolder)
{
    const QString profile = QDir(outputFolder.toQString()).filePath(QStringLiteral("profile"));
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

CString CWordReportServer::ConvertDocument(const CString& path, const CString& format,
                                           const CString& outputFolder, CString& error) const
{
    const CString program = GetConverterProgram();
    if (program.IsEmpty()) {
        error = "LibreOffice (soffice) is not installed.";
        return {};
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program.toQString(), ConverterArguments(path, format, outputFolder));
    if (!process.waitForStarted(m_converterTimeoutMs)) {
        error = "LibreOffice cannot be started.";
        return {};
    }
    if (!process.waitForFinished(m_converterTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        error = "LibreOffice did not finish in time.";
        return {};
    }
    const QString written =
        QDir(outputFolder.toQString())
            .filePath(QFileInfo(path.toQString()).completeBaseName() + '.' + format.toQString());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QFileInfo::exists(written)) {
        error = CString("LibreOffice could not convert the document: ") +
                CString(QString::fromLocal8Bit(process.readAll()).trimmed());
        return {};
    }
    return CString(written);
}

CString CWordReportServer::RenderFirstPage(const CString& pdfPath, const CString& outputFolder,
                                           CString& error) const
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (program.isEmpty()) {
        error = "pdftoppm (poppler-utils) is not installed.";
        return {};
    }
    const QString base = QDir(outputFolder.toQString()).filePath(QStringLiteral("first-page"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program,
                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                   QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdfPath.toQString(), base});
    if (!process.waitForStarted(m_converterTimeoutMs) || !process.waitForFinished(m_converterTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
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

} // namespace tessaro
