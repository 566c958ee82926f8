/*
 * Exercises the streamer set-up page by driving its controls and reading back what reaches the
 * project section, the keyring and the two stream starts. The first group of tests gives the page
 * an environment of fakes that record or count their calls, so nothing is really streamed. The
 * fixture further down builds a real process-control mode instead and lets the page start the RTP
 * streamer, whose packets are caught on a local UDP socket; only the RTSP start stays a counter
 * there. The page reads its section when it is made, so a test must store its keys first. Controls
 * are found by object name, mostly numeric ones. Modal boxes and dialogs are answered from timers,
 * because the call that opens them does not return until they close.
 */
#include "automation/ImageStreamerSetupDialog.h"
#include "app/LogRecorder.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlProgramModules.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/RawImageStreamer.h"
#include "common/LoopbackPorts.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/norvaly/CThermo.h"
#include "platform/ostrel/CDialogEnter.h"
#include "platform/vossik/ImageStreamReassembler.h"
#include "platform/zentaro/SimulatedScene.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tessaro::streamer_page_test {
namespace {

using Page = ImageStreamerSetupDialog;

// Each call builds a new profile from a header line without any keys. Tests therefore share no
// settings, and reading a key gives the caller's default until the test or the page stores it.
CRefcountPtr<SettingsProfile> Section()
{
    return CRefcountPtr<SettingsProfile>(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n")));
}

// EXPECT is used because a fatal ASSERT can only stand in a function that returns void. The
// message carries the object name, which tells the lookups in the loops over many names apart.
template <class Control>
Control* Find(QWidget& page, const char* name)
{
    auto* control = page.findChild<Control*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// What the two start callbacks of Environment() received. The last three fields hold the latest
// RTSP start only, while the RTP texts pile up.
struct Started
{
    std::vector<CString> rtpTexts;
    // Counts RTSP starts only; RTP starts are counted by the size of rtpTexts.
    int calls = 0;
    RtspServerConfig config;
    RtspStreamSettings settings;
    WebPublishingSettings web;
};

// Both sections are the same profile, so a test sees the page's reads and writes whichever of the
// two it uses. The callbacks keep the raw pointers, so what they point to must outlive the page; a
// null pointer just switches that recording off.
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
        // The first value is the one the tests expect in control 646, the second the one they
        // expect in 647 once it is read.
        return TolvexSourceCredentials{"0123456789abcdef", "a secret"};
    };
    environment.writeCredentials = [written](const CString&, const CString& password) {
        if (written)
            *written = password;
    };
    environment.startRtp = [started](ProcessControlSession&, const CString& text) {
        if (started)
            started->rtpTexts.push_back(text);
    };
    environment.startRtsp = [started](const RtspServerConfig& config, const RtspStreamSettings& settings,
                                      const WebPublishingSettings& web) {
        if (started)
            *started = {started->rtpTexts, started->calls + 1, config, settings, web};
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
        // Four parts mean a heading and three URLs with no line break after the last one; a
        // trailing break would add a fifth, empty part.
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
    // The constructor fills the controls from the section, so the keys above have to be stored
    // before this line.
    Page page(nullptr, Environment(section, true));
    EXPECT_TRUE(Find<QCheckBox>(page, "432")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(page, "792")->value(), 9000);
    EXPECT_EQ(Find<QComboBox>(page, "789")->currentData().toInt(), 1);
    // The section has no address key, so this is the page's own default, which keeps the server on
    // this computer.
    EXPECT_EQ(Find<QLineEdit>(page, "RtspBindAddress")->text(), "127.0.0.1");
    EXPECT_TRUE(Find<QPlainTextEdit>(page, "265")->toPlainText().contains("rtsp://127.0.0.1:9000/ir"));
    // Replacing the rate of 12 by an offered one while loading does not count as an edit by the
    // user.
    EXPECT_FALSE(page.IsModified());

    // The URLs follow the spin box at once, without a save. With 554 the port disappears from
    // them, which is why the next line looks for an address directly followed by the path.
    Find<QSpinBox>(page, "792")->setValue(554);
    EXPECT_TRUE(Find<QPlainTextEdit>(page, "265")->toPlainText().contains("rtsp://127.0.0.1/scr"));
    EXPECT_TRUE(page.IsModified());
    // A stream name equal to the project's is stored empty, so that it follows the project.
    Find<QLineEdit>(page, "648")->setText("Furnace line");
    ASSERT_TRUE(page.Save());
    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(section->GetInt("RtspPort", 0), 554);
    // Save writes what the control shows, so the stored 12 is now replaced by the 1 that was
    // selected on loading.
    EXPECT_EQ(section->GetInt("FPS", 0), 1);
    EXPECT_EQ(section->GetInt("Quality", 0), 70);
    // The codec was never in the section; saving stores the page's default for it.
    EXPECT_EQ(section->GetInt("Codec", 0), 28);
    // The default "unset" would come back if the key were missing, so an empty result proves that
    // the key was written with an empty value.
    EXPECT_EQ(section->GetString("StreamName", "unset"), CString());
    EXPECT_EQ(section->GetString("RtspBindAddress"), CString("127.0.0.1"));

    // Neither the stream ID nor the password is written to the project.
    Find<QPushButton>(page, "786")->click();
    EXPECT_EQ(Find<QLineEdit>(page, "647")->text(), "a secret");
    EXPECT_EQ(Find<QLineEdit>(page, "647")->echoMode(), QLineEdit::Normal);
    ASSERT_TRUE(page.Save());
    // The whole profile is searched as text, so the password would be found under whatever key it
    // had been stored. The cast holds because Section() creates exactly this class.
    EXPECT_EQ(static_cast<SettingsProfileFile&>(*section).ToText().indexOf("a secret"), -1);
}

// The keyring is asked only when the credentials matter: served beyond loopback when the page is
// shown or the address is typed in, or when the user asks to see the password; once per page.
TEST(ImageStreamerSetupPage, TheKeyringIsAskedOnlyWhenTheCredentialsMatter)
{
    // A read is due only when the server is enabled and the address is a valid one outside
    // loopback. Text that is no address at all does not count as such, nor does the IPv6 loopback.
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
        // Showing the page a second time must not ask again: the expected count below is 1, not 2.
        page.OnPageShown();
        EXPECT_EQ(reads, c.readWhenShown ? 1 : 0) << c.address;
        // Control 646 is filled from the keyring alone, so it stays empty exactly in the cases
        // where nothing was read.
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
            // setText does not emit editingFinished, so the test sends the signal that Return or
            // leaving the field would cause.
            Q_EMIT address->editingFinished();
        } else {
            Find<QPushButton>(page, "786")->click();
        }
        EXPECT_EQ(reads, 1) << byAddress;
        EXPECT_EQ(Find<QLineEdit>(page, "646")->text(), "0123456789abcdef");
        // After typing the address this is the first click on the button, in the other round it is
        // the second. Both have to make do with the credentials already read, so the count stays
        // 1.
        Find<QPushButton>(page, "786")->click();
        page.OnPageShown();
        EXPECT_EQ(reads, 1) << byAddress;
    }
}

