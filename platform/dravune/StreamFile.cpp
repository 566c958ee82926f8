#include "platform/dravune/StreamFile.h"

#include "platform/dravune/OutsideFile.h"
#include "platform/framework/Exceptions.h"

#include <QFile>
#include <QSaveFile>

namespace tessaro {

QByteArray ReadStreamFile(const QString& path)
{
    return OutsideFile::ReadAll(path, kMaxStreamFileSize);
}

void WriteStreamFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw CFileException(CString(path), CString(file.errorString()));
    if (file.write(data) != data.size()) {
        const CString reason(file.errorString());
        file.cancelWriting();
        throw CFileException(CString(path), reason);
    }
    if (!file.commit())
        throw CFileException(CString(path), CString(file.errorString()));
}

} // namespace tessaro
