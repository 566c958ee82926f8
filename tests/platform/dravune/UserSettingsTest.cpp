// The user's settings kept in the profile by the core library: checked reads that report an
// unusable value once, the distance unit, the installed languages with their stored choice and
// compatibility check, and the restart question of the module reloader.
#include "platform/dravune/CLanguageManager.h"
#include "platform/dravune/CModuleReloader.h"
#include "platform/dravune/CTranslatorCSV.h"
#include "platform/dravune/DistanceUnitConverter.h"
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/WinAppRegistry.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace tessaro;

namespace {

// Gives each test a temporary folder as both profile and share folder, so no real settings are
// read or changed. The profile path, problem log, translator and distance unit are shared by the
// whole process; SetUp and TearDown therefore reset them on both sides of a test.
class UserSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WinAppRegistry::SetProfilePath(dir.path() + "/profile.ini");
        m_savedShareFolder = qgetenv("CALVETRO_SHARE_DIR");
        qputenv("CALVETRO_SHARE_DIR", dir.path().toUtf8());
        // AddLanguage writes into this folder, and QFile does not create missing folders.
        QDir(dir.path()).mkpath("Languages");
        // Must come before SetSink, which hands over problems noted earlier; leftovers of a
        // previous test would otherwise land in this one's list.
        SettingsProblemLog::Reset();
        SettingsProblemLog::SetSink([this](const CString& text) { problems.push_back(text.toQString()); });
        // Drops a unit remembered from an earlier test, after the profile path has been switched.
        DistanceUnitConverter::Reload();
    }
    void TearDown() override
    {
        // The sink captures this, so it has to go before the fixture is destroyed.
        SettingsProblemLog::SetSink({});
        SettingsProblemLog::Reset();
        CTranslatorCSV::Instance().Clear();
        DistanceUnitConverter::Reload();
        qputenv("CALVETRO_SHARE_DIR", m_savedShareFolder);
        WinAppRegistry::SetProfilePath(QString());
    }
    QByteArray m_savedShareFolder; // the test main's: the build folder's share/calvetro
    // Writes a raw value as a user or a broken program could have left it.
    void Store(const QString& key, const QString& value)
    {
        // The QSettings destructor writes pending changes, so the value is in the file when Store
        // returns.
        QSettings settings(WinAppRegistry::GetProfilePath(), QSettings::IniFormat);
        settings.setValue(key, value);
    }
    // The table is passed as raw bytes, which lets tests store broken quoting or a wrong encoding.
    // The file is flushed and closed when the function returns.
    void AddLanguage(const QString& code, const QByteArray& table)
    {
        QFile file(dir.path() + "/Languages/" + code + ".csv");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
    }
    QTemporaryDir dir;
    std::vector<QString> problems;
};

} // namespace

// Reads with default 5 and range 0 to 10. A value outside the range gives the default and is not
// clamped: "12" becomes 5, not 10. Spaces around a number and hexadecimal notation are accepted,
// so " 3 " gives 3 and "0x2" gives 2.
TEST_F(UserSettingsTest, CheckedReadsGiveTheDefaultForUnusableValuesAndReportEachOnce)
{
    struct Case
    {
        const char* stored;
        int expected;
        bool reported;
    };
    const Case cases[] = {
        {"2", 2, false}, {"abc", 5, true},  {"12", 5, true},
        {"-1", 5, true}, {" 3 ", 3, false}, {"0x2", 2, false},
    };
    for (const Case& c : cases) {
        problems.clear();
        // Forgets what has been reported; the cases share one key, so a later one could otherwise
        // stay silent.
        SettingsProblemLog::Reset();
        Store("CONFIG/Value", c.stored);
        const WinAppRegistry registry("CONFIG");
        for (int read = 0; read < 3; ++read)
            EXPECT_EQ(registry.GetCheckedInt("Value", 5, 0, 10), c.expected) << c.stored;
        EXPECT_EQ(problems.size(), c.reported ? 1u : 0u) << c.stored;
        if (c.reported) {
            // The report names the key with a backslash, although it was stored with a slash.
            EXPECT_TRUE(problems[0].contains("CONFIG\\Value")) << problems[0].toStdString();
            EXPECT_TRUE(problems[0].contains(QString("\"%1\"").arg(c.stored))) << problems[0].toStdString();
        }
    }
    EXPECT_EQ(WinAppRegistry("CONFIG").GetCheckedDouble("Missing", 2.5), 2.5);
}

TEST_F(UserSettingsTest, ProblemsFoundBeforeTheLogExistsAreHandedOverWhenItComes)
{
    // Takes away the sink that SetUp installed, to stand for the time before a log exists.
    SettingsProblemLog::SetSink({});
    Store("CONFIG/DistanceUnit", "7");
    // The bad value was stored after the Reload in SetUp, so it is this call that reads it, falls
    // back to metric and notes the problem.
    EXPECT_EQ(DistanceUnitConverter::GetDistanceUnit(), DistanceUnitConverter::unitMetric);
    EXPECT_TRUE(problems.empty());
    SettingsProblemLog::SetSink([this](const CString& text) { problems.push_back(text.toQString()); });
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].contains("DistanceUnit"));
}