// Covers two sets of controls: those that need both a standalone project and a ticked box, and
// those that stay disabled in all three cases.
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
        // The stored flag is set on purpose: even then the controls in the second list below must
        // not become enabled.
        section->SetInt("PublishToWeb", 1);
        Page page(nullptr, Environment(section, c.standalone));
        const bool rtsp = c.standalone && c.enabled;
        EXPECT_EQ(Find<QCheckBox>(page, "432")->isEnabled(), c.standalone);
        // The names belong to different control classes, so they are looked up by the common base
        // QWidget.
        for (const char* name : {"792", "788", "789", "851", "RtspBindAddress", "646", "647", "702"})
            EXPECT_EQ(Find<QWidget>(page, name)->isEnabled(), rtsp) << name;
        for (const char* name : {"433", "648", "703", "841", "842", "824", "787", "785"})
            EXPECT_FALSE(Find<QWidget>(page, name)->isEnabled()) << name;
        // Only the title asked for with false carries the hint about the master project, and only
        // when the page is not standalone. With true it is left out in each case.
        EXPECT_EQ(page.GetTitle(false).toQString().contains("managed in the master project"), !c.standalone);
        EXPECT_FALSE(page.GetTitle(true).toQString().contains("master"));
        if (!c.standalone) {
            // Setting a value from code works on a disabled control too, so the page now holds a
            // change that Save has to drop while still reporting success.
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
    // Changed in the control and never saved, so the 80 expected below shows that Start takes its
    // values from the controls and not from the section.
    Find<QSpinBox>(page, "851")->setValue(80);
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    page.Start(*session);
    ASSERT_EQ(started.calls, 1);
    EXPECT_EQ(started.settings.fps, 25);
    EXPECT_EQ(started.settings.quality, 80);
    EXPECT_EQ(started.settings.codec, 28);
    EXPECT_EQ(started.config.bindAddress, CString("127.0.0.1"));
    // The fake keyring would have returned a password, so an empty one shows that Start did not
    // fetch it for a loopback address.
    EXPECT_TRUE(started.web.password.IsEmpty()); // loopback needs no credentials

    Find<QCheckBox>(page, "432")->setChecked(false);
    page.Start(*session);
    // The count stays at 1 because the box is no longer ticked, while the same call still adds a
    // second RTP text.
    EXPECT_EQ(started.calls, 1);
    // The RTP streamer gets the page's text at every start, with RTSP or without.
    EXPECT_EQ(started.rtpTexts, (std::vector<CString>{ImageStreamerDefaultIni, ImageStreamerDefaultIni}));
}

