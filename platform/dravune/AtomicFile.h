#pragma once
// AtomicFile: the one way the program writes a file. The data go to a temporary file in the
// target's folder, which replaces the target only when everything was written and flushed
// (QSaveFile), so a crash or a full disk never leaves a half-written file where a good one stood.
// Every failure is reported by a CFileException naming the file; an object destroyed without
// Commit discards its temporary file and leaves the target untouched.
#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace tessaro {

class AtomicFile
{
public:
    // Opens the temporary file; creates the target's folder when missing. Throws CFileException.
    explicit AtomicFile(const QString& path);
    ~AtomicFile();

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes. Throws CFileException when they are not all written.
    void Write(const QByteArray& data);
    void Write(const char* data, qint64 size);

    // The device, for writers that stream into it (QDataStream, QTextStream). Errors of such writes
    // are caught by Commit, which fails when any write on the device failed.
    QIODevice& Device() { return m_file; }

    // Flushes and renames the temporary file into place. Throws CFileException on any failure.
    void Commit();

    const QString& GetPath() const { return m_path; }

    // Writes the whole file at once. Throws CFileException.
    static void WriteAll(const QString& path, const QByteArray& data);
    // The same, reporting failure by the result; the reason goes to error when given.
    static bool TryWriteAll(const QString& path, const QByteArray& data, QString* error = nullptr);

private:
    [[noreturn]] void Fail(const QString& reason);

    QString m_path;
    QSaveFile m_file;
    bool m_committed = false;
};

} // namespace tessaro
