#pragma once
// CReportTemplatePreviews: the pictures of the first pages of report templates. A missing preview
// is made in the background by one worker thread (by default the office converter with one
// profile for the whole program life, then pdftoppm), so asking for one never waits for the
// converter. Made previews are kept in a cache folder (the user's cache folder by default) under
// the template file's path, modification time and size, and taken from there as long as the file
// is unchanged, also by later runs of the program. A preview that could not be made is not asked
// for again until the file changes. The object lives on the user-interface thread; only its
// worker runs elsewhere.
#include "platform/framework/CString.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tessaro {

class CReportTemplatePreviews : public QObject
{
    Q_OBJECT
public:
    // Makes the picture of the first page of the template at path; runs on the worker thread.
    // Answers the picture, or a null image with the reason in error. It gives up soon once stop is
    // requested.
    using Renderer = std::function<QImage(const CString& path, std::stop_token stop, CString& error)>;

    // Previews are cached in cacheFolder (made when first written).
    explicit CReportTemplatePreviews(CString cacheFolder);
    // Stops the worker; a running conversion is ended.
    ~CReportTemplatePreviews() override;

    // "report-previews" below the user's cache folder.
    static CString DefaultCacheFolder();
    const CString& GetCacheFolder() const { return m_cacheFolder; }

    // The preview of the template file as it is now, from memory or the cache folder. When it is not cached
    // yet, it is queued for the worker (at most once per file version) and a null image answered;
    // PreviewReady follows when the worker is done. Throws CReportError when the file does not
    // exist or this version of it could not be previewed.
    QImage GetPreview(const CString& path);
    // The renderer of the previews queued from now on; null restores the default one, which
    // converts with the report server's converter settings of the moment the preview is queued.
    void SetRenderer(Renderer renderer);

Q_SIGNALS:
    // The worker finished the preview of the file at path (made or failed): ask GetPreview again.
    void PreviewReady(const QString& path);

private:
    struct Job
    {
        CString path;
        QString version; // the cache file's name for this version of the file
        Renderer renderer;
    };
    // What is known of the version of one template file last asked for.
    struct Entry
    {
        QString version;
        bool queued = false;
        QImage preview; // once read from the cache or made
        CString error;  // why this version could not be previewed; empty when it could
    };

    // The cache file name of the file as it is now: a hash of its path, its modification time and
    // its size.
    static QString VersionOf(const QString& path);
    QImage ReadCached(const QString& version) const;
    // Writes the preview through a temporary file and removes the cached versions of the same
    // path it replaces; false when it cannot be written. Worker thread.
    bool WriteCached(const QString& version, const QImage& preview) const;
    Renderer DefaultRenderer() const;
    void Work(std::stop_token stop);
    void Finish(const CString& path, const QString& version, const QImage& preview, const CString& error);

    const CString m_cacheFolder;
    QTemporaryDir m_profile;            // the converter's profile, kept for the program's life
    Renderer m_renderer;                // user-interface thread
    std::map<QString, Entry> m_entries; // by template path; user-interface thread

    std::mutex m_mutex; // guards m_jobs
    std::condition_variable_any m_wake;
    std::deque<Job> m_jobs; // the newest request first
    std::jthread m_worker;  // last: stopped and joined before the members it uses go
};

} // namespace tessaro