// Answers every message box shown while it lives with OK and keeps their texts.
class MessageBoxes
{
public:
    // An interval of 0 makes the timer fire whenever the event loop has nothing else to do. A
    // modal box runs a loop of its own, so the timeout arrives while the box is open and closes
    // it, and the blocked caller goes on. The object must therefore exist before the call that may
    // show a box.
    MessageBoxes()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The cast skips other modal windows, such as the raw editor, which would otherwise be
            // closed as well.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    std::vector<std::string> texts;

private:
    QTimer m_timer;
};

const char* const kWordPixels = "ImagePixels = 1\r\nPixelType = word\r\n";
// The error the tests expect names PixelType, so it is the spelling "Float" that is refused; the
// default text writes "float".
const char* const kBadPixelType = "Enabled = 1\r\nImagePixels = 1\r\nPixelType = Float\r\n";

// An RTP text that streams to 127.0.0.1 (destination port base + 4) with the further keys.
CString EnabledRtpText(int base, const char* more)
{
    // The further keys are appended as they are, so they must be whole lines, each with its own
    // line end. The destination port has to be the one the test's socket is bound to.
    return FormatString("Enabled = 1\r\nBasePort = %d\r\nDestAddresses = 127.0.0.1\r\nDestPort = %d\r\n%s",
                        base, base + 4, more);
}

// The program's process-control mode (with its RTP streamer) on a page that edits the section.
class StreamingPageStartTest : public ::testing::Test
{
protected:
    StreamingPageStartTest()
    {
        // The program's mode an earlier test of this process made would follow the document too.
        ProcessControlMode::DestroyInstance();
        // The mode's own section lookup gives an empty profile, its clock stands at 0 and pumping
        // messages does nothing. The settings under test thus come only from the fixture's
        // section.
        ProcessControlMode::Environment env;
        env.sharedSection = [](const CString&) {
            return CRefcountPtr<SettingsProfile>(new SettingsProfileNull());
        };
        env.tickMs = [] { return std::int64_t(0); };
        env.pumpMessages = [](int) {};
        mode = std::make_unique<ProcessControlMode>(std::move(env));
    }

    // The page's program environment over the test's section, the RTSP start counted.
    Page::Environment ProgramEnvironment()
    {
        // Starts from the program's own callbacks and replaces only the sections, the standalone
        // flag and the RTSP start. The RTP start stays the real one, which is what these tests are
        // about.
        Page::Environment environment = Page::ProgramEnvironment(*mode);
        environment.sharedSection = section;
        environment.ownSection = section;
        environment.standalone = true;
        environment.startRtsp = [this](const RtspServerConfig&, const RtspStreamSettings&,
                                       const WebPublishingSettings&) { ++rtspStarts; };
        return environment;
    }
    RawImageStreamer& Streamer()
    {
        // A cast to a reference throws std::bad_cast if the mode holds modules of another class,
        // so a wrong set-up fails here and not at a null pointer later.
        return dynamic_cast<ProcessControlProgramModules&>(mode->GetModules()).GetRawImageStreamer();
    }

    // Declared before the mode and so destroyed after it: the recorder is still there while the
    // mode is taken down.
    test::LogRecorder logged;
    std::unique_ptr<ProcessControlMode> mode;
    CRefcountPtr<ProcessControlSession> session = new ProcessControlSession();
    CRefcountPtr<SettingsProfile> section = Section();
    int rtspStarts = 0;
};

