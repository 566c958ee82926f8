// The program log used by a program whose application object is a static made before the log, as in
// the fuzz targets: the log, made later, ends first, and the application's end then runs the post
// routines (a widgets application registers its own first, so their list outlives it). Exits 0
// when the application ends without touching the ended log; a use of it crashes or is reported by
// valgrind or the sanitizers.
#include "app/SystemLog.h"
#include "platform/dravune/CDateTime.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    // The log file goes into a private data folder that outlives both.
    static QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toUtf8());
    static QApplication application(argc, argv);
    tessaro::SystemLog::Instance().Info("The program log is in use.", tessaro::CDateTime::GetUTCSystemTime());
    return 0;
}
