/*
 * Keeps one table of translations in memory and answers text lookups from it. A file is read,
 * decoded and parsed into a local table first, and that table replaces the current one under the
 * writer lock, so a failed load leaves the current one alone. Lookups take the shared lock and
 * fall back to the default text that comes with the key. Resource texts are first told apart as
 * composite, keyed or plain, and the keys found in them end in the same lookup.
 */
#include "platform/dravune/CTranslatorCSV.h"

#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/OutsideFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <mutex>

namespace tessaro {

namespace {

constexpr qint64 maxTableBytes = 16 * 1024 * 1024;
constexpr qsizetype maxFieldChars = 64 * 1024;

const QString compositeOpen = QStringLiteral("**(");

// Parses CSV rows (RFC 4180 quoting). Returns false on an over-long field or an unterminated quote.
bool ParseCsv(const QString& text, QHash<QString, QString>& table, QString& error)
{
    // State of the row being read: rowHasContent tells a blank line from a row, and firstRow stays
    // set until a row with content has ended.
    QStringList fields;
    QString field;
    bool quoted = false;
    bool rowHasContent = false;
    bool firstRow = true;

    auto endField = [&] {
        fields.append(field);
        field.clear();
    };
    // Stores the row when it has a key and a second field. The key is trimmed, the translation is
    // kept with its spaces, and a key that comes again replaces the earlier translation.
    auto endRow = [&] {
        endField();
        if (rowHasContent && fields.size() >= 2) {
            const QString key = fields[0].trimmed();
            if (!(firstRow && key.compare(QLatin1String("Key"), Qt::CaseInsensitive) == 0) && !key.isEmpty())
                table.insert(key, fields[1]);
        }
        // Blank lines do not use up the first row, so a header below them is still recognised.
        firstRow = firstRow && !rowHasContent;
        fields.clear();
        rowHasContent = false;
    };

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one quote: "a""b" gives a"b. The extra
                // step skips the second quote, which would otherwise be taken as the closing one.
                if (i + 1 < size && text[i + 1] == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            // A quote opens a quoted field just at the field's start; in 5" pipe it is an ordinary
            // character.
            quoted = true;
            rowHasContent = true;
        } else if (c == QLatin1Char(',')) {
            endField();
            rowHasContent = true;
        } else if (c == QLatin1Char('\n')) {
            // A carriage return outside quotes is dropped below, so CR LF and LF end a row alike;
            // inside quotes both characters belong to the field.
            endRow();
        } else if (c != QLatin1Char('\r')) {
            field.append(c);
            rowHasContent = true;
        }
        // Tested after each character, so an over-long field stops the parse as soon as it passes
        // the limit; exactly maxFieldChars is accepted.
        if (field.size() > maxFieldChars) {
            error = QStringLiteral("a field is longer than %1 characters").arg(maxFieldChars);
            return false;
        }
    }
    if (quoted) {
        error = QStringLiteral("a quoted field is not closed");
        return false;
    }
    // Ends a last row that has no line feed. After a final line feed this row is empty and stores
    // nothing.
    endRow();
    return true;
}

// The pattern has no '/' or '.', so a code with either is refused before it becomes part of a file
// path.
bool IsValidLanguageCode(const QString& code)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
    return pattern.match(code).hasMatch();
}

} // namespace

CTranslatorCSV& CTranslatorCSV::Instance()
{
    static CTranslatorCSV translator;
    return translator;
}

// A key is one to four capitals, one to seven digits and an optional capital, followed by "_":
// "S0159_Memory" gives "S0159" and "Memory". Without a match both outputs are left untouched.
bool CTranslatorCSV::SplitKeyedText(const QString& text, QString& key, QString& defaultText)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Z]{1,4}[0-9]{1,7}[A-Z]?)_"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    key = match.captured(1);
    defaultText = text.mid(match.capturedLength(0));
    return true;
}

// The result is copied while the lock is still held, since a load may replace the table, and with
// it the found entry, right after.
QString CTranslatorCSV::Lookup(const QString& key, const QString& defaultText) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_table.constFind(key);
    if (found == m_table.constEnd() || found->isEmpty())
        return defaultText;
    return *found;
}