TEST_F(StreamingPageStartTest, StartingSendsTheFramesTheRtpTextAsksForToItsReceiver)
{
    const int base = test::LoopbackPortBase();
    QUdpSocket receiver;
    // The socket is bound before the start, since UDP does not keep datagrams for a port nobody
    // listens on.
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, quint16(base + 4)));
    section->SetString(RawImageStreamer::IniParametersKey,
                       EnabledRtpText(base, "Measurements = 0\r\nConditions = 0\r\n") + kWordPixels);
    Page page(nullptr, ProgramEnvironment());
    ASSERT_TRUE(page.CanStart(*session));
    page.Start(*session);
    ASSERT_TRUE(Streamer().IsRunning());
    // Comparing the whole list also rules out any further info line during the start.
    EXPECT_EQ(logged.infos, std::vector<CString>{"RTP image stream started."});
    EXPECT_EQ(rtspStarts, 0); // "Enable" is not ticked: no RTSP server

    // A processing frame of the live worker goes out as the documented packets.
    static const SimulatedScene scene(SimulatedSceneSettings{32, 24, 5, 10.0, 0.0});
    test::ImageStreamReassembler reassembler;
    // Datagrams can get lost and frames can be skipped, so frames are offered again and again
    // until one is complete. The time limit turns a dead stream into a failed test instead of an
    // endless loop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reassembler.frames.empty() && std::chrono::steady_clock::now() < end) {
        ProcessFrameArgs args;
        // Each round renders the same frame number, so it does not matter which of the frames sent
        // is the one that arrives complete.
        args.frame = scene.Render(1);
        NorvalyAutomationState state;
        state.processing = true;
        args.frame->SetAutomationState(state);
        Streamer().OnFrameProcessed(nullptr, &args); // skipped while the sender is busy
        if (!receiver.waitForReadyRead(100))
            continue;
        while (receiver.hasPendingDatagrams()) {
            // The buffer takes the size of the waiting datagram, because reading into a smaller
            // one would discard the rest of it.
            QByteArray datagram(int(receiver.pendingDatagramSize()), Qt::Uninitialized);
            receiver.readDatagram(datagram.data(), datagram.size());
            reassembler.AddPacket(reinterpret_cast<const std::uint8_t*>(datagram.constData()),
                                  std::size_t(datagram.size()));
        }
    }
    ASSERT_FALSE(reassembler.frames.empty());
    EXPECT_EQ(reassembler.broken, 0);
    const StreamedImage& image = reassembler.frames.front().image;
    const CThermoPtr frame = scene.Render(1);
    EXPECT_EQ(image.width, std::uint32_t(frame->GetWidth()));
    // The text switched measurements and conditions off, so the image must come without groups.
    EXPECT_TRUE(image.groups.empty());
    // Fatal on purpose: the comparison below reads as many words from the frame as the received
    // image has, so the sizes must agree first.
    ASSERT_EQ(image.wordPixels.size(), std::size_t(frame->PixelCount()));
    EXPECT_TRUE(std::equal(image.wordPixels.begin(), image.wordPixels.end(), frame->RawData()));
    EXPECT_TRUE(logged.errors.empty());

    mode->GetModules().StopRawImageStreamer();
    EXPECT_FALSE(Streamer().IsRunning());
}

TEST_F(StreamingPageStartTest, AnInvalidRtpTextStopsTheStartWithItsError)
{
    // With RTSP enabled as well, the zero count of RTSP starts below shows that the faulty RTP
    // text stops the start before RTSP gets its turn.
    section->SetInt("EnableRtsp", 1);
    section->SetString(RawImageStreamer::IniParametersKey, kBadPixelType);
    int acquisitionStarts = 0;
    ProcessControlSetupDialog::Environment env;
    env.message = [](const CString&, unsigned) { return int(PE_IDOK); };
    env.createPages = [this](ProcessControlSetupDialog& owner) {
        owner.AddPage(new Page(&owner, ProgramEnvironment()), ProcessControlSetupDialog::StartStreaming);
    };
    env.startAcquisition = [&] { ++acquisitionStarts; };
    ProcessControlSetupDialog dialog(*mode, session, nullptr, env);
    ASSERT_TRUE(dialog.OnInitDialog());
    // Has to exist before accept(), which would otherwise wait in the error box for a click that
    // never comes.
    const MessageBoxes boxes;
    dialog.accept();
    EXPECT_EQ(boxes.texts, std::vector<std::string>{
                               "RTP stream: Required field 'PixelType' is missing or has a wrong value."});
    EXPECT_EQ(acquisitionStarts, 0);
    EXPECT_EQ(rtspStarts, 0);
    EXPECT_FALSE(Streamer().IsRunning());
    EXPECT_FALSE(mode->IsAutomationModeRunning());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected)); // still open, nothing started
}

