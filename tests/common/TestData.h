#pragma once
// Where the tests find the bundled sample files, and the text of a file a test wrote.
#include <QFile>
#include <QString>

namespace tessaro::test {

inline QString SourcePath(const QString& relative)
{
    return QStringLiteral(CALVETRO_SOURCE_DIR "/") + relative;
}

inline QString SamplePath(const QString& name)
{
    return SourcePath(QStringLiteral("data/samples/") + name);
}

// The whole file as UTF-8 text; empty when it cannot be read.
inline QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace tessaro::test
