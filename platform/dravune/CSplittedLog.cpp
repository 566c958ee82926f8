/*
 * Appends lines to a file whose name is worked out from the clock at each write, so no timer is
 * needed: the first line of a new period finds a different name and switches files. WriteLog picks
 * the name, opens that file if needed, rolls it if the line would not fit, and then writes. The
 * public operations lock m_mutex and the private helpers rely on it being held. The mutex is not
 * recursive, so a helper must not call a public operation.
 */
#include "platform/dravune/CSplittedLog.h"

#include "platform/dravune/DravunePaths.h"
#include "platform/framework/Exceptions.h"

#include <QFileInfo>

namespace tessaro {

namespace {

QDateTime LocalNow()
{
    return QDateTime::currentDateTime();
}

QString PeriodPart(int periodType, const QDateTime& now)
{
    // The largest unit comes first at a fixed width, so names sort by time. A value outside the
    // enum acts like periodNone.
    switch (periodType) {
    case CSplittedLog::periodHour:
        return now.toString(QStringLiteral("_yyyy-MM-dd_HH"));
    case CSplittedLog::periodDay:
        return now.toString(QStringLiteral("_yyyy-MM-dd"));
    case CSplittedLog::periodMonth:
        return now.toString(QStringLiteral("_yyyy-MM"));
    case CSplittedLog::periodYear:
        return now.toString(QStringLiteral("_yyyy"));
    default:
        return QString();
    }
}

[[noreturn]] void ThrowFileError(const QString& fileName, const QString& reason)
{
    throw CFileException(CString(fileName), CString(reason));
}

} // namespace

CSplittedLog::CSplittedLog(const CString& basePath, const CString& extension, int periodType,
                           int maxPartMegabytes, int flushEveryLine)
{
    Open(basePath, extension, periodType, maxPartMegabytes, flushEveryLine);
}

CSplittedLog::~CSplittedLog()
{
    Close();
}

void CSplittedLog::Open(const CString& basePath, const CString& extension, int periodType,
                        int maxPartMegabytes, int flushEveryLine)
{
    std::scoped_lock lock(m_mutex);
    // The open file belongs to the previous settings; the next WriteLog opens one under the new
    // name.
    if (m_file.isOpen())
        m_file.close();
    m_basePath = basePath.toQString();
    m_extension = extension.toQString();
    m_periodType = periodType;
    m_flushEveryLine = flushEveryLine != 0;
    // Widened before multiplying, since 4096 MB is 4294967296 bytes, too many for a 32-bit int.
    if (maxPartMegabytes > 0)
        m_maxPartBytes = std::int64_t(maxPartMegabytes) * 1024 * 1024;
    m_configured = true;
    const QString folder = QFileInfo(m_basePath).absolutePath();
    if (!EnsureFolder(folder))
        ThrowFileError(folder, QStringLiteral("the log folder cannot be created"));
}

void CSplittedLog::SetLimits(std::int64_t maxPartBytes, int keptParts)
{
    std::scoped_lock lock(m_mutex);
    m_maxPartBytes = std::max<std::int64_t>(1, maxPartBytes);
    m_keptParts = std::max(0, keptParts);
}

void CSplittedLog::SetClockForTesting(QDateTime (*clock)())
{
    std::scoped_lock lock(m_mutex);
    m_clock = clock;
}

bool CSplittedLog::IsOpen() const
{
    std::scoped_lock lock(m_mutex);
    return m_configured;
}

QString CSplittedLog::FileNameFor(const QDateTime& now) const
{
    return m_basePath + PeriodPart(m_periodType, now) + m_extension;
}

QString CSplittedLog::PartName(const QString& fileName, int part) const
{
    // Expects a name that ends in m_extension, as FileNameFor builds it: part 2 of
    // events_2025-03.txt is events_2025-03.2.txt.
    const QString stem = fileName.left(fileName.size() - m_extension.size());
    return stem + QLatin1Char('.') + QString::number(part) + m_extension;
}

QString CSplittedLog::GetCurrentFileName() const
{
    std::scoped_lock lock(m_mutex);
    return FileNameFor(m_clock ? m_clock() : LocalNow());
}

QString CSplittedLog::GetPartFileName(int part) const
{
    std::scoped_lock lock(m_mutex);
    return PartName(FileNameFor(m_clock ? m_clock() : LocalNow()), part);
}

void CSplittedLog::OpenFileLocked(const QString& fileName)
{
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(fileName);
    // Append mode keeps what an earlier run wrote, and those bytes count towards the size limit.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        ThrowFileError(fileName, m_file.errorString());
}

void CSplittedLog::RollLocked()
{
    const QString current = m_file.fileName();
    // Closing writes out buffered lines and releases the file before it is renamed.
    m_file.close();
    // Drop the oldest kept part, then move every part up by one; the current file becomes part 1.
    // A rename that fails leaves the files as they are: the line is then appended to the current
    // file beyond the limit rather than lost.
    if (m_keptParts == 0) {
        QFile::remove(current);
    } else {
        QFile::remove(PartName(current, m_keptParts));
        // Runs from the highest number down because QFile::rename does not overwrite an existing
        // file. With 3 kept parts, part 3 is deleted, 2 becomes 3, 1 becomes 2, and then the
        // current file becomes 1.
        for (int part = m_keptParts - 1; part >= 1; --part) {
            const QString from = PartName(current, part);
            if (QFile::exists(from))
                QFile::rename(from, PartName(current, part + 1));
        }
        QFile::rename(current, PartName(current, 1));
    }
    OpenFileLocked(current);
}

void CSplittedLog::WriteLog(const CString& line)
{
    // Built before the lock is taken, so other threads do not wait for the copy. An empty line
    // becomes a single line break.
    QByteArray bytes(line.GetString(), line.GetLength());
    if (!bytes.endsWith('\n'))
        bytes.append('\n');

    std::scoped_lock lock(m_mutex);
    if (!m_configured)
        throw CFileException(CString("log"), CString("the log is not open"));

    const QString wanted = FileNameFor(m_clock ? m_clock() : LocalNow());
    // Also reopens the file after Close or after a failed write, both of which leave it closed.
    if (!m_file.isOpen() || m_file.fileName() != wanted)
        OpenFileLocked(wanted);
    // An empty file is not rolled, so a line longer than the limit still gets written, in a part
    // of its own. With a limit of 100 and 90 bytes in the file, a line of 10 bytes fits and one of
    // 11 rolls.
    if (m_file.size() > 0 && m_file.size() + bytes.size() > m_maxPartBytes)
        RollLocked();

    const qint64 written = m_file.write(bytes);
    // Flushing here lets a device error, such as a full disk, be reported for this very line.
    const bool flushed = !m_flushEveryLine || m_file.flush();
    if (written != bytes.size() || !flushed) {
        // Read before close(), which clears the error text.
        const QString reason = m_file.errorString();
        // Start again from a fresh handle next time: the device may have recovered.
        m_file.close();
        ThrowFileError(wanted,
                       reason.isEmpty() ? QStringLiteral("the line was not written completely") : reason);
    }
}

void CSplittedLog::Close()
{
    std::scoped_lock lock(m_mutex);
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}

} // namespace tessaro
