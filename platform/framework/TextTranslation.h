#pragma once
// The framework's hook for the program's translations. User-visible texts are keyed: "D0000_OK" is
// the key "D0000" with the English default "OK"; a composite text marks its translatable pieces as
// "**(" key "_" text ")", e.g. "**(S0185_Switch to Report) :". The application installs the
// translator (key, default) -> text; without one the English defaults are shown.
#include "platform/framework/CString.h"

#include <QString>

#include <functional>

namespace tessaro {

class TextTranslation
{
public:
    using Translator = std::function<QString(const QString& key, const QString& defaultText)>;

    // Installs the translator (an empty function restores the English defaults).
    static void SetTranslator(Translator translator);

    // Splits a keyed text into key and default; false when the text carries no key. A key is one
    // to three capital letters, then digits, then optional capital letters, followed by "_".
    static bool SplitKeyedText(const QString& text, QString& key, QString& defaultText);
    // Translates one keyed text, every "**(...)" piece of a composite text, or returns the text
    // unchanged when it holds neither.
    static QString Translate(const QString& text);
    // Looks up a key with its English default.
    static QString Lookup(const QString& key, const QString& defaultText);
};

} // namespace tessaro
