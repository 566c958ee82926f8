// Keyed texts and their translation hook, keyed dialogs, the modal runner's players, and the
// property sheet's page protocol.
#include "platform/framework/KeyedDialog.h"
#include "platform/framework/ModalRunner.h"
#include "platform/framework/PropertyPage.h"
#include "platform/framework/PropertySheet.h"
#include "platform/framework/TextTranslation.h"

#include "common/QtPrinters.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessaro;

TEST(TextTranslationTest, SplitsKeyedTexts)
{
    struct Case
    {
        const char* text;
        bool keyed;
        const char* key;
        const char* defaultText;
    };
    // The accepted keys have one or two capitals, then digits, perhaps one more capital, and an
    // underscore that ends them. TA002006A_Project splits into TA002006A and Project. WD0218_
    // still counts as keyed, with an empty default, whereas D0000 without the underscore does not,
    // nor do four capitals, missing digits or lower case.
    for (const Case& c :
         {Case{"D0000_OK", true, "D0000", "OK"}, Case{"TA002006A_Project", true, "TA002006A", "Project"},
          Case{"S0045B_Vertical Ruler", true, "S0045B", "Vertical Ruler"},
          Case{"WD0218_", true, "WD0218", ""}, Case{"OK", false, "", ""}, Case{"ABCD0001_x", false, "", ""},
          Case{"D_x", false, "", ""}, Case{"d0000_ok", false, "", ""}, Case{"D0000", false, "", ""}}) {
        QString key, defaultText;
        EXPECT_EQ(TextTranslation::SplitKeyedText(c.text, key, defaultText), c.keyed) << c.text;
        // The two outputs are compared just for keyed texts; nothing is promised here about them
        // after a refusal.
        if (c.keyed) {
            EXPECT_EQ(key, QString(c.key));
            EXPECT_EQ(defaultText, QString(c.defaultText));
        }
    }
}

TEST(TextTranslationTest, TranslatesKeysAndCompositePiecesThroughTheHook)
{
    // No translator is installed yet, so the part after the underscore is the answer.
    EXPECT_EQ(TextTranslation::Translate("D0001_Cancel"), QString("Cancel"));
    TextTranslation::SetTranslator([](const QString& key, const QString& fallback) {
        if (key == "S0185")
            return QString("Zum Bericht");
        if (key == "D0001")
            return QString("Abbrechen");
        // A null string means that the key is unknown. That is why D0000_OK below still gives OK.
        return QString(); // unknown: the English default is kept
    });
    EXPECT_EQ(TextTranslation::Translate("D0001_Cancel"), QString("Abbrechen"));
    EXPECT_EQ(TextTranslation::Translate("D0000_OK"), QString("OK"));
    // In a composite text the piece inside **( and ) is translated and the rest is kept as it
    // stands, here the trailing " :".
    EXPECT_EQ(TextTranslation::Translate("**(S0185_Switch to Report) :"), QString("Zum Bericht :"));
    EXPECT_EQ(TextTranslation::Translate("**(WD0060_Hot/Cold Spots) ..."), QString("Hot/Cold Spots ..."));
    // Without the closing parenthesis there is no piece to replace, and the text comes back
    // unchanged, markers included.
    EXPECT_EQ(TextTranslation::Translate("**(unclosed"), QString("**(unclosed"));
    EXPECT_EQ(TextTranslation::Translate("plain text"), QString("plain text"));
    // The translator is static and would otherwise stay in force for the tests that follow.
    TextTranslation::SetTranslator({});
}

TEST(KeyedDialogTest, TranslatesControlsOnceBeforeShowingAndFindsThemByName)
{
    KeyedDialog dialog;
    dialog.setWindowTitle("TA000516_Messages Window");
    auto* button = new QPushButton("D0003_Close", &dialog);
    button->setObjectName("IDC_CLOSE");
    auto* label = new QLabel("**(S0196_Maximum): 20", &dialog);
    label->setObjectName("IDC_MAX");
    // The keyed texts were all set before this call, and showing the dialog is what translates
    // them. The label shows that digits after a composite piece survive: "**(S0196_Maximum): 20"
    // becomes "Maximum: 20".
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QString("Messages Window"));
    EXPECT_EQ(dialog.GetControl<QPushButton>("IDC_CLOSE"), button);
    EXPECT_EQ(button->text(), QString("Close"));
    EXPECT_EQ(label->text(), QString("Maximum: 20"));
    // The name exists but belongs to a button, so asking for a label of that name answers null.
    EXPECT_EQ(dialog.GetControl<QLabel>("IDC_CLOSE"), nullptr);
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

