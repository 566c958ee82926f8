// Every text key of the program stands for one text: the sources' TranslateText and Translate calls,
// the keyed texts written as literals ("KEY_English", "**(KEY_English) ...") and the command-bar
// resource files must give each key a single English default. A key used for two texts shows the
// wrong one of them as soon as a translation table is loaded.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tessaro {
namespace {

// Key -> default text -> where it was found.
using KeyTexts = std::map<QString, std::map<QString, std::set<QString>>>;

// Keys that the design gives two defaults: two questions (S0223), the live trend's "Recording"
// command and the "Trend data" group of the recording dialogs (TA002233). A translation table
// shows one text for both, which is what the design asks for.
const std::set<QString> kKeysWithTwoWordings = {QStringLiteral("S0223"), QStringLiteral("TA002233")};

QString SourceDir()
{
    return QStringLiteral(CALVETRO_SOURCE_DIR);
}

QString Unescape(QString text)
{
    text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return text;
}

// A keyed text: a key, "_", the English default.
bool SplitKeyed(const QString& text, QString& key, QString& english)
{
    static const QRegularExpression keyed(QStringLiteral("^([A-Z]{1,4}[0-9]{1,7}[A-Z]?)_(.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = keyed.match(text);
    if (!match.hasMatch())
        return false;
    key = match.captured(1);
    english = match.captured(2);
    return true;
}

// The keyed texts of one quoted text: the whole of it, or its composite "**(...)" pieces.
void CollectQuoted(const QString& quoted, const QString& where, KeyTexts& found)
{
    static const QRegularExpression piece(QStringLiteral("\\*\\*\\(([^)]*)\\)"));
    const QString text = Unescape(quoted);
    QString key;
    QString english;
    if (SplitKeyed(text, key, english)) {
        found[key][english].insert(where);
        return;
    }
    for (const QRegularExpressionMatch& match : piece.globalMatch(text))
        if (SplitKeyed(match.captured(1), key, english))
            found[key][english].insert(where);
}

void CollectSource(const QString& content, const QString& where, KeyTexts& found)
{
    static const QRegularExpression call(QStringLiteral(
        "\\bTranslate(?:Text)?\\(\\s*\"((?:[^\"\\\\]|\\\\.)*)\"\\s*,\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    for (const QRegularExpressionMatch& match : call.globalMatch(content)) {
        const QString key = Unescape(match.captured(1));
        // A composite text passed as the key is resolved piecewise, as the literals below are.
        if (!key.contains(QStringLiteral("**(")))
            found[key][Unescape(match.captured(2))].insert(where);
    }
    for (const QRegularExpressionMatch& match : literal.globalMatch(content))
        CollectQuoted(match.captured(1), where, found);
}

KeyTexts CollectProgramTexts()
{
    KeyTexts found;
    static const QStringList kSkippedFolders = {
        QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("fuzz"),   QStringLiteral("tools"),
        QStringLiteral("data"),  QStringLiteral("cmake"), QStringLiteral("scripts")};
    const QString root = SourceDir();
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.txt")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = path.mid(root.size() + 1);
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        if (top.startsWith(QStringLiteral("build")) || top.startsWith(QLatin1Char('.')) ||
            kSkippedFolders.contains(top))
            continue;
        const bool resource = relative.startsWith(QStringLiteral("resources/"));
        if (path.endsWith(QStringLiteral(".txt")) && !resource)
            continue; // CMakeLists.txt and the like
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString content = QString::fromUtf8(file.readAll());
        if (resource) {
            static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
            for (const QRegularExpressionMatch& match : quoted.globalMatch(content))
                CollectQuoted(match.captured(1), relative, found);
        } else {
            CollectSource(content, relative, found);
        }
    }
    return found;
}

TEST(TextKeysTest, TheScanFindsKeyedTextsInEveryForm)
{
    KeyTexts found;
    CollectSource(QStringLiteral("TranslateText(\"S0196\", \"Maximum\");\n"
                                 "Translate(\n  \"TA0001\",\n  \"Say \\\"hi\\\"\");\n"
                                 "label(\"D0000_OK\"); text(\"**(S0159_Memory): %s\");"),
                  QStringLiteral("a.cpp"), found);
    EXPECT_EQ(found[QStringLiteral("S0196")].count(QStringLiteral("Maximum")), 1u);
    EXPECT_EQ(found[QStringLiteral("TA0001")].count(QStringLiteral("Say \"hi\"")), 1u);
    EXPECT_EQ(found[QStringLiteral("D0000")].count(QStringLiteral("OK")), 1u);
    EXPECT_EQ(found[QStringLiteral("S0159")].count(QStringLiteral("Memory")), 1u);
}

TEST(TextKeysTest, EachKeyHasOneDefaultText)
{
    const KeyTexts found = CollectProgramTexts();
    // The scan must see the program's texts at all (a wrong source folder finds nothing).
    ASSERT_GT(found.size(), 100u);
    for (const auto& [key, texts] : found) {
        if (texts.size() <= 1 || kKeysWithTwoWordings.count(key) != 0)
            continue;
        QStringList uses;
        for (const auto& [text, places] : texts)
            uses << QStringLiteral("\"%1\" in %2")
                        .arg(text, QStringList(places.begin(), places.end()).join(", "));
        ADD_FAILURE() << "key " << key.toStdString() << " has " << texts.size()
                      << " texts: " << uses.join("; ").toStdString();
    }
}

} // namespace
} // namespace tessaro