// Copies the text before each piece, then the piece's translation, and goes on behind its ")". In
// "**(S0159_Memory): %s" the ")" is at 15, the piece is the 12 characters from 3, and the scan
// resumes at 16 with ": %s". A piece ends at the first ")", so its default cannot contain one. A
// piece without a key loses its markers and keeps its text.
QString CTranslatorCSV::ResolveComposite(const QString& text) const
{
    QString result;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(compositeOpen, position);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char(')'), open + compositeOpen.size());
        if (close < 0)
            break; // an unterminated piece stays as it is
        result += text.mid(position, open - position);
        const QString piece = text.mid(open + compositeOpen.size(), close - open - compositeOpen.size());
        QString key;
        QString defaultText;
        if (SplitKeyedText(piece, key, defaultText))
            result += Lookup(key, defaultText);
        else
            result += piece;
        position = close + 1;
    }
    result += text.mid(position);
    return result;
}

CString CTranslatorCSV::Translate(const char* key, const char* defaultText) const
{
    const QString keyText = QString::fromUtf8(key ? key : "");
    if (keyText.contains(compositeOpen))
        return CString(ResolveComposite(keyText));
    return CString(Lookup(keyText, QString::fromUtf8(defaultText ? defaultText : "")));
}

CString CTranslatorCSV::TranslateComposite(const CString& text) const
{
    return CString(ResolveComposite(text.toQString()));
}

// The composite test comes first: a text that starts with a key but also holds a "**(" piece is
// resolved piecewise.
CString CTranslatorCSV::TranslateKeyed(const CString& text) const
{
    const QString value = text.toQString();
    if (value.contains(compositeOpen))
        return CString(ResolveComposite(value));
    QString key;
    QString defaultText;
    if (SplitKeyedText(value, key, defaultText))
        return CString(Lookup(key, defaultText));
    return text;
}

namespace {

// Reads and parses a table file; false and the reason, which names the file once, when it cannot
// be used (the reader's own messages already name it).
bool ReadTable(const QString& path, QHash<QString, QString>& table, QString& reason)
{
    QByteArray bytes;
    if (!OutsideFile::TryReadAll(path, maxTableBytes, bytes, &reason))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // Invalid UTF-8 refuses the table, so no replacement characters get into translations.
    if (decoder.hasError())
        reason = QStringLiteral("the table is not UTF-8 text");
    else if (ParseCsv(text, table, reason))
        return true;
    reason = path + QStringLiteral(": ") + reason;
    return false;
}

} // namespace

bool CTranslatorCSV::CheckTable(const QString& path, QString* error)
{
    // Parsed in full by the same reader that LoadTable uses, then discarded.
    QHash<QString, QString> table;
    QString reason;
    if (ReadTable(path, table, reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

bool CTranslatorCSV::LoadTable(const QString& path, QString* error)
{
    QString reason;
    QHash<QString, QString> table;
    if (!ReadTable(path, table, reason)) {
        if (error)
            *error = reason;
        return false;
    }
    // Taken after reading and parsing, so lookups on other threads do not wait for the file. Table
    // and language change under one lock.
    std::unique_lock lock(m_mutex);
    m_table = std::move(table);
    // The language is the file name without its last suffix: "de.csv" gives "de".
    m_language = QFileInfo(path).completeBaseName();
    return true;
}

bool CTranslatorCSV::LoadLanguage(const QString& code, QString* error)
{
    if (code.isEmpty() || code.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0) {
        Clear();
        return true;
    }
    if (!IsValidLanguageCode(code)) {
        if (error)
            *error = QStringLiteral("not a language code: ") + code;
        return false;
    }
    return LoadTable(GetLanguageFile(code), error);
}

QString CTranslatorCSV::GetLanguageFile(const QString& code)
{
    return GetLanguagesFolder() + QLatin1Char('/') + code + QStringLiteral(".csv");
}

void CTranslatorCSV::Clear()
{
    std::unique_lock lock(m_mutex);
    m_table.clear();
    m_language = QStringLiteral("en");
}

QString CTranslatorCSV::GetLanguage() const
{
    std::shared_lock lock(m_mutex);
    return m_language;
}

QString CTranslatorCSV::GetLanguagesFolder()
{
    return GetProgramShareFolder() + QStringLiteral("/Languages");
}

QStringList CTranslatorCSV::GetAvailableLanguages()
{
    QStringList codes{QStringLiteral("en")};
    const QStringList files =
        QDir(GetLanguagesFolder()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString code = QFileInfo(file).completeBaseName();
        // "en" is already in the list, so an "en.csv" adds nothing, and of names that differ just
        // in case the first is kept. "de.old.csv" gives "de.old", which the dot rules out.
        if (IsValidLanguageCode(code) && !codes.contains(code, Qt::CaseInsensitive))
            codes.append(code);
    }
    return codes;
}

} // namespace tessaro