namespace {
// A page that writes each protocol call to a shared log as title and call, such as "A:kill", and
// whose answers the test can switch to a refusal. It keeps a reference to the log, which must
// therefore outlive the page.
class LogPage : public PropertyPage
{
public:
    LogPage(const char* title, std::vector<std::string>& log) : PropertyPage(CString(title)), m_log(log) {}
    bool allowLeave = true;
    bool allowApply = true;
    // The comma expression logs first and then yields the answer, so refused calls show up in the
    // log as well.
    bool OnSetActive() override { return log("set"), true; }
    bool OnKillActive() override { return log("kill"), allowLeave; }
    bool OnApply() override { return log("apply"), allowApply; }
    void OnCancel() override { log("cancel"); }

private:
    void log(const char* what) { m_log.push_back(GetTitle().str() + ":" + what); }
    std::vector<std::string>& m_log;
};

// The sheet owns the pages and the three pointers merely look at them. The log is declared before
// the sheet so that it is destroyed after the pages that refer to it.
struct SheetFixture : ::testing::Test
{
    std::vector<std::string> log;
    PropertySheet sheet{CString("TA000001_Settings")};
    LogPage* first = nullptr;
    LogPage* second = nullptr;
    LogPage* third = nullptr;
    void SetUp() override
    {
        first = static_cast<LogPage*>(sheet.AddPage(std::make_unique<LogPage>("A", log)));
        second = static_cast<LogPage*>(sheet.AddPage(std::make_unique<LogPage>("B", log)));
        third = static_cast<LogPage*>(sheet.AddPage(std::make_unique<LogPage>("C", log)));
        // Drops whatever was logged while the pages were added, so each test starts from an empty
        // log with page A active.
        log.clear();
    }
};
} // namespace

TEST_F(SheetFixture, APageThatRefusesToBeLeftStaysActive)
{
    EXPECT_EQ(sheet.GetActivePage(), first);
    first->allowLeave = false;
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    first->allowLeave = true;
    EXPECT_TRUE(sheet.SetActivePage(1));
    // The refused attempt logs a single A:kill and never reaches B. The second attempt asks A
    // again and then activates B.
    EXPECT_EQ(log, (std::vector<std::string>{"A:kill", "A:kill", "B:set"}));
}

TEST_F(SheetFixture, ApplyEnabledWhileModifiedAndAppliesOnlyShownPages)
{
    EXPECT_FALSE(sheet.IsApplyEnabled());
    EXPECT_FALSE(sheet.PressButton(PropertySheet::Button::Apply));
    // B has not been shown yet, but its modified flag alone is enough to enable Apply.
    second->SetModified();
    EXPECT_TRUE(sheet.IsApplyEnabled());
    sheet.SetActivePage(1);
    // Removes the A:kill and B:set of the page change, leaving just what Apply causes.
    log.clear();
    EXPECT_TRUE(sheet.PressButton(PropertySheet::Button::Apply));
    // The active page is asked first whether it can be left, and then the shown pages apply in
    // page order.
    EXPECT_EQ(log, (std::vector<std::string>{"B:kill", "A:apply", "B:apply"})) << "C was never shown";
    EXPECT_FALSE(second->IsModified());
    EXPECT_FALSE(sheet.IsApplyEnabled());
}

