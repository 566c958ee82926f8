// The e-mail action: the body over the option cases, the log entry of each result, the validation
// order with the focus it sets, the stored parameters, the server settings (reversed default
// password, keyring first, the legacy clear password moved), and the whole way from a triggered
// frame to a real SMTP server on 127.0.0.1.
#include "automation/ActionRoutineEmail.h"

#include "acquisition/CalvetroActionRoutineExe.h"
#include "acquisition/NorvalyAutomationExtra.h"
#include "app/SystemLog.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/EmailActionDialog.h"
#include "automation/EmailServerSettings.h"
#include "automation/RoutineSetStorage.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/SecretStore.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/vossik/CMailAlarmSender.h"
#include "platform/vossik/MailAlarmFrequencyLimiter.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "tests/app/LogRecorder.h"
#include "tests/common/SmtpTestServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace tessaro {
namespace {

using test::LogRecorder;
using Params = EmailActionRoutineParams;

// Output texts that report what the test sets (nothing when empty).
struct FakeOutputTexts
{
    CString alarms;
    CString measurements;

    // Installs callbacks that capture this object in a process-wide place, so the object must stay
    // where it is and must not be copied. While it lives, BuildEmailBody gets its output sections
    // from here.
    FakeOutputTexts(CString alarmText, CString measurementText)
        : alarms(std::move(alarmText)), measurements(std::move(measurementText))
    {
        EmailOutputStatusTexts texts;
        texts.alarms = [this](const NorvalyAutomationExtra&, const CString& separator, const CString& lineEnd,
                              CString& text) {
            // The separator and the line end come from the caller: with "Siren" the callback
            // yields "Siren", the separator, "on" and the line end, which is "Siren: on\r\n" in
            // the expected body. An empty name gives an empty text and false, and the section is
            // then left out with its heading.
            text = alarms.IsEmpty() ? CString() : alarms + separator + "on" + lineEnd;
            return !text.IsEmpty();
        };
        texts.measurements = [this](const NorvalyAutomationExtra&, const CString& separator,
                                    const CString& lineEnd, CString& text) {
            text = measurements.IsEmpty() ? CString() : measurements + separator + "4.2 mA" + lineEnd;
            return !text.IsEmpty();
        };
        SetEmailOutputStatusTexts(std::move(texts));
    }
    // Empty callbacks go back in, so that nothing in the process still points at this object. The
    // body then has no output sections until texts are installed again.
    ~FakeOutputTexts() { SetEmailOutputStatusTexts({}); }
};

// A frame with an automation state: conditions "Door" (met) and "Furnace" (not met) when asked,
// and the automation record when asked.
CThermoPtr FrameWithState(bool conditions, bool extra)
{
    CThermoPtr frame = SyntheticScenes::HeatingFrame(32, 24, 3, 10);
    NorvalyAutomationState state;
    state.processing = true;
    if (conditions)
        state.conditionStates = {{"Door", 1, {}}, {"Furnace", 0, {}}};
    // The state goes in before the record is made. Setting it afterwards would put this local
    // state, whose extra is empty, over the one that holds the record.
    frame->SetAutomationState(state);
    if (extra)
        GetOrCreateAutomationExtra(frame.Get());
    return frame;
}

// The event log's entries reach its output through the event loop: waits (bounded) for `count`.
bool WaitForEntries(const LogRecorder& log, std::size_t count)
{
    // Gives up after 6000 rounds of at least 10 ms, about a minute or more. It counts entries of
    // the three kinds together and returns as soon as there are enough, so a caller that needs an
    // exact list has to compare it itself.
    for (int i = 0; i < 6000; ++i) {
        QCoreApplication::processEvents();
        if (log.infos.size() + log.warnings.size() + log.errors.size() >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A keyring in memory, or one that fails every call.
struct FakeKeyring
{
    // The callbacks from Access read this object at each call. A test can therefore look into
    // entries or set broken after the settings were made, but the keyring must outlive those
    // settings.
    std::map<std::string, CString> entries;
    bool broken = false;

    EmailSecretAccess Access()
    {
        EmailSecretAccess access;
        // A missing entry and a failing keyring are told apart: the first gives no value, the
        // second throws.
        access.read = [this](const CString& key) -> std::optional<CString> {
            if (broken)
                throw CException("no keyring");
            const auto found = entries.find(key.str());
            return found == entries.end() ? std::nullopt : std::optional<CString>(found->second);
        };
        access.write = [this](const CString& key, const CString& secret) {
            if (broken)
                throw CException("no keyring");
            entries[key.str()] = secret;
        };
        access.remove = [this](const CString& key) {
            if (broken)
                throw CException("no keyring");
            entries.erase(key.str());
        };
        return access;
    }
};

// The per-instance settings of the test, in a file of its own.
struct AppConfigFile
{
    // Declared before path, because path is built from it. The folder and the file in it are
    // removed when the object dies.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("AppConfig.ini"));

    // The file is written and closed before its name is handed over, so the settings never meet a
    // partly written file. A failed write is reported but does not stop the test.
    explicit AppConfigFile(const QByteArray& text)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        AppConfig::SetFiles({path});
    }
    // Runs before the members are destroyed, so the configuration no longer names the file when
    // its folder is deleted.
    ~AppConfigFile() { AppConfig::SetFiles({}); }
};

// The profile is shared by the tests of the process, so they call this before they write their own
// values and again at the end. A new value stored for the custom server has to be added to this
// list, or it leaks from one test into the next.
void ClearCustomServerProfile()
{
    WinAppRegistry registry(EmailServerSettings::RegistrySection);
    for (const char* key :
         {"UseCustomServer", "SMTP", "Port", "FromEmail", "Login", "Password", "CAFile", "VerifyCertificate"})
        registry.DeleteValue(key);
}

// Returns the raw bytes of the profile, so a search finds a secret under whatever key it was
// stored. A file that cannot be opened gives an empty text.
QByteArray ProfileText()
{
    QFile file(WinAppRegistry::GetProfilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(EmailBody, SectionsFollowTheOptions)
{
    const CString conditions = "## Conditions ##\r\nDoor: True\r\nFurnace: False\r\n";
    const CString alarms = "## Alarms and Signals ##\r\nSiren: on\r\n";
    const CString outputs = "## Measurement Outputs ##\r\nAO1: 4.2 mA\r\n";
    struct Case
    {
        const char* name;
        // A sum of bits: 1 picture, 2 alarms, 4 measurement outputs, 8 conditions. 14 thus asks
        // for the three text sections, and 15 adds the picture, which changes nothing in the text.
        int options;
        bool conditions; // the frame carries condition states
        bool extra;      // the frame carries the automation record
        const char* alarmOutput;
        const char* analogOutput;
        CString body;
    };
    // An output section ends with an empty line and the conditions section does not. With 6 and no
    // measurement text the body is the alarms and one empty line; with 10 and no stored conditions
    // it is the same, as no empty heading is written. Without the record the output sections drop
    // out although their texts are installed.
    const Case cases[] = {
        {"nothing asked", 0, true, true, "Siren", "AO1", ""},
        {"alarms without outputs", 2, true, true, "", "", ""},
        {"conditions only", 8, true, true, "Siren", "AO1", conditions},
        {"outputs silent, conditions", 12, true, true, "", "", conditions},
        {"alarm text, no output text", 6, true, true, "Siren", "", alarms + "\r\n"},
        {"everything", 14, true, true, "Siren", "AO1", alarms + "\r\n" + outputs + "\r\n" + conditions},
        {"picture bit adds no text", 15, true, true, "Siren", "AO1",
         alarms + "\r\n" + outputs + "\r\n" + conditions},
        {"no record: only conditions", 14, true, false, "Siren", "AO1", conditions},
        {"no conditions stored", 8, false, true, "Siren", "AO1", ""},
        {"no conditions after alarms", 10, false, true, "Siren", "", alarms + "\r\n"},
    };
    for (const Case& c : cases) {
        const FakeOutputTexts texts(c.alarmOutput, c.analogOutput);
        const CThermoPtr frame = FrameWithState(c.conditions, c.extra);
        // Starts with text in it, because the builder must replace what it is given: the cases
        // that expect an empty body would otherwise still show "stale".
        CString body = "stale";
        BuildEmailBody(*frame, c.options, body);
        EXPECT_EQ(body.str(), c.body.str()) << c.name;
    }

    // Without an automation state the body is empty, whatever is asked.
    const FakeOutputTexts texts("Siren", "AO1");
    const CThermoPtr plain = SyntheticScenes::HeatingFrame(32, 24, 3, 10);
    CString body = "stale";
    BuildEmailBody(*plain, 15, body);
    EXPECT_TRUE(body.IsEmpty());
    // Until the devices install their texts, the output sections are left out.
    SetEmailOutputStatusTexts({});
    // The texts were just taken away while the frame has both the conditions and the record, so of
    // the three sections asked by 14 the conditions alone remain.
    BuildEmailBody(*FrameWithState(true, true), 14, body);
    EXPECT_EQ(body.str(), conditions.str());
}

TEST(EmailAction, EachResultBecomesItsLogEntry)
{
    LogRecorder log;
    // The error state belongs to the whole process, and a bit left by an earlier test would spoil
    // the check that skipped and limited mails do not set it.
    SystemLog::Instance().ClearErrorState(ActionRoutineEmail::MailErrorStateBit);
    const CRefcountPtr<ActionRoutineEmail> routine(new ActionRoutineEmail());
    routine->OnMailSkipped("a@b.c", "Hot");
    routine->OnMailSent("a@b.c; d@e.f", "Hot");
    routine->OnMailFailed("a@b.c", "Hot", 1, CString());
    // Read before the real failures are reported: neither a skipped mail nor one held back by the
    // frequency limit, result 1, counts as an error.
    EXPECT_EQ(SystemLog::Instance().GetErrorState() & ActionRoutineEmail::MailErrorStateBit, 0u);
    routine->OnMailFailed("a@b.c", "Hot", 3, CString());
    routine->OnMailFailed("a@b.c", "Hot", 10, "Couldn't connect to server.");
    // Five calls were made and each gives one entry: two warnings, one information and two errors.
    // The texts arrive through the event loop, so the lists may not be read before this wait.
    ASSERT_TRUE(WaitForEntries(log, 5));
    EXPECT_EQ(log.warnings,
              (std::vector<CString>{
                  "E-mail notification was skipped - more than one e-mail at a time. [a@b.c, Hot]",
                  "E-mail notification was skipped by the frequency limit rule. [a@b.c, Hot]"}));
    EXPECT_EQ(log.infos,
              (std::vector<CString>{"E-mail notification was sent successfully. [a@b.c; d@e.f, Hot]"}));
    // For these failures the logged curl code is the result less 3: result 3 gives curl:0 and
    // result 10 gives curl:7. The detail is added after the bracket when there is one, and the
    // empty one leaves no trailing space.
    EXPECT_EQ(log.errors, (std::vector<CString>{
                              "E-mail notification was not sent because of an error. [a@b.c, Hot, curl:0]",
                              "E-mail notification was not sent because of an error. [a@b.c, Hot, curl:7] "
                              "Couldn't connect to server."}));
    EXPECT_NE(SystemLog::Instance().GetErrorState() & ActionRoutineEmail::MailErrorStateBit, 0u);
    SystemLog::Instance().ClearErrorState(ActionRoutineEmail::MailErrorStateBit);
}

TEST(EmailAction, FactoryDescriptionAndStoredParameters)
{
    const CalvetroActionRoutineFactory factory;
    std::vector<CString> ids;
    factory.GetTypeIds(ids);
    EXPECT_NE(std::find(ids.begin(), ids.end(), CString("email_notification")), ids.end());
    EXPECT_EQ(factory.GetTypeDisplayName("email_notification"), "E-mail");
    CRefcountPtr<ActionRoutine> made;
    ASSERT_TRUE(ActionRoutineEmailFactory().CreateRoutine("email_notification", made));
    // An unknown type id must return false and leave the reference as it was, since the routine
    // made by the call above is taken from it next.
    EXPECT_FALSE(ActionRoutineEmailFactory().CreateRoutine("snapshot", made));
    auto* routine = dynamic_cast<ActionRoutineEmail*>(made.Get());
    ASSERT_NE(routine, nullptr);
    EXPECT_EQ(routine->GetParams(), Params{});
    // 3 is 1 + 2, the picture and the alarms.
    EXPECT_EQ(routine->GetParams().options, 3);
    EXPECT_FALSE(routine->IsActive());
    // Inactive: no execution, so no e-mail.
    CRefcountPtr<ActionRoutineExe> execution;
    // Creation is refused because Activate was not called; the null session plays no part, as the
    // closed port test creates an execution with a null session after activation.
    EXPECT_FALSE(routine->CreateExecution(nullptr, execution));
    EXPECT_FALSE(execution);

    // This changes the same object that made refers to, so these values are the ones written to
    // the project below. 8 + 1 asks for the conditions and the picture, which differs from the
    // default 3.
    routine->SetParams({"Furnace 3 hot", "ops@plant.example; shift@plant.example", 8 + 1});
    routine->SetTriggerCondition("Hot");
    EXPECT_EQ(routine->GetDescription(), "E-mail: Furnace 3 hot");
    const CRefcountPtr<SettingsProfile> project(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n")));
    const CRefcountPtr<SettingsProfile> section(new SettingsProfileSection(project, ActionsSectionName));
    const CRefcountPtr<ActionRoutineSet> written(new ActionRoutineSet());
    written->Add(made);
    // A routine with untouched parameters goes along, to show that the defaults also come back
    // equal and that the second routine does not take over values of the first.
    written->Add(CRefcountPtr<ActionRoutine>(new ActionRoutineEmail()));
    ASSERT_TRUE(WriteRoutineSet(*written, *section));
    const CRefcountPtr<ActionRoutineSet> read(new ActionRoutineSet());
    // Reading makes the routines through the factory by their type, into a set that was empty, so
    // nothing of the written objects can be found in the result.
    ReadRoutineSet(factory, *section, *read);
    ASSERT_EQ(read->Count(), 2);
    const auto* first = dynamic_cast<ActionRoutineEmail*>(read->GetRoutine(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TriggerCondition(), "Hot");
    EXPECT_EQ(first->GetParams(), routine->GetParams());
    const auto* second = dynamic_cast<ActionRoutineEmail*>(read->GetRoutine(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetParams(), Params{});
}

TEST(EmailServerSettings, StoredDefaultPasswordIsReversed)
{
    // Covers the lengths at which a reversal can go wrong: empty, one character, an odd length
    // whose middle stays in place, and an even one.
    const struct
    {
        const char* stored;
        const char* password;
    } cases[] = {{"", ""}, {"a", "a"}, {"abc", "cba"}, {"abcd", "dcba"}, {"!t3rc3s", "s3cr3t!"}};
    for (const auto& c : cases)
        EXPECT_EQ(EmailServerSettings::RestoreReversedPassword(c.stored), CString(c.password)) << c.stored;
}

TEST(EmailServerSettings, DefaultServerTakesTheKeyringFirstAndWarnsOnceOfTheFile)
{
    const AppConfigFile config(
        "[EmailServer]\nSMTP=mail.plant.example\nPort=587\nFromEmail=camera@plant.example\n"
        "Login=alarm\nPassword=!t3rc3s\nFrequencyRule=2/10m\n");
    // With no custom server stored, the active server has to be the default one from the file.
    ClearCustomServerProfile();
    FakeKeyring keyring;
    {
        LogRecorder log;
        const EmailServerSettings settings(keyring.Access());
        const CustomMailServerParams& server = settings.GetActiveServer();
        EXPECT_FALSE(server.use);
        EXPECT_EQ(server.smtp, "mail.plant.example");
        EXPECT_EQ(server.port, 587);
        EXPECT_EQ(server.fromEmail, "camera@plant.example");
        EXPECT_EQ(server.login, "alarm");
        // The keyring is still empty, so the password comes from the file, where "!t3rc3s" is
        // stored backwards.
        EXPECT_EQ(server.password, "s3cr3t!");
        EXPECT_TRUE(server.verifyCertificate);
        ASSERT_TRUE(WaitForEntries(log, 1));
        // The one warning must name the file that holds the password, but may show the password
        // neither as stored nor as restored. Find gives a negative number when the text is absent.
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_GE(log.warnings[0].Find(config.path.toUtf8().constData()), 0) << log.warnings[0].str();
        EXPECT_LT(log.warnings[0].Find("s3cr3t!"), 0);
        EXPECT_LT(log.warnings[0].Find("!t3rc3s"), 0);
        // Loading the settings also sets the rule of the shared limiter: "2/10m" becomes 2 mails
        // in 10 minutes, that is 600 seconds.
        const std::optional<MailAlarmFrequencyLimiter::Rule> rule =
            CMailAlarmSender::FrequencyLimiter().GetRule();
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->count, 2);
        EXPECT_EQ(rule->period.count(), 600);
    }
    // From here the keyring has an entry for the default server. It wins over the file, and since
    // the password of the file is not used, there is nothing to warn about.
    keyring.entries[EmailServerSettings::GetDefaultPasswordKey().str()] = "from the keyring";
    {
        LogRecorder log;
        const EmailServerSettings settings(keyring.Access());
        EXPECT_EQ(settings.GetDefaultServer().password, "from the keyring");
        // Entries reach the recorder through the event loop, so a warning that was queued gets its
        // chance to arrive before the list is found empty.
        QCoreApplication::processEvents();
        EXPECT_TRUE(log.warnings.empty());
    }
    // The limiter is shared by the senders of the process; a rule left behind would hold back
    // mails of later tests.
    CMailAlarmSender::FrequencyLimiter().SetRule("");
}

TEST(EmailServerSettings, CustomServerUsedOnlyWhenSetAndItsPasswordLivesInTheKeyring)
{
    const AppConfigFile config("[EmailServer]\nSMTP=mail.plant.example\nPort=587\n");
    ClearCustomServerProfile();
    {
        WinAppRegistry registry(EmailServerSettings::RegistrySection);
        // The flag is off although the server is filled in completely, so it alone decides that
        // the default server stays active.
        registry.SetInt("UseCustomServer", 0);
        registry.SetString("SMTP", "relay.example");
        registry.SetInt("Port", 465);
        registry.SetString("FromEmail", "alarms@example.com");
        registry.SetString("Login", "relay-user");
        registry.SetString("Password", "legacy clear secret"); // left by an older version
    }
    FakeKeyring keyring;
    {
        const EmailServerSettings settings(keyring.Access());
        EXPECT_EQ(settings.GetActiveServer().smtp, "mail.plant.example"); // the flag is off
        // The custom server is loaded even when it is not used, and with it the old password,
        // which is why that password moves at this load and not when the server is first switched
        // on.
        EXPECT_EQ(settings.GetCustomServer().password, "legacy clear secret");
    }
    // Moved once: into the keyring, out of the profile.
    EXPECT_EQ(keyring.entries[EmailServerSettings::GetCustomPasswordKey().str()], "legacy clear secret");
    EXPECT_FALSE(WinAppRegistry(EmailServerSettings::RegistrySection).HasValue("Password"));
    EXPECT_FALSE(ProfileText().contains("legacy clear secret"));

    // The profile no longer has the password, so this second load can get it from nowhere but the
    // keyring.
    EmailServerSettings settings(keyring.Access());
    EXPECT_EQ(settings.GetCustomServer().password, "legacy clear secret");
    CustomMailServerParams custom = settings.GetCustomServer();
    custom.use = true;
    custom.password = "new relay secret";
    custom.verifyCertificate = false;
    settings.SaveCustomServer(custom);
    EXPECT_EQ(settings.GetActiveServer(), custom);
    EXPECT_EQ(keyring.entries[EmailServerSettings::GetCustomPasswordKey().str()], "new relay secret");
    EXPECT_FALSE(ProfileText().contains("new relay secret"));
    // A fresh object reads the profile and the keyring again, which shows that the save was stored
    // and not just kept in memory.
    EXPECT_EQ(EmailServerSettings(keyring.Access()).GetActiveServer(), custom);

    // Without a keyring the save fails and nothing changes.
    keyring.broken = true;
    CustomMailServerParams other = custom;
    other.smtp = "elsewhere.example";
    other.password = "another secret";
    // The password cannot be stored, so the save has to fail as a whole: the checks below find the
    // old server both in memory and in the profile. A save that wrote the profile before it met
    // the keyring error would leave the new address with the old password.
    EXPECT_THROW(settings.SaveCustomServer(other), CException);
    EXPECT_EQ(settings.GetCustomServer(), custom);
    EXPECT_EQ(WinAppRegistry(EmailServerSettings::RegistrySection).GetString("SMTP"), "relay.example");
    ClearCustomServerProfile();
}

TEST(EmailAction, ValidationOrderAndFocus)
{
    // The active server of the process: none at first, then a custom one.
    const AppConfigFile config("[EmailServer]\n");
    ClearCustomServerProfile();
    EmailServerSettings& settings = EmailServerSettings::Instance();
    // The instance belongs to the process and may have been loaded earlier with other files, so
    // both servers are read again now that the test's own configuration is in place.
    settings.LoadDefaultServer();
    settings.LoadCustomServer();

    struct Case
    {
        const char* name;
        Params params;
        bool server;
        bool valid;
        const char* focus; // object name of the focused control ("800" had it before)
        bool serverDialog;
    };
    // The checks go addresses, subject, server, and the first one that fails decides. The first
    // case has faults in the three places and must stop at the addresses, control 825; the server
    // dialog may open only when the two fields are in order.
    const Case cases[] = {
        {"bad addresses first", {"", "a@", 3}, false, false, "825", false},
        {"addresses before subject", {"", "a@b.c;;x", 3}, true, false, "825", false},
        {"empty subject", {"", "a@b.c", 3}, false, false, "824", false},
        {"no server", {"Hot", "a@b.c", 3}, false, false, "784", true},
        {"all set", {"Hot", "a@b.c; d@e.f", 3}, true, true, "800", false},
    };
    for (const Case& c : cases) {
        CustomMailServerParams custom;
        if (c.server) {
            custom.use = true;
            custom.smtp = "relay.example";
            custom.port = 587;
            custom.fromEmail = "alarms@example.com";
        }
        // Without a server in the case, this stores one with use off. The default section of the
        // file is empty as well, so there is then no server to send through.
        settings.SaveCustomServer(custom);
        const CRefcountPtr<ActionRoutineEmail> routine(new ActionRoutineEmail());
        routine->SetParams(c.params);
        // Without a page there is nothing to focus and no dialog to open, but the verdict must be
        // the same as with the page below.
        EXPECT_EQ(routine->ValidateOptions(nullptr), c.valid) << c.name;

        QWidget window;
        auto* page = dynamic_cast<EmailActionDialog*>(routine->CreateOptionsDialog(&window, ActionConstIO()));
        ASSERT_NE(page, nullptr);
        window.show();
        window.activateWindow();
        // Focus starts on a control that no check points to, so "800" at the end means that
        // validation did not move it.
        page->findChild<QWidget*>(QStringLiteral("800"))->setFocus();
        QCoreApplication::processEvents();
        bool dialogShown = false;
        // Validation can open a modal dialog and would then wait for a user. The timer fires
        // inside that dialog's own event loop, notes which dialog it is and closes it, so that
        // ValidateOptions returns.
        QTimer::singleShot(0, [&dialogShown] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                dialogShown = modal->objectName() == QStringLiteral("CustomEmailServerDialog");
                modal->close();
            }
        });
        EXPECT_EQ(routine->ValidateOptions(page), c.valid) << c.name;
        // When no dialog opened, the timer is still waiting. It has to fire here, while
        // dialogShown exists, since it refers to that variable.
        QCoreApplication::processEvents();
        // Asks the window for its own focus widget and not the application, so the answer does not
        // depend on whether the window really became the active one.
        const QWidget* focus = window.focusWidget();
        EXPECT_EQ(focus ? focus->objectName().toStdString() : std::string(), std::string(c.focus)) << c.name;
        EXPECT_EQ(dialogShown, c.serverDialog) << c.name;
    }
    settings.SaveCustomServer(CustomMailServerParams());
    ClearCustomServerProfile();
}

TEST(EmailAction, ThePageWritesEveryChangeBack)
{
    const CRefcountPtr<ActionRoutineEmail> routine(new ActionRoutineEmail());
    routine->SetParams({"Hot", "a@b.c", 2 + 16}); // 16: a bit the page does not show, kept
    QWidget window;
    // Declared after the window and so destroyed before it; a child that is deleted first removes
    // itself from its parent, and the window does not delete it again.
    std::unique_ptr<QWidget> page(routine->CreateOptionsDialog(&window, ActionConstIO()));
    auto* addresses = page->findChild<QLineEdit*>(QStringLiteral("825"));
    auto* subject = page->findChild<QLineEdit*>(QStringLiteral("824"));
    ASSERT_TRUE(addresses && subject);
    EXPECT_EQ(addresses->text(), QStringLiteral("a@b.c"));
    EXPECT_EQ(subject->text(), QStringLiteral("Hot"));
    // One row for each option box: the object name, the state that 2 + 16 must give it, and its
    // bit. Just the box with bit 2 starts checked.
    const struct
    {
        const char* name;
        bool checked;
        int bit;
    } boxes[] = {{"800", false, 1}, {"826", true, 2}, {"828", false, 4}, {"827", false, 8}};
    int options = routine->GetParams().options;
    for (const auto& box : boxes) {
        auto* check = page->findChild<QCheckBox*>(QString::fromLatin1(box.name));
        ASSERT_NE(check, nullptr) << box.name;
        EXPECT_EQ(check->isChecked(), box.checked) << box.name;
        check->click();
        // Each click flips one bit, and the parameters are compared right after it, so a box tied
        // to the wrong bit fails at its own row. From 18 the value goes to 19, 17, 21 and 29, and
        // 16 stays set throughout.
        options ^= box.bit;
        EXPECT_EQ(routine->GetParams().options, options) << box.name;
    }
    EXPECT_EQ(routine->GetParams().options, 1 + 4 + 8 + 16);
    // Setting the text is enough to change the parameters; there is no apply step.
    addresses->setText(QStringLiteral("x@y.z"));
    subject->setText(QStringLiteral("Cold"));
    EXPECT_EQ(routine->GetParams(), (Params{"Cold", "x@y.z", 1 + 4 + 8 + 16}));
}

TEST(EmailAction, AClosedPortLogsCurl7AndTheErrorBit)
{
    const AppConfigFile config("[EmailServer]\n");
    ClearCustomServerProfile();
    CMailAlarmSender::FrequencyLimiter().SetRule("");
    EmailServerSettings& settings = EmailServerSettings::Instance();
    int closedPort = 0;
    {
        // Listening on port 0 lets the system choose a free port. The server closes at the end of
        // the block, so the connection to that number is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    settings.SaveCustomServer({true, "127.0.0.1", closedPort, "camera@plant.example", "", "", "", true});

    LogRecorder log;
    SystemLog::Instance().ClearErrorState(ActionRoutineEmail::MailErrorStateBit);
    const CRefcountPtr<ActionRoutineEmail> routine(new ActionRoutineEmail());
    routine->SetParams({"Door open", "ops@plant.example", 8});
    // Has to come after the server was saved, because activation takes the server that is active
    // at that moment.
    routine->Activate(ActionIO());
    CRefcountPtr<ActionRoutineExe> execution;
    ASSERT_TRUE(routine->CreateExecution(nullptr, execution));
    routine->Deactivate(); // an execution made before deactivation still sends
    auto* exe = dynamic_cast<CalvetroActionRoutineExe*>(execution.Get());
    ASSERT_NE(exe, nullptr);
    // Ready for modes 1 and 2 and not for 0, whatever the frame holds.
    EXPECT_TRUE(exe->IsReady(1));
    EXPECT_TRUE(exe->IsReady(2));
    EXPECT_FALSE(exe->IsReady(0));
    const CThermoPtr frame = FrameWithState(true, false);
    // The document may be null here because option 8 asks for no picture, so nothing has to be
    // rendered.
    exe->Run(nullptr, nullptr, frame.Get());
    execution = nullptr; // the last reference to the sender: waits for the result
    ASSERT_TRUE(WaitForEntries(log, 1));
    ASSERT_EQ(log.errors.size(), 1u);
    // Only the beginning is compared, as the rest holds the port and whatever curl adds after it.
    EXPECT_TRUE(log.errors[0].str().starts_with("E-mail notification was not sent because of an error. "
                                                "[ops@plant.example, Door open, curl:7] Couldn't connect to "
                                                "server (Failed to connect to 127.0.0.1 port "))
        << log.errors[0].str();
    EXPECT_NE(SystemLog::Instance().GetErrorState() & ActionRoutineEmail::MailErrorStateBit, 0u);
    SystemLog::Instance().ClearErrorState(ActionRoutineEmail::MailErrorStateBit);
    settings.SaveCustomServer(CustomMailServerParams());
    ClearCustomServerProfile();
}

// A real SMTP server on loopback can run here (else the test is skipped), with a certificate.
class EmailActionLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString problem = test::FindSmtpTestServerProblem();
        // A skip in SetUp also keeps the test body from running, so the tests may count on the
        // server tools and the certificate being there.
        if (!problem.isEmpty())
            GTEST_SKIP() << "no loopback SMTP server: " << problem.toStdString();
        ASSERT_TRUE(test::MakeTestCertificate(folder.path(), QStringLiteral("server"), certificate, key));
    }

    QTemporaryDir folder;
    QString certificate;
    QString key;
};

TEST_F(EmailActionLoopback, ATriggeredFrameReachesARealServerWithItsPicture)
{
    // An unusual text, so that finding it in a log entry can mean nothing but a leaked password.
    const QByteArray password = "unusual mail secret 91c2";
    test::SmtpTestServer smtp;
    ASSERT_TRUE(smtp.Start(QStringLiteral("starttls"), certificate, key, password));

    // The default server, with its password in the keyring (here: one in memory).
    const AppConfigFile config(
        "[EmailServer]\nSMTP=127.0.0.1\nPort=" + QByteArray::number(smtp.GetPort()) +
        "\nFromEmail=camera@plant.example\nLogin=alarm\nCAFile=" + certificate.toUtf8() + "\n");
    ClearCustomServerProfile();
    CMailAlarmSender::FrequencyLimiter().SetRule("");
    FakeKeyring keyring;
    keyring.entries[EmailServerSettings::GetDefaultPasswordKey().str()] = CString(password.toStdString());
    // A local object on the in-memory keyring and not the process's instance, so the test needs no
    // real keyring. The CAFile entry names the test's own certificate, which lets the check of the
    // certificate stay on.
    const EmailServerSettings settings(keyring.Access());
    ASSERT_EQ(settings.GetActiveServer().password, CString(password.toStdString()));

    const FakeOutputTexts texts("Siren", "");
    LogRecorder log;
    ThermoDoc document;
    const CThermoPtr frame = FrameWithState(true, true);
    // The picture is rendered from the document, so the frame has to be its image first.
    ASSERT_TRUE(document.LoadPreloadImage({CPreMemoryImage::Create(frame), false, WorkflowKindSingleFrame}));
    const CRefcountPtr<ActionRoutineEmail> routine(new ActionRoutineEmail());
    routine->SetParams({"Door open", "ops@plant.example, shift@plant.example", 1 + 2 + 8});
    // Activation takes the process's active server; this test sends through the settings above.
    const CRefcountPtr<OverlappedMailAlarmSender> sender(
        new OverlappedMailAlarmSender(settings.GetActiveServer(), routine.Get()));
    CString body;
    BuildEmailBody(*frame, 1 + 2 + 8, body);
    sender->Send("ops@plant.example, shift@plant.example", "Door open", body, RenderDocumentJpeg(&document));
    ASSERT_TRUE(WaitForEntries(log, 1));
    // The log repeats the recipients as they were typed, while the server below must see two
    // separate addresses.
    EXPECT_EQ(log.infos, (std::vector<CString>{"E-mail notification was sent successfully. "
                                               "[ops@plant.example, shift@plant.example, Door open]"}));

    const std::optional<QJsonObject> mail = smtp.WaitFor(QStringLiteral("message"), 10000);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->value(QStringLiteral("from")).toString(), QStringLiteral("camera@plant.example"));
    EXPECT_EQ(mail->value(QStringLiteral("to")).toArray(),
              QJsonArray({QStringLiteral("ops@plant.example"), QStringLiteral("shift@plant.example")}));
    EXPECT_EQ(mail->value(QStringLiteral("subject")).toString(), QStringLiteral("Door open"));
    const QJsonArray bodies = mail->value(QStringLiteral("texts")).toArray();
    ASSERT_EQ(bodies.size(), 1);
    // The server hands the text over in base64, so the comparison covers the exact bytes, with the
    // CRLF line ends and the empty line between the two sections.
    EXPECT_EQ(
        QByteArray::fromBase64(bodies[0].toString().toLatin1()),
        QByteArray("## Alarms and Signals ##\r\nSiren: on\r\n\r\n## Conditions ##\r\nDoor: True\r\nFurnace: "
                   "False\r\n"));
    const QJsonArray attachments = mail->value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QImage picture = QImage::fromData(
        QByteArray::fromBase64(attachments[0].toObject().value(QStringLiteral("data")).toString().toLatin1()),
        "JPEG");
    EXPECT_FALSE(picture.isNull());
    // The picture has at least the width of the 32 pixel frame; its exact size is left to the
    // rendering.
    EXPECT_GE(picture.width(), 32);

    // The password is in no log entry.
    for (const std::vector<CString>* entries : {&log.infos, &log.warnings, &log.errors})
        for (const CString& entry : *entries)
            EXPECT_LT(entry.Find(password.constData()), 0) << entry.str();
}

// A server that offers no TLS to a login, and one that refuses the login: the event log (and the
// Messages pane) say so in words, with the server's reply where it gave one.
TEST_F(EmailActionLoopback, AFailureAgainstARealServerIsLoggedInWords)
{
    CMailAlarmSender::FrequencyLimiter().SetRule("");
    const QByteArray password = "unusual mail secret 5d0e";
    // In the first case the password is right, but without STARTTLS the login must not leave the
    // program, and the text is the program's own. In the second the connection is encrypted and
    // the login is refused, so the server's reply is added. 64 and 67 are curl's codes for missing
    // TLS and a denied login.
    const struct
    {
        const char* mode;
        const char* password;
        const char* entry;
    } cases[] = {
        {"plain", "unusual mail secret 5d0e",
         "E-mail notification was not sent because of an error. [ops@plant.example, Door open, curl:64] "
         "The server does not offer STARTTLS; the login was not sent."},
        {"starttls", "a wrong password",
         "E-mail notification was not sent because of an error. [ops@plant.example, Door open, curl:67] "
         "The server refused the login; the server replied: 535 5.7.8 Authentication credentials invalid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        test::SmtpTestServer smtp;
        ASSERT_TRUE(smtp.Start(QString::fromLatin1(c.mode), certificate, key, password));
        CustomMailServerParams server;
        server.smtp = "127.0.0.1";
        server.port = smtp.GetPort();
        server.fromEmail = "camera@plant.example";
        server.login = "alarm";
        server.password = c.password;
        server.caFile = CString(certificate);
        LogRecorder log;
        SystemLog::Instance().ClearErrorState(ActionRoutineEmail::MailErrorStateBit);
        const CRefcountPtr<ActionRoutineEmail> routine(new ActionRoutineEmail());
        {
            // The sender reports to the routine through the pointer it is given, so it lives in an
            // inner block and is gone before the routine.
            const CRefcountPtr<OverlappedMailAlarmSender> sender(
                new OverlappedMailAlarmSender(server, routine.Get()));
            sender->Send("ops@plant.example", "Door open", "text\r\n", QByteArray());
            ASSERT_TRUE(WaitForEntries(log, 1));
        }
        EXPECT_EQ(log.errors, std::vector<CString>{c.entry});
        EXPECT_NE(SystemLog::Instance().GetErrorState() & ActionRoutineEmail::MailErrorStateBit, 0u);
        SystemLog::Instance().ClearErrorState(ActionRoutineEmail::MailErrorStateBit);
    }
}

} // namespace tessaro

namespace tessaro {

// These run against a real keyring (run-keyring-tests.sh starts a private session bus with an
// unlocked gnome-keyring-daemon and sets CALVETRO_KEYRING_TEST); elsewhere they are skipped.
TEST(EmailServerSettingsKeyring, TheLegacyPasswordMovesIntoTheKeyringAndNowhereElse)
{
    if (qEnvironmentVariableIsEmpty("CALVETRO_KEYRING_TEST"))
        GTEST_SKIP() << "needs a session bus with an unlocked keyring";
    const AppConfigFile config("[EmailServer]\n");
    ClearCustomServerProfile();
    // The process id makes the secret different from run to run, so an entry left in the keyring
    // by an earlier run cannot pass for this one.
    const CString legacy =
        "unusual mail secret " + CString(std::to_string(QCoreApplication::applicationPid()));
    {
        WinAppRegistry registry(EmailServerSettings::RegistrySection);
        registry.SetInt("UseCustomServer", 1);
        registry.SetString("SMTP", "relay.example");
        registry.SetInt("Port", 587);
        registry.SetString("FromEmail", "alarms@example.com");
        registry.SetString("Login", "relay-user");
        registry.SetString("Password", legacy);
    }
    // Made before the settings, so that it also receives what is logged while the password moves.
    LogRecorder log;
    {
        const EmailServerSettings settings(EmailSecretAccess::FromKeyring());
        EXPECT_EQ(settings.GetActiveServer().password, legacy);
    }
    EXPECT_FALSE(WinAppRegistry(EmailServerSettings::RegistrySection).HasValue("Password"));
    EXPECT_FALSE(ProfileText().contains(legacy.GetString()));

    // Read back from the keyring; a new password replaces it there.
    EmailServerSettings settings(EmailSecretAccess::FromKeyring());
    EXPECT_EQ(settings.GetCustomServer().password, legacy);
    CustomMailServerParams custom = settings.GetCustomServer();
    // The new password contains the old one, so a single search for the old text finds either of
    // them in the profile or in the log.
    custom.password = legacy + " changed";
    settings.SaveCustomServer(custom);
    EXPECT_EQ(EmailServerSettings(EmailSecretAccess::FromKeyring()).GetCustomServer().password,
              custom.password);
    EXPECT_FALSE(ProfileText().contains(legacy.GetString()));
    // Delivers queued entries first; otherwise one that contains the secret could still be under
    // way when the lists are searched.
    QCoreApplication::processEvents();
    for (const std::vector<CString>* entries : {&log.infos, &log.warnings, &log.errors})
        for (const CString& entry : *entries)
            EXPECT_LT(entry.Find(legacy.GetString()), 0) << entry.str();

    // An empty password removes the entry.
    custom.password = CString();
    settings.SaveCustomServer(custom);
    // Asks the keyring directly and not through the settings, where an empty password and a
    // missing entry might look the same. The removal also leaves no test secret behind.
    EXPECT_FALSE(SecretStore("calvetro").Read(EmailServerSettings::GetCustomPasswordKey()));
    ClearCustomServerProfile();
}

} // namespace tessaro
