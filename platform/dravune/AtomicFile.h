#pragma once
// AtomicFile: the one way the program writes a file. The data go to a temporary file in the
// target's folder, which replaces the target only when everything was written, synced and closed
// (rename), so a crash or a full disk never leaves a half-written file where a good one stood.
//
// The path is handed to the system as it is, never cleaned as text: "a/file/../b" is refused as
// the kernel refuses it when "a/file" is a file. A target that is a symbolic link is written
// through (the file it names is replaced). A replaced file keeps its permissions; a new one gets
// 0666 less the umask.
//
// Every failure is reported by a CFileException (an AtomicFile::Failure) naming the file and the system's
// reason of the call that failed ("No space left on device", "File too large"). An object destroyed without
// Commit removes its temporary file and leaves the target untouched.
//
// A file-size limit (ulimit -f) ends a process with SIGXFSZ at the write that passes it, before
// the write can report anything: the first AtomicFile made sets that signal to be ignored (unless
// the program installed a handler of its own), so such a write fails with "File too large" and is
// reported like any other failure.
#include "platform/framework/Exceptions.h"

#include <QByteArray>
#include <QString>

namespace tessaro {

class AtomicFile
{
public:
    // The CFileException the writer throws, with the system's error number of the call that
    // failed (0 when no system call failed).
    class Failure : public CFileException
    {
    public:
        Failure(const CString& path, const CString& reason, int systemError)
            : CFileException(path, reason), m_systemError(systemError)
        {}
        int GetSystemError() const { return m_systemError; }

    private:
        int m_systemError;
    };

    // Whether a missing folder of the target is created (with its missing parents) or fails the
    // write.
    enum class Folder
    {
        Create,
        MustExist,
    };
    // The permissions of a file the write creates (a replaced file keeps its own).
    enum class NewFile
    {
        Shared,    // 0666 less the umask
        OwnerOnly, // 0600
    };

    // Creates the temporary file. Throws CFileException.
    explicit AtomicFile(const QString& path, Folder folder = Folder::Create,
                        NewFile newFile = NewFile::Shared);
    ~AtomicFile();

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes. Throws CFileException when they are not all written; the file then cannot
    // be committed.
    void Write(const QByteArray& data);
    void Write(const char* data, qint64 size);
    // Writes bytes at a position of the file, over what is there or past its end, for writers
    // that go back to fill in a header (a video container). It does not move the position at which
    // Write appends. Throws CFileException as Write does.
    void WriteAt(qint64 position, const char* data, qint64 size);

    // Syncs, closes and renames the temporary file into place. Throws CFileException on any
    // failure, the target then being untouched.
    void Commit();
    // The same, but a file that exists at the target is never replaced: the commit then fails
    // with "File exists" and the temporary file is removed.
    void CommitNew();

    const QString& GetPath() const { return m_path; }

    // Writes the whole file at once. Throws CFileException.
    static void WriteAll(const QString& path, const QByteArray& data, Folder folder = Folder::Create);
    // The same, reporting failure by the result; the reason goes to error when given.
    static bool TryWriteAll(const QString& path, const QByteArray& data, QString* error = nullptr,
                            Folder folder = Folder::Create);

    // Makes a write past the file-size limit fail with EFBIG instead of ending the process (done
    // by the first AtomicFile; writers of their own files call it too).
    static void IgnoreFileSizeSignal();
    // Writes all bytes to the descriptor, again after an interruption or a partial write;
    // answers 0, or the system's error number of the write that failed.
    static int WriteFully(int fd, const char* data, qint64 size);

private:
    void Commit(bool replace);
    // Removes the temporary file and throws with the reason of the system error `error`.
    [[noreturn]] void Fail(int error);
    [[noreturn]] void Fail(const QString& reason, int error = 0);
    void Discard();

    QString m_path;
    QByteArray m_target; // the file replaced, as the system names it
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_failed = false;
    bool m_committed = false;
};

} // namespace tessaro
