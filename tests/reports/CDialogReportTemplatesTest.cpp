// "Report Generator": Start only with a template and a document, the template operations with
// their questions (bad names refused before they become file names), the bounded preview
// retries after an edit, and previews made in the background: the dialog shows before them, they
// fill in when ready, later openings take them from the cache folder until the template changes,
// and the dialog may close while one is made.
#include "reports/CDialogReportTemplates.h"
#include "common/FileDialogPlayer.h"
#include "document/ThermoDoc.h"
#include "platform/framework/ModalRunner.h"
#include "platform/quillet/CReportTemplatePreviews.h"
#include "platform/quillet/CReportTemplateStorage.h"
#include "platform/quillet/CWordReportServer.h"
#include "reports/ReportTemplateStorage.h"
#include "tests/platform/quillet/FakePreviewRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tessaro;

namespace {

// Each test gets a template folder holding just the shipped templates, an empty preview cache and
// a new dialog. The converter path leads nowhere, so a preview can appear only in tests that
// install m_renderer through OpenWith. Tests call the dialog's handlers directly and let a player
// answer the modal questions.
class ReportTemplatesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing is ever written under this name, so starting the converter fails on every
        // machine, even where a real one is installed.
        m_server.SetConverterProgram(CString(m_outside.filePath(QStringLiteral("no-converter"))));
        m_server.SetDocumentOpener([this](const CString& path) {
            m_opened.push_back(path);
            return true;
        });
        // Every test starts as a new run of the program with an empty preview cache.
        m_server.ResetTemplatePreviews();
        // The previews were reset first, so no earlier previews object is still using the folder
        // when it is removed.
        QDir(CReportTemplatePreviews::DefaultCacheFolder().toQString()).removeRecursively();
        QDir folder(GetReportTemplateStorage().GetAllAccessFolder().toQString());
        // Clears the folder completely, because a test may have left renamed, copied or installed
        // templates there.
        for (const QString& name : folder.entryList(QDir::Files))
            folder.remove(name);
        // The files are written directly, since InstallShippedTemplates does not bring back a
        // template that was installed once and then deleted.
        for (const auto& [name, body] : CReportTemplateStorage::ShippedTemplates())
            Write(folder.filePath(name.toQString() + QStringLiteral(".docx")),
                  CReportTemplateStorage::MakeDocx(body));
        // Made last, so that it finds the prepared folder.
        m_dialog = std::make_unique<CDialogReportTemplates>();
    }
    void TearDown() override
    {
        // The dialog goes before the previews it shows. Resetting the previews ends their work
        // while m_renderer still exists.
        m_dialog.reset();
        m_server.ResetTemplatePreviews();
        m_server.SetConverterProgram({});
        // The opener captures this and the server outlives the fixture.
        m_server.SetDocumentOpener(nullptr);
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so the target is never
    // left half written. A failed ASSERT leaves only this helper.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }
    // What the dialog lists, in its order. Files() gives what is on disk; the tests use the two to
    // check that list and folder change together.
    QStringList Names() const
    {
        QStringList names;
        for (const CReportTemplatePtr& reportTemplate : m_dialog->GetTemplateList()->GetTemplates())
            names << reportTemplate->GetName().toQString();
        return names;
    }
    // Sorted by name, so that the result can be compared with a fixed list.
    QStringList Files() const
    {
        return QDir(GetReportTemplateStorage().GetAllAccessFolder().toQString())
            .entryList(QDir::Files, QDir::Name);
    }
    bool StartEnabled() const { return m_dialog->GetControl<QPushButton>(QStringLiteral("1"))->isEnabled(); }
    // Plays the questions: the name dialog gets `name`, message boxes are recorded and answered
    // Yes, file dialogs choose `file`.
    ModalRunner::Player Player(const QString& name, const QString& file = QString())
    {
        // The name and file are captured by value because the player outlives this call. It also
        // writes to m_messages through this, so it must not be used after the fixture is gone.
        return [this, name, file](QDialog& dialog) {
            // The kinds of dialog are tried in turn, and whatever is neither a name question nor a
            // message box is treated as a file dialog.
            if (auto* input = dynamic_cast<QInputDialog*>(&dialog)) {
                input->setTextValue(name);
                return int(QDialog::Accepted);
            }
            if (auto* box = dynamic_cast<QMessageBox*>(&dialog)) {
                // Only message boxes are recorded, so the size of m_messages counts questions and
                // refusals but not the name dialogs.
                m_messages.push_back(box->text());
                return int(QMessageBox::Yes);
            }
            return test::PlayFileDialog([file](QFileDialog&) { return QStringList{file}; })(dialog);
        };
    }

    // Starts the next run of the program: new previews with the renderer, then the dialog.
    void OpenWith(test::FakePreviewRenderer& renderer)
    {
        // The old dialog goes before the previews it uses are replaced.
        m_dialog.reset();
        m_server.ResetTemplatePreviews();
        // The renderer must be in place before the dialog is built, because opening the dialog
        // already asks for the preview of the selected template. Previews() is called anew here
        // since the reset ended the former object.
        Previews().SetRenderer(renderer.Make());
        m_dialog = std::make_unique<CDialogReportTemplates>();
        m_dialog->show();
    }
    CReportTemplatePreviews& Previews() { return m_server.GetTemplatePreviews(); }
    bool PreviewShown() const
    {
        return !m_dialog->GetControl<QLabel>(QStringLiteral("170"))->pixmap().isNull();
    }
    // Waits (bounded, on the event loop) until the previews tell that one is ready.
    static bool WaitForPreview(QSignalSpy& ready) { return !ready.isEmpty() || ready.wait(60000); }
    // The default template is selected on opening, so this is the file whose preview the tests
    // wait for.
    QString StandardPath() const
    {
        return QDir(GetReportTemplateStorage().GetAllAccessFolder().toQString())
            .filePath(QStringLiteral("Standard.docx"));
    }
    static QStringList CachedFiles()
    {
        return QDir(CReportTemplatePreviews::DefaultCacheFolder().toQString()).entryList(QDir::Files);
    }

    // Outlives the previews that use it: they end in TearDown.
    test::FakePreviewRenderer m_renderer;
    // A folder apart from the template storage, for files to install and for the converter path
    // that does not exist.
    QTemporaryDir m_outside;
    CWordReportServer& m_server = CWordReportServer::Instance();
    std::vector<CString> m_opened;
    std::vector<QString> m_messages;
    // Declared last, so that it would be destroyed before the members above it even without
    // TearDown.
    std::unique_ptr<CDialogReportTemplates> m_dialog;
};

} // namespace

