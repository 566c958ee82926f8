// Template previews: asking never waits for the converter (it runs on the worker thread); a made
// preview is cached in the cache folder, so that the next run of the program takes it from there
// without converting; a changed template (new modification time) is converted again and a failed
// one is not, until it changes; ending the previews ends a running conversion; and the real
// converter (LibreOffice and pdftoppm) makes a preview.
#include "platform/quillet/CReportError.h"
#include "platform/quillet/CReportTemplatePreviews.h"
#include "platform/quillet/CReportTemplateStorage.h"
#include "platform/quillet/CWordReportServer.h"
#include "tests/platform/quillet/FakePreviewRenderer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>

namespace tessaro {
namespace {

class ReportTemplatePreviewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_template = CString(m_dir.filePath(QStringLiteral("Roof survey.docx")));
        Write(m_template.toQString(), CReportTemplateStorage::MakeDocx("<w:p><w:r><w:t>Roof</w:t></w:r></w:p>"));
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }
    // A new run of the program over the same cache folder.
    std::unique_ptr<CReportTemplatePreviews> Start(test::FakePreviewRenderer* renderer)
    {
        auto previews = std::make_unique<CReportTemplatePreviews>(CString(m_dir.filePath(QStringLiteral("cache"))));
        if (renderer)
            previews->SetRenderer(renderer->Make());
        return previews;
    }
    // Asks for the preview and waits (bounded, on the event loop) until the worker is done.
    static QImage Made(CReportTemplatePreviews& previews, const CString& path, int timeoutMs = 60000)
    {
        QSignalSpy ready(&previews, &CReportTemplatePreviews::PreviewReady);
        const QImage at_once = previews.GetPreview(path);
        if (!at_once.isNull())
            return at_once;
        if (!ready.wait(timeoutMs))
            ADD_FAILURE() << "no preview came";
        return previews.GetPreview(path);
    }
    QStringList Cached() const
    {
        return QDir(m_dir.filePath(QStringLiteral("cache"))).entryList(QDir::Files);
    }
    void Touch() const
    {
        QFile file(m_template.toQString());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(60),
                                     QFileDevice::FileModificationTime));
    }

    QTemporaryDir m_dir;
    CString m_template;
};

TEST_F(ReportTemplatePreviewsTest, APreviewIsMadeOnTheWorkerAndALaterRunTakesItFromTheCache)
{
    test::FakePreviewRenderer renderer;
    renderer.closed = true;
    {
        const auto previews = Start(&renderer);
        EXPECT_TRUE(previews->GetPreview(m_template).isNull()) << "asking does not wait for the converter";
        ASSERT_TRUE(renderer.WaitStarted());
        EXPECT_TRUE(previews->GetPreview(m_template).isNull()) << "still being made: queued once";
        renderer.gate.release();
        EXPECT_FALSE(Made(*previews, m_template).isNull());
        EXPECT_EQ(renderer.calls, 1);
        EXPECT_EQ(renderer.uiThreadCalls, 0);
        EXPECT_EQ(Cached().size(), 1);
    }
    const auto later = Start(&renderer);
    const QImage cached = later->GetPreview(m_template);
    ASSERT_FALSE(cached.isNull()) << "the next run takes it from the cache folder at once";
    EXPECT_EQ(QColor(cached.pixel(5, 5)), QColor(Qt::red));
    EXPECT_EQ(renderer.calls, 1) << "nothing converted again";
}

TEST_F(ReportTemplatePreviewsTest, AChangedTemplateIsMadeAgainAndReplacesItsOldPreview)
{
    test::FakePreviewRenderer renderer;
    const auto previews = Start(&renderer);
    ASSERT_FALSE(Made(*previews, m_template).isNull());
    Touch();
    renderer.colour = qRgb(0, 0, 255);
    const QImage changed = Made(*previews, m_template);
    ASSERT_FALSE(changed.isNull());
    EXPECT_EQ(QColor(changed.pixel(5, 5)), QColor(Qt::blue));
    EXPECT_EQ(renderer.calls, 2);
    EXPECT_EQ(Cached().size(), 1) << "the old version's preview is gone";
    EXPECT_FALSE(Start(&renderer)->GetPreview(m_template).isNull());
    EXPECT_EQ(renderer.calls, 2);
}

TEST_F(ReportTemplatePreviewsTest, AFailedPreviewIsNotMadeAgainUntilTheTemplateChanges)
{
    test::FakePreviewRenderer renderer;
    renderer.fails = true;
    const auto previews = Start(&renderer);
    EXPECT_THROW(Made(*previews, m_template), CReportError);
    EXPECT_THROW(previews->GetPreview(m_template), CReportError);
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_TRUE(Cached().isEmpty());

    renderer.fails = false;
    Touch();
    EXPECT_FALSE(Made(*previews, m_template).isNull());
    EXPECT_EQ(renderer.calls, 2);
    EXPECT_THROW(previews->GetPreview(CString(m_dir.filePath(QStringLiteral("missing.docx")))), CReportError);
}

TEST_F(ReportTemplatePreviewsTest, EndingThePreviewsEndsARunningConversion)
{
    // A converter that tells its process id and never finishes on its own.
    const QString converter = m_dir.filePath(QStringLiteral("converter"));
    const QString pidFile = converter + QStringLiteral(".pid");
    Write(converter, "#!/bin/sh\necho $$ > \"$0.pid.tmp\" && mv \"$0.pid.tmp\" \"$0.pid\"\nexec sleep 600\n");
    QFile::setPermissions(converter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CWordReportServer& server = CWordReportServer::Instance();
    server.SetConverterProgram(CString(converter));
    pid_t child = 0;
    {
        const auto previews = Start(nullptr);
        EXPECT_TRUE(previews->GetPreview(m_template).isNull());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pidFile); }, 60000));
        QFile file(pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        child = pid_t(file.readAll().trimmed().toInt());
        ASSERT_GT(child, 0);
    } // ends here, without waiting for the converter's time limit
    server.SetConverterProgram({});
    EXPECT_EQ(::kill(child, 0), -1) << "the converter was ended";
    EXPECT_TRUE(Cached().isEmpty());

    // A renderer of the program's own is asked to stop as well.
    test::FakePreviewRenderer renderer;
    renderer.closed = true;
    {
        const auto previews = Start(&renderer);
        EXPECT_TRUE(previews->GetPreview(m_template).isNull());
        ASSERT_TRUE(renderer.WaitStarted());
    }
    EXPECT_TRUE(Cached().isEmpty());
}

TEST_F(ReportTemplatePreviewsTest, TheConverterMakesThePreviewOfAWordDocument)
{
    ASSERT_FALSE(CWordReportServer::Instance().GetConverterProgram().IsEmpty())
        << "scripts/install-deps installs LibreOffice";
    const auto previews = Start(nullptr);
    const QImage preview = Made(*previews, m_template, 240000);
    ASSERT_FALSE(preview.isNull());
    EXPECT_GT(preview.height(), preview.width()) << "a portrait page";
    EXPECT_EQ(Cached().size(), 1);
}

} // namespace
} // namespace tessaro
