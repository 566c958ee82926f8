// The report job over a document's images: report frames of the template's size, the progress
// dialog from the second image on, one retry of a failing frame after the retry delay, and an
// aborted report (failure, cancel, closed document, a template without images) leaving no file.
#include "reports/ReportJob.h"
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"
#include "platform/quillet/CReportTemplateStorage.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"
#include "reports/CDialogReportProgress.h"
#include "tests/platform/quillet/FakeReportData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QMessageBox>
#include <QProgressBar>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace tessaro;
using testing::ElementsAre;

namespace {

// Held by shared pointer because the factory makes a new FakeRunSide for each run, while the test
// reads the record after that run side is gone.
struct SideRecord
{
    std::vector<std::pair<int, int>> frames; // (first, images) of each frame data made
    int added = 0;
    std::function<void()> onCreate;
};

class FakeRunSide : public ReportRunSide
{
public:
    FakeRunSide(std::shared_ptr<SideRecord> record, std::shared_ptr<test::FakeFrameCalls> calls)
        : m_record(std::move(record)), m_calls(std::move(calls))
    {}
    IReportDataProviderPtr CreateProvider() override
    {
        return IReportDataProviderPtr(new test::FakeReportDataProvider);
    }
    CString GetFrameId(ThermoDoc&, int image) override { return CString("image" + std::to_string(image)); }
    IReportFrameDataPtr CreateFrameData(ThermoDoc& document, int first, int count) override
    {
        std::vector<CString> images;
        // The range is cut at the end of the sequence: with ten images, first = 8 and count = 4,
        // only images 8 and 9 are taken and (8, 2) is recorded.
        for (int image = first; image < first + count && image < document.GetImageSequence().GetCount();
             ++image)
            images.push_back(CString("image" + std::to_string(image)));
        m_record->frames.emplace_back(first, int(images.size()));
        // Runs after the new entry is stored, so the callback can tell from the size of `frames`
        // which report frame is being made.
        if (m_record->onCreate)
            m_record->onCreate();
        return IReportFrameDataPtr(new test::FakeReportFrameData(images, m_calls));
    }
    void FrameAdded(const IReportFrameDataPtr&) override { ++m_record->added; }

private:
    std::shared_ptr<SideRecord> m_record;
    std::shared_ptr<test::FakeFrameCalls> m_calls;
};

class ReportJobTest : public ::testing::Test
{
protected:
    // The server, the run side factory and the retry wait are shared by the whole process, so
    // TearDown has to reset each of them or later tests would call lambdas holding a destroyed
    // fixture.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_server.SetReportFolder(CString(m_folder.filePath(QStringLiteral("reports"))));
        // Only notes the path and reports success, so no outside program is started for the
        // finished report.
        m_server.SetDocumentOpener([this](const CString& path) {
            m_opened.push_back(path);
            return true;
        });
        ReportJob::SetRunSideFactory([this] { return std::make_unique<FakeRunSide>(m_record, m_calls); });
        // Replaces the real delay: the requested time is noted and the test goes on at once.
        // m_onWait lets a test change things between the failed try and the retry.
        ReportJob::SetRetryWait([this](int delay) {
            m_waits.push_back(delay);
            if (m_onWait)
                m_onWait();
        });
    }
    void TearDown() override
    {
        m_server.SetDocumentOpener(nullptr);
        m_server.SetReportFolder({});
        ReportJob::SetRunSideFactory(nullptr);
        ReportJob::SetRetryWait(nullptr);
    }