TEST_F(ReportTemplatesDialogTest, StartNeedsASelectedTemplateAndAnOpenDocument)
{
    m_dialog.reset();
    m_dialog = std::make_unique<CDialogReportTemplates>();
    EXPECT_EQ(Names(), (QStringList{"Four Images", "Standard"}));
    ASSERT_TRUE(m_dialog->GetTemplateList()->GetSelected());
    EXPECT_EQ(m_dialog->GetTemplateList()->GetSelected()->GetName(), "Standard") << "the default template";
    // The default template is selected, so only the missing document keeps Start disabled.
    EXPECT_FALSE(StartEnabled());
    m_dialog->OnActivated(true);
    m_dialog->accept();
    // Rejected is also the result of a dialog that has not been finished, so this shows that
    // neither call accepted it.
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected) << "neither activation nor OK start without a document";
    EXPECT_FALSE(m_dialog->GetSelectedTemplate());

    ThermoDoc document;
    m_dialog->GetTemplateList()->SelectDefaultTemplate();
    // The dialog is not told that a document has appeared; the handler is called by hand to make
    // it work out the button state again.
    m_dialog->OnSelectionChanged(m_dialog->GetTemplateList()->GetSelected());
    EXPECT_TRUE(StartEnabled());
    m_dialog->GetTemplateList()->clearSelection();
    EXPECT_FALSE(StartEnabled());
    EXPECT_FALSE(m_dialog->GetControl<QPushButton>(QStringLiteral("415"))->isEnabled());
    m_dialog->GetTemplateList()->SelectDefaultTemplate();
    // The same call that did nothing at the start of the test now accepts the dialog, since both
    // conditions hold.
    m_dialog->OnActivated(true);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    ASSERT_TRUE(m_dialog->GetSelectedTemplate());
    EXPECT_EQ(m_dialog->GetSelectedTemplate()->GetName(), "Standard");
}

