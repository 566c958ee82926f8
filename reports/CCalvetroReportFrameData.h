#pragma once
// CCalvetroReportFrameData: answers the report maker's requests for one report frame (the images
// first .. first + count - 1 of the open document's sequence): pictures (cliparts, ReportCliparts.h)
// drawn into streams, the report field values and the notations table. Each request selects the
// image it needs, so the document's current image changes while a report is made and stays on the
// last one selected.
//
// After a selection waiting events are processed so that views and panes catch up; the document
// may close meanwhile. The frame data holds it by a guarded pointer, and a request that finds it
// gone throws CReportError(Aborted): the report is abandoned instead of reading a dead document.
// Reference counted; user-interface thread only.
#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/DpiSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/quillet/IReportFrameData.h"
#include "reports/ReportFrameRenderer.h"

#include <QPointer>

#include <functional>

namespace tessaro {

class ThermoDoc;

class CCalvetroReportFrameData : public IReportFrameData,
                                 public ReportFrameRenderer,
                                 public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Lets waiting events run after a selection (views and panes catch up); tests replace it.
    using MessagePump = std::function<void()>;
    // Replaces the pump (null: the program's, which processes waiting events for at most 50 ms).
    static void SetMessagePump(MessagePump pump);

    CCalvetroReportFrameData(DpiSource resolution, ThermoDoc& document, int firstFrame, int frameCount);
    ~CCalvetroReportFrameData() override;

    // IReportFrameData.
    bool RenderClipart(const CReportFrameDataImageParams& params, bool probe, QIODevice* stream) override;
    void GetFieldValues(CReportFieldValueCollection& values) override;
    void GetNotationsTable(CNotationsTableData& table) override;

    // The picture of the request. Not probing: written into the stream (a null stream throws
    // CReportError(InvalidArg)), the answer says whether that succeeded. Probing: nothing is
    // written, the answer says whether the frame has such a picture. An image beyond the report
    // frame or the sequence, an image that cannot be selected and an unknown name answer false.
    bool Render(const ClipartRequest& request, bool probe, QIODevice* stream) override;

    // ReportFrameRenderer.
    int GetSequenceLength() const override;
    int GetCurrentFrame() const override;
    bool SelectFrame(int index) override;
    void CompileFrame(int framePosition, CReportFieldValueCollection& values) override;
    void CompileNotationsTable(int framePosition, CNotationsTableData& table) override;

    // Output size of a requested size given at the screen's resolution: scaled by target dpi /
    // screen dpi, truncated.
    static QSize ScaleToResolution(QSize requested, DpiSource target, DpiSource screen);

private:
    ThermoDoc& Document() const;
    bool RenderInfrared(const ClipartRequest& request, bool probe, QIODevice* stream, QSize size, int format);
    bool RenderObjectDiagram(const ClipartRequest& request, bool probe, QIODevice* stream, QSize size,
                             int format);
    bool RenderVisual(const ClipartRequest& request, bool probe, QIODevice* stream, QSize size, int format);
    bool RenderTable(bool imageInfo, QIODevice& stream, int format);
    bool RenderTrend(const ClipartRequest& request, bool probe, QIODevice* stream, QSize size, int format);

    DpiSource m_resolution;
    QPointer<ThermoDoc> m_document; // not owned; null once the document is gone
    int m_firstFrame;
    int m_frameCount;
    CDiagramColorer m_colorer; // the colours of the diagrams, for m_resolution
};

} // namespace tessaro
