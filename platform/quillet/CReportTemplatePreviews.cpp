/*
 * Finds the first-page picture of a template in memory, then in the cache folder, and otherwise
 * has a worker thread make it. GetPreview does the first two steps itself and queues a job for the
 * third; Work renders the job, writes the cache file and posts Finish, which fills the entry and
 * signals. The version string ties the steps together: it names the cache file, and a result
 * counts only while the entry still carries the same version. The two threads share the job queue
 * under the mutex, while the entries and the renderer are kept off the worker.
 */
#include "platform/quillet/CReportTemplatePreviews.h"

#include "platform/dravune/OutsideFile.h"
#include "platform/dravune/RunLater.h"
#include "platform/quillet/CReportError.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace tessaro {

namespace {

constexpr qint64 MaxPreviewBytes = 32 * 1024 * 1024;
// A small file can decode to a huge picture, so the limit on the file's bytes is not enough. At
// four bytes a pixel, 256 megabytes hold about 67 million pixels, for example 8192 by 8192.
constexpr int MaxPreviewMegabytes = 256; // decoded

// The first part of a cache file's name: the same for every version of one template file.
QString PathKey(const QString& path)
{
    // The hash is written as 40 hex digits and so holds no dash; WriteCached relies on that when
    // it cuts the key at the first dash.
    return QString::fromLatin1(
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex());
}

QImage DecodePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(MaxPreviewMegabytes);
    return reader.read();
}

// The converter's road: a readable Word document is converted to PDF and its first page drawn.
QImage Convert(const CWordReportServer::Conversion& conversion, const CString& path, CString& error)
{
    // A template that is no readable Word document is refused before the converter sees it.
    DocxPackage::ReadFile(path);
    // Holds both the PDF and the picture and is deleted with them on return, so the picture has to
    // be read and decoded before that.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        error = "No temporary folder for the preview.";
        return {};
    }
    const CString pdf =
        CWordReportServer::ConvertDocument(conversion, path, "pdf", CString(folder.path()), error);
    // An empty path means the conversion failed; drawing is skipped then, so error keeps the text
    // of the first step.
    const CString picture =
        pdf.IsEmpty() ? CString()
                      : CWordReportServer::RenderFirstPage(conversion, pdf, CString(folder.path()), error);
    if (picture.IsEmpty())
        return {};
    QByteArray bytes;
    QString reason;
    QImage preview;
    if (OutsideFile::TryReadAll(picture.toQString(), MaxPreviewBytes, bytes, &reason))
        preview = DecodePicture(bytes);
    if (preview.isNull())
        error =
            "The preview of " + CString(QFileInfo(path.toQString()).completeBaseName()) + " cannot be read.";
    return preview;
}

} // namespace

// The thread starts inside the initializer list. That works because m_worker is declared last: the
// mutex, the condition and the queue exist before Work touches them.
CReportTemplatePreviews::CReportTemplatePreviews(CString cacheFolder)
    : m_cacheFolder(std::move(cacheFolder)), m_worker([this](std::stop_token stop) { Work(stop); })
{}

CReportTemplatePreviews::~CReportTemplatePreviews()
{
    m_worker.request_stop();
    m_worker.join();
}

CString CReportTemplatePreviews::DefaultCacheFolder()
{
    return CString(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                       .filePath(QStringLiteral("report-previews")));
}

QString CReportTemplatePreviews::VersionOf(const QString& path)
{
    // A file of 20480 bytes changed at 1700000000000 ms gives "<hash>-1700000000000-20480.png".
    // The file is looked at afresh on each call, which lets Work notice a change made during the
    // conversion.
    const QFileInfo info(path);
    return QStringLiteral("%1-%2-%3.png")
        .arg(PathKey(path))
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size());
}

QImage CReportTemplatePreviews::GetPreview(const CString& path)
{
    const QString file = path.toQString();
    if (!QFileInfo(file).isFile())
        throw CReportError(CReportError::Fail, "The template " + CString(QFileInfo(file).completeBaseName()) +
                                                   " cannot be found.");
    const QString version = VersionOf(file);
    Entry& entry = m_entries[file];
    // A new entry has an empty version and so always differs. For a changed file the reset also
    // drops the old error and the queued flag, which gives the new version its own attempt.
    if (entry.version != version) {
        entry = Entry();
        entry.version = version;
    }
    if (!entry.error.IsEmpty())
        throw CReportError(CReportError::Fail, entry.error);
    if (entry.queued || !entry.preview.isNull())
        return entry.preview;
    entry.preview = ReadCached(version);
    if (!entry.preview.isNull())
        return entry.preview;
    entry.queued = true;
    // The renderer travels with the job, so the worker never reads m_renderer, which SetRenderer
    // may change meanwhile.
    Job job{path, version, m_renderer ? m_renderer : DefaultRenderer()};
    {
        const std::scoped_lock lock(m_mutex);
        // An earlier version of the file waiting for its turn is not wanted any more.
        std::erase_if(m_jobs, [&](const Job& waiting) { return waiting.path == path; });
        m_jobs.push_front(std::move(job));
    }
    m_wake.notify_one();
    return {};
}

