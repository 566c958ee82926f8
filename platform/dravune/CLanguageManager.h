#pragma once
// The user-interface languages of the program. A language is installed when its table
// "<code>.csv" lies in the Languages folder (CTranslatorCSV); English, the language of the
// program's own texts, is always installed. The user's choice is stored by its display name
// (CLanguageManagerSettings, profile section "CONFIG", value "Language") and takes effect at the
// next start: LoadSettings runs once at start-up, before any window exists.
//
// Threads: user-interface thread only.
#include "platform/framework/CString.h"

#include <QString>

#include <vector>

namespace tessaro {

class CUiLanguage
{
public:
    CUiLanguage() = default;
    explicit CUiLanguage(const QString& code);

    const QString& GetCode() const { return m_code; }
    // The language's own name ("Deutsch"); English for "en".
    const CString& GetDisplayName() const { return m_displayName; }
    // Whether this is the language the program runs in.
    bool IsActive() const;
    // Whether this system can show the language: its table loads (readable, UTF-8, well-formed)
    // and some installed font covers its script. False and the reason otherwise.
    bool CheckSystemCompatibility(QString* reason = nullptr) const;

private:
    QString m_code;
    CString m_displayName;
};

class CLanguageManager
{
public:
    static CLanguageManager& Instance();

    // The installed languages, English first.
    std::vector<CUiLanguage> GetAllLanguages() const;
    // Whether more than one language is installed.
    bool IsMultiLanguageSystem() const;
    // The installed language of that display name; false when there is none.
    bool FindByDisplayName(const CString& displayName, CUiLanguage& out) const;

    // Loads the stored language. A stored name that is no installed language, or a language that
    // fails its compatibility check or cannot be loaded, leaves the program in English; the
    // problem is reported once (SettingsProblemLog). Answers whether the stored language runs.
    bool LoadSettings();

private:
    CLanguageManager() = default;
};

class CLanguageManagerSettings
{
public:
    static constexpr const char* Section = "CONFIG";
    static constexpr const char* KeyLanguage = "Language";

    static CLanguageManagerSettings& instance();

    // Stores the display name of the chosen language; false when the profile cannot be saved.
    bool Save(const CString& displayName);
    // The stored display name; empty when none was stored.
    CString Load() const;

private:
    CLanguageManagerSettings() = default;
};

} // namespace tessaro
