#pragma once
// File helpers of the persistence streams: whole-file reads with a size limit and atomic
// writes through QSaveFile (a temporary file in the same folder, renamed into place on success).
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QString>

namespace tessaro {

// Largest stream file a reader loads into memory.
constexpr qint64 kMaxStreamFileSize = qint64(1) << 30;

// Reads the whole file through OutsideFile. Throws CFileException when it cannot be opened or
// read, is not a regular file, or is larger than kMaxStreamFileSize.
QByteArray ReadStreamFile(const QString& path);

// Writes data to path through QSaveFile; the old file stays untouched unless every byte was
// written and the rename succeeded. Throws CFileException on failure.
void WriteStreamFile(const QString& path, const QByteArray& data);

} // namespace tessaro