void CReportTemplatePreviews::SetRenderer(Renderer renderer)
{
    m_renderer = std::move(renderer);
}

CReportTemplatePreviews::Renderer CReportTemplatePreviews::DefaultRenderer() const
{
    CWordReportServer::Conversion conversion = CWordReportServer::Instance().GetConversion();
    if (m_profile.isValid())
        conversion.profileFolder = CString(m_profile.path());
    // The settings were copied on the requesting thread. Each run copies them again because it
    // needs its own stop token.
    return [conversion](const CString& path, std::stop_token stop, CString& error) {
        CWordReportServer::Conversion run = conversion;
        run.stop = std::move(stop);
        return Convert(run, path, error);
    };
}

QImage CReportTemplatePreviews::ReadCached(const QString& version) const
{
    const QString file = QDir(m_cacheFolder.toQString()).filePath(version);
    QByteArray bytes;
    if (!OutsideFile::IsRegular(file) || !OutsideFile::TryReadAll(file, MaxPreviewBytes, bytes))
        return {};
    return DecodePicture(bytes);
}

bool CReportTemplatePreviews::WriteCached(const QString& version, const QImage& preview) const
{
    QDir folder(m_cacheFolder.toQString());
    if (!folder.mkpath(QStringLiteral(".")))
        return false;
    QSaveFile file(folder.filePath(version));
    if (!file.open(QIODevice::WriteOnly) || !preview.save(&file, "PNG") || !file.commit())
        return false;
    // The versions of the same template this one replaces.
    const QString key = version.left(version.indexOf('-') + 1);
    // The key keeps its dash, so the pattern matches versions of this path alone. Old files go
    // only after the commit; a failed write leaves them in place.
    for (const QString& old : folder.entryList({key + QStringLiteral("*.png")}, QDir::Files))
        if (old != version)
            folder.remove(old);
    return true;
}

void CReportTemplatePreviews::Work(std::stop_token stop)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // False means a stop with an empty queue. If jobs still wait at a stop, one more is
            // taken with the stop already requested, and the check after the renderer ends the
            // loop.
            if (!m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); }))
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        CString error;
        QImage preview;
        // An exception leaving the thread's function would end the program, so these two kinds
        // become the error text of the entry.
        try {
            preview = job.renderer(job.path, stop, error);
        } catch (const CException& failure) {
            error = failure.GetErrorMessage();
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        if (stop.stop_requested())
            return;
        // GetPreview recognises a failure by its text. Without one, a listener that asks again on
        // PreviewReady would queue the same job over and over.
        if (preview.isNull() && error.IsEmpty())
            error = "No preview could be made of " + job.path + ".";
        // A file that changed while it was converted gets a new request; only a preview of the
        // version it was made of is cached. One that cannot be cached is still shown (and made
        // again by the next run of the program).
        if (!preview.isNull() && VersionOf(job.path.toQString()) == job.version)
            WriteCached(job.version, preview);
        // Dropped when this object is gone before the call's turn.
        RunLater::Instance()->Post([this, path = job.path, version = job.version,
                                    preview = std::move(preview),
                                    error] { Finish(path, version, preview, error); },
                                   this);
    }
}

void CReportTemplatePreviews::Finish(const CString& path, const QString& version, const QImage& preview,
                                     const CString& error)
{
    const auto found = m_entries.find(path.toQString());
    // If the file changed and was asked for again meanwhile, the entry carries the newer version;
    // the old result is dropped and the newer job stays marked as queued. The signal is sent in
    // either case.
    if (found != m_entries.end() && found->second.version == version) {
        found->second.queued = false;
        found->second.preview = preview;
        found->second.error = preview.isNull() ? error : CString();
    }
    Q_EMIT PreviewReady(path.toQString());
}

} // namespace tessaro
