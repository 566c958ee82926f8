/*
 * Checks the lookup of translated texts in a CSV table and the fallback to built-in defaults. The
 * translator is one instance shared by the whole process, so each test loads a small German table
 * first and clears it afterwards. Lookups go by key, or by a resource text that carries key and
 * default together. A table that cannot be used must be refused while the loaded one stays in
 * force.
 */
#include "platform/dravune/CTranslatorCSV.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

class CTranslatorCSVTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.path() + "/de.csv");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The S0050 row covers quoting: its text holds a comma, doubled quotes that stand for
        // single ones, and a line break inside the field, so rows cannot be found by splitting at
        // newlines.
        file.write("Key,Text\n"
                   "S0159,Speicher\n"
                   "D0000,OK\n"
                   "S0050,\"Bitte, einen \"\"richtigen\"\" Wert\neingeben.\"\n"
                   "S0071,Alle Dateien\n"
                   "S0105,\n" // empty translation: the default stays
                   "K02,Strg,ignored third field\n");
        file.close();
        QString error;
        ASSERT_TRUE(translator().LoadTable(dir.path() + "/de.csv", &error)) << error.toStdString();
    }
    // Without this the German table would stay in the shared instance for whichever test runs
    // next.
    void TearDown() override { translator().Clear(); }
    static CTranslatorCSV& translator() { return CTranslatorCSV::Instance(); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CTranslatorCSVTest, LooksUpKeysAndFallsBackToTheDefault)
{
    // The language is taken from the file name, de.csv, as the table itself does not state it.
    EXPECT_EQ(translator().GetLanguage(), QString("de"));
    EXPECT_EQ(translator().Translate("S0159", "Memory"), CString("Speicher"));
    EXPECT_EQ(translator().Translate("S0050", "Please..."),
              CString("Bitte, einen \"richtigen\" Wert\neingeben."));
    EXPECT_EQ(translator().Translate("S9999", "Unknown"), CString("Unknown"));
    EXPECT_EQ(translator().Translate("S0105", "View"), CString("View")) << "empty translation";
    EXPECT_EQ(translator().Translate("Key", "Header"), CString("Header")) << "header row is no text";

    // After clearing, the same key that gave the German text above must fall back to its default.
    translator().Clear();
    EXPECT_EQ(translator().Translate("S0159", "Memory"), CString("Memory"));
}

TEST_F(CTranslatorCSVTest, ResolvesEveryFormOfResourceText)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Each **(key_default) part is replaced where it stands and the text around it is kept, so one
    // string may hold several. A key missing from the table, such as S9999, leaves the default
    // without its wrapper. A part without a closing bracket is left untouched, and one without a
    // key just loses the wrapper. Key and default may also stand bare, as in D0000_OK, but
    // ordinary text such as the coordinates must not be taken for a key.
    const Case cases[] = {
        {"**(S0159_Memory):", "Speicher:"},
        {"**(S0071_All files) (*.*)", "Alle Dateien (*.*)"},
        {"**(S0105_View) - %s", "View - %s"},
        {"**(K02_Ctrl)+N", "Strg+N"},
        {"**(S0159_Memory) / **(S9999_Other) ...", "Speicher / Other ..."},
        {"**(D0229_Max:)\t1.00", "Max:\t1.00"},
        {"**(S0159_Memory unterminated", "**(S0159_Memory unterminated"},
        {"**(not keyed)", "not keyed"},
        {"D0000_OK", "OK"},
        {"M0010_Exit", "Exit"},
        {"TA001575A_Disconnect", "Disconnect"},
        {"**(S0045A_Horizontal Ruler)", "Horizontal Ruler"},
        {"Start/Stop", "Start/Stop"},
        {"N 28 18.600 W 88 43.200", "N 28 18.600 W 88 43.200"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translator().TranslateKeyed(c.text), CString(c.expected)) << c.text;
    // Translate also accepts the wrapped form as its key; the default then comes from the text and
    // the second argument is not needed.
    EXPECT_EQ(translator().Translate("**(S0159_Memory):", "unused"), CString("Speicher:"));
}

TEST_F(CTranslatorCSVTest, RefusesBadTablesAndKeepsTheCurrentOne)
{
    QFile broken(dir.path() + "/xx.csv");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("S0159,\"never closed\n");
    broken.close();
    // Each refusal names the file once, whether it could not be read or not be parsed.
    for (const QString& path : {broken.fileName(), dir.path() + "/missing.csv"}) {
        QString error;
        EXPECT_FALSE(translator().LoadTable(path, &error));
        // A count of exactly 1 catches both a message without the path and one where two layers
        // each added it.
        EXPECT_EQ(error.count(path), 1) << error.toStdString();
        QString checkError;
        EXPECT_FALSE(CTranslatorCSV::CheckTable(path, &checkError));
        // Checking a table must report the same message as loading it, so that both can be shown
        // to the user alike.
        EXPECT_EQ(checkError, error);
    }
    // A language name that contains path parts is refused, and the lookup below shows that the
    // refusal did not drop the German table.
    EXPECT_FALSE(translator().LoadLanguage("../../etc/passwd"));
    EXPECT_EQ(translator().Translate("S0159", "Memory"), CString("Speicher"));

    // English succeeds and puts the default back in place of the German text.
    EXPECT_TRUE(translator().LoadLanguage("en"));
    EXPECT_EQ(translator().Translate("S0159", "Memory"), CString("Memory"));
}
