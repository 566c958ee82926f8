// bench-libs: calvetro_reports
// Reports, in pages per second (counter "pages"): a 10-page report from a 20-image 640 x 480
// sequence file opened in the program's main frame, each page holding two infrared images, the
// image information table, the image's file names, a spot value and the frame fields, written to
// the report file and handed to the opener (a recorder here). The run goes the program's own way
// (ReportJob, its run side and the prefetching frame data, the report maker) without the
// template dialog; the progress dialog is played (shown, its frames added at once). With hints
// each report frame renders what the previous one asked in one pass over its images; without,
// every request goes the slow way, selecting its image when another is current (target: 2 pages/s
// on one core either way). Counters "pictures" and "report_kB" tell what one report holds.
#include "analysis/AnaObject.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/quillet/CReportTemplate.h"
#include "platform/quillet/CReportTemplateStorage.h"
#include "platform/quillet/CWordReportServer.h"
#include "platform/quillet/DocxPackage.h"
#include "reports/CDialogReportProgress.h"
#include "reports/CalvetroReportRunSide.h"
#include "reports/ReportJob.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

constexpr int kImages = 20;
constexpr int kPages = 10;

// Two images side by side on each page, each with its file name, its picture and its spot value,
// then the first image's information table and fields.
constexpr const char* kTemplateBody =
    "<w:p><w:r><w:t>Report benchmark</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{FRAME}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{frameid image=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{field:IMG_FILENAME image=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{clipart:Infrared image=0 size=300x226}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{caption:SPT_VAL image=0 index=0}} {{field:SPT_VAL image=0 index=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{field:IMG_FILENAME image=1}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{clipart:Infrared image=1 size=300x226}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{caption:SPT_VAL image=1 index=0}} {{field:SPT_VAL image=1 index=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{clipart:ImageInfo image=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{caption:IMG_DATE image=0}} {{field:IMG_DATE image=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{caption:IMG_TIME image=0}} {{field:IMG_TIME image=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{caption:IMG_MIN image=0}} {{field:IMG_MIN image=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{caption:IMG_MAX image=0}} {{field:IMG_MAX image=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{caption:IMG_EMIS image=0}} {{field:IMG_EMIS image=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{field:COMMENTS image=0}}</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>{{/FRAME}}</w:t></w:r></w:p>";

// The program's run side that forgets what each frame was asked: every frame goes the slow way.
class UnhintedRunSide final : public ReportRunSide
{
public:
    IReportDataProviderPtr CreateProvider() override { return m_side.CreateProvider(); }
    CString GetFrameId(ThermoDoc& document, int image) override { return m_side.GetFrameId(document, image); }
    IReportFrameDataPtr CreateFrameData(ThermoDoc& document, int first, int count) override
    {
        return m_side.CreateFrameData(document, first, count);
    }
    void FrameAdded(const IReportFrameDataPtr&) override {}

private:
    CalvetroReportRunSide m_side;
};

