/*
 * Turns language codes into named languages and puts the stored choice into force at start-up.
 * CTranslatorCSV supplies the codes and holds the running translation, so the language list is
 * built anew from it on request and not cached here. LoadSettings joins the parts: it reads the
 * stored display name, looks it up among the installed languages, checks table and fonts, then
 * loads the table. Where no language gets loaded, it clears the translator, which leaves the
 * program in English.
 */
#include "platform/dravune/CLanguageManager.h"

#include "platform/dravune/CTranslatorCSV.h"
#include "platform/dravune/WinAppRegistry.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>

namespace tessaro {

namespace {

// Matches the bare code regardless of case: "EN" is English, "en-GB" is not.
bool IsEnglish(const QString& code)
{
    return code.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0;
}

CString DisplayNameOf(const QString& code)
{
    if (IsEnglish(code))
        return CString("English");
    // QLocale falls back to the C locale for a code it does not know; the code itself then serves
    // as the name, so the language can still be listed and chosen.
    const QLocale locale(code);
    QString name = locale.language() == QLocale::C ? QString() : locale.nativeLanguageName();
    if (name.isEmpty())
        return CString(code);
    // Some locales write their own name in lower case ("français"). The stored choice is looked up
    // by this name, so forming it differently would orphan saved settings.
    name[0] = name[0].toUpper();
    return CString(name);
}

// The writing system a language's texts are written in.
QFontDatabase::WritingSystem WritingSystemOf(const QString& code)
{
    switch (QLocale(code).script()) {
    case QLocale::CyrillicScript:
        return QFontDatabase::Cyrillic;
    case QLocale::GreekScript:
        return QFontDatabase::Greek;
    case QLocale::ArabicScript:
        return QFontDatabase::Arabic;
    case QLocale::HebrewScript:
        return QFontDatabase::Hebrew;
    case QLocale::SimplifiedHanScript:
        return QFontDatabase::SimplifiedChinese;
    case QLocale::TraditionalHanScript:
        return QFontDatabase::TraditionalChinese;
    case QLocale::JapaneseScript:
        return QFontDatabase::Japanese;
    case QLocale::KoreanScript:
        return QFontDatabase::Korean;
    case QLocale::ThaiScript:
        return QFontDatabase::Thai;
    // Scripts not listed count as Latin, for which CheckSystemCompatibility skips the font
    // question.
    default:
        return QFontDatabase::Latin;
    }
}

} // namespace

CUiLanguage::CUiLanguage(const QString& code) : m_code(code), m_displayName(DisplayNameOf(code)) {}

bool CUiLanguage::IsActive() const
{
    return CTranslatorCSV::Instance().GetLanguage().compare(m_code, Qt::CaseInsensitive) == 0;
}

bool CUiLanguage::CheckSystemCompatibility(QString* reason) const
{
    // English is the program's own text and needs no table, so a missing file must not rule it
    // out.
    if (IsEnglish(m_code))
        return true;
    QString error;
    if (!CTranslatorCSV::CheckTable(CTranslatorCSV::GetLanguageFile(m_code), &error)) {
        if (reason)
            *reason = error;
        return false;
    }
    // Fonts can only be asked for once the GUI is up; without it no text is shown anyway.
    const QFontDatabase::WritingSystem system = WritingSystemOf(m_code);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && system != QFontDatabase::Latin &&
        QFontDatabase::families(system).isEmpty()) {
        if (reason)
            *reason =
                QStringLiteral("no installed font shows the script of %1").arg(m_displayName.toQString());
        return false;
    }
    return true;
}

CLanguageManager& CLanguageManager::Instance()
{
    static CLanguageManager manager;
    return manager;
}

std::vector<CUiLanguage> CLanguageManager::GetAllLanguages() const
{
    std::vector<CUiLanguage> languages;
    for (const QString& code : CTranslatorCSV::GetAvailableLanguages())
        languages.emplace_back(code);
    return languages;
}

bool CLanguageManager::IsMultiLanguageSystem() const
{
    return CTranslatorCSV::GetAvailableLanguages().size() > 1;
}

bool CLanguageManager::FindByDisplayName(const CString& displayName, CUiLanguage& out) const
{
    // If two languages share a display name, the first in the list is taken; out stays untouched
    // when nothing matches.
    for (const CUiLanguage& language : GetAllLanguages())
        if (language.GetDisplayName() == displayName) {
            out = language;
            return true;
        }
    return false;
}

bool CLanguageManager::LoadSettings()
{
    const CString stored = CLanguageManagerSettings::instance().Load();
    CTranslatorCSV& translator = CTranslatorCSV::Instance();
    // Nothing stored means English, which counts as success and is not reported.
    if (stored.IsEmpty()) {
        translator.Clear();
        return true;
    }
    const WinAppRegistry registry(CLanguageManagerSettings::Section);
    const QString english = QStringLiteral("English");
    CUiLanguage language;
    if (!FindByDisplayName(stored, language)) {
        registry.ReportProblem(CLanguageManagerSettings::KeyLanguage,
                               QStringLiteral("is no installed language"), english);
        translator.Clear();
        return false;
    }
    QString reason;
    // The load is tried only after the check has passed, so reason comes from the step that
    // failed.
    if (!language.CheckSystemCompatibility(&reason) ||
        !translator.LoadLanguage(language.GetCode(), &reason)) {
        registry.ReportProblem(CLanguageManagerSettings::KeyLanguage,
                               QStringLiteral("cannot be shown (%1)").arg(reason), english);
        translator.Clear();
        return false;
    }
    return true;
}

CLanguageManagerSettings& CLanguageManagerSettings::instance()
{
    static CLanguageManagerSettings settings;
    return settings;
}

bool CLanguageManagerSettings::Save(const CString& displayName)
{
    return WinAppRegistry(Section).SetString(KeyLanguage, displayName);
}

CString CLanguageManagerSettings::Load() const
{
    return WinAppRegistry(Section).GetString(KeyLanguage, CString());
}

} // namespace tessaro
