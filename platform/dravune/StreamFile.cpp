/*
 * Loads a whole stream file into memory, passing OutsideFile the 1 GiB limit.
 */
#include "platform/dravune/StreamFile.h"

#include "platform/dravune/OutsideFile.h"
#include "platform/framework/Exceptions.h"

#include <QFile>

namespace tessaro {

QByteArray ReadStreamFile(const QString& path)
{
    return OutsideFile::ReadAll(path, kMaxStreamFileSize);
}

} // namespace tessaro