    // The job is given only a template, so the document created here is the one it works on.
    void Open(int images)
    {
        m_document = std::make_unique<ThermoDoc>();
        CPreloadImageList frames;
        for (int image = 0; image < images; ++image) {
            const std::string name = "image" + std::to_string(image) + ".irt";
            frames.push_back(
                test::InMemoryFrame(name.c_str(), CThermo::Create(4, 3, CThermo::TypeTemperature)));
        }
        ASSERT_TRUE(m_document->GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    }
    // A shipped name gets the shipped body; another name keeps the default body, which places no
    // image. The file is written beside the "reports" folder, so Reports() does not count it.
    CReportTemplatePtr Template(const CString& name)
    {
        QByteArray body = "<w:p><w:r><w:t>No placeholder here</w:t></w:r></w:p>";
        for (const auto& [shipped, shippedBody] : CReportTemplateStorage::ShippedTemplates()) {
            if (shipped == name)
                body = shippedBody;
        }
        const QString path = m_folder.filePath(name.toQString() + QStringLiteral(".docx"));
        QSaveFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CReportTemplateStorage::MakeDocx(body));
        // A fatal assertion can't be used in a function that returns a value, so failures here are
        // only noted.
        EXPECT_TRUE(file.commit());
        return CReportTemplate::Create(CString(path));
    }
    // Runs the job; the progress dialog is played by `progress` (default: add the frames), error
    // boxes are recorded.
    bool Run(const CReportTemplatePtr& reportTemplate,
             std::function<int(CDialogReportProgress&)> progress = nullptr)
    {
        // The player answers dialogs as long as this scope lasts, which covers the whole run. Its
        // return value stands for the result of the dialog, and a dialog of another kind is
        // rejected.
        const ModalPlayerScope player([&](QDialog& dialog) {
            if (auto* box = dynamic_cast<QMessageBox*>(&dialog)) {
                m_errors.push_back(box->text());
                return int(QMessageBox::Ok);
            }
            if (auto* wizard = dynamic_cast<CDialogReportProgress*>(&dialog)) {
                ++m_progressDialogs;
                if (progress)
                    return progress(*wizard);
                wizard->show();
                wizard->AddRemainingFrames();
                // Read here because the dialog is not available once the job has returned.
                m_barMaximum = wizard->GetProgressBar()->maximum();
                return wizard->result();
            }
            return int(QDialog::Rejected);
        });
        ReportJob job;
        return job.Run(reportTemplate);
    }
    // Gives an empty list when the folder does not exist, so a run that never created it also
    // counts as leaving no report.
    QStringList Reports() const
    {
        return QDir(m_folder.filePath(QStringLiteral("reports"))).entryList(QDir::Files);
    }

    QTemporaryDir m_folder;
    CWordReportServer& m_server = CWordReportServer::Instance();
    std::unique_ptr<ThermoDoc> m_document;
    std::shared_ptr<SideRecord> m_record = std::make_shared<SideRecord>();
    std::shared_ptr<test::FakeFrameCalls> m_calls = std::make_shared<test::FakeFrameCalls>();
    std::vector<CString> m_opened;
    std::vector<int> m_waits;
    std::function<void()> m_onWait;
    std::vector<QString> m_errors;
    int m_progressDialogs = 0;
    // Stays -1 until the default player has handled a progress dialog.
    int m_barMaximum = -1;
};

using Frames = std::vector<std::pair<int, int>>;

} // namespace

TEST_F(ReportJobTest, ReportFramesCoverTheSequenceInTheTemplatesSteps)
{
    // "Standard" takes one image per report frame and "Four Images" takes four, so ten images give
    // 4, 4 and 2. The last row fits into one frame and still shows the dialog: the number of
    // images decides this, not the number of frames.
    const struct
    {
        const char* templateName;
        int images;
        Frames frames;
        int progressDialogs;
    } cases[] = {
        {"Standard", 1, {{0, 1}}, 0},
        {"Standard", 3, {{0, 1}, {1, 1}, {2, 1}}, 1},
        {"Four Images", 10, {{0, 4}, {4, 4}, {8, 2}}, 1},
        {"Four Images", 4, {{0, 4}}, 1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.templateName + std::string(" over ") + std::to_string(testCase.images));
        Open(testCase.images);
        // All rows share one fixture, so what the previous row recorded has to be cleared.
        m_record->frames.clear();
        m_record->added = 0;
        m_opened.clear();
        m_progressDialogs = 0;

        EXPECT_TRUE(Run(Template(testCase.templateName)));

        EXPECT_EQ(m_record->frames, testCase.frames);
        EXPECT_EQ(m_record->added, int(testCase.frames.size()));
        EXPECT_EQ(m_progressDialogs, testCase.progressDialogs);
        ASSERT_EQ(m_opened.size(), 1u);
        const QString xml =
            QString::fromUtf8(DocxPackage::ReadFile(m_opened.front()).Get("word/document.xml"));
        for (int image = 0; image < testCase.images; ++image)
            EXPECT_TRUE(xml.contains(QStringLiteral("image%1.irs").arg(image))) << image;
    }
    EXPECT_TRUE(m_errors.empty());
    // Comes from the last row, which overwrote the earlier values: four images in a single frame
    // give a maximum of 4, so the bar counts images.
    EXPECT_EQ(m_barMaximum, 4);
}

