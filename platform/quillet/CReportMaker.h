#pragma once
// CReportMaker: makes one report from a template. StartReport reads the template and asks the
// provider nothing yet; each AddFrame fills one copy of the template's frame block from the frame
// data (pictures, field values, notations) and the frame identifiers; FinishReportAndEdit writes
// the report as a new file in the report folder (a temporary file renamed into place) and opens it
// in the desktop's editor; AbortReport drops it. Nothing is written before FinishReportAndEdit,
// so an aborted report leaves no file. A failing AddFrame adds nothing of its frame, so it may be
// called again. User-interface thread only.
#include "platform/framework/CString.h"
#include "platform/quillet/CReportTemplate.h"
#include "platform/quillet/IReportDataProvider.h"
#include "platform/quillet/IReportFrameData.h"

#include <memory>
#include <vector>

namespace tessaro {

class CReportMaker
{
public:
    CReportMaker();
    virtual ~CReportMaker();
    CReportMaker(const CReportMaker&) = delete;
    CReportMaker& operator=(const CReportMaker&) = delete;

    // Reads the template; throws CReportError when it is unreadable or places no image.
    void StartReport(const CReportTemplatePtr& reportTemplate, const IReportDataProviderPtr& provider);
    // Adds one report frame: frameIds name its images in order (fewer than the template places
    // when the sequence ends); count is the number of frames the data stands for (1). Throws
    // CReportError; on a throw nothing of the frame is kept.
    void AddFrame(const std::vector<CString>& frameIds, const IReportFrameDataPtr& data, int count);
    // Writes the report and opens it; throws CReportError when it cannot be written or opened.
    void FinishReportAndEdit();
    // Drops the report under way; nothing is written. Harmless without one.
    void AbortReport();

    // Whether a report is under way (started, neither finished nor aborted).
    bool IsReportStarted() const;
    // The file FinishReportAndEdit wrote last; empty before.
    CString GetReportPath() const;

    // How many images one report frame of the template places (1 + the highest image index of its
    // frame block); 0 when it places none. Throws CReportError when the template is unreadable.
    static int GetIRImagesCountPerReportFrame(const CReportTemplatePtr& reportTemplate);

private:
    struct Run;
    std::unique_ptr<Run> m_run;
    CString m_reportPath;
};

} // namespace tessaro
