// Shared main of every test binary: a Qt application on the offscreen platform,
// with the user's data and config folders pointed into a private temporary folder,
// so that no test reads or writes the real user's settings, logs or places, and the program's
// read-only files taken from the build folder.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toUtf8());
    qputenv("CALVETRO_TEST_HOME", home.path().toUtf8());
    // The program's read-only files as the build folder holds them (never the source tree's).
    if (!qEnvironmentVariableIsSet("CALVETRO_SHARE_DIR"))
        qputenv("CALVETRO_SHARE_DIR", CALVETRO_TEST_SHARE_DIR);

    QApplication app(argc, argv);
    QApplication::setOrganizationName("Calvetro");
    QApplication::setApplicationName("calvetro-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