TEST_F(ReportTemplatesDialogTest, BadTemplateNamesAreRefusedBeforeTheyBecomeFiles)
{
    // The list covers path separators of both styles, a leading dot, a control character, empty
    // and blank names, and two dots inside a name.
    const char* const names[] = {"../outside", "a/b", "a\\b", ".hidden", "tab\there", "", "  ", "x..y"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        m_messages.clear();
        {
            // The player answers only within this block, so the checks below run without it.
            const ModalPlayerScope player(Player(QString::fromUtf8(name)));
            m_dialog->OnNew();
            m_dialog->OnCopy();
            m_dialog->OnRename();
        }
        // New, Copy and Rename each show one message and then give up. If they asked again, the
        // player would repeat the same name and the count would rise above three.
        EXPECT_EQ(m_messages.size(), 3u);
        EXPECT_EQ(Files(), (QStringList{"Four Images.docx", "Standard.docx"}));
    }
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(QDir(m_outside.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ReportTemplatesDialogTest, NewCopyRenameEditDeleteAndInstallChangeTheListAndTheFiles)
{
    {
        const ModalPlayerScope player(Player(QStringLiteral("Site survey")));
        m_dialog->OnNew();
    }
    EXPECT_EQ(m_dialog->GetTemplateList()->GetSelected()->GetName(), "Site survey");
    ASSERT_EQ(m_opened.size(), 1u) << "a new template opens in the editor";
    EXPECT_TRUE(m_dialog->GetAdvisedEditor());
    {
        // New left "Site survey" selected, so that is the template copied here.
        const ModalPlayerScope player(Player(QStringLiteral("Site survey 2")));
        m_dialog->OnCopy();
    }
    {
        // The copy is now the selected one: the list below shows "Roof" in place of "Site survey
        // 2", while "Site survey" is still there.
        const ModalPlayerScope player(Player(QStringLiteral("Roof")));
        m_dialog->OnRename();
    }
    EXPECT_EQ(Names(), (QStringList{"Four Images", "Roof", "Site survey", "Standard"}));
    m_dialog->OnEdit();
    // Three openings in all: one from New, one from this edit and one from the copy and rename
    // steps in between.
    EXPECT_EQ(m_opened.size(), 3u);
    {
        // No name is asked for here; the player only answers Yes to the confirmation. The selected
        // template is "Roof", and its file is the one that goes.
        const ModalPlayerScope player(Player(QString()));
        m_dialog->OnDelete();
    }
    EXPECT_EQ(Files(), (QStringList{"Four Images.docx", "Site survey.docx", "Standard.docx"}));

    const QString outside = m_outside.filePath(QStringLiteral("Warehouse.docx"));
    // The placeholder in double braces is what sets this file apart from the letter below, which
    // is a readable document without any.
    Write(outside, CReportTemplateStorage::MakeDocx("<w:p><w:r><w:t>{{clipart:Infrared}}</w:t></w:r></w:p>"));
    const QString noTemplate = m_outside.filePath(QStringLiteral("Letter.docx"));
    Write(noTemplate, CReportTemplateStorage::MakeDocx("<w:p><w:r><w:t>Dear reader</w:t></w:r></w:p>"));
    const QString broken = m_outside.filePath(QStringLiteral("Broken.docx"));
    // Starts with the signature of a zip file but has no archive behind it, so it fails only when
    // it is read.
    Write(broken, "PK\x03\x04 not really a zip");
    for (const QString& file : {outside, noTemplate, broken}) {
        const ModalPlayerScope player(Player(QString(), file));
        m_dialog->OnInstall();
    }
    EXPECT_EQ(Files(),
              (QStringList{"Four Images.docx", "Site survey.docx", "Standard.docx", "Warehouse.docx"}));
    // The two refused files came later and did not move the selection away from the installed one.
    EXPECT_EQ(m_dialog->GetTemplateList()->GetSelected()->GetName(), "Warehouse");
    EXPECT_EQ(m_messages.size(), 3u) << "delete confirmation, not a template, unreadable";
}

TEST_F(ReportTemplatesDialogTest, AfterAnEditThePreviewIsRetriedABoundedNumberOfTimes)
{
    m_dialog->OnEdit();
    const CReportTemplateEditorPtr editor = m_dialog->GetAdvisedEditor();
    ASSERT_TRUE(editor);
    // Stands in for the user closing the editor. The dialog lets go of the editor and starts the
    // preview timer.
    editor->NotifyEnded();
    EXPECT_FALSE(m_dialog->GetAdvisedEditor());
    EXPECT_TRUE(m_dialog->IsPreviewTimerActive());
    // The timer handler is called directly, so nothing waits. The loop makes one tick fewer than
    // the limit and the timer must still run; the tick after it reaches the limit. With a limit of
    // 4, for example, that is three ticks here and the fourth below.
    for (int tick = 1; tick < CDialogReportTemplates::MaxPreviewRetries; ++tick)
        m_dialog->OnPreviewTimer();
    EXPECT_TRUE(m_dialog->IsPreviewTimerActive());
    m_dialog->OnPreviewTimer();
    EXPECT_FALSE(m_dialog->IsPreviewTimerActive()) << "no converter: the retries end";
}

TEST_F(ReportTemplatesDialogTest, ShippedTemplatesAreInstalledOnceAndNeverReplaceAFile)
{
    const CReportTemplateStorage& storage = GetReportTemplateStorage();
    storage.InstallShippedTemplates();
    // Deletes one template between two installations, so that the second one has something it
    // could wrongly bring back.
    QDir(storage.GetAllAccessFolder().toQString()).remove(QStringLiteral("Standard.docx"));
    storage.InstallShippedTemplates();
    EXPECT_EQ(Files(), QStringList{"Four Images.docx"})
        << "installed before: a deleted template stays deleted";

    // A storage under other names has its own folder and its own record of what was installed. The
    // first call therefore installs both shipped templates and the second none.
    CReportTemplateStorage fresh(m_server, "Calvetro Test Company", "Fresh Storage");
    EXPECT_EQ(fresh.InstallShippedTemplates(), 2);
    EXPECT_EQ(fresh.InstallShippedTemplates(), 0);
    EXPECT_EQ(fresh.LoadTemplates().size(), 2u);
    ASSERT_TRUE(fresh.LoadBaseTemplate());
    EXPECT_TRUE(QFileInfo::exists(fresh.LoadBaseTemplate()->GetSystemPath().toQString()));
}

TEST_F(ReportTemplatesDialogTest, TheDialogShowsBeforeThePreviewIsMadeAndThePreviewFillsInWhenReady)
{
    test::FakePreviewRenderer& renderer = m_renderer;
    // The closed gate holds the renderer inside its first call, so the state without a preview can
    // be checked without a race.
    renderer.closed = true;
    OpenWith(renderer);
    // The spy is made after OpenWith, which replaces the previews object. No signal can be missed,
    // because the gate is still closed.
    QSignalSpy ready(&Previews(), &CReportTemplatePreviews::PreviewReady);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_FALSE(PreviewShown()) << "the preview is still being made";
    // The work runs on another thread, so the call counters are meaningful only once it has
    // started.
    ASSERT_TRUE(renderer.WaitStarted());
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_EQ(renderer.uiThreadCalls, 0) << "the converter never runs on the user-interface thread";

    renderer.gate.release();
    // Returns at once if the spy has already caught the signal; QSignalSpy::wait alone would wait
    // for a further one. The limit is 60000 ms, one minute.
    ASSERT_TRUE(WaitForPreview(ready));
    EXPECT_TRUE(PreviewShown());
    EXPECT_EQ(ready.first().first().toString(), StandardPath());
    EXPECT_EQ(renderer.calls, 1);
}

TEST_F(ReportTemplatesDialogTest, ALaterOpeningTakesThePreviewFromTheCacheUntilTheTemplateChanges)
{
    test::FakePreviewRenderer& renderer = m_renderer;
    OpenWith(renderer);
    {
        // The spy lives only in this block, because the next OpenWith replaces the previews object
        // it watches.
        QSignalSpy ready(&Previews(), &CReportTemplatePreviews::PreviewReady);
        ASSERT_TRUE(WaitForPreview(ready));
    }
    EXPECT_TRUE(PreviewShown());
    EXPECT_EQ(CachedFiles().size(), 1);

    // Previews and dialog are new, but the renderer is the same object, so its counter goes on
    // from 1 and shows any further conversion.
    OpenWith(renderer);
    EXPECT_TRUE(PreviewShown()) << "shown at once from the cache folder";
    EXPECT_EQ(renderer.calls, 1) << "nothing converted again";

    // The template changes (a new modification time): its preview is made again and replaces
    // the old one in the cache.
    QFile file(StandardPath());
    // Qt sets file times only on an open file. The content stays the same; only the modification
    // time changes.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A full minute is far more than the time resolution of a file system, so the change cannot
    // get lost in rounding.
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(60),
                                 QFileDevice::FileModificationTime));
    file.close();
    // The new preview is blue, so the pixel checked below tells it from an old picture that is
    // still shown.
    renderer.colour = qRgb(0, 0, 255);
    OpenWith(renderer);
    // The outdated picture is not shown, not even while the new one is being made.
    EXPECT_FALSE(PreviewShown());
    {
        QSignalSpy ready(&Previews(), &CReportTemplatePreviews::PreviewReady);
        ASSERT_TRUE(WaitForPreview(ready));
    }
    EXPECT_EQ(renderer.calls, 2);
    ASSERT_TRUE(PreviewShown());
    const QImage shown = m_dialog->GetControl<QLabel>(QStringLiteral("170"))->pixmap().toImage();
    // Compares the middle of the picture, away from anything drawn or blended at its edges.
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::blue));
    EXPECT_EQ(CachedFiles().size(), 1) << "the changed template's old preview is gone";
}

TEST_F(ReportTemplatesDialogTest, TheDialogMayCloseWhileAPreviewIsMade)
{
    test::FakePreviewRenderer& renderer = m_renderer;
    renderer.closed = true;
    OpenWith(renderer);
    ASSERT_TRUE(renderer.WaitStarted());
    // Closes the dialog while the renderer is held at the gate, so the preview is certain to be
    // unfinished at that moment.
    m_dialog.reset();

    QSignalSpy ready(&Previews(), &CReportTemplatePreviews::PreviewReady);
    renderer.gate.release();
    ASSERT_TRUE(WaitForPreview(ready)) << "the preview is finished for nobody";
    // The result reached the cache folder although no dialog was there to show it, and the next
    // opening relies on that.
    EXPECT_EQ(CachedFiles().size(), 1);

    // With the gate open, an unexpected second conversion would show up in the counter instead of
    // being held up.
    renderer.closed = false;
    OpenWith(renderer);
    EXPECT_TRUE(PreviewShown());
    EXPECT_EQ(renderer.calls, 1);
}
