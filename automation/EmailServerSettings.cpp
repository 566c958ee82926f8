/*
 * Loads the two mail server records and the sending limit in the constructor, then hands out
 * whichever server is active. Plain fields are read from AppConfig or the profile, while passwords
 * go through the three functions in m_secrets. Loading turns a keyring failure into a log warning
 * and carries on; saving lets it propagate until EditCustomServer shows it in a message box. Each
 * server load fills a local record and moves it into its member as the last step, so an exception
 * on the way leaves the previous record intact.
 */
#include "automation/EmailServerSettings.h"

#include "app/SystemLog.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SecretStore.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/CMailAlarmSender.h"
#include "platform/vossik/CustomEmailServerDialog.h"
#include "platform/vossik/MailAlarmFrequencyLimiter.h"

#include <utility>

namespace tessaro {

namespace {

constexpr const char* SecretService = "calvetro";

void Warn(const CString& text)
{
    SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
}

// The first instance (index 0) gets no suffix, so its keys stay plain; index 1 gives "_i2" and
// index 2 gives "_i3".
CString InstanceSuffix()
{
    const int index = AppConfig::GetAppInstanceIndex();
    return index > 0 ? CString("_i") + CString(std::to_string(index + 1)) : CString();
}

// Reads the keyring entry; a keyring that cannot be used is reported (with the reason, which
// never holds the secret) and reads as no entry.
std::optional<CString> ReadSecret(const EmailSecretAccess& secrets, const CString& key, const char* what)
{
    try {
        return secrets.read(key);
    } catch (const CException& error) {
        Warn(CString("The password of the ") + what +
             " e-mail server could not be read from the keyring: " + error.GetErrorMessage());
        return std::nullopt;
    }
}

} // namespace

EmailSecretAccess EmailSecretAccess::FromKeyring()
{
    // Each function makes its own SecretStore for the one call, so the access object itself holds
    // no keyring state.
    EmailSecretAccess access;
    access.read = [](const CString& key) { return SecretStore(SecretService).Read(key); };
    access.write = [](const CString& key, const CString& secret) {
        SecretStore(SecretService).Write(key, secret);
    };
    access.remove = [](const CString& key) { SecretStore(SecretService).Remove(key); };
    return access;
}

EmailServerSettings& EmailServerSettings::Instance()
{
    static EmailServerSettings settings(EmailSecretAccess::FromKeyring());
    return settings;
}

// m_secrets has to be filled before the body runs, because both server loads may read a password
// through it.
EmailServerSettings::EmailServerSettings(EmailSecretAccess secrets) : m_secrets(std::move(secrets))
{
    LoadFrequencyRule();
    LoadDefaultServer();
    LoadCustomServer();
}

// The reference is to a member, so a later load or save changes what the caller sees through it.
// Whether it is the custom or the default record is decided anew at each call.
const CustomMailServerParams& EmailServerSettings::GetActiveServer() const
{
    return m_custom.use ? m_custom : m_default;
}

CString EmailServerSettings::GetDefaultPasswordKey()
{
    return "EmailServer/DefaultPassword" + InstanceSuffix();
}

CString EmailServerSettings::GetCustomPasswordKey()
{
    return "EmailServer/CustomPassword" + InstanceSuffix();
}

CString EmailServerSettings::RestoreReversedPassword(const CString& stored)
{
    std::string text = stored.str();
    const std::size_t n = text.size();
    // Swaps the outer pair and moves inwards; with an odd length the middle one stays. For "abc",
    // n / 2 is 1, so one swap gives "cba"; an empty text skips the loop.
    for (std::size_t i = 0; i < n / 2; ++i)
        std::swap(text[i], text[n - 1 - i]);
    return CString(std::move(text));
}

void EmailServerSettings::LoadFrequencyRule()
{
    const CString rule = AppConfig::GetString(AppConfigSection, "FrequencyRule", CString());
    CString reason;
    // SetRule is called even when the setting is absent, then with an empty rule.
    if (!CMailAlarmSender::FrequencyLimiter().SetRule(rule, &reason))
        Warn("The e-mail frequency rule \"" + rule + "\" is not valid (" + reason +
             "); e-mails are sent without a limit.");
}

void EmailServerSettings::LoadDefaultServer()
{
    CustomMailServerParams server;
    server.smtp = AppConfig::GetString(AppConfigSection, "SMTP", CString());
    server.port = AppConfig::GetInt(AppConfigSection, "Port", 0);
    server.fromEmail = AppConfig::GetString(AppConfigSection, "FromEmail", CString());
    server.login = AppConfig::GetString(AppConfigSection, "Login", CString());
    server.caFile = AppConfig::GetString(AppConfigSection, "CAFile", CString());
    // A missing setting counts as 1, so certificate checking is on unless the value is explicitly
    // 0.
    server.verifyCertificate = AppConfig::GetInt(AppConfigSection, "VerifyCertificate", 1) != 0;
    // Without a login no password is looked up, so the keyring is not touched.
    if (!server.login.IsEmpty()) {
        // A keyring entry wins over the settings file, even if it is empty. The fallback is
        // reached when there is no entry and also when the keyring failed, in which case
        // ReadSecret has already logged its own warning.
        if (std::optional<CString> secret = ReadSecret(m_secrets, GetDefaultPasswordKey(), "default"))
            server.password = *secret;
        else if (const CString stored = AppConfig::GetString(AppConfigSection, "Password", CString());
                 !stored.IsEmpty()) {
            server.password = RestoreReversedPassword(stored);
            Warn("The password of the default e-mail server is read from the settings file " +
                 CString(AppConfig::GetFiles().join(QStringLiteral(", "))) +
                 "; store it in the keyring under \"" + GetDefaultPasswordKey() + "\" instead.");
        }
    }
    m_default = std::move(server);
}

void EmailServerSettings::LoadCustomServer()
{
    WinAppRegistry registry(RegistrySection);
    CustomMailServerParams server;
    server.use = registry.GetInt("UseCustomServer", 0) != 0;
    server.smtp = registry.GetString("SMTP");
    server.port = registry.GetInt("Port", 0);
    server.fromEmail = registry.GetString("FromEmail");
    server.login = registry.GetString("Login");
    server.caFile = registry.GetString("CAFile");
    server.verifyCertificate = registry.GetInt("VerifyCertificate", 1) != 0;
    const CString legacy = registry.GetString("Password");
    // This branch does not depend on the login, so a clear password is moved even when the login
    // is empty.
    if (!legacy.IsEmpty()) {
        // A clear password an older version stored: into the keyring, then out of the profile.
        server.password = legacy;
        // The write must come before the delete: if the keyring throws, the value is still in the
        // profile and the next load tries again. The password is already in the record, so the
        // server has it in either case.
        try {
            m_secrets.write(GetCustomPasswordKey(), legacy);
            registry.DeleteValue("Password");
        } catch (const CException& error) {
            Warn("The password of the custom e-mail server stays in the settings file until a keyring can "
                 "take it: " +
                 error.GetErrorMessage());
        }
    } else if (!server.login.IsEmpty()) {
        if (std::optional<CString> secret = ReadSecret(m_secrets, GetCustomPasswordKey(), "custom"))
            server.password = *secret;
    }
    m_custom = std::move(server);
}

void EmailServerSettings::SaveCustomServer(const CustomMailServerParams& params)
{
    // An empty password removes the stored one; without one stored, the keyring is left alone.
    if (params.password.IsEmpty()) {
        if (!m_custom.password.IsEmpty())
            m_secrets.remove(GetCustomPasswordKey());
    } else
        m_secrets.write(GetCustomPasswordKey(), params.password);
    WinAppRegistry registry(RegistrySection);
    // The chain stops at the first write that fails, leaving the later values as they were. A
    // leftover clear "Password" must go as well, since the next LoadCustomServer would prefer it
    // and write it over the keyring entry just stored; having none counts as success.
    const bool saved =
        registry.SetInt("UseCustomServer", params.use ? 1 : 0) && registry.SetString("SMTP", params.smtp) &&
        registry.SetInt("Port", params.port) && registry.SetString("FromEmail", params.fromEmail) &&
        registry.SetString("Login", params.login) && registry.SetString("CAFile", params.caFile) &&
        registry.SetInt("VerifyCertificate", params.verifyCertificate ? 1 : 0) &&
        (!registry.HasValue("Password") || registry.DeleteValue("Password"));
    if (!saved)
        throw CCustomException("The e-mail server settings could not be saved to " +
                               CString(WinAppRegistry::GetProfilePath()) + ".");
    // Reached only when nothing above threw, so m_custom keeps the former server after a failed
    // save.
    m_custom = params;
}

bool EmailServerSettings::EditCustomServer(const CString& addresses, QWidget* parent)
{
    // The dialog gets the stored records and its result is saved as a whole; false is returned
    // both for a cancelled dialog and for a failed save.
    CustomEmailServerDialog dialog(m_custom, addresses, m_default, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    try {
        SaveCustomServer(dialog.GetParams());
    } catch (const CException& error) {
        PEMessageBox(error.GetErrorMessage(), PE_MB_OK | PE_MB_ICONERROR);
        return false;
    }
    return true;
}

} // namespace tessaro
