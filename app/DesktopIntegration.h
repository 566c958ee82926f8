#pragma once
// DesktopIntegration: makes the program known to the user's desktop, for the current user only.
// Install writes a desktop entry ("applications/calvetro.desktop") that opens files with this
// program and a shared-mime-info package ("mime/packages/calvetro.xml") that names its image and
// sequence file types, both below $XDG_DATA_HOME; Uninstall removes them. The desktop and MIME
// caches are refreshed with update-desktop-database and update-mime-database when those tools are
// installed (their absence is no error).
//
// The installation-finished mark tells start-up whether the first interactive start after an
// installation has registered the program yet.
#include <QString>

namespace tessaro {

class DesktopIntegration
{
public:
    // The user's data folder of the desktop ($XDG_DATA_HOME, default ~/.local/share).
    static QString GetXdgDataHome();
    static QString GetDesktopFilePath();
    static QString GetMimePackagePath();

    // Writes both files (each through a temporary file renamed into place) for the executable,
    // which the desktop entry starts with the chosen file. False (reason in error) when the path
    // cannot be written into a desktop entry or a file cannot be written.
    static bool Install(const QString& executablePath, const QString& displayName, QString* error = nullptr);
    // Removes both files; files that are not there count as removed. False (reason in error) when a
    // file stays.
    static bool Uninstall(QString* error = nullptr);
    static bool IsInstalled();

    // The desktop entry's text for an executable: the template with the name and the quoted
    // command filled in. Empty when the path holds characters no desktop entry can carry.
    static QString MakeDesktopEntry(const QString& executablePath, const QString& displayName);

    // The mark in the user's data folder of the program.
    static bool IsInstallationFinished();
    static bool SetInstallationFinished(bool finished);
};

} // namespace tessaro
