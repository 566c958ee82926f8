// Install and Uninstall write and remove the desktop entry and the file types for the user, and the
// desktop entry quotes every program path so that it starts exactly that program.
#include "app/DesktopIntegration.h"
#include "common/TestData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace tessaro;

namespace {

// Installs the desktop entry and the MIME package, reads the written files back, compares their
// content and removes them again. A helper picks the Exec value out of the entry text, because
// that line decides which program starts; it gives an empty string when there is none. Quoting is
// checked on the text that MakeDesktopEntry returns, and unusable paths must make both that call
// and Install fail. The tests that change the user's data folder or the installation mark reset
// them at their end.
QString ExecLine(const QString& entry)
{
    // MultilineOption lets ^ and $ match at every line, so the key is found in the middle of the
    // entry and the capture stops at the end of its line.
    const QRegularExpressionMatch match =
        QRegularExpression("^Exec=(.*)$", QRegularExpression::MultilineOption).match(entry);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

TEST(DesktopIntegration, InstallWritesBothFilesBelowTheUsersDataFolderAndUninstallRemovesThem)
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The expected paths are built from this variable, so the test environment has to set it
    // beforehand.
    ASSERT_FALSE(dataHome.isEmpty());
    EXPECT_EQ(DesktopIntegration::GetDesktopFilePath(), dataHome + "/applications/calvetro.desktop");
    EXPECT_EQ(DesktopIntegration::GetMimePackagePath(), dataHome + "/mime/packages/calvetro.xml");

    QString error;
    ASSERT_TRUE(DesktopIntegration::Install("/opt/calvetro/bin/calvetro", "Tessaro Calvetro", &error))
        << error.toStdString();
    EXPECT_TRUE(DesktopIntegration::IsInstalled());
    const QString entry = test::ReadAll(DesktopIntegration::GetDesktopFilePath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nName=Tessaro Calvetro\n"));
    EXPECT_EQ(ExecLine(entry), "\"/opt/calvetro/bin/calvetro\" %f");
    EXPECT_TRUE(entry.contains("MimeType=application/x-calvetro-image;application/x-calvetro-sequence;"));
    const QString mime = test::ReadAll(DesktopIntegration::GetMimePackagePath());
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.irt\"/>"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.irs\"/>"));

    // Installing again replaces the files; uninstalling twice is no error.
    ASSERT_TRUE(DesktopIntegration::Install("/usr/bin/calvetro", "Tessaro Calvetro"));
    EXPECT_EQ(ExecLine(test::ReadAll(DesktopIntegration::GetDesktopFilePath())), "\"/usr/bin/calvetro\" %f");
    EXPECT_TRUE(DesktopIntegration::Uninstall(&error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(DesktopIntegration::GetDesktopFilePath()));
    EXPECT_FALSE(QFileInfo::exists(DesktopIntegration::GetMimePackagePath()));
    EXPECT_TRUE(DesktopIntegration::Uninstall());
}

TEST(DesktopIntegration, TheExecKeyQuotesEveryPath)
{
    struct Case
    {
        const char* path;
        const char* exec;
    };
    // Two layers of escaping add up. Quoting puts a backslash before a dollar sign, backtick,
    // quote or backslash, and the entry's string format then doubles each backslash. In the file a
    // quote therefore has two backslashes before it, and one backslash in the path becomes four. A
    // percent sign is doubled instead, as a single one would start a field code like %f.
    const Case cases[] = {
        {"/opt/my apps/calvetro", "\"/opt/my apps/calvetro\" %f"},
        {"/opt/100%/calvetro", "\"/opt/100%%/calvetro\" %f"},
        {"/opt/$HOME/`x`/calvetro", "\"/opt/\\\\$HOME/\\\\`x\\\\`/calvetro\" %f"},
        {"/opt/a\"b/c\\d", "\"/opt/a\\\\\"b/c\\\\\\\\d\" %f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExecLine(DesktopIntegration::MakeDesktopEntry(c.path, "Calvetro")), QString(c.exec));
    }
    // Paths a desktop entry cannot hold are refused, and nothing is written.
    for (const char* path : {"", "relative/calvetro", "/opt/bad\nExec=/bin/sh"}) {
        SCOPED_TRACE(path);
        // The last path would add a second Exec line to the entry; refusal shows as an empty text,
        // not a partial entry.
        EXPECT_TRUE(DesktopIntegration::MakeDesktopEntry(path, "Calvetro").isEmpty());
        QString error;
        EXPECT_FALSE(DesktopIntegration::Install(path, "Calvetro", &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(DesktopIntegration::MakeDesktopEntry("/opt/calvetro", "Name\nExec=/bin/sh").isEmpty());
}

TEST(DesktopIntegration, TheInstallationFinishedMarkRoundTrips)
{
    // Clearing the mark first gives a known start whatever an earlier run left behind.
    ASSERT_TRUE(DesktopIntegration::SetInstallationFinished(false));
    EXPECT_FALSE(DesktopIntegration::IsInstallationFinished());
    ASSERT_TRUE(DesktopIntegration::SetInstallationFinished(true));
    EXPECT_TRUE(DesktopIntegration::IsInstallationFinished());
    ASSERT_TRUE(DesktopIntegration::SetInstallationFinished(false));
    EXPECT_FALSE(DesktopIntegration::IsInstallationFinished());
}
