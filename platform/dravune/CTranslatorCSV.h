#pragma once
// CTranslatorCSV: the text of every user-visible string in the current language. A text is
// looked up by its key ("S0050") with the English text as the default, which is also what is
// shown when no language table is loaded, the key is missing or its translation is empty.
//
// Texts in resources come in three forms, all handled by TranslateKeyed:
//   "D0000_OK"                    a key, "_", the English default;
//   "**(S0159_Memory): %s"        composite: each "**(" key "_" default ")" piece is replaced by
//                                 its translation, everything else is kept as it stands;
//   "Start/Stop"                  untranslated text, kept.
//
// Language tables are CSV files "<code>.csv" in the "Languages" folder of the program share
// folder: UTF-8, one row per text, the key in the first field and the translation in the second
// (fields may be quoted with '"', a quote inside doubled; a quoted field may span lines; further
// fields are ignored). A first row whose key is "Key" is a header. Rows without a key are skipped.
// Tables larger than 16 MB, and fields longer than 64 KB, are refused.
//
// Thread safety: lookups may run on any thread; loading a table takes a writer lock.
#include "platform/framework/CString.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <shared_mutex>

namespace tessaro {

class CTranslatorCSV
{
public:
    static CTranslatorCSV& Instance();

    // The translation of key, else defaultText. A key that is itself a composite text is
    // resolved piecewise (defaultText is then not used).
    CString Translate(const char* key, const char* defaultText) const;
    // Resolves every "**(KEY_Default)" piece of text; the rest is kept.
    CString TranslateComposite(const CString& text) const;
    // Any resource text: composite, "KEY_Default" or untranslated (see above).
    CString TranslateKeyed(const CString& text) const;

    // Loads "<Languages folder>/<code>.csv" as the current table; "" or "en" loads none (English
    // defaults). A code that is not 1 to 32 letters, digits, '-' or '_' is refused. On failure
    // the current table is kept and false returned.
    bool LoadLanguage(const QString& code, QString* error = nullptr);
    // Loads a table from a file (replacing the current one); false and the reason on failure.
    bool LoadTable(const QString& path, QString* error = nullptr);
    // Whether a table file can be loaded (readable, UTF-8, well-formed), without loading it.
    static bool CheckTable(const QString& path, QString* error = nullptr);
    // The table file of a language code.
    static QString GetLanguageFile(const QString& code);
    // Drops the table: every text is its English default.
    void Clear();

    QString GetLanguage() const;
    // Codes of the tables in the Languages folder, sorted, with "en" first.
    static QStringList GetAvailableLanguages();
    static QString GetLanguagesFolder();

    // Splits "KEY_Default" into its parts; false for untranslated text.
    static bool SplitKeyedText(const QString& text, QString& key, QString& defaultText);

private:
    CTranslatorCSV() = default;
    QString Lookup(const QString& key, const QString& defaultText) const;
    QString ResolveComposite(const QString& text) const;

    mutable std::shared_mutex m_mutex; // guards m_table and m_language
    QHash<QString, QString> m_table;
    QString m_language = QStringLiteral("en");
};

} // namespace tessaro
