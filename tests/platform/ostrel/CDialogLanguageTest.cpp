// The language dialog: it lists the installed languages with the running one selected, stores a
// new choice and offers the restart, and refuses a language this system cannot show, saying why.
#include "platform/ostrel/CDialogLanguage.h"

#include "platform/dravune/CLanguageManager.h"
#include "platform/dravune/CModuleReloader.h"
#include "platform/dravune/CTranslatorCSV.h"
#include "platform/dravune/WinAppRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

class CDialogLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WinAppRegistry::SetProfilePath(dir.path() + "/profile.ini");
        m_savedShareFolder = qgetenv("CALVETRO_SHARE_DIR");
        qputenv("CALVETRO_SHARE_DIR", dir.path().toUtf8());
        QDir(dir.path()).mkpath("Languages");
        AddLanguage("de", "Key,Text\nS0159,Speicher\n");
        AddLanguage("fr", "Key,Text\nS0159,\"M\xc3\xa9moire\n"); // the quote is never closed
        reloader.SetQuestionForTesting([this](const CString&) {
            ++questions;
            return false;
        });
    }
    void TearDown() override
    {
        CTranslatorCSV::Instance().Clear();
        qputenv("CALVETRO_SHARE_DIR", m_savedShareFolder);
        WinAppRegistry::SetProfilePath(QString());
    }
    QByteArray m_savedShareFolder; // the test main's: the build folder's share/calvetro
    void AddLanguage(const QString& code, const QByteArray& table)
    {
        QFile file(dir.path() + "/Languages/" + code + ".csv");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
    }
    // Runs the dialog, selecting `name` and pressing OK; answers whether the dialog was accepted and
    // the texts of the message boxes it showed.
    bool Choose(const QString& name, QStringList& boxes)
    {
        CDialogLanguage dialog(reloader);
        QTimer::singleShot(0, &dialog, [&] {
            QListWidget* list = dialog.GetLanguageList();
            listed.clear();
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            selected = list->currentItem() ? list->currentItem()->text() : QString();
            const auto items = list->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            list->setCurrentItem(items[0]);
            // The refusal's box is answered, then the dialog is left with Cancel.
            QTimer::singleShot(0, &dialog, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    boxes << box->text();
                    box->done(QMessageBox::Ok);
                }
                QTimer::singleShot(0, &dialog, [&] {
                    if (dialog.isVisible())
                        dialog.reject();
                });
            });
            dialog.accept();
        });
        return dialog.exec() == QDialog::Accepted;
    }
    QTemporaryDir dir;
    CModuleReloader reloader;
    int questions = 0;
    QStringList listed;
    QString selected;
};

} // namespace

TEST_F(CDialogLanguageTest, ANewLanguageIsStoredAndTheRestartOffered)
{
    QStringList boxes;
    EXPECT_TRUE(Choose("Deutsch", boxes));
    EXPECT_EQ(listed, (QStringList{"Deutsch", "English",
                                   QString::fromUtf8("Fran\xc3\xa7"
                                                     "ais")}));
    EXPECT_EQ(selected, QString("English"));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(CLanguageManagerSettings::instance().Load(), CString("Deutsch"));
    EXPECT_EQ(questions, 1);
}

TEST_F(CDialogLanguageTest, ALanguageThatCannotBeShownIsRefusedWithTheReason)
{
    QStringList boxes;
    EXPECT_FALSE(Choose(QString::fromUtf8("Fran\xc3\xa7"
                                          "ais"),
                        boxes));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("not closed")) << boxes[0].toStdString();
    EXPECT_TRUE(CLanguageManagerSettings::instance().Load().IsEmpty());
    EXPECT_EQ(questions, 0);
}

TEST_F(CDialogLanguageTest, KeepingTheRunningLanguageAsksNothing)
{
    QStringList boxes;
    EXPECT_TRUE(Choose("English", boxes));
    EXPECT_EQ(questions, 0);
}