TEST_F(SheetFixture, RefusedApplyKeepsTheSheetOpenOnThatPage)
{
    sheet.show();
    // A was active at the start and C is active now, so both count as shown when OK is pressed.
    sheet.SetActivePage(2);
    first->allowApply = false;
    first->SetModified();
    EXPECT_FALSE(sheet.PressButton(PropertySheet::Button::OK));
    EXPECT_TRUE(sheet.isVisible());
    // The sheet goes back from C to the page that refused, whose modified flag stays set so that
    // the next OK can try again.
    EXPECT_EQ(sheet.GetActivePage(), first);
    EXPECT_TRUE(first->IsModified());
    first->allowApply = true;
    EXPECT_TRUE(sheet.PressButton(PropertySheet::Button::OK));
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(SheetFixture, CancelTellsTheShownPages)
{
    sheet.show();
    sheet.reject(); // Escape or the close button
    // B and C were never active and so hear nothing of the cancel.
    EXPECT_EQ(log, (std::vector<std::string>{"A:cancel"}));
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

// The player acts for the user on every dialog run modally; a scope puts the previous player back,
// and a typed player rejects dialogs of other classes without touching them.
TEST(ModalRunnerTest, APlayerAnswersForTheUserWhileItsScopeLasts)
{
    KeyedDialog keyed;
    QDialog plain;
    std::vector<std::string> log;
    {
        ModalPlayerScope outer([&log](QDialog&) {
            log.push_back("outer");
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(ModalRunner::Run(plain), QDialog::Accepted);
        {
            // Covers the outer player until the end of this block. PlayDialog wraps the function
            // so that it is called for KeyedDialog objects alone.
            ModalPlayerScope inner(PlayDialog<KeyedDialog>([&log](KeyedDialog& dialog) {
                log.push_back("keyed");
                dialog.setObjectName("played");
                return int(QDialog::Accepted);
            }));
            EXPECT_EQ(ModalRunner::Run(keyed), QDialog::Accepted);
            // The mismatch is answered with a rejection and is not passed to the outer player,
            // which is why the log gets no entry for it.
            EXPECT_EQ(ModalRunner::Run(plain), QDialog::Rejected); // not a KeyedDialog
        }
        EXPECT_EQ(ModalRunner::Run(plain), QDialog::Accepted);
    }
    // Four dialogs were run but three entries exist; the second "outer" shows that the end of the
    // inner scope brought the outer player back.
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "keyed", "outer"}));
    EXPECT_EQ(keyed.objectName(), QString("played"));
    EXPECT_FALSE(ModalRunner::SetPlayer({})); // nothing left installed
}

// A context menu and a file choice take the same road: the menu player picks the entry, the
// dialog player answers the file dialog; a cancelled choice answers no path.
TEST(ModalRunnerTest, MenusAndFileChoicesArePlayedLikeDialogs)
{
    QMenu menu;
    menu.addAction(QStringLiteral("First"));
    QAction* second = menu.addAction(QStringLiteral("Second"));
    {
        QPoint shownAt;
        // The parameters of this function, a menu and a point, make the scope install a menu
        // player instead of a dialog player. value(1) is the second entry and would be null if the
        // menu had fewer.
        ModalPlayerScope player([&shownAt](QMenu& shown, const QPoint& global) -> QAction* {
            shownAt = global;
            return shown.actions().value(1);
        });
        EXPECT_EQ(ModalRunner::RunMenu(menu, QPoint(30, 40)), second);
        EXPECT_EQ(shownAt, QPoint(30, 40));
    }
    EXPECT_FALSE(ModalRunner::SetMenuPlayer({}));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("map.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty but has to exist, because the dialog is expected to be in its
    // existing-file mode.
    file.close();
    QString caption;
    {
        ModalPlayerScope player(PlayDialog<QFileDialog>([&](QFileDialog& dialog) {
            caption = dialog.windowTitle();
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
            // The player does the user's part by selecting the path, and its Accepted result makes
            // ChooseOpenFile return that path.
            dialog.selectFile(path);
            return int(QDialog::Accepted);
        }));
        EXPECT_EQ(ModalRunner::ChooseOpenFile(nullptr, QStringLiteral("Load"), folder.path(),
                                              QStringLiteral("All (*)")),
                  path);
    }
    EXPECT_EQ(caption, QStringLiteral("Load"));
    // Stays installed until the test ends, and turns the next file choice into a cancelled one.
    ModalPlayerScope cancel([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(
        ModalRunner::ChooseOpenFile(nullptr, QStringLiteral("Load"), folder.path(), QString()).isEmpty());
}
