#pragma once
// Where the tests find the bundled sample files.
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

} // namespace tessaro::test
