#pragma once
// Where the program finds its files on Linux. Read-only program files (language tables, default
// settings, logos, templates) come from the install's share folder; everything the program writes
// goes below the user's XDG data and config folders, named after the organisation and application
// names of QCoreApplication. All folders are returned without a trailing separator.
#include "platform/framework/CString.h"

#include <QString>

namespace tessaro {

// The read-only program folder: $CALVETRO_SHARE_DIR when set, else <prefix>/share/calvetro beside
// the executable's bin folder (a build folder has the same layout), else the first "calvetro"
// folder of the XDG data dirs. Never a folder of the source tree.
QString GetProgramShareFolder();

// The program folder as the program's callers know it: the read-only share folder.
CString GetPathToExe();

// The user's writable data folder: $XDG_DATA_HOME/<organisation>/<application>. Not created.
QString GetUserDataFolder();

// The user's writable config folder: $XDG_CONFIG_HOME/<organisation>/<application>. Not created.
QString GetUserConfigFolder();

// The logs folder "Logs" in the user's data folder. Created when missing; empty when it cannot be.
QString GetLogsFolder();

// The per-user runtime folder ($XDG_RUNTIME_DIR, else the temp folder) for lock files.
QString GetRuntimeFolder();

// The application-data folder of a company and product with a sub-folder, created when missing:
// $XDG_DATA_HOME/<company>/<product>/<subFolder>. False (and path untouched) when it cannot be made
// or when a name would leave the data folder (empty, ".", "..", or holding a separator).
bool GetCommonAppDataFolder(CString& path, const CString& company, const CString& product,
                            const CString& subFolder, int flags = 0);

// Creates a folder and its parents when missing. True when the folder exists afterwards.
bool EnsureFolder(const QString& path);

// The path as the system resolves it: its folder (the text before the last separator, never
// cleaned as text) made canonical by the system, which follows links and ".." against what is
// really there, and the file name kept as given. Empty when the folder cannot be resolved (it is
// missing, or a component is a file: "a/file/../b"). Paths from outside name the file they will
// really reach this way.
QString ResolvePathOfFile(const QString& path);

// True when the text is usable as one path component: not empty, not "." or "..", no separator
// and no NUL. Outside input that names a file inside a folder of ours is checked with this first.
bool IsSafeFileName(const QString& name);

} // namespace tessaro
