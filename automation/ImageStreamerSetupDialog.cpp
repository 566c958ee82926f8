/*
 * Builds the page's controls, fills them from the shared settings section, and turns them back
 * into settings for a start or a save. The sections, the project's name and the start functions
 * come in through the Environment given to the constructor. Signals are connected before the
 * stored values are loaded, so m_loading holds back the modified mark and keyring reads until the
 * controls have their first values. From then on CanStart and Start work from what the page holds,
 * saved or not, and Save writes it to the project's own section. The RTP text has no control of
 * its own: after loading, it changes only through the raw editor.
 */
#include "automation/ImageStreamerSetupDialog.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlProgramModules.h"
#include "automation/RawImageStreamer.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/PasswordStrength.h"
#include "platform/dravune/SecretStore.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/framework/TextTranslation.h"
#include "platform/ostrel/CDialogEnter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaro {

namespace {

constexpr int kPasswordLevel = 6;
// Frames per second offered in the combo box. A stored rate that is not listed here cannot be
// selected, and Load then shows the first entry, 1.
constexpr int kFrameRates[] = {1, 2, 5, 10, 15, 25};
constexpr const char* kSecretService = "calvetro";

// Returns the control with its own type, so creating, naming and assigning it to a member fit in
// one expression.
template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// A text-entry dialog whose OK takes only a text the check accepts: the check answers why not, or
// nothing.
class CheckedEnterDialog final : public CDialogEnter
{
public:
    CheckedEnterDialog(QWidget* parent, const CString& caption, const CString& text, bool readOnly,
                       bool multiLine, std::function<CString(const CString&)> check)
        : CDialogEnter(parent, caption, text, readOnly, multiLine), m_check(std::move(check))
    {}
    // Returning without the base call keeps the dialog open with the text as typed, so the user
    // can correct it. A read-only text skips the check, because a user who cannot change it could
    // never leave with OK if it failed.
    void accept() override
    {
        const CString problem = IsReadOnly() ? CString() : m_check(GetText());
        if (!problem.IsEmpty()) {
            PEMessageBox(problem, PE_MB_OK | PE_MB_ICONWARNING);
            return;
        }
        CDialogEnter::accept();
    }

private:
    // Must hold a function unless the dialog is read-only: accept() calls it without testing it,
    // and an empty std::function throws std::bad_function_call.
    std::function<CString(const CString&)> m_check;
};

// Why the text is no valid RTP configuration, or nothing.
CString RtpConfigurationProblem(const CString& text)
{
    CString error;
    if (RawImageStreamer::ValidateStreamConfiguration(text, error))
        return CString();
    // A refusal without a message still needs a text, because the callers take an empty answer to
    // mean that the configuration is valid.
    return error.IsEmpty() ? CString("RTP stream: invalid configuration.") : error;
}

// The program's modules of the mode, which hold the streamers; throws `missing` for other modules.
ProcessControlProgramModules& ProgramModules(ProcessControlMode& mode, const char* missing)
{
    auto* modules = dynamic_cast<ProcessControlProgramModules*>(&mode.GetModules());
    if (!modules)
        throw CCustomException(missing);
    return *modules;
}

bool IsAnyAddress(const QString& address)
{
    const QHostAddress host(address);
    return host == QHostAddress::AnyIPv4 || host == QHostAddress::AnyIPv6 || host == QHostAddress::Any;
}

} // namespace

// The start functions hold the mode by reference, so it must outlive the returned Environment.
// They look up the mode's modules when called, not here, so a page can be built for a mode with
// other modules and the exception comes only from Start.
ImageStreamerSetupDialog::Environment ImageStreamerSetupDialog::ProgramEnvironment(ProcessControlMode& mode)
{
    const Project& project = Project::Instance();
    Environment environment;
    environment.sharedSection = project.GetSharedSection(kImageStreamerSection);
    environment.ownSection = project.GetSection(kImageStreamerSection);
    environment.standalone = project.IsStandalone();
    environment.projectName = project.GetName();
    // The SecretStore is created inside the function, at each call, so building the Environment
    // does not touch it.
    environment.readCredentials = [] {
        return ReadTolvexSourceId(SecretStore(kSecretService), GetStreamSourceKey());
    };
    environment.writeCredentials = [](const CString& streamId, const CString& password) {
        WriteTolvexSourceId(SecretStore(kSecretService), GetStreamSourceKey(), streamId, password);
    };
    environment.startRtp = [&mode](ProcessControlSession& session, const CString& text) {
        ProgramModules(mode, "The RTP streamer is not available.").GetRawImageStreamer().Start(session, text);
    };
    environment.startRtsp = [&mode](const RtspServerConfig& config, const RtspStreamSettings& settings,
                                    const WebPublishingSettings& web) {
        ProgramModules(mode, "The RTSP streamer is not available.")
            .GetRtspImageStreamer()
            .Start(config, settings, web);
    };
    return environment;
}