// The program with its main frame, the sequence open in an image window, a spot on it, the report
// template and the report folder; made once, kept for every run.
class Program
{
public:
    ~Program()
    {
        CWordReportServer::Instance().SetDocumentOpener(nullptr);
        CWordReportServer::Instance().SetReportFolder({});
        if (m_document) {
            m_document->GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
            m_document->OnCloseDocument();
            m_document.reset();
        }
        delete m_frame.data();
        WinAppRegistry::SetProfilePath(QString());
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    static Program& Get()
    {
        if (!Instance())
            Instance().reset(new Program);
        return *Instance();
    }
    // Closes the document and the main frame while the application still runs (not at exit,
    // where Qt's own statics may be gone already).
    static void Close() { Instance().reset(); }
    bool IsReady() const { return m_ready; }
    const CReportTemplatePtr& GetTemplate() const { return m_template; }
    QString TakeLastReport()
    {
        QString last = m_opened;
        m_opened.clear();
        return last;
    }

private:
    Program()
    {
        WinAppRegistry::SetProfilePath(m_home.filePath(QStringLiteral("profile.ini")));
        m_ready = Open();
    }
    static std::unique_ptr<Program>& Instance()
    {
        static std::unique_ptr<Program> program;
        return program;
    }

    bool Open()
    {
        const QString sequence = m_home.filePath(QStringLiteral("hall.irs"));
        auto writer = CNorvalySqManager::GetSequenceWriter("irs");
        if (!writer)
            return false;
        writer->Create(CString(sequence), 1);
        for (int image = 0; image < kImages; ++image)
            writer->AddFrame(*SyntheticScenes::HeatingFrame(640, 480, image, kImages));
        writer->Close();

        m_frame = new CMainFrame;
        if (!m_frame->LoadFrame())
            return false;
        m_frame->resize(1100, 760);
        m_frame->show();
        m_frame->ActivateFrame();
        m_document = std::make_unique<ThermoDoc>();
        CPreloadImageList frames;
        for (const auto& frame : CNorvalySqManager::OpenFrames(CString(sequence)))
            frames.push_back(CPreloadImagePtr(frame));
        if (!m_document->GetImageSequence().AppendImages(frames, WorkflowKindSequence) ||
            m_document->GetImageSequence().GetCount() != kImages || !m_document->SelectFrame(0)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(sequence));
            return false;
        }
        m_document->Send(AppMsg::ContentLoading, 0, nullptr);
        m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
        auto imageFrame = std::make_unique<ThermoFrame>();
        ThermoFrame* imageFrameRaw = imageFrame.get();
        m_frame->findChild<QMdiArea*>()->addSubWindow(imageFrame.release())->showMaximized();
        auto view = std::make_unique<ThermoView>();
        m_document->AddView(view.get());
        imageFrameRaw->InsertView(std::move(view));
        imageFrameRaw->InitialUpdateFrame(m_document.get(), true);
        m_document->GetAnalysisObjects().Add(
            std::make_unique<AnaPointObj>(GetDocumentObjectOwner(*m_document), -1, QPoint(320, 240)));
        QApplication::processEvents();

        const QString templatePath = m_home.filePath(QStringLiteral("Two Images.docx"));
        QSaveFile file(templatePath);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(CReportTemplateStorage::MakeDocx(kTemplateBody));
        if (!file.commit())
            return false;
        m_template = CReportTemplate::Create(CString(templatePath));

        CWordReportServer& server = CWordReportServer::Instance();
        server.SetReportFolder(CString(m_home.filePath(QStringLiteral("reports"))));
        server.SetDocumentOpener([this](const CString& path) {
            m_opened = path.toQString();
            return true;
        });
        return bool(m_template);
    }

    QTemporaryDir m_home;
    QPointer<CMainFrame> m_frame;
    std::unique_ptr<ThermoDoc> m_document;
    CReportTemplatePtr m_template;
    QString m_opened;
    bool m_ready = false;
};

void BM_TenPageReport(benchmark::State& state)
{
    Program& program = Program::Get();
    if (!program.IsReady()) {
        state.SkipWithError("the program could not open the sequence");
        return;
    }
    const bool hints = state.range(0) != 0;
    if (hints)
        ReportJob::SetRunSideFactory([] { return std::make_unique<CalvetroReportRunSide>(); });
    else
        ReportJob::SetRunSideFactory([] { return std::make_unique<UnhintedRunSide>(); });
    // The progress dialog adds its frames at once; any other box (an error) fails the run.
    const ModalPlayerScope player([](QDialog& dialog) {
        if (auto* box = dynamic_cast<QMessageBox*>(&dialog)) {
            std::fprintf(stderr, "%s\n", qPrintable(box->text()));
            return int(QMessageBox::Ok);
        }
        if (auto* progress = dynamic_cast<CDialogReportProgress*>(&dialog)) {
            progress->show();
            progress->AddRemainingFrames();
            return progress->result();
        }
        return int(QDialog::Rejected);
    });
    qint64 bytes = 0;
    int pictures = 0;
    for (auto _ : state) {
        ReportJob job;
        const bool made = job.Run(program.GetTemplate());
        const QString report = program.TakeLastReport();
        if (!made || report.isEmpty()) {
            state.SkipWithError("the report was not made");
            break;
        }
        if (bytes == 0) {
            // What a report holds, counted once: two infrared pictures and a table per page.
            bytes = QFileInfo(report).size();
            const DocxPackage package = DocxPackage::ReadFile(CString(report));
            for (const CString& name : package.GetNames())
                pictures += name.toQString().startsWith(QStringLiteral("word/media/")) ? 1 : 0;
        }
        QFile::remove(report);
    }
    state.counters["pages"] =
        benchmark::Counter(double(state.iterations()) * kPages, benchmark::Counter::kIsRate);
    state.counters["report_kB"] = double(bytes) / 1024.0;
    state.counters["pictures"] = pictures;
    ReportJob::SetRunSideFactory([] { return std::make_unique<CalvetroReportRunSide>(); });
}
BENCHMARK(BM_TenPageReport)->Arg(0)->Arg(1)->ArgName("hints")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The program's folders are its own; the application outlives the program's windows.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Program::Close();
    return 0;
}
