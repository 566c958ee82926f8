#pragma once
// ReportFrameRenderer: the document side of one report frame as the prefetching frame data
// (CalvetroReportFrameDataOptimized) uses it: the sequence's length and current image, the
// selection of an image, the pictures and the values of the current image. CCalvetroReportFrameData
// is the program's; tests count calls through their own. Reference counted; user-interface thread
// only.
#include "platform/dravune/RefCount.h"
#include "reports/ClipartRequest.h"

class QIODevice;

namespace tessaro {

class CNotationsTableData;
class CReportFieldValueCollection;

class ReportFrameRenderer : public virtual IRefCounterBase
{
public:
    virtual int GetSequenceLength() const = 0;
    virtual int GetCurrentFrame() const = 0;
    // Makes the image at `index` of the sequence current and lets the views and panes catch up.
    // False when it cannot be selected. Throws CReportError(Aborted) when the document closed
    // meanwhile.
    virtual bool SelectFrame(int index) = 0;
    // The picture of the request (see CCalvetroReportFrameData::Render).
    virtual bool Render(const ClipartRequest& request, bool probe, QIODevice* stream) = 0;
    // The values, and the notations table rows, of every image of the report frame.
    virtual void GetFieldValues(CReportFieldValueCollection& values) = 0;
    virtual void GetNotationsTable(CNotationsTableData& table) = 0;
    // The values, and the notations table rows, of the current image under the frame position.
    virtual void CompileFrame(int framePosition, CReportFieldValueCollection& values) = 0;
    virtual void CompileNotationsTable(int framePosition, CNotationsTableData& table) = 0;
};

using ReportFrameRendererPtr = CRefcountPtr<ReportFrameRenderer>;

} // namespace tessaro
