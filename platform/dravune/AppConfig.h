#pragma once
// AppConfig: the per-instance settings of the program (update rates, timeouts, expert switches),
// read by section, key and default. The program never writes them: the administrator edits them.
//
// Sources, the first that holds the key wins: the instance's file "AppConfig<suffix>.ini" in the
// user's config folder (suffix "" for instance 0, "_i2" for instance 1, ...), then the shared
// "AppConfig.ini" in the program share folder. The files are INI text: "[Section]" lines,
// "Key=Value" lines, ";" or "#" comments; section and key names compare without regard to case;
// a value may be enclosed in double quotes. A missing or malformed value reads as the default.
// The files are read once, on first use (Reload reads them again); files larger than 1 MB and
// lines beyond the first 20000 are ignored.
//
// Thread safety: every function may be called from any thread (one mutex guards the cache).
#include "platform/framework/CString.h"

#include <QString>
#include <QStringList>

namespace tessaro {

class AppConfig
{
public:
    // Chooses the instance whose file is read (start-up sets it from ProgramMultiInstance) and
    // drops the cache.
    static void SetAppInstanceIndex(int index);
    static int GetAppInstanceIndex();

    static int GetInt(const char* section, const char* key, int defaultValue);
    static double GetDouble(const char* section, const char* key, double defaultValue);
    static CString GetString(const char* section, const char* key, const CString& defaultValue);
    static bool HasValue(const char* section, const char* key);

    // The files read, most important first.
    static QStringList GetFiles();
    // Replaces the files read (tests; an empty list restores the standard files) and drops the cache.
    static void SetFiles(const QStringList& files);
    // Drops the cache: the next read loads the files again.
    static void Reload();
};

} // namespace tessaro
