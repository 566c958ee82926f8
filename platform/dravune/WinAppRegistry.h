#pragma once
// WinAppRegistry: one read-write section of the application profile (for example "CONFIG\Scale";
// the empty name is the profile's top level). The profile is an INI file in the user's config
// folder, one per program instance ("<profile name>.ini"; the profile name carries the instance
// suffix, see ProgramMultiInstance::ModifyProfileName), written through QSettings, which saves
// it to a temporary file and renames it into place.
//
// Getters return the default for a missing or malformed value. Every setter saves the profile at
// once and reports whether that succeeded; keys the program does not know are kept untouched.
// Objects of the same profile may be used on different threads at the same time (each object
// has its own QSettings); one object is used by one thread at a time.
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace tessaro {

class WinAppRegistry
{
public:
    // Opens the section; "\" separates nested sections as in "CONFIG\Scale". create is kept for
    // the callers' sake: a section exists as soon as one value is written to it.
    explicit WinAppRegistry(const CString& section, int create = 1);
    ~WinAppRegistry();

    WinAppRegistry(const WinAppRegistry&) = delete;
    WinAppRegistry& operator=(const WinAppRegistry&) = delete;

    const CString& GetSectionName() const { return m_section; }

    int GetInt(const char* key, int defaultValue) const;
    double GetDouble(const char* key, double defaultValue) const;
    CString GetString(const char* key, const CString& defaultValue = CString()) const;
    QByteArray GetBinary(const char* key, const QByteArray& defaultValue = QByteArray()) const;
    bool HasValue(const char* key) const;

    // Checked reads. A missing value gives the default silently; a malformed value, or one outside
    // minimum .. maximum, gives the default and is reported once (SettingsProblemLog).
    int GetCheckedInt(const char* key, int defaultValue, int minimum, int maximum) const;
    double GetCheckedDouble(const char* key, double defaultValue) const;
    // The stored integer; nothing when the value is missing, or malformed (then reported once,
    // naming `usedInstead` as the value taken in its place).
    std::optional<int> FindInt(const char* key, const QString& usedInstead) const;
    std::optional<double> FindDouble(const char* key, const QString& usedInstead) const;
    // Reports the stored text of `key` as unusable: why, and what is used instead.
    void ReportProblem(const char* key, const QString& reason, const QString& usedInstead) const;

    bool SetInt(const char* key, int value);
    bool SetDouble(const char* key, double value);
    bool SetString(const char* key, const CString& value);
    bool SetBinary(const char* key, const QByteArray& value);
    bool DeleteValue(const char* key);

    // The profile file: set once at start-up from the product's profile name (default: the
    // application name) in the user's config folder, or a full path (tests).
    static void SetProfileName(const CString& profileName);
    static void SetProfilePath(const QString& path);
    static QString GetProfilePath();

private:
    QString FullKey(const char* key) const;
    bool Save();

    CString m_section;
    QString m_group; // the section with "/" as QSettings writes nested groups
    std::unique_ptr<QSettings> m_settings;
};

} // namespace tessaro
