#include "automation/ImageStreamerSetupDialog.h"
#include "automation/ProcessControlSession.h"
#include "platform/dravune/SettingsProfileFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace tessaro::streamer_page_test {
namespace {

using Page = ImageStreamerSetupDialog;

CRefcountPtr<SettingsProfile> Section()
{
    return CRefcountPtr<SettingsProfile>(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n")));
}

template <class Control>
Control* Find(QWidget& page, const char* name)
{
    auto* control = page.findChild<Control*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

struct Started
{
    int calls = 0;
    RtspServerConfig config;
    RtspStreamSettings settings;
    WebPublishingSettings web;
};

Page::Environment Environment(CRefcountPtr<SettingsProfile> section, bool standalone,
                              Started* started = nullptr, CString* written = nullptr, int* reads = nullptr)
{
    Page::Environment environment;
    environment.sharedSection = section;
    environment.ownSection = section;
    environment.standalone = standalone;
    environment.projectName = "Furnace line";
    // A keyring that counts how often it is asked.
    environment.readCredentials = [reads] {
        if (reads)
            ++*reads;
        return TolvexSourceCredentials{"0123456789abcdef", "a secret"};
    };
    environment.writeCredentials = [written](const CString&, const CString& password) {
        if (written)
            *written = password;
    };
    environment.startRtsp = [started](const RtspServerConfig& config, const RtspStreamSettings& settings,
                                      const WebPublishingSettings& web) {
        if (started)
            *started = {started->calls + 1, config, settings, web};
    };
    return environment;
}

TEST(ImageStreamerSetupPage, StreamUrlsShowThePortUnless554)
{
    struct Case
    {
        const char* address;
        int port;
        const char* first;
    } cases[] = {
        {"127.0.0.1", 554, "rtsp://127.0.0.1/ir"},
        {"127.0.0.1", 8554, "rtsp://127.0.0.1:8554/ir"},
        {"0.0.0.0", 8555, "rtsp://<address>:8555/ir"},
        {"192.168.1.20", 554, "rtsp://192.168.1.20/ir"},
    };
    for (const Case& c : cases) {
        const QStringList lines = Page::StreamUrlsText(c.address, c.port).toQString().split("\r\n");
        ASSERT_EQ(lines.size(), 4) << c.address;
        EXPECT_EQ(lines[0], "Stream URLs:");
        EXPECT_EQ(lines[1], c.first);
        EXPECT_TRUE(lines[2].endsWith("/vis") && lines[3].endsWith("/scr"));
    }
}

TEST(ImageStreamerSetupPage, LoadsEditsAndSavesTheSection)
{
    const CRefcountPtr<SettingsProfile> section = Section();
    section->SetInt("EnableRtsp", 1);
    section->SetInt("RtspPort", 9000);
    section->SetInt("FPS", 12); // not offered: the first rate is selected
    section->SetInt("Quality", 70);
    section->SetString("StreamName", "Oven");
    Page page(nullptr, Environment(section, true));
    EXPECT_TRUE(Find<QCheckBox>(page, "432")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(page, "792")->value(), 9000);
    EXPECT_EQ(Find<QComboBox>(page, "789")->currentData().toInt(), 1);
    EXPECT_EQ(Find<QLineEdit>(page, "RtspBindAddress")->text(), "127.0.0.1");
    EXPECT_TRUE(Find<QPlainTextEdit>(page, "265")->toPlainText().contains("rtsp://127.0.0.1:9000/ir"));
    EXPECT_FALSE(page.IsModified());

    Find<QSpinBox>(page, "792")->setValue(554);
    EXPECT_TRUE(Find<QPlainTextEdit>(page, "265")->toPlainText().contains("rtsp://127.0.0.1/scr"));
    EXPECT_TRUE(page.IsModified());
    // A stream name equal to the project's is stored empty, so that it follows the project.
    Find<QLineEdit>(page, "648")->setText("Furnace line");
    ASSERT_TRUE(page.Save());
    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(section->GetInt("RtspPort", 0), 554);
    EXPECT_EQ(section->GetInt("FPS", 0), 1);
    EXPECT_EQ(section->GetInt("Quality", 0), 70);
    EXPECT_EQ(section->GetInt("Codec", 0), 28);
    EXPECT_EQ(section->GetString("StreamName", "unset"), CString());
    EXPECT_EQ(section->GetString("RtspBindAddress"), CString("127.0.0.1"));

    // Neither the stream ID nor the password is written to the project.
    Find<QPushButton>(page, "786")->click();
    EXPECT_EQ(Find<QLineEdit>(page, "647")->text(), "a secret");
    EXPECT_EQ(Find<QLineEdit>(page, "647")->echoMode(), QLineEdit::Normal);
    ASSERT_TRUE(page.Save());
    EXPECT_EQ(static_cast<SettingsProfileFile&>(*section).ToText().indexOf("a secret"), -1);
}

// The keyring is asked only when the credentials matter: served beyond loopback when the page is
// shown or the address is typed in, or when the user asks to see the password; once per page.
TEST(ImageStreamerSetupPage, TheKeyringIsAskedOnlyWhenTheCredentialsMatter)
{
    struct Case
    {
        int enabled;
        const char* address;
        bool readWhenShown;
    } cases[] = {
        {1, "127.0.0.1", false}, {1, "::1", false},         {0, "0.0.0.0", false},
        {1, "0.0.0.0", true},    {1, "192.168.1.20", true}, {1, "not an address", false},
    };
    for (const Case& c : cases) {
        const CRefcountPtr<SettingsProfile> section = Section();
        section->SetInt("EnableRtsp", c.enabled);
        section->SetString("RtspBindAddress", c.address);
        int reads = 0;
        Page page(nullptr, Environment(section, true, nullptr, nullptr, &reads));
        EXPECT_EQ(reads, 0) << c.address; // making the page asks nothing
        page.OnPageShown();
        page.OnPageShown();
        EXPECT_EQ(reads, c.readWhenShown ? 1 : 0) << c.address;
        EXPECT_EQ(Find<QLineEdit>(page, "646")->text().isEmpty(), !c.readWhenShown) << c.address;
    }

    // On loopback: editing other controls and saving leave the keyring alone; typing an address
    // beyond this computer reads it once, so does seeing the password.
    for (const bool byAddress : {true, false}) {
        const CRefcountPtr<SettingsProfile> section = Section();
        section->SetInt("EnableRtsp", 1);
        int reads = 0;
        Page page(nullptr, Environment(section, true, nullptr, nullptr, &reads));
        page.OnPageShown();
        Find<QSpinBox>(page, "792")->setValue(8600);
        ASSERT_TRUE(page.Save());
        EXPECT_EQ(reads, 0);
        if (byAddress) {
            QLineEdit* address = Find<QLineEdit>(page, "RtspBindAddress");
            address->setText("0.0.0.0");
            EXPECT_EQ(reads, 0); // not at every key
            Q_EMIT address->editingFinished();
        } else {
            Find<QPushButton>(page, "786")->click();
        }
        EXPECT_EQ(reads, 1) << byAddress;
        EXPECT_EQ(Find<QLineEdit>(page, "646")->text(), "0123456789abcdef");
        Find<QPushButton>(page, "786")->click();
        page.OnPageShown();
        EXPECT_EQ(reads, 1) << byAddress;
    }
}

TEST(ImageStreamerSetupPage, EnablingFollowsTheProjectAndTheCheckBoxAndTheRelayStaysOff)
{
    struct Case
    {
        bool standalone;
        bool enabled;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        const CRefcountPtr<SettingsProfile> section = Section();
        section->SetInt("EnableRtsp", c.enabled ? 1 : 0);
        section->SetInt("PublishToWeb", 1);
        Page page(nullptr, Environment(section, c.standalone));
        const bool rtsp = c.standalone && c.enabled;
        EXPECT_EQ(Find<QCheckBox>(page, "432")->isEnabled(), c.standalone);
        for (const char* name : {"792", "788", "789", "851", "RtspBindAddress", "646", "647", "702"})
            EXPECT_EQ(Find<QWidget>(page, name)->isEnabled(), rtsp) << name;
        for (const char* name : {"433", "648", "703", "841", "842", "824", "787", "785"})
            EXPECT_FALSE(Find<QWidget>(page, name)->isEnabled()) << name;
        EXPECT_EQ(page.GetTitle(false).toQString().contains("managed in the master project"), !c.standalone);
        EXPECT_FALSE(page.GetTitle(true).toQString().contains("master"));
        if (!c.standalone) {
            Find<QSpinBox>(page, "792")->setValue(1234);
            EXPECT_TRUE(page.Save());
            EXPECT_EQ(section->GetInt("RtspPort", -1), -1); // nothing written
        }
    }
}

TEST(ImageStreamerSetupPage, StartHandsTheControlsToTheStreamerAndRefusesABadAddress)
{
    const CRefcountPtr<SettingsProfile> section = Section();
    section->SetInt("EnableRtsp", 1);
    section->SetInt("FPS", 25);
    Started started;
    Page page(nullptr, Environment(section, true, &started));
    Find<QSpinBox>(page, "851")->setValue(80);
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    page.Start(*session);
    ASSERT_EQ(started.calls, 1);
    EXPECT_EQ(started.settings.fps, 25);
    EXPECT_EQ(started.settings.quality, 80);
    EXPECT_EQ(started.settings.codec, 28);
    EXPECT_EQ(started.config.bindAddress, CString("127.0.0.1"));
    EXPECT_TRUE(started.web.password.IsEmpty()); // loopback needs no credentials

    Find<QCheckBox>(page, "432")->setChecked(false);
    page.Start(*session);
    EXPECT_EQ(started.calls, 1);
}

TEST(ImageStreamerSetupPage, NewPasswordsMustBeHardToGuess)
{
    const CRefcountPtr<SettingsProfile> section = Section();
    section->SetString("StreamName", "Oven");
    section->SetInt("EnableRtsp", 1);
    section->SetString("RtspBindAddress", "0.0.0.0");
    Page page(nullptr, Environment(section, true));
    page.OnPageShown();
    EXPECT_FALSE(page.CheckNewPassword("oven2024").IsEmpty());
    EXPECT_FALSE(page.CheckNewPassword("0123456789abcdef").IsEmpty());
    EXPECT_TRUE(page.CheckNewPassword("tangerine velvet orbit lantern").IsEmpty());
}

} // namespace
} // namespace tessaro::streamer_page_test
