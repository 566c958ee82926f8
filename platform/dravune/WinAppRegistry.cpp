/*
 * Reads and writes one section of the INI profile through a QSettings object owned by each
 * instance. The profile path is shared by the process and guarded by a mutex; the constructor
 * takes it once, so a later path change affects only objects created afterwards. Reads turn the
 * key into a full path, fetch the stored value and parse its text, while writes store the value
 * and synchronise the file before returning.
 */
#include "platform/dravune/WinAppRegistry.h"

#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/SettingsValue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <mutex>

namespace tessaro {

namespace {

std::mutex g_profileMutex; // guards g_profilePath
QString g_profilePath;     // empty: the default profile

} // namespace

// A name that fails IsSafeFileName sets an empty path, which makes GetProfilePath fall back to the
// application name.
void WinAppRegistry::SetProfileName(const CString& profileName)
{
    const QString name = profileName.toQString();
    SetProfilePath(IsSafeFileName(name)
                       ? GetUserConfigFolder() + QLatin1Char('/') + name + QStringLiteral(".ini")
                       : QString());
}

void WinAppRegistry::SetProfilePath(const QString& path)
{
    std::scoped_lock lock(g_profileMutex);
    g_profilePath = path;
}

QString WinAppRegistry::GetProfilePath()
{
    {
        // The lock covers only the shared path, which is copied out before release; the default
        // below is worked out without it.
        std::scoped_lock lock(g_profileMutex);
        if (!g_profilePath.isEmpty())
            return g_profilePath;
    }
    QString name = QCoreApplication::applicationName();
    if (!IsSafeFileName(name))
        name = QStringLiteral("calvetro");
    return GetUserConfigFolder() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

WinAppRegistry::WinAppRegistry(const CString& section, int /*create*/)
    : m_section(section), m_group(section.toQString())
{
    // QSettings nests groups with "/", so "CONFIG\Scale" becomes "CONFIG/Scale". m_section keeps
    // the original spelling for problem reports.
    m_group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = GetProfilePath();
    EnsureFolder(QFileInfo(path).absolutePath());
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // QSettings saves through a temporary file and a rename as long as atomic sync stays required
    // (its default); this is never turned off.
    m_settings->setAtomicSyncRequired(true);
}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
WinAppRegistry::~WinAppRegistry() = default;

// At the top level the key stands alone, without a leading slash. Otherwise section "A\B" with key
// "C" gives "A/B/C".
QString WinAppRegistry::FullKey(const char* key) const
{
    const QString name = QString::fromUtf8(key);
    return m_group.isEmpty() ? name : m_group + QLatin1Char('/') + name;
}

// sync() writes pending changes to the file now; without it QSettings would save at a time of its
// own choosing and the setter could not report failure.
bool WinAppRegistry::Save()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

// An invalid QVariant means the key is missing. A malformed text also ends in the default, through
// ParseInt, and neither case is reported; FindInt is the variant that tells them apart.
int WinAppRegistry::GetInt(const char* key, int defaultValue) const
{
    const QVariant value = m_settings->value(FullKey(key));
    return value.isValid() ? settings::ParseInt(settings::ValueText(value), defaultValue) : defaultValue;
}

double WinAppRegistry::GetDouble(const char* key, double defaultValue) const
{
    const QVariant value = m_settings->value(FullKey(key));
    return value.isValid() ? settings::ParseDouble(settings::ValueText(value), defaultValue) : defaultValue;
}

CString WinAppRegistry::GetString(const char* key, const CString& defaultValue) const
{
    const QVariant value = m_settings->value(FullKey(key));
    return value.isValid() ? CString(settings::ValueText(value)) : defaultValue;
}

QByteArray WinAppRegistry::GetBinary(const char* key, const QByteArray& defaultValue) const
{
    const QVariant value = m_settings->value(FullKey(key));
    // Only an entry stored as a byte array is accepted; ordinary text under the key gives the
    // default instead of being converted.
    if (value.typeId() != QMetaType::QByteArray)
        return defaultValue;
    return value.toByteArray();
}

bool WinAppRegistry::HasValue(const char* key) const
{
    return m_settings->contains(FullKey(key));
}

std::optional<int> WinAppRegistry::FindInt(const char* key, const QString& usedInstead) const
{
    const QVariant value = m_settings->value(FullKey(key));
    if (!value.isValid())
        return std::nullopt;
    const QString text = settings::ValueText(value);
    // Parsing twice with different defaults detects malformed text: "7" gives 7 both times, while
    // "abc" gives 0 and then 1. A stored "0" therefore still counts as valid.
    const int parsed = settings::ParseInt(text, 0);
    if (settings::ParseInt(text, 1) != parsed) { // a malformed text gives back each default
        ReportProblem(key, QStringLiteral("is not a whole number"), usedInstead);
        return std::nullopt;
    }
    return parsed;
}

std::optional<double> WinAppRegistry::FindDouble(const char* key, const QString& usedInstead) const
{
    const QVariant value = m_settings->value(FullKey(key));
    if (!value.isValid())
        return std::nullopt;
    const QString text = settings::ValueText(value);
    const double parsed = settings::ParseDouble(text, 0.0);
    // The same two-default test as in FindInt. A NaN result would also land here, since NaN
    // compares unequal to itself.
    if (settings::ParseDouble(text, 1.0) != parsed) {
        ReportProblem(key, QStringLiteral("is not a number"), usedInstead);
        return std::nullopt;
    }
    return parsed;
}

// FindInt has already reported a malformed value, so only the range is reported here. Both bounds
// are inclusive, and the default itself is not checked against them.
int WinAppRegistry::GetCheckedInt(const char* key, int defaultValue, int minimum, int maximum) const
{
    const std::optional<int> value = FindInt(key, QString::number(defaultValue));
    if (!value)
        return defaultValue;
    if (*value < minimum || *value > maximum) {
        ReportProblem(key, QStringLiteral("is out of the range %1 to %2").arg(minimum).arg(maximum),
                      QString::number(defaultValue));
        return defaultValue;
    }
    return *value;
}

double WinAppRegistry::GetCheckedDouble(const char* key, double defaultValue) const
{
    return FindDouble(key, QString::number(defaultValue)).value_or(defaultValue);
}

// Reads the stored text again so that the report shows what the profile holds, not a parsed
// number.
void WinAppRegistry::ReportProblem(const char* key, const QString& reason, const QString& usedInstead) const
{
    SettingsProblemLog::Report(m_section, key, settings::ValueText(m_settings->value(FullKey(key))), reason,
                               usedInstead);
}

bool WinAppRegistry::SetInt(const char* key, int value)
{
    m_settings->setValue(FullKey(key), value);
    return Save();
}

bool WinAppRegistry::SetDouble(const char* key, double value)
{
    // Shortest text that reads back to the same double, independent of the locale.
    m_settings->setValue(FullKey(key), QString::number(value, 'g', QLocale::FloatingPointShortest));
    return Save();
}

bool WinAppRegistry::SetString(const char* key, const CString& value)
{
    m_settings->setValue(FullKey(key), value.toQString());
    return Save();
}

bool WinAppRegistry::SetBinary(const char* key, const QByteArray& value)
{
    m_settings->setValue(FullKey(key), value);
    return Save();
}

// QSettings also removes any keys nested below this one. Deleting a missing key changes nothing,
// and the result still tells whether the save succeeded.
bool WinAppRegistry::DeleteValue(const char* key)
{
    m_settings->remove(FullKey(key));
    return Save();
}

} // namespace tessaro
