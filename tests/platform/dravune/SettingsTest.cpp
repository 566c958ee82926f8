// AppConfig (read-only per-instance settings) and WinAppRegistry (read-write profile sections).
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/WinAppRegistry.h"

#include "platform/framework/Exceptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

// Makes the missing folders first. The file is closed when the function ends, so the text is on
// disk before anyone reads it.
void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A file that can't be opened gives an empty result instead of a hash.
QByteArray FileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class AppConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        instance0 = dir.path() + "/user/AppConfig.ini";
        instance1 = dir.path() + "/user/AppConfig_i2.ini";
        shared = dir.path() + "/share/AppConfig.ini";
        // Holds the awkward forms on purpose: blanks around the equals sign, a comment line, a
        // value that is no number, and names in lower case.
        WriteText(instance0, "[RealtimeSupply]\nMaxDisplayIntervalMs = 300\n; comment\n"
                             "MeasurementUpdateRateMs=abc\n[general]\nexpertfeatures=1\n");
        WriteText(instance1, "[RealtimeSupply]\nMaxDisplayIntervalMs=400\n");
        // Its 999 competes with the instance files and should lose, while the other two values
        // exist only here.
        WriteText(shared, "[RealtimeSupply]\nMaxDisplayIntervalMs=999\nTrendMaxFileSizeMB=12.5\n"
                          "[Paths]\nName=\"  quoted  \"\n");
    }
    // The file list and the index are static and outlive the fixture; left alone, they would point
    // the next test at a removed folder.
    void TearDown() override
    {
        AppConfig::SetFiles({});
        AppConfig::SetAppInstanceIndex(0);
    }
    QTemporaryDir dir;
    QString instance0, instance1, shared;
};

} // namespace

TEST_F(AppConfigTest, ReadsTheInstanceFileFirstThenTheSharedOneAndDefaultsOtherwise)
{
    AppConfig::SetFiles({instance0, shared});
    // The first file in the list wins: 300 from the instance file hides the 999 in the shared one.
    // The next value is missing there and comes from the shared file.
    EXPECT_EQ(AppConfig::GetInt("RealtimeSupply", "MaxDisplayIntervalMs", 250), 300);
    EXPECT_DOUBLE_EQ(AppConfig::GetDouble("RealtimeSupply", "TrendMaxFileSizeMB", 256), 12.5);
    EXPECT_EQ(AppConfig::GetInt("General", "ExpertFeatures", 0), 1) << "names compare without case";
    EXPECT_EQ(AppConfig::GetInt("RealtimeSupply", "MeasurementUpdateRateMs", 500), 500) << "malformed";
    EXPECT_EQ(AppConfig::GetInt("Health", "CheckPeriodMs", 1000), 1000) << "missing";
    // The quotes are taken off, but the blanks inside them stay.
    EXPECT_EQ(AppConfig::GetString("Paths", "Name", ""), CString("  quoted  "));

    AppConfig::SetFiles({instance1, shared});
    EXPECT_EQ(AppConfig::GetInt("RealtimeSupply", "MaxDisplayIntervalMs", 250), 400);
}

TEST_F(AppConfigTest, EachInstanceReadsItsOwnFileInTheConfigFolderAndNeverWritesIt)
{
    // An empty list drops the explicit files, so that the paths are worked out from the instance
    // index again: index 1 gives "_i2", index 0 no suffix.
    AppConfig::SetFiles({});
    AppConfig::SetAppInstanceIndex(1);
    const QStringList files = AppConfig::GetFiles();
    // Must stop the test here, because first() on an empty list is not allowed.
    ASSERT_FALSE(files.isEmpty());
    EXPECT_TRUE(files.first().endsWith("/AppConfig_i2.ini")) << files.first().toStdString();
    AppConfig::SetAppInstanceIndex(0);
    EXPECT_TRUE(AppConfig::GetFiles().first().endsWith("/AppConfig.ini"));

    AppConfig::SetFiles({instance0, shared});
    const QByteArray before = FileHash(instance0);
    // Asks for a key that no file has, to show that the default is not written back.
    AppConfig::GetInt("Unknown", "Key", 3);
    AppConfig::Reload();
    AppConfig::GetInt("RealtimeSupply", "MaxDisplayIntervalMs", 250);
    EXPECT_EQ(FileHash(instance0), before);
}

TEST_F(AppConfigTest, ReloadSeesAnEditedFile)
{
    AppConfig::SetFiles({instance0});
    EXPECT_EQ(AppConfig::GetInt("RealtimeSupply", "MaxDisplayIntervalMs", 250), 300);
    WriteText(instance0, "[RealtimeSupply]\nMaxDisplayIntervalMs=0x20\n");
    // The file on disk already says otherwise; until Reload the values read earlier are used.
    EXPECT_EQ(AppConfig::GetInt("RealtimeSupply", "MaxDisplayIntervalMs", 250), 300) << "cached";
    AppConfig::Reload();
    // Hexadecimal is accepted: 0x20 is 32.
    EXPECT_EQ(AppConfig::GetInt("RealtimeSupply", "MaxDisplayIntervalMs", 250), 32);
}

class WinAppRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The config folder doesn't exist yet, so the first write has to make it.
        profile = dir.path() + "/config/Calvetro.ini";
        WinAppRegistry::SetProfilePath(profile);
    }
    // The path is static as well, and the folder behind it goes away with the fixture.
    void TearDown() override { WinAppRegistry::SetProfilePath(QString()); }
    QTemporaryDir dir;
    QString profile;
};

