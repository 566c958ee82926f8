#pragma once
// ImageStreamerSetupDialog: the "RTSP Streaming" page of the automation setup dialog. It edits the
// project section "ImageStreamer": the RTP configuration text (raw editor), whether automation
// mode serves RTSP streams, on which address and port, with which codec, rate and quality, and
// the user's stream password. Settings shared through a master project are shown read-only and
// not saved here.
//
// The keyring is asked only when the stream ID and password matter: when the page is shown (or
// the address edited) while the streams are served beyond this computer, or when the user asks to
// see or change the password. Served on loopback, showing the page leaves the keyring alone, so
// a desktop without an unlocked keyring shows no keyring prompt for it.
//
// Rules: the RTSP controls (address, port, codec, rate, quality, stream ID and password) are
// enabled while "Enable" is ticked on a standalone project. The web relay is not offered: its
// controls stay disabled beside a note. The stream ID and password are read from and written to
// the user's keyring only; the password is shown masked unless the user asks to see it, and a new
// one must be hard to guess (PasswordStrength level 6, with the stream ID and name as known words).
//
// Starting hands the RTP configuration text to the RTP start the page was given (the mode's
// RawImageStreamer, which streams when the text enables it), then the settings of the controls to
// the RTSP start when "Enable" is ticked. A text that is not a valid configuration stops the
// automation start (CanStart) with a warning box naming the fault, and cannot be confirmed in the
// raw editor. User-interface thread only.
#include "automation/ProcessControlSetupPage.h"
#include "automation/RtspStreamingSettings.h"
#include "platform/dravune/RefCount.h"
#include "platform/vossik/TolvexSourceId.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessaro {

class NoAccelEdit;
class ProcessControlMode;
class SettingsProfile;

class ImageStreamerSetupDialog final : public ProcessControlSetupPage
{
public:
    using RtpStart = std::function<void(ProcessControlSession& session, const CString& text)>;
    using RtspStart =
        std::function<void(const RtspServerConfig&, const RtspStreamSettings&, const WebPublishingSettings&)>;
    struct Environment
    {
        CRefcountPtr<SettingsProfile> sharedSection; // read
        CRefcountPtr<SettingsProfile> ownSection;    // written (standalone projects only)
        bool standalone = true;
        CString projectName;
        std::function<TolvexSourceCredentials()> readCredentials; // throws CException without a keyring
        std::function<void(const CString& streamId, const CString& password)> writeCredentials;
        RtpStart startRtp;
        RtspStart startRtsp;
    };
    // The current project's sections, the user's keyring and the mode's RTP and RTSP streamers.
    static Environment ProgramEnvironment(ProcessControlMode& mode);

    explicit ImageStreamerSetupDialog(ProcessControlSetupDialog* dialog, Environment environment);

    CString GetTitle(bool forList) const override;
    // Reads the stream ID and password from the keyring, once, when the streams are served beyond
    // this computer.
    void OnPageShown() override;
    // Whether the RTP text is a valid configuration; else a warning box with the fault.
    bool CanStart(ProcessControlSession& session) override;
    void Start(ProcessControlSession& session) override;
    bool IsModified() const override { return m_modified; }
    bool Save() override;

    // The URL box's text for the address and port.
    static CString StreamUrlsText(const CString& address, int port);
    const CString& GetRtpText() const { return m_rtpText; }

    // The password dialog's check: empty when the password is strong enough, else why not.
    CString CheckNewPassword(const CString& password) const;

private:
    void CreateControls();
    void Load();
    void LoadCredentials();
    // Reads the credentials once when the controls serve beyond loopback.
    void LoadCredentialsWhenServedBeyondLoopback();
    void UpdateEnabling();
    void UpdateUrls();
    void SetModified();
    void OnChangePassword();
    void OnTogglePassword();
    void OnRawEditor();
    RtspStreamSettings StreamSettingsFromControls() const;
    RtspServerConfig ServerConfigFromControls() const;

    Environment m_environment;
    CString m_rtpText;
    bool m_modified = false;
    bool m_loading = true;
    bool m_credentialsLoaded = false;

    QCheckBox* m_enable = nullptr;
    NoAccelEdit* m_urls = nullptr;
    QLineEdit* m_bindAddress = nullptr;
    QSpinBox* m_port = nullptr;
    QComboBox* m_codec = nullptr;
    QComboBox* m_fps = nullptr;
    QSpinBox* m_quality = nullptr;
    QLineEdit* m_streamId = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_showPassword = nullptr;
    QPushButton* m_changePassword = nullptr;
    QLabel* m_credentialsHint = nullptr;
    QCheckBox* m_publish = nullptr;
    QLineEdit* m_streamName = nullptr;
    QPushButton* m_copyLink = nullptr;
    QRadioButton* m_runLocally = nullptr;
    QRadioButton* m_useExternal = nullptr;
    QLineEdit* m_relayAddress = nullptr;
    QPushButton* m_relayServer = nullptr;
    QPushButton* m_test = nullptr;
    QLabel* m_relayNote = nullptr;
    QPushButton* m_rawEditor = nullptr;
    std::vector<QWidget*> m_rtspControls;
    std::vector<QWidget*> m_relayControls;
};

} // namespace tessaro