TEST_F(UserSettingsTest, TheDistanceUnitIsKeptAcrossRestartsAndRefusesOtherValues)
{
    EXPECT_EQ(DistanceUnitConverter::GetDistanceUnit(), DistanceUnitConverter::unitMetric);
    EXPECT_TRUE(DistanceUnitConverter::SetDistanceUnit(DistanceUnitConverter::unitImperial));
    // 2 is neither unit; the refusal must also leave the stored imperial choice alone, which the
    // check after Reload shows.
    EXPECT_FALSE(DistanceUnitConverter::SetDistanceUnit(2));
    // Stands for a restart: the unit in memory is dropped and has to come from the profile again.
    DistanceUnitConverter::Reload();
    EXPECT_EQ(DistanceUnitConverter::GetDistanceUnit(), DistanceUnitConverter::unitImperial);
    // One foot is exactly 0.3048 metres.
    EXPECT_NEAR(DistanceUnitConverter::FromMetres(0.3048), 1.0, 1e-12);
    EXPECT_EQ(DistanceUnitConverter::GetUnitSymbol(), CString("ft"));
}

// The Languages folder is empty here, so English needs no table file. One more table is enough to
// make the system multilingual, as the next test shows.
TEST_F(UserSettingsTest, EnglishAloneIsASingleLanguageSystem)
{
    const std::vector<CUiLanguage> languages = CLanguageManager::Instance().GetAllLanguages();
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0].GetDisplayName(), CString("English"));
    EXPECT_TRUE(languages[0].IsActive());
    EXPECT_FALSE(CLanguageManager::Instance().IsMultiLanguageSystem());
}

TEST_F(UserSettingsTest, TheStoredLanguageIsLoadedAtStartUp)
{
    AddLanguage("de", "Key,Text\nS0159,Speicher\n");
    EXPECT_TRUE(CLanguageManager::Instance().IsMultiLanguageSystem());
    CUiLanguage german;
    ASSERT_TRUE(CLanguageManager::Instance().FindByDisplayName(CString("Deutsch"), german));
    EXPECT_FALSE(german.IsActive());
    // Stores the display name, not the code "de". Saving alone does not switch the language;
    // LoadSettings does that.
    ASSERT_TRUE(CLanguageManagerSettings::instance().Save(german.GetDisplayName()));

    EXPECT_TRUE(CLanguageManager::Instance().LoadSettings());
    // The same object was inactive before LoadSettings, so IsActive looks at the current language
    // and not at a copy taken when it was found.
    EXPECT_TRUE(german.IsActive());
    EXPECT_EQ(CTranslatorCSV::Instance().Translate("S0159", "Memory"), CString("Speicher"));
    EXPECT_TRUE(problems.empty());
}

TEST_F(UserSettingsTest, AStoredLanguageThatCannotBeUsedLeavesEnglishAndIsReportedOnce)
{
    AddLanguage("fr", "Key,Text\nS0159,\"Mémoire\n"); // the quote is never closed
    AddLanguage("it", "Key,Text\nS0159,Memoria\n");
    CUiLanguage french;
    // The language is found although its table is broken; the fault shows only in the
    // compatibility check.
    ASSERT_TRUE(CLanguageManager::Instance().FindByDisplayName(CString("Français"), french));
    QString reason;
    EXPECT_FALSE(french.CheckSystemCompatibility(&reason));
    EXPECT_TRUE(reason.contains("not closed")) << reason.toStdString();

    struct Case
    {
        const char* stored;
        const char* reasonPart;
    };
    // The first language is installed but its table is unusable, the second has no table at all.
    // Both leave English active, with different reasons in the report.
    const Case cases[] = {{"Français", "cannot be shown"}, {"Klingon", "is no installed language"}};
    for (const Case& c : cases) {
        problems.clear();
        SettingsProblemLog::Reset();
        ASSERT_TRUE(CLanguageManagerSettings::instance().Save(CString(c.stored)));
        // Two starts with the same bad setting must still give a single report.
        for (int start = 0; start < 2; ++start)
            EXPECT_FALSE(CLanguageManager::Instance().LoadSettings());
        EXPECT_EQ(CTranslatorCSV::Instance().GetLanguage(), QString("en"));
        ASSERT_EQ(problems.size(), 1u) << c.stored;
        EXPECT_TRUE(problems[0].contains(c.reasonPart)) << problems[0].toStdString();
    }
}

TEST_F(UserSettingsTest, ATableThatIsNotUtf8FailsTheCompatibilityCheck)
{
    // The letter a is spelled \x61 because a plain a would be taken as another hex digit of \xed.
    // In UTF-8 the byte \xed must be followed by a continuation byte, which \x61 is not.
    AddLanguage("es", "Key,Text\nS0159,Memor\xed\x61\n"); // Latin-1, not UTF-8
    QString reason;
    EXPECT_FALSE(CUiLanguage("es").CheckSystemCompatibility(&reason));
    EXPECT_TRUE(reason.contains("UTF-8")) << reason.toStdString();
    EXPECT_TRUE(CUiLanguage("en").CheckSystemCompatibility());
}

// The two hooks stand in for the question to the user and the real restart, so the test process
// survives. Each answer gets a new reloader, so its question count and pending flag start afresh.
TEST_F(UserSettingsTest, TheReloaderAsksAndRestartsOnlyOnYes)
{
    for (const bool answer : {false, true}) {
        CModuleReloader reloader;
        CString asked;
        int restarts = 0;
        reloader.SetQuestionForTesting([&](const CString& text) {
            asked = text;
            return answer;
        });
        reloader.SetRestartForTesting([&] { ++restarts; });
        // The text passed in is empty, yet the question put to the user must not be.
        EXPECT_EQ(reloader.RestartWithQuestion(0, CString()), answer);
        EXPECT_FALSE(asked.IsEmpty());
        EXPECT_EQ(restarts, answer ? 1 : 0);
        EXPECT_EQ(reloader.IsRestartPending(), answer);
        EXPECT_EQ(reloader.GetQuestionCount(), 1);
    }
}