TEST_F(WinAppRegistryTest, ValuesRoundTripThroughTheProfileFile)
{
    {
        // The inner block ends the writing objects, so the reads further down go through new ones.
        WinAppRegistry scale("CONFIG\\Scale", 1);
        EXPECT_TRUE(scale.SetInt("RangeType", 3));
        // Has 17 significant digits, as many as a double may need to come back unchanged.
        EXPECT_TRUE(scale.SetDouble("CustomMin", -12.345678901234567));
        // The comma belongs to the text and must not split it.
        EXPECT_TRUE(scale.SetString("Palette", "Iron, bow"));
        EXPECT_TRUE(scale.SetBinary("Blob", QByteArray("\x00\x01\xff", 3)));
        // An empty section name addresses the values at the top level.
        WinAppRegistry top("", 1);
        EXPECT_TRUE(top.SetString("CurrentProject", "Hall 3"));
    }
    ASSERT_TRUE(QFile::exists(profile));

    WinAppRegistry scale("CONFIG\\Scale", 1);
    EXPECT_EQ(scale.GetInt("RangeType", 1), 3);
    EXPECT_DOUBLE_EQ(scale.GetDouble("CustomMin", 0.0), -12.345678901234567);
    EXPECT_EQ(scale.GetString("Palette", ""), CString("Iron, bow"));
    EXPECT_EQ(scale.GetBinary("Blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(WinAppRegistry("", 1).GetString("CurrentProject"), CString("Hall 3"));
    EXPECT_EQ(WinAppRegistry("CONFIG\\Labels", 1).GetInt("RangeType", 7), 7) << "sections are separate";

    EXPECT_TRUE(scale.DeleteValue("RangeType"));
    // Asked through another object, so the deletion must reach beyond the one that made it.
    EXPECT_FALSE(WinAppRegistry("CONFIG\\Scale").HasValue("RangeType"));
}

TEST_F(WinAppRegistryTest, MalformedValuesReadAsDefaultAndUnknownKeysSurviveWrites)
{
    // Shows how a section path lands in the file: "CONFIG\\Scale" becomes the group CONFIG, with
    // "Scale\\" in front of each key. The values fail in different ways: a word, a number beyond
    // the range of a double (about 1.8e308), and digits followed by letters, which must not read
    // as 12.
    WriteText(profile, "[CONFIG]\nScale\\RangeType=seven\nScale\\CustomMax=1.5e400\nScale\\Count=12abc\n"
                       "Scale\\Foreign=keep me\n");
    WinAppRegistry scale("CONFIG\\Scale");
    EXPECT_EQ(scale.GetInt("RangeType", 1), 1);
    EXPECT_DOUBLE_EQ(scale.GetDouble("CustomMax", 100.0), 100.0);
    EXPECT_EQ(scale.GetInt("Count", 4), 4);
    EXPECT_EQ(scale.GetBinary("Foreign", "dflt"), QByteArray("dflt")) << "text is not binary";

    // Rewrites the file, which must carry along the foreign key that this program never set.
    EXPECT_TRUE(scale.SetInt("RangeType", 0));
    EXPECT_EQ(WinAppRegistry("CONFIG\\Scale").GetString("Foreign"), CString("keep me"));
}

TEST_F(WinAppRegistryTest, AProfileThatCannotBeSavedReportsFailure)
{
    // The profile's folder is a file: nothing can be saved there.
    WriteText(dir.path() + "/blocked", "x");
    WinAppRegistry::SetProfilePath(dir.path() + "/blocked/Calvetro.ini");
    WinAppRegistry section("CONFIG\\Scale");
    // The failure shows in the result of the set call itself, so the caller needs no separate save
    // to learn of it.
    EXPECT_FALSE(section.SetInt("RangeType", 3));
}

TEST(AtomicFileTest, ReplacesTheTargetOnlyOnCommit)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/sub/places.wmm";
    // The folder sub doesn't exist yet; WriteAll makes it.
    AtomicFile::WriteAll(path, "old");
    {
        // Goes out of scope without Commit, so its text must be dropped and the old content stay.
        AtomicFile file(path);
        file.Write("new but abandoned");
    } // destroyed without Commit
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("old"));
    // Closed here and opened again after the commit, so that the second read takes whatever file
    // then stands at the path.
    check.close();
    EXPECT_EQ(QDir(dir.path() + "/sub").entryList(QDir::Files), QStringList{"places.wmm"}) << "no leftovers";

    AtomicFile file(path);
    file.Write("new");
    file.Commit();
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("new"));
}

TEST(AtomicFileTest, FailuresAreReported)
{
    QTemporaryDir dir;
    WriteText(dir.path() + "/file", "x");
    // A plain file stands where the folder should be, so the write fails whatever rights the test
    // runs with; permission bits would not stop an administrator.
    EXPECT_THROW(AtomicFile::WriteAll(dir.path() + "/file/child.txt", "data"), CFileException);
    QString error;
    // Reports the same failure through its result and the error text instead of an exception.
    EXPECT_FALSE(AtomicFile::TryWriteAll(dir.path() + "/file/child.txt", "data", &error));
    EXPECT_FALSE(error.isEmpty());
}
