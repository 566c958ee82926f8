#pragma once
// OutsideFile: the one way the program reads a file that comes from outside (side files beside
// images, subtraction references, kernels, emissivity maps, projects, templates, scripts). A name
// may point at anything: a FIFO, a device such as /dev/zero, a folder, a dangling link. The file
// is opened without blocking, checked on the open descriptor to be a regular file, refused when
// it is larger than the caller's cap, and never read past that cap. Every failure is reported by
// a CFileException naming the file.
#include <QByteArray>
#include <QString>

class QFile;

namespace tessaro {

class OutsideFile
{
public:
    // Reads the whole file, at most maxBytes. Throws CFileException when the file cannot be
    // opened, is not a regular file, is larger than maxBytes or a read fails.
    static QByteArray ReadAll(const QString& path, qint64 maxBytes);
    // The same, reporting failure by the result; the reason (naming the file) goes to error.
    static bool TryReadAll(const QString& path, qint64 maxBytes, QByteArray& data, QString* error = nullptr);

    // Opens the regular file named by file.fileName() for reading (headers, positioned reads of
    // large files such as sequences). The device reads the checked descriptor, so fileName() is
    // empty afterwards. Throws CFileException as ReadAll does, without the size cap.
    static void Open(QFile& file);

    // Whether path names a regular file (links followed). Opens nothing, so it never blocks.
    static bool IsRegular(const QString& path);
};

} // namespace tessaro
