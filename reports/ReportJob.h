#pragma once
// ReportJob: one report run over the images of the thermal image document. The user picks a
// template in "Report Generator"; the report maker starts the report from it and the job adds one
// report frame after another, each covering as many consecutive images as the template places on
// a report frame, under the "Report Wizard" progress dialog when there are two images or more; at
// the end the report is finished and opened, or aborted (then no file is left).
//
// The document is held by a guarded pointer: frames are selected and rendered inside requests
// that let window messages run, so a document closed under the run aborts it. A failing AddFrame
// is tried once more after 1000 ms (the wait runs a timer in a local event loop); a second
// failure shows its text and aborts the report. User-interface thread only.
#include "platform/quillet/CReportError.h"
#include "platform/quillet/CReportMaker.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace tessaro {

class ThermoDoc;

// What one report run needs of the program's report data provider: the provider, the frame
// identifier of an image and the frame data of a report frame. One object per run, so it carries
// the run's prefetch hints from one report frame to the next.
class ReportRunSide
{
public:
    virtual ~ReportRunSide() = default;
    virtual IReportDataProviderPtr CreateProvider() = 0;
    // The frame identifier text of the image at index in the document's sequence.
    virtual CString GetFrameId(ThermoDoc& document, int image) = 0;
    // The frame data of the report frame of count images from first, made with the run's hints.
    virtual IReportFrameDataPtr CreateFrameData(ThermoDoc& document, int first, int count) = 0;
    // The report maker took the frame: what it asked becomes the hints of the next frame.
    virtual void FrameAdded(const IReportFrameDataPtr& data) = 0;
};

class ReportJob : public CReportMaker
{
public:
    using RunSideFactory = std::function<std::unique_ptr<ReportRunSide>()>;
    // Waits the retry delay (ms) before an AddFrame is tried again.
    using RetryWait = std::function<void(int delayMs)>;

    static constexpr int RetryDelayMs = 1000;

    ReportJob();
    ~ReportJob() override;

    // Shows "Report Generator" and runs the report with the chosen template; false when the user
    // closed the dialog or the run failed.
    bool ChooseTemplateAndStart();
    bool Run(const CReportTemplatePtr& reportTemplate);
    // Adds the report frame starting at image first; false (error shown) when it failed.
    bool AddReportFrame(int first);

    int GetImagesPerReportFrame() const { return m_imagesPerFrame; }
    // The document of the run under way; null otherwise or once it was closed.
    ThermoDoc* GetDocument() const;

    // The error box of every step: the message, and the description after an empty line.
    static void ShowComError(const CReportError& error);

    // The program's side (CalvetroReportRunSide) unless another is installed (tests); null
    // leaves none, and no report can be made.
    static void SetRunSideFactory(RunSideFactory factory);
    static bool HasRunSideFactory();
    // Null restores the 1000 ms timer wait.
    static void SetRetryWait(RetryWait wait);
    // A new provider of the installed side, or null.
    static IReportDataProviderPtr CreateProvider();

private:
    bool AddFrameOnce(const std::vector<CString>& frameIds, const IReportFrameDataPtr& data);
    void Finish(bool succeeded);

    QPointer<ThermoDoc> m_document;
    int m_imagesPerFrame = 0;
    std::unique_ptr<ReportRunSide> m_side;
};

} // namespace tessaro
