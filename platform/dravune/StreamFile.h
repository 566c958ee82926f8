#pragma once
// File helper of the persistence streams: whole-file reads with a size limit. The streams write
// their files through AtomicFile.
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QString>

namespace tessaro {

// Largest stream file a reader loads into memory.
constexpr qint64 kMaxStreamFileSize = qint64(1) << 30;

// Reads the whole file through OutsideFile. Throws CFileException when it cannot be opened or
// read, is not a regular file, or is larger than kMaxStreamFileSize.
QByteArray ReadStreamFile(const QString& path);

} // namespace tessaro
