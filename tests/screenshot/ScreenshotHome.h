// A screenshot program's private home: the XDG folders (the runtime folder included, owner-only)
// inside a temporary folder, so the program reads and writes nothing of the user's.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tessaro::screenshot {

// Points the XDG variables at folders inside `home`; false when `home` could not be made.
inline bool UsePrivateHome(const QTemporaryDir& home)
{
    if (!home.isValid())
        return false;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.path() + "/" + variable;
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, folder.toUtf8());
    }
    return true;
}

} // namespace tessaro::screenshot
