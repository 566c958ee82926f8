#include "platform/dravune/StreamFile.h"

#include "platform/framework/Exceptions.h"

#include <QFile>

namespace tessaro {

QByteArray ReadStreamFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CFileException(CString(path), CString(file.errorString()));
    const qint64 size = file.size();
    if (size > kMaxStreamFileSize)
        throw CFileException(CString(path),
                             FormatString("file too large (%lld bytes)", static_cast<long long>(size)));
    // Read at most the limit plus one byte, so that a file that grows meanwhile is still caught.
    QByteArray data = file.read(kMaxStreamFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw CFileException(CString(path), CString(file.errorString()));
    if (data.size() > kMaxStreamFileSize)
        throw CFileException(CString(path), CString("file too large"));
    return data;
}

} // namespace tessaro
