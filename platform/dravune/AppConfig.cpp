/*
 * Answers setting lookups from one table in memory that is filled from the INI files when first
 * needed. The typed getters and HasValue go through Lookup, which loads the table under the mutex
 * if it is absent and hands back a copy of the text. Number getters convert that text after the
 * lock is released. SetAppInstanceIndex, SetFiles and Reload only discard the table, so the next
 * lookup does the reading.
 */
#include "platform/dravune/AppConfig.h"

#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/OutsideFile.h"
#include "platform/dravune/ProgramMultiInstance.h"
#include "platform/dravune/SettingsValue.h"

#include <QHash>

#include <mutex>
#include <optional>

namespace tessaro {

namespace {

constexpr qint64 maxFileBytes = 1024 * 1024;
constexpr int maxLines = 20000;

struct ConfigState
{
    std::mutex mutex; // guards every member
    int instanceIndex = 0;
    QStringList files;                             // explicit files; empty: the standard ones
    // No value means not loaded yet; an empty table means loaded without finding a key, so missing
    // files are not tried again on each lookup.
    std::optional<QHash<QString, QString>> values; // "section\nkey" in lower case -> value text
};

ConfigState& State()
{
    static ConfigState state;
    return state;
}

// A line feed cannot occur inside a section or key read from a file, since the text is split
// there, so two different pairs cannot join to the same key. "[ Rates ]" with "Update = 5" is
// stored under "rates\nupdate".
QString MakeKey(const QString& section, const QString& key)
{
    return section.trimmed().toLower() + QLatin1Char('\n') + key.trimmed().toLower();
}

// The order is the precedence: ReadIniFile keeps the value that was found first.
QStringList StandardFiles(int instanceIndex)
{
    return {GetUserConfigFolder() + QStringLiteral("/AppConfig") +
                ProgramMultiInstance::GetInstanceSuffix(instanceIndex).toQString() + QStringLiteral(".ini"),
            GetProgramShareFolder() + QStringLiteral("/AppConfig.ini")};
}

// Adds the keys of one file that are not in values yet.
void ReadIniFile(const QString& fileName, QHash<QString, QString>& values)
{
    QByteArray text;
    if (!OutsideFile::TryReadAll(fileName, maxFileBytes, text))
        return;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    QString section;
    int count = 0;
    for (const QString& rawLine : lines) {
        // Blank and comment lines count towards the limit too.
        if (++count > maxLines)
            break;
        // Trimming also removes the carriage return of files with Windows line ends.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // A line that opens a bracket without ending in one is skipped, and the previous
            // section stays in force.
            if (line.endsWith(QLatin1Char(']')))
                section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Covers both a line without "=" (-1) and one with nothing before it (0). Only the first
        // "=" splits, so "A=b=c" gives the value "b=c".
        if (equals <= 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one. Blanks inside the quotes survive, as trimming is done before.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        const QString key = MakeKey(section, line.left(equals));
        // The first occurrence wins within one file as well as across files.
        if (!values.contains(key))
            values.insert(key, value);
    }
}

std::optional<QString> Lookup(const char* section, const char* key)
{
    ConfigState& state = State();
    std::scoped_lock lock(state.mutex);
    // Loading happens with the mutex held, so threads arriving together wait for one load instead
    // of each reading the files.
    if (!state.values) {
        QHash<QString, QString> values;
        const QStringList files = state.files.isEmpty() ? StandardFiles(state.instanceIndex) : state.files;
        for (const QString& file : files)
            ReadIniFile(file, values);
        state.values = std::move(values);
    }
    const auto found = state.values->constFind(MakeKey(QString::fromUtf8(section), QString::fromUtf8(key)));
    if (found == state.values->constEnd())
        return std::nullopt;
    // Returned by value, so the caller's text outlives the lock and a later Reload.
    return *found;
}

} // namespace

void AppConfig::SetAppInstanceIndex(int index)
{
    ConfigState& state = State();
    std::scoped_lock lock(state.mutex);
    state.instanceIndex = index;
    state.values.reset();
}

int AppConfig::GetAppInstanceIndex()
{
    ConfigState& state = State();
    std::scoped_lock lock(state.mutex);
    return state.instanceIndex;
}

int AppConfig::GetInt(const char* section, const char* key, int defaultValue)
{
    const auto value = Lookup(section, key);
    return value ? settings::ParseInt(*value, defaultValue) : defaultValue;
}

double AppConfig::GetDouble(const char* section, const char* key, double defaultValue)
{
    const auto value = Lookup(section, key);
    return value ? settings::ParseDouble(*value, defaultValue) : defaultValue;
}

CString AppConfig::GetString(const char* section, const char* key, const CString& defaultValue)
{
    const auto value = Lookup(section, key);
    // A key that is present with nothing after "=" yields an empty string, not the default.
    return value ? CString(*value) : defaultValue;
}

bool AppConfig::HasValue(const char* section, const char* key)
{
    // True also for an empty value or one that does not parse as a number.
    return Lookup(section, key).has_value();
}

QStringList AppConfig::GetFiles()
{
    ConfigState& state = State();
    std::scoped_lock lock(state.mutex);
    return state.files.isEmpty() ? StandardFiles(state.instanceIndex) : state.files;
}

void AppConfig::SetFiles(const QStringList& files)
{
    ConfigState& state = State();
    std::scoped_lock lock(state.mutex);
    state.files = files;
    state.values.reset();
}

void AppConfig::Reload()
{
    ConfigState& state = State();
    std::scoped_lock lock(state.mutex);
    state.values.reset();
}

} // namespace tessaro
