#include "platform/dravune/AtomicFile.h"

#include "platform/dravune/DravunePaths.h"
#include "platform/framework/Exceptions.h"

#include <QFileInfo>

namespace tessaro {

AtomicFile::AtomicFile(const QString& path) : m_path(path), m_file(path)
{
    if (path.isEmpty())
        Fail(QStringLiteral("no file name"));
    const QString folder = QFileInfo(path).absolutePath();
    if (!EnsureFolder(folder))
        Fail(QStringLiteral("the folder cannot be created"));
    if (!m_file.open(QIODevice::WriteOnly))
        Fail(m_file.errorString());
}

AtomicFile::~AtomicFile()
{
    if (!m_committed && m_file.isOpen())
        m_file.cancelWriting();
}

void AtomicFile::Fail(const QString& reason)
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    throw CFileException(CString(m_path), CString(reason));
}

void AtomicFile::Write(const char* data, qint64 size)
{
    if (size <= 0)
        return;
    if (m_file.write(data, size) != size)
        Fail(m_file.errorString());
}

void AtomicFile::Write(const QByteArray& data)
{
    Write(data.constData(), data.size());
}

void AtomicFile::Commit()
{
    if (m_committed)
        return;
    if (!m_file.commit())
        Fail(m_file.errorString().isEmpty() ? QStringLiteral("the file could not be saved")
                                            : m_file.errorString());
    m_committed = true;
}

void AtomicFile::WriteAll(const QString& path, const QByteArray& data)
{
    AtomicFile file(path);
    file.Write(data);
    file.Commit();
}

bool AtomicFile::TryWriteAll(const QString& path, const QByteArray& data, QString* error)
{
    try {
        WriteAll(path, data);
        return true;
    } catch (const CException& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace tessaro
