/*
 * Turns keyed texts into displayed texts. Translate takes composite texts apart and calls itself
 * for each piece, SplitKeyedText separates key and default, and Lookup asks the installed
 * translator. The translator is shared by the whole program.
 */
#include "platform/framework/TextTranslation.h"

namespace tessaro {

namespace {
TextTranslation::Translator& TranslatorSlot()
{
    // Constructed on first use, so a translator can be installed even during static
    // initialisation.
    static TextTranslation::Translator translator;
    return translator;
}

bool IsUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

void TextTranslation::SetTranslator(Translator translator)
{
    TranslatorSlot() = std::move(translator);
}

bool TextTranslation::SplitKeyedText(const QString& text, QString& key, QString& defaultText)
{
    // "S0185_Switch to Report" passes one letter and four digits, finds "_" at 5 and gives key
    // "S0185". "ABCD1_x" fails, since a fourth letter stands where a digit must follow. The
    // outputs are written only on success.
    qsizetype i = 0;
    while (i < text.size() && i < 3 && IsUpper(text[i]))
        ++i;
    if (i == 0)
        return false;
    const qsizetype digitsStart = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    if (i == digitsStart)
        return false;
    while (i < text.size() && IsUpper(text[i]))
        ++i;
    if (i >= text.size() || text[i] != u'_')
        return false;
    key = text.left(i);
    defaultText = text.mid(i + 1);
    return true;
}

QString TextTranslation::Lookup(const QString& key, const QString& defaultText)
{
    if (const auto& translator = TranslatorSlot()) {
        const QString translated = translator(key, defaultText);
        // An empty translation counts as missing and yields the default.
        if (!translated.isEmpty())
            return translated;
    }
    return defaultText;
}

QString TextTranslation::Translate(const QString& text)
{
    static const QString open = QStringLiteral("**(");
    if (text.contains(open)) {
        QString result;
        qsizetype pos = 0;
        while (pos < text.size()) {
            const qsizetype start = text.indexOf(open, pos);
            const qsizetype end = start < 0 ? -1 : text.indexOf(u')', start + open.size());
            // An opening mark without a closing parenthesis is copied as it stands.
            if (start < 0 || end < 0) {
                result += text.mid(pos);
                break;
            }
            result += text.mid(pos, start - pos);
            // The first ")" ends a piece, so a default text inside the marks cannot contain one.
            result += Translate(text.mid(start + open.size(), end - start - open.size()));
            pos = end + 1;
        }
        return result;
    }
    QString key;
    QString defaultText;
    if (!SplitKeyedText(text, key, defaultText))
        return text;
    return Lookup(key, defaultText);
}

} // namespace tessaro
