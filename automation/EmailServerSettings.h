#pragma once
// EmailServerSettings: the e-mail servers of the alarm e-mails and the frequency rule, read once
// on first use. The default server comes from the per-instance settings (AppConfig, section
// "EmailServer": "SMTP", "Port", "FromEmail", "Login", "CAFile", "VerifyCertificate"); its password
// from the user's keyring, or else, with one warning naming the file, from the per-instance
// "Password", which holds the characters in reverse order. The custom server comes from the
// profile section "CONFIG\EmailServer" ("UseCustomServer", the same keys as above); its password
// lives only in the keyring. A clear "Password" an older version left in the profile is moved to
// the keyring and removed from the profile. "FrequencyRule" (AppConfig) goes to the limiter of
// CMailAlarmSender (syntax: MailAlarmFrequencyLimiter).
//
// The active server is the custom one when its use flag is set, otherwise the default one. No
// password is logged, shown or put into an error text.
//
// Process-wide (Instance, built on first use under thread-safe static initialisation); otherwise
// read and edited on the user-interface thread (keyring calls wait in a local event loop).
#include "platform/vossik/CustomMailServerParams.h"

#include <functional>
#include <optional>

class QWidget;

namespace tessaro {

// The keyring as the settings use it; each call throws CException when the keyring cannot be used.
struct EmailSecretAccess
{
    std::function<std::optional<CString>(const CString& key)> read;
    std::function<void(const CString& key, const CString& secret)> write;
    std::function<void(const CString& key)> remove;

    // The user's keyring (SecretStore of the program).
    static EmailSecretAccess FromKeyring();
};

class EmailServerSettings
{
public:
    static constexpr const char* AppConfigSection = "EmailServer";
    static constexpr const char* RegistrySection = "CONFIG\\EmailServer";

    static EmailServerSettings& Instance();

    // Loads the rule and both servers at once (Instance passes the user's keyring).
    explicit EmailServerSettings(EmailSecretAccess secrets);

    const CustomMailServerParams& GetActiveServer() const;
    const CustomMailServerParams& GetDefaultServer() const { return m_default; }
    const CustomMailServerParams& GetCustomServer() const { return m_custom; }

    // Shows the custom-server dialog; on OK stores the server (SaveCustomServer). True when the
    // user confirmed and the server was stored; a failure to store is shown in a message box.
    bool EditCustomServer(const CString& addresses, QWidget* parent);

    void LoadFrequencyRule();
    void LoadDefaultServer();
    void LoadCustomServer();
    // Stores the custom server: the password in the keyring first (an empty one removes the entry),
    // then the other fields in the profile. Throws CException when the keyring or the profile
    // cannot be written; the server kept in memory changes only on success.
    void SaveCustomServer(const CustomMailServerParams& params);

    // The stored default password with its characters back in order.
    static CString RestoreReversedPassword(const CString& stored);
    // The keyring keys of the passwords (they carry the program instance).
    static CString GetDefaultPasswordKey();
    static CString GetCustomPasswordKey();

private:
    EmailSecretAccess m_secrets;
    CustomMailServerParams m_default;
    CustomMailServerParams m_custom;
};

} // namespace tessaro