TEST_F(ReportJobTest, ATransientFrameFailureIsOvercomeByOneRetryAfterTheDelay)
{
    Open(2);
    // The first try uses up the only failure, so the retry succeeds. Exactly one wait is expected.
    m_calls->failuresLeft = 1;
    EXPECT_TRUE(Run(Template("Standard")));
    EXPECT_THAT(m_waits, ElementsAre(ReportJob::RetryDelayMs));
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(Reports().size(), 1);
}

TEST_F(ReportJobTest, APersistentFrameFailureShowsItsDescriptionAndLeavesNoReport)
{
    const struct
    {
        const char* name;
        int images;
    } cases[] = {{"on the first frame", 1}, {"on a later frame", 3}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Open(testCase.images);
        m_errors.clear();
        m_waits.clear();
        // 100 is far more than the two tries of a frame, so the retry fails too. With one image
        // the failures are there from the start; with three, the callback sets them when the third
        // frame's data is made, after two frames have succeeded.
        m_calls->failuresLeft = testCase.images == 1 ? 100 : 0;
        m_record->onCreate = [this, &testCase] {
            if (m_record->frames.size() == std::size_t(testCase.images))
                m_calls->failuresLeft = 100;
        };

        EXPECT_FALSE(Run(Template("Standard")));

        EXPECT_EQ(m_waits.size(), 1u);
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_TRUE(m_errors.front().contains(QStringLiteral("The picture could not be drawn.")))
            << m_errors.front().toStdString();
        EXPECT_TRUE(Reports().isEmpty());
        EXPECT_TRUE(m_opened.empty());
        // The callback compares the size of `frames` with the image count of its row, so both are
        // reset before the next row.
        m_record->onCreate = nullptr;
        m_record->frames.clear();
    }
}

TEST_F(ReportJobTest, ADocumentClosedDuringTheRetryAbortsTheReport)
{
    Open(2);
    // With a single failure the retry could succeed, so the abort has to come from the document
    // that disappears during the wait.
    m_calls->failuresLeft = 1;
    m_onWait = [this] { m_document.reset(); };
    EXPECT_FALSE(Run(Template("Standard")));
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_TRUE(m_errors.front().contains(QStringLiteral("closed")));
    EXPECT_TRUE(Reports().isEmpty());
}

TEST_F(ReportJobTest, CancellingTheProgressDialogAbortsTheReport)
{
    Open(3);
    // The dialog is rejected without adding anything. The single entry in `frames` shows that the
    // first frame is added before the dialog opens.
    EXPECT_FALSE(Run(Template("Standard"), [](CDialogReportProgress&) { return int(QDialog::Rejected); }));
    EXPECT_TRUE(Reports().isEmpty());
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(m_record->frames.size(), 1u) << "only the first frame was added";
}

TEST_F(ReportJobTest, ARunThatCannotStartShowsWhyAndAddsNothing)
{
    Open(2);
    // A template placing no image would never move past its first image.
    EXPECT_FALSE(Run(Template("No images")));
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_TRUE(m_errors.back().contains(QStringLiteral("places no image")));

    // The template is a valid one now, so the missing factory is the only reason left for the
    // refusal.
    ReportJob::SetRunSideFactory(nullptr);
    EXPECT_FALSE(Run(Template("Standard")));
    ASSERT_EQ(m_errors.size(), 2u);
    EXPECT_TRUE(m_errors.back().contains(QStringLiteral("No report data provider")));
    EXPECT_TRUE(m_record->frames.empty());
    EXPECT_TRUE(Reports().isEmpty());

    m_document.reset();
    // The factory is put back so that only the document is missing. This refusal shows no message,
    // so the error count stays at 2.
    ReportJob::SetRunSideFactory([this] { return std::make_unique<FakeRunSide>(m_record, m_calls); });
    EXPECT_FALSE(Run(Template("Standard"))) << "no document, no report";
    EXPECT_EQ(m_errors.size(), 2u);
}

TEST(ReportProgressTest, TheLastStepOfTheBarIsShownCompletely)
{
    QProgressBar bar;
    bar.setRange(0, 10);
    // First a step to 4, below the maximum, then one to 10, the maximum itself. After the second
    // the value has to be 10 and the range still has to end at 10.
    CDialogReportProgress::StepProgressToEnd(bar, 4);
    EXPECT_EQ(bar.value(), 4);
    CDialogReportProgress::StepProgressToEnd(bar, 10);
    EXPECT_EQ(bar.maximum(), 10);
    EXPECT_EQ(bar.value(), 10);
}