// The order of the steps matters. Translation needs the controls to exist, and Load sets off the
// connected signals, so m_loading may drop to false only after it; otherwise a page just opened
// would count as modified.
ImageStreamerSetupDialog::ImageStreamerSetupDialog(ProcessControlSetupDialog* dialog, Environment environment)
    : ProcessControlSetupPage(dialog), m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("ImageStreamerSetupDialog"));
    CreateControls();
    KeyedDialog::TranslateControls(this);
    Load();
    // Needed although the Enable box's signal does the same: setChecked(false) on a box that is
    // already clear emits nothing, and the RTSP controls would stay enabled.
    UpdateEnabling();
    m_loading = false;
    m_modified = false;
}

// Creates the widgets, sorts them into the two groups that UpdateEnabling switches, and connects
// the signals last. Each widget is owned by its Qt parent, so the member pointers are never
// deleted here.
void ImageStreamerSetupDialog::CreateControls()
{
    m_enable = Named(new QCheckBox(QStringLiteral("D0015_Enable"), this), "432");
    m_urls = Named(new NoAccelEdit(this), "265");
    m_urls->setReadOnly(true);
    m_urls->setFrameShape(QFrame::NoFrame);
    // Caps the height at about six lines; the heading and the three URLs take four.
    m_urls->setMaximumHeight(m_urls->fontMetrics().lineSpacing() * 6);

    auto* rtsp = new QGroupBox(QStringLiteral("RTSP"), this);
    auto* grid = new QGridLayout(rtsp);
    m_bindAddress = Named(new QLineEdit(rtsp), "RtspBindAddress");
    m_port = Named(new QSpinBox(rtsp), "792");
    // Port 0 is left out: for a listening socket it means any free port, and the URL box could not
    // name that one.
    m_port->setRange(1, 65535);
    m_codec = Named(new QComboBox(rtsp), "788");
    m_fps = Named(new QComboBox(rtsp), "789");
    // The rate itself goes into the item data, which Load searches and the settings are read from,
    // so the visible text can be translated freely.
    for (const int rate : kFrameRates)
        m_fps->addItem(
            QString::number(rate) + " " + TextTranslation::Translate(QStringLiteral("TA000781_fps")), rate);
    m_quality = Named(new QSpinBox(rtsp), "851");
    m_quality->setRange(1, 100);
    m_streamId = Named(new QLineEdit(rtsp), "646");
    // Not typed by the user: the ID comes from the keyring, or OnChangePassword makes one together
    // with the first password.
    m_streamId->setReadOnly(true);
    m_password = Named(new QLineEdit(rtsp), "647");
    m_password->setReadOnly(true);
    m_password->setEchoMode(QLineEdit::Password);
    // Until they are needed, the stream ID and password stay in the keyring.
    for (QLineEdit* field : {m_streamId, m_password})
        field->setPlaceholderText(QStringLiteral("(in the keyring)"));
    m_showPassword = Named(new QPushButton(QStringLiteral("..."), rtsp), "786");
    // Each click flips the button's checked state and, through OnTogglePassword, the echo mode.
    // The button starts up and the password masked, so the two stay in step and a pressed button
    // means a readable password.
    m_showPassword->setCheckable(true);
    m_changePassword = Named(new QPushButton(QStringLiteral("**(D0259_Change) ..."), rtsp), "702");
    m_credentialsHint =
        Named(new QLabel(QStringLiteral("Beyond this computer (an address other than 127.0.0.1) "
                                        "players log in with the stream ID and password."),
                         rtsp),
              "848");
    m_credentialsHint->setWordWrap(true);
    int row = 0;
    // Adds one grid row and also enters its label and widgets in m_rtspControls, so a row added
    // this way follows the Enable box without further code.
    auto addRow = [&](const char* label, const char* labelId, QWidget* field, QWidget* extra = nullptr,
                      QWidget* extra2 = nullptr) {
        auto* text = Named(new QLabel(QString::fromUtf8(label), rtsp), labelId);
        grid->addWidget(text, row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        if (extra2)
            grid->addWidget(extra2, row, 3);
        m_rtspControls.insert(m_rtspControls.end(), {text, field});
        if (extra)
            m_rtspControls.push_back(extra);
        if (extra2)
            m_rtspControls.push_back(extra2);
        ++row;
    };
    addRow("Address:", "RtspBindAddressLabel", m_bindAddress);
    addRow("**(TA003031_RTSP port):", "843", m_port);
    addRow("**(TA003032_Codec):", "844", m_codec);
    addRow("**(TA001405_Frame rate):", "845", m_fps);
    addRow("**(TA003086_Quality) (1..100):", "850", m_quality);
    addRow("**(TA003080_Stream ID):", "846", m_streamId);
    addRow("TA001471_Password:", "847", m_password, m_showPassword, m_changePassword);
    // Spans all four columns and bypasses addRow, which is why UpdateEnabling has to switch the
    // hint separately.
    grid->addWidget(m_credentialsHint, row++, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    auto* web = new QGroupBox(QStringLiteral("TA003078_Publish to web"), this);
    auto* webGrid = new QGridLayout(web);
    m_publish = Named(new QCheckBox(QStringLiteral("TA003078_Publish to web"), web), "433");
    m_streamName = Named(new QLineEdit(web), "648");
    m_copyLink = Named(new QPushButton(QStringLiteral("TA003081_Copy Link"), web), "703");
    // The two radio buttons share a parent, so Qt makes them exclusive: checking one clears the
    // other, and reading this one alone tells the choice.
    m_runLocally = Named(new QRadioButton(QStringLiteral("TA003083_Run WebRTC proxy locally"), web), "841");
    m_useExternal = Named(new QRadioButton(QStringLiteral("TA003084_Use external WebRTC proxy"), web), "842");
    m_relayAddress = Named(new QLineEdit(web), "824");
    m_relayServer = Named(new QPushButton(QStringLiteral("TA003085_Relay Server"), web), "787");
    m_test = Named(new QPushButton(QStringLiteral("TA001504_Test"), web), "785");
    m_relayNote =
        Named(new QLabel(QStringLiteral("Publishing to the web relay is not available in this version: "
                                        "the streams stay on this computer's network."),
                         web),
              "RelayNote");
    m_relayNote->setWordWrap(true);
    webGrid->addWidget(m_publish, 0, 0, 1, 3);
    webGrid->addWidget(Named(new QLabel(QStringLiteral("**(TA003079_Stream Name):"), web), "849"), 1, 0);
    webGrid->addWidget(m_streamName, 1, 1);
    webGrid->addWidget(m_copyLink, 1, 2);
    webGrid->addWidget(m_runLocally, 2, 0, 1, 3);
    webGrid->addWidget(m_useExternal, 3, 0);
    webGrid->addWidget(m_relayAddress, 3, 1);
    webGrid->addWidget(m_relayServer, 2, 2);
    webGrid->addWidget(m_test, 3, 2);
    webGrid->addWidget(m_relayNote, 4, 0, 1, 3);
    webGrid->setColumnStretch(1, 1);
    // The stream name's label has no member and is found by its object name; if that name changes,
    // the lookup gives null, which UpdateEnabling skips. The note is left out of the list so that
    // it is not greyed with the controls it explains.
    m_relayControls = {m_publish,     m_streamName,  m_copyLink,
                       m_runLocally,  m_useExternal, m_relayAddress,
                       m_relayServer, m_test,        web->findChild<QLabel*>("849")};

    m_rawEditor = Named(new QPushButton(QStringLiteral("TA003033_Raw Video RTP"), this), "837");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enable);
    layout->addWidget(m_urls);
    layout->addWidget(rtsp);
    layout->addWidget(web);
    layout->addWidget(m_rawEditor, 0, Qt::AlignLeft);
    layout->addStretch(1);

    connect(m_enable, &QCheckBox::toggled, this, [this] {
        UpdateEnabling();
        SetModified();
        // Load may tick the box too, before the page has been shown. The test leaves the keyring
        // alone then; OnPageShown catches up when the page appears.
        if (!m_loading)
            LoadCredentialsWhenServedBeyondLoopback();
    });
    connect(m_port, &QSpinBox::valueChanged, this, [this] {
        UpdateUrls();
        SetModified();
    });
    connect(m_bindAddress, &QLineEdit::textChanged, this, [this] {
        UpdateUrls();
        SetModified();
    });
    // Once the address is typed in (not at every key, where "1" would already be an address).
    connect(m_bindAddress, &QLineEdit::editingFinished, this,
            [this] { LoadCredentialsWhenServedBeyondLoopback(); });
    // This also fires while Load fills the list, because the first entry added to an empty combo
    // box becomes the current one. SetModified ignores it during loading.
    connect(m_codec, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    connect(m_fps, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    connect(m_quality, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    connect(m_showPassword, &QPushButton::clicked, this, [this] { OnTogglePassword(); });
    connect(m_changePassword, &QPushButton::clicked, this, [this] { OnChangePassword(); });
    connect(m_rawEditor, &QPushButton::clicked, this, [this] { OnRawEditor(); });
}

// Fits every stored number to its control: a quality of 140 becomes 100, a port of 0 becomes 1,
// and a codec or rate without an entry falls back to the first one. Meant to run once, since a
// second call would append the codec entries again.
void ImageStreamerSetupDialog::Load()
{
    const SettingsProfile& section = *m_environment.sharedSection;
    m_rtpText = section.GetString(RawImageStreamer::IniParametersKey, ImageStreamerDefaultIni);
    bool enabled = false;
    RtspServerConfig config;
    RtspStreamSettings settings;
    ReadRtspSettings(section, &enabled, &config, &settings);
    m_enable->setChecked(enabled);
    m_bindAddress->setText(config.bindAddress.toQString());
    m_port->setValue(std::clamp(config.port, 1, 65535));
    const int fpsIndex = m_fps->findData(settings.fps);
    m_fps->setCurrentIndex(fpsIndex >= 0 ? fpsIndex : 0);
    m_quality->setValue(std::clamp(settings.quality, 1, 100));

    WebPublishingSettings web;
    ReadWebPublishingSettings(section, &web.publish, nullptr, &web.runLocally, &web.relayAddress);
    m_publish->setChecked(web.publish);
    // An empty name follows the project's name.
    const CString storedName = section.GetString("StreamName");
    m_streamName->setText((storedName.IsEmpty() ? m_environment.projectName : storedName).toQString());
    (web.runLocally ? m_runLocally : m_useExternal)->setChecked(true);
    m_relayAddress->setText(web.relayAddress.toQString());
    for (const e_VideoServerCodecId codec : AllVideoServerCodecIds(false))
        m_codec->addItem(ToDisplayString(codec).toQString(), int(codec));
    const int codecIndex = m_codec->findData(settings.codec);
    m_codec->setCurrentIndex(codecIndex >= 0 ? codecIndex : 0);

    // Called outright because the setters above emit nothing when a value equals what the control
    // already holds, such as port 1 in a new spin box.
    UpdateUrls();
}

void ImageStreamerSetupDialog::OnPageShown()
{
    LoadCredentialsWhenServedBeyondLoopback();
}

void ImageStreamerSetupDialog::LoadCredentialsWhenServedBeyondLoopback()
{
    if (m_credentialsLoaded || !m_enable->isChecked())
        return;
    const QHostAddress address(m_bindAddress->text().trimmed());
    if (!address.isNull() && !address.isLoopback())
        LoadCredentials();
}

void ImageStreamerSetupDialog::LoadCredentials()
{
    // Set before the attempt, so a keyring that fails or is refused is asked once per page and not
    // again at each display or edit.
    m_credentialsLoaded = true;
    try {
        if (m_environment.readCredentials) {
            const TolvexSourceCredentials credentials = m_environment.readCredentials();
            m_streamId->setText(credentials.streamId.toQString());
            m_password->setText(credentials.password.toQString());
        }
    } catch (const CException& error) {
        // Without a keyring there is nothing to show; saving a password reports the fault.
        m_streamId->setPlaceholderText(QString::fromUtf8(error.what()));
        m_password->setPlaceholderText(QString());
    }
}

CString ImageStreamerSetupDialog::StreamUrlsText(const CString& address, int port)
{
    const QString host = address.IsEmpty() || IsAnyAddress(address.toQString()) ? QStringLiteral("<address>")
                                                                                : address.toQString();
    const QString portText = port == 554 ? QString() : QString(":%1").arg(port);
    QString text = TextTranslation::Translate(QStringLiteral("TA003034_Stream URLs")) + ":";
    for (const char* name : {"ir", "vis", "scr"})
        text += QStringLiteral("\r\nrtsp://") + host + portText + "/" + name;
    return CString(text);
}

void ImageStreamerSetupDialog::UpdateUrls()
{
    m_urls->setPlainText(StreamUrlsText(CString(m_bindAddress->text()), m_port->value()).toQString());
}

// The Enable box depends on the project alone, the RTSP controls on the project and the tick. The
// raw editor's button is in neither list and stays usable, so the RTP text of a managed project
// can still be viewed.
void ImageStreamerSetupDialog::UpdateEnabling()
{
    m_enable->setEnabled(m_environment.standalone);
    const bool rtsp = m_environment.standalone && m_enable->isChecked();
    for (QWidget* control : m_rtspControls)
        control->setEnabled(rtsp);
    m_credentialsHint->setEnabled(rtsp);
    // The web relay is not offered.
    for (QWidget* control : m_relayControls)
        if (control)
            control->setEnabled(false);
}

void ImageStreamerSetupDialog::SetModified()
{
    if (!m_loading)
        m_modified = true;
}

// The note about the master project goes only into the page's own title; the list entry stays
// short.
CString ImageStreamerSetupDialog::GetTitle(bool forList) const
{
    CString title = TranslateText("TA002641", "RTSP Streaming");
    if (!forList && !m_environment.standalone)
        title += CString(
            TextTranslation::Translate(QStringLiteral(" (**(TA003077_managed in the master project))")));
    return title;
}

// Shared by Start and Save, so the address served and the address stored are trimmed and defaulted
// alike. It does not test whether the text is an IP address; Save does that itself.
RtspServerConfig ImageStreamerSetupDialog::ServerConfigFromControls() const
{
    RtspServerConfig config;
    config.port = m_port->value();
    config.bindAddress = CString(m_bindAddress->text().trimmed());
    if (config.bindAddress.IsEmpty())
        config.bindAddress = kDefaultRtspBindAddress;
    return config;
}

// Without a selected entry the codec falls back to H.264 and the rate keeps the default of
// RtspStreamSettings.
RtspStreamSettings ImageStreamerSetupDialog::StreamSettingsFromControls() const
{
    RtspStreamSettings settings;
    settings.codec =
        m_codec->currentIndex() >= 0 ? m_codec->currentData().toInt() : int(VideoServerCodecH264);
    if (m_fps->currentIndex() >= 0)
        settings.fps = m_fps->currentData().toInt();
    settings.quality = m_quality->value();
    ReadCodecSettings(settings);
    return settings;
}

// The raw editor checks only what is confirmed in it. A text that came straight from the stored
// section meets its first check here, by the same function, so both places accept the same texts.
bool ImageStreamerSetupDialog::CanStart(ProcessControlSession& /*session*/)
{
    const CString problem = RtpConfigurationProblem(m_rtpText);
    if (problem.IsEmpty())
        return true;
    PEMessageBox(problem, PE_MB_OK | PE_MB_ICONWARNING);
    return false;
}

// The RTP start comes first and does not depend on the Enable box. If it throws, the RTSP start is
// not attempted.
void ImageStreamerSetupDialog::Start(ProcessControlSession& session)
{
    if (!m_environment.startRtp)
        throw CCustomException("The RTP streamer is not available.");
    m_environment.startRtp(session, m_rtpText);
    if (!m_enable->isChecked())
        return;
    const RtspServerConfig config = ServerConfigFromControls();
    const RtspStreamSettings settings = StreamSettingsFromControls();
    WebPublishingSettings web;
    web.streamName = CString(m_streamName->text());
    web.runLocally = m_runLocally->isChecked();
    web.relayAddress = CString(m_relayAddress->text());
    // The page's fields may still be empty, as they are filled only on demand, so the credentials
    // are read here instead of taken from them. On loopback this step is skipped and the start
    // needs no keyring.
    if (!VideoServer::IsLoopbackAddress(config.bindAddress))
        ReadStreamCredentials(web.streamId, web.password);
    if (!m_environment.startRtsp)
        throw CCustomException("The RTSP streamer is not available.");
    m_environment.startRtsp(config, settings, web);
}

// The address is checked before the first write, so a refused save leaves the section untouched
// and the page still modified. A managed project reports success without writing. The password is
// not part of this: OnChangePassword stores it at once.
bool ImageStreamerSetupDialog::Save()
{
    if (!m_environment.standalone) {
        m_modified = false;
        return true;
    }
    const RtspServerConfig config = ServerConfigFromControls();
    // QHostAddress parses literal addresses and looks up no names, so "localhost" is refused. A
    // blank field does not end up here as blank, because it was already replaced by the default
    // address.
    if (QHostAddress(config.bindAddress.toQString()).isNull()) {
        PEMessageBox(CString("The RTSP address must be an IP address such as 127.0.0.1 or 0.0.0.0."),
                     PE_MB_OK | PE_MB_ICONWARNING);
        return false;
    }
    SettingsProfile& section = *m_environment.ownSection;
    section.SetString(RawImageStreamer::IniParametersKey, m_rtpText);
    section.SetInt("EnableRtsp", m_enable->isChecked() ? 1 : 0);
    section.SetInt("RtspPort", config.port);
    section.SetString("RtspBindAddress", config.bindAddress);
    section.SetInt("Codec", StreamSettingsFromControls().codec);
    section.SetInt("FPS", m_fps->currentIndex() >= 0 ? m_fps->currentData().toInt() : 15);
    section.SetInt("Quality", m_quality->value());
    section.SetInt("PublishToWeb", m_publish->isChecked() ? 1 : 0);
    // Counterpart of the fallback in Load: in a project named "Kiln" the name "Kiln" is stored as
    // empty, and after renaming the project to "Kiln 2" the page shows "Kiln 2".
    const CString name(m_streamName->text());
    // A name equal to the project's is left empty, so that it follows the project's name.
    section.SetString("StreamName", name == m_environment.projectName ? CString() : name);
    // One number holds both radio buttons: 1 for the local proxy, 0 for the external one.
    section.SetInt("WebProxy", m_runLocally->isChecked() ? 1 : 0);
    section.SetString("ProxyAddress", CString(m_relayAddress->text()));
    m_modified = false;
    return true;
}

// Takes the ID and name from the controls as they are now, so OnChangePassword loads the
// credentials before it opens the dialog. For a first password the ID is still empty, as it is
// made only after the dialog is accepted.
CString ImageStreamerSetupDialog::CheckNewPassword(const CString& password) const
{
    CString reason;
    if (IsPasswordStrongEnough(password, kPasswordLevel,
                               {CString(m_streamId->text()), CString(m_streamName->text())}, &reason))
        return CString();
    return reason;
}

// Reads the keyring before switching, so that the field has its text when it becomes readable.
// After a failed read it stays empty.
void ImageStreamerSetupDialog::OnTogglePassword()
{
    if (!m_credentialsLoaded)
        LoadCredentials();
    m_password->setEchoMode(m_password->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                          : QLineEdit::Password);
}

// Stores the new password in the keyring as soon as the dialog is accepted. It does not mark the
// page as modified, and closing the setup without saving does not take the password back.
void ImageStreamerSetupDialog::OnChangePassword()
{
    if (!m_credentialsLoaded)
        LoadCredentials();
    CheckedEnterDialog dialog(this, TranslateText("TA001962", "New password"), CString(m_password->text()),
                              false, false,
                              [this](const CString& password) { return CheckNewPassword(password); });
    // The new password is typed masked or readable, just as the page shows the current one.
    if (auto* line = dialog.findChild<QLineEdit*>())
        line->setEchoMode(m_password->echoMode());
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // Thrown inside the try block so that a missing write function ends in the same error box
        // as a failed write.
        if (!m_environment.writeCredentials)
            throw CCustomException("The keyring is not available.");
        // An existing ID is kept, so changing the password leaves the ID that players log in with
        // as it was.
        if (m_streamId->text().isEmpty())
            m_streamId->setText(MakeTolvexStreamId().toQString());
        m_environment.writeCredentials(CString(m_streamId->text()), dialog.GetText());
        // Comes after the write: if that throws, the field keeps the old password instead of
        // showing one that was not stored.
        m_password->setText(dialog.GetText().toQString());
    } catch (const CException& error) {
        PEMessageBox(error.GetErrorMessage(), PE_MB_OK | PE_MB_ICONERROR);
    }
}

// In a managed project the dialog only displays the text. It can still be closed with OK, so the
// project is tested again before anything is taken over. In a standalone project OK marks the page
// as modified even if the text is unchanged.
void ImageStreamerSetupDialog::OnRawEditor()
{
    CheckedEnterDialog dialog(this, CString(m_rawEditor->text()), m_rtpText, !m_environment.standalone, true,
                              &RtpConfigurationProblem);
    dialog.setObjectName(QStringLiteral("RawVideoRtpEditor"));
    dialog.SetSizeMultiplier(2.5, 15);
    if (dialog.exec() != QDialog::Accepted || !m_environment.standalone)
        return;
    m_rtpText = dialog.GetText();
    SetModified();
}

} // namespace tessaro
