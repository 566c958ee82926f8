#pragma once
// Names that look like files but are not ones a reader may load: the table every reader of
// outside files is tested against. Each case puts one such thing at a given path.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaro::test {

enum class Unfit
{
    DevZeroLink,
    Fifo,
    Folder,
    DanglingLink,
    OverCap
};

inline constexpr Unfit kUnfitKinds[] = {Unfit::DevZeroLink, Unfit::Fifo, Unfit::Folder, Unfit::DanglingLink,
                                        Unfit::OverCap};

inline std::string UnfitName(Unfit kind)
{
    switch (kind) {
    case Unfit::DevZeroLink:
        return "DevZeroLink";
    case Unfit::Fifo:
        return "Fifo";
    case Unfit::Folder:
        return "Folder";
    case Unfit::DanglingLink:
        return "DanglingLink";
    case Unfit::OverCap:
        return "OverCap";
    }
    return "Unknown";
}

// Puts a thing of the given kind at path; an over-cap file is a sparse regular file of capBytes + 1
// bytes (nothing is written to disk). Returns false when it could not be made.
inline bool MakeUnfit(Unfit kind, const QString& path, qint64 capBytes)
{
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Unfit::DevZeroLink:
        return ::symlink("/dev/zero", name.constData()) == 0;
    case Unfit::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Unfit::Folder:
        return QDir().mkpath(path);
    case Unfit::DanglingLink:
        return ::symlink(QFile::encodeName(path + QStringLiteral(".missing")).constData(),
                         name.constData()) == 0;
    case Unfit::OverCap: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(capBytes + 1);
    }
    }
    return false;
}

} // namespace tessaro::test
