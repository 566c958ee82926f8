#pragma once
// CSplittedLog: the split (rolling) log writer. Appends text lines to a log file whose name is the
// base path, a period part and the extension (for example ".../Logs/events_2025-03.txt" for a
// monthly split). A new file starts when the period changes. Within a period, when the file would
// grow past the size limit, it is rolled: the current part becomes "<name>.1<ext>", the older parts
// move up by one ("<name>.2<ext>", ...) and parts beyond the kept count are deleted.
//
// Log files are append-only: a line is written whole or the write is reported as failed, so a
// crash can at worst lose the line in flight, never earlier lines. That is why this writer appends
// in place instead of writing a temporary file and renaming it.
//
// Thread safety: every operation holds the log's own mutex, so lines from several threads are
// never interleaved. A line that cannot be written throws CFileException; nothing is dropped
// silently.
#include "platform/framework/CString.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <cstdint>
#include <mutex>

namespace tessaro {

class CSplittedLog
{
public:
    // How often a new file is started, independently of the size limit.
    enum SplitPeriod : int
    {
        periodNone = 0,  // one file, rolled by size only
        periodHour = 1,  // "_yyyy-MM-dd_HH"
        periodDay = 2,   // "_yyyy-MM-dd"
        periodMonth = 3, // "_yyyy-MM"
        periodYear = 4,  // "_yyyy"
    };

    static constexpr std::int64_t defaultMaxPartBytes = 10 * 1024 * 1024;
    static constexpr int defaultKeptParts = 9;

    CSplittedLog() = default;
    // Opens the log at once; see Open.
    CSplittedLog(const CString& basePath, const CString& extension, int periodType = periodMonth,
                 int maxPartMegabytes = 0, int flushEveryLine = 1);
    ~CSplittedLog();

    CSplittedLog(const CSplittedLog&) = delete;
    CSplittedLog& operator=(const CSplittedLog&) = delete;

    // Sets the base path (folder and base name, without extension), the extension (with its dot),
    // the split period, the size limit of one part in megabytes (0: the default of 10 MB) and
    // whether every line is flushed to the operating system at once (1) or only when the buffer
    // fills and at Close (0). The folder is created when missing. The file itself is opened by the
    // first WriteLog. Throws CFileException when the folder cannot be created.
    void Open(const CString& basePath, const CString& extension, int periodType = periodMonth,
              int maxPartMegabytes = 0, int flushEveryLine = 1);

    // Appends the line and a line break ("\n"; a trailing line break in the text is not doubled).
    // Starts the file of a new period, or rolls the part when it is full, first. Throws
    // CFileException when the log is not open or the line cannot be written completely.
    void WriteLog(const CString& line);

    // Flushes and closes the current file; a later WriteLog opens it again.
    void Close();

    // Changes the size limit of one part (bytes, at least 1) and the number of rolled parts kept
    // beside the current one (0: rolled parts are deleted at once).
    void SetLimits(std::int64_t maxPartBytes, int keptParts);

    // The file the next line goes to (for the current time), for display and for tests.
    QString GetCurrentFileName() const;

    // The name of rolled part n (1 = the most recent) of the current period.
    QString GetPartFileName(int part) const;

    bool IsOpen() const;

    // The clock that decides the period; tests replace it. Local time by default.
    void SetClockForTesting(QDateTime (*clock)());

private:
    QString FileNameFor(const QDateTime& now) const;
    QString PartName(const QString& fileName, int part) const;
    void OpenFileLocked(const QString& fileName);
    void RollLocked();

    mutable std::mutex m_mutex; // guards every member below
    QString m_basePath;
    QString m_extension;
    int m_periodType = periodMonth;
    bool m_flushEveryLine = true;
    bool m_configured = false;
    std::int64_t m_maxPartBytes = defaultMaxPartBytes;
    int m_keptParts = defaultKeptParts;
    QFile m_file;
    QDateTime (*m_clock)() = nullptr;
};

} // namespace tessaro