// The raw editor opens with the project's text, the default one when the project has none; it
// keeps within the screen however large its size factors, breaks lines at Return and takes only a
// valid configuration.
TEST(ImageStreamerSetupPage, TheRawEditorHoldsTheTextFitsTheScreenAndTakesOnlyAValidText)
{
    const CRefcountPtr<SettingsProfile> section = Section();
    Page page(nullptr, Environment(section, true));
    EXPECT_EQ(page.GetRtpText(), CString(ImageStreamerDefaultIni));
    page.resize(400, 300);
    page.show();

    QString opened;
    QRect geometry;
    QRect available;
    bool returnBrokeALine = false;
    const MessageBoxes boxes;
    // Queued before the click, because click() returns only after the editor has closed. The
    // lambda runs inside the editor's own event loop, and its references stay valid since this
    // function is still waiting in click().
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<CDialogEnter*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        auto* text = editor->findChild<QPlainTextEdit*>();
        ASSERT_NE(text, nullptr);
        opened = text->toPlainText();
        // The frame geometry includes the title bar and borders, so the whole window must fit into
        // the screen's free area.
        geometry = editor->frameGeometry();
        available = editor->screen()->availableGeometry();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        const int lines = text->blockCount();
        // In a dialog Return usually presses the default button. Here it must reach the text: the
        // editor stays open and has one line more.
        QTest::keyClick(text, Qt::Key_Return);
        returnBrokeALine = editor->isVisible() && text->blockCount() == lines + 1;
        text->setPlainText(QString::fromLatin1(kBadPixelType));
        // The refusal opens a message box, which the timer of MessageBoxes answers. The call then
        // returns with the editor still open, so the next text can be tried in it.
        editor->accept(); // refused with the fault
        text->setPlainText(QStringLiteral("Enabled = 0\nImagePixels = 1\nPixelType = float\n"));
        editor->accept();
    });
    Find<QPushButton>(page, "837")->click();
    EXPECT_TRUE(opened.contains(QStringLiteral("PixelType = float"))) << opened.toStdString();
    EXPECT_TRUE(opened.startsWith(QStringLiteral("; Enabled: set to 1 to enable RTP stream")));
    EXPECT_TRUE(available.contains(geometry)) << geometry.height() << " > " << available.height();
    EXPECT_TRUE(returnBrokeALine);
    // One message for two attempts: the valid text is taken without a word.
    EXPECT_EQ(boxes.texts, std::vector<std::string>{
                               "RTP stream: Required field 'PixelType' is missing or has a wrong value."});
    EXPECT_EQ(page.GetRtpText(), CString("Enabled = 0\nImagePixels = 1\nPixelType = float\n"));
    EXPECT_TRUE(page.IsModified());
}

TEST(ImageStreamerSetupPage, NewPasswordsMustBeHardToGuess)
{
    const CRefcountPtr<SettingsProfile> section = Section();
    // The first password below contains this stream name in lower case.
    section->SetString("StreamName", "Oven");
    section->SetInt("EnableRtsp", 1);
    section->SetString("RtspBindAddress", "0.0.0.0");
    Page page(nullptr, Environment(section, true));
    // The enabled server and the open address make this call read the keyring, so the page knows
    // the stream ID when it judges the passwords.
    page.OnPageShown();
    // An empty result means the password is accepted; any other text means it is refused.
    EXPECT_FALSE(page.CheckNewPassword("oven2024").IsEmpty());
    // This is the very stream ID that the fake keyring returned.
    EXPECT_FALSE(page.CheckNewPassword("0123456789abcdef").IsEmpty());
    // Several plain words are enough; neither digits nor capitals are required.
    EXPECT_TRUE(page.CheckNewPassword("tangerine velvet orbit lantern").IsEmpty());
}

} // namespace
} // namespace tessaro::streamer_page_test
