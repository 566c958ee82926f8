/*
 * Runs a report from template choice to the finished or aborted document. Run works out the images
 * per frame, creates the run's side, starts the report and adds the first frame itself; the
 * progress dialog, which is handed this job, takes over when there are two images or more. Finish
 * then closes the run either way. m_document and m_side live only from a successful start to
 * Finish, and AddReportFrame refuses to work without both.
 */
#include "reports/ReportJob.h"

#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/ModalRunner.h"
#include "reports/CDialogReportProgress.h"
#include "reports/CDialogReportTemplates.h"
#include "reports/CalvetroReportRunSide.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

namespace tessaro {

namespace {

// The program's own side unless another was installed.
ReportJob::RunSideFactory& Factory()
{
    // Built on the first call, so a factory can be installed at any moment, even during static
    // initialisation, without being overwritten later.
    static ReportJob::RunSideFactory factory = [] { return std::make_unique<CalvetroReportRunSide>(); };
    return factory;
}

ReportJob::RetryWait& Wait()
{
    // Empty until SetRetryWait installs something; empty means the timer wait.
    static ReportJob::RetryWait wait;
    return wait;
}

void WaitRetryDelay()
{
    if (const ReportJob::RetryWait& wait = Wait()) {
        wait(ReportJob::RetryDelayMs);
        return;
    }
    // The local loop keeps events flowing during the delay, so the document can be closed before
    // it returns.
    QEventLoop loop;
    QTimer::singleShot(ReportJob::RetryDelayMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets views and panes catch up with a newly selected frame.
void PumpWaitingMessages(int milliseconds)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, milliseconds);
}

} // namespace

ReportJob::ReportJob() = default;
ReportJob::~ReportJob() = default;

void ReportJob::SetRunSideFactory(RunSideFactory factory)
{
    Factory() = std::move(factory);
}

bool ReportJob::HasRunSideFactory()
{
    return bool(Factory());
}

void ReportJob::SetRetryWait(RetryWait wait)
{
    Wait() = std::move(wait);
}

IReportDataProviderPtr ReportJob::CreateProvider()
{
    if (!Factory())
        return nullptr;
    // This side lives only for the call; the provider alone is handed on.
    const std::unique_ptr<ReportRunSide> side = Factory()();
    return side ? side->CreateProvider() : nullptr;
}

ThermoDoc* ReportJob::GetDocument() const
{
    return m_document.data();
}

void ReportJob::ShowComError(const CReportError& error)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Report Generator"),
                    error.GetErrorMessage().toQString(), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ReportError"));
    ModalRunner::Run(box);
}

bool ReportJob::ChooseTemplateAndStart()
{
    CDialogReportTemplates dialog;
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    const CReportTemplatePtr chosen = dialog.GetSelectedTemplate();
    return chosen && Run(chosen);
}

bool ReportJob::Run(const CReportTemplatePtr& reportTemplate)
{
    ThermoDoc* document = GetThermoDocInstance();
    if (!document || !reportTemplate)
        return false;
    // Everything that can fail before the first frame is in this block, so a failed start leaves
    // m_document unset and shows one error box.
    try {
        m_imagesPerFrame = GetIRImagesCountPerReportFrame(reportTemplate);
        // A template that places no image would never get past its first image.
        if (m_imagesPerFrame <= 0)
            throw CReportError(CReportError::InvalidArg, "The template " + reportTemplate->GetName() +
                                                             " places no image on a report frame.");
        if (!Factory())
            throw CReportError(CReportError::Fail, "No report data provider is installed.");
        const CWaitCursor wait;
        m_side = Factory()();
        if (!m_side)
            throw CReportError(CReportError::Fail, "No report data provider is installed.");
        StartReport(reportTemplate, m_side->CreateProvider());
    } catch (const CReportError& error) {
        m_side.reset();
        ShowComError(error);
        return false;
    }
    // Set only now that the report has started; from here GetDocument answers and Finish must run.
    m_document = document;
    document->SelectFrame(0);
    PumpWaitingMessages(50);

    bool succeeded = AddReportFrame(0);
    // With one image the first frame already covers the whole sequence, so no dialog is needed.
    if (succeeded && m_document && m_document->GetImageSequence().GetCount() >= 2) {
        CDialogReportProgress progress(*this, m_imagesPerFrame);
        succeeded = ModalRunner::Run(progress) == QDialog::Accepted;
    }
    Finish(succeeded);
    return succeeded;
}

void ReportJob::Finish(bool succeeded)
{
    // Document and side are let go before the report maker finishes or aborts, so GetDocument
    // already answers null during those calls.
    m_document = nullptr;
    m_side.reset();
    const CWaitCursor wait;
    if (!succeeded) {
        AbortReport();
        return;
    }
    try {
        FinishReportAndEdit();
    } catch (const CReportError& error) {
        ShowComError(error);
        AbortReport();
    }
}

bool ReportJob::AddReportFrame(int first)
{
    if (!m_document || !m_side) {
        ShowComError(CReportError(CReportError::Aborted, "The document of the report was closed."));
        return false;
    }
    const CWaitCursor wait;
    const int images = m_document->GetImageSequence().GetCount();
    std::vector<CString> frameIds;
    // The last frame may be short: with 5 images, 2 per frame and first = 4, index 4 passes and
    // index 5 stops the loop, giving one identifier. CreateFrameData still receives the full count
    // of 2.
    for (int index = first; index < first + m_imagesPerFrame && index < images; ++index)
        frameIds.push_back(m_side->GetFrameId(*m_document, index));
    const IReportFrameDataPtr data = m_side->CreateFrameData(*m_document, first, m_imagesPerFrame);
    if (!AddFrameOnce(frameIds, data))
        return false;
    // Reached only after a successful add, so a failed frame never supplies hints.
    m_side->FrameAdded(data);
    return true;
}

bool ReportJob::AddFrameOnce(const std::vector<CString>& frameIds, const IReportFrameDataPtr& data)
{
    // Both tries pass the same identifiers and the same frame data object; only the second failure
    // is shown.
    try {
        AddFrame(frameIds, data, 1);
        return true;
    } catch (const CReportError&) {
        // A transient failure (the document busy, a picture not ready) gets one more try.
    }
    WaitRetryDelay();
    try {
        // The document may have gone during the wait. Throwing here leads to the same error box as
        // a second failed AddFrame.
        if (!m_document)
            throw CReportError(CReportError::Aborted, "The document of the report was closed.");
        AddFrame(frameIds, data, 1);
        return true;
    } catch (const CReportError& error) {
        ShowComError(error);
        return false;
    }
}

} // namespace tessaro
