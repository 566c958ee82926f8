#pragma once
// TrendDataCollectorBoxEnvelope: the collector of the box-line trend and the profile trend
// envelope. It turns every frame of the sequence into one row per point along an object (a pixel
// column of a rectangle, or a pixel row when the rectangle scans vertically; a pixel of a profile
// line): the minimum, maximum and mean of the point on that frame. Over the sequence it keeps the
// aggregate per point (smallest minimum, largest maximum, mean of the frames' means) and the
// overall minimum, maximum and average.
//
// The frames are measured by the trends' "Plotting" pass (TrendPlottingRun: its own thread over a
// snapshot, a wait box with Cancel), with a private clone of the object; each frame's record holds
// only its rows (24 bytes per point), never a picture. Frames inserted later are measured and
// merged without a new pass; removed frames rebuild the aggregate from the records kept. Cancelling
// the wait box leaves every later frame out (its rows are empty).
// User-interface thread only (the pass's thread touches only its own clone and copies).
#include "diagrams/TrendDataCollector.h"
#include "diagrams/TrendPlottingRun.h"
#include "filters/AnaFilterList.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace tessaro {

class AnaObject;
class ImageOpeningWaitBox;

struct BoxRowStatistics
{
    double minimum = std::numeric_limits<double>::max();
    double maximum = -std::numeric_limits<double>::max();
    // The mean of the point in a frame record; the sum of the frames' means in the aggregate.
    double third = 0.0;

    // Smaller minimum, larger maximum, sum of the thirds; a row without values (the no-value
    // marker) changes nothing.
    void Merge(const BoxRowStatistics& other);
};

// The per-frame record.
class BoxSetFrameData : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    std::vector<BoxRowStatistics> rows; // one per point
    bool cancelled = false;             // left out by a cancelled pass
    bool unreadable = false;            // the frame's picture could not be made
};

class TrendDataCollectorBoxEnvelope : public TrendDataCollector
{
public:
    // How an object kind turns a frame into points (rectangle areas, line objects).
    class CBoxSetObjectInfo : public IRefCounterT<CRefCountMultiThreadModel>
    {
    public:
        explicit CBoxSetObjectInfo(AnaObject* object) : m_object(object) {}
        AnaObject* GetObject() const { return m_object; }
        void SetObject(AnaObject* object) { m_object = object; }
        virtual CString GetName() const = 0;
        virtual bool HasScanDirection() const = 0;
        virtual bool IsVerticalScan() const = 0;
        virtual bool HasRangePerPoint() const = 0;
        // Whether the rows come from the values the object's own measurement computes (a
        // profile's); otherwise they are read from the pixels alone and that measurement is skipped.
        virtual bool RowsFromObjectValues() const = 0;
        virtual int GetPointCount() const = 0;
        // The rows of the object on the thermogram (the picture the object was measured on).
        virtual void FillRows(std::vector<BoxRowStatistics>& rows, const CThermo& thermo) const = 0;
        // The length along the object, whether it is in pixels, and the unit's name.
        virtual void GetExtent(double& length, bool& pixelUnit, CString& unitText) const = 0;

    protected:
        AnaObject* m_object; // not owned
    };

    class CBoxSetObjectInfoHist : public CBoxSetObjectInfo
    {
    public:
        using CBoxSetObjectInfo::CBoxSetObjectInfo;
        CString GetName() const override;
        bool HasScanDirection() const override { return true; }
        bool IsVerticalScan() const override;
        bool HasRangePerPoint() const override { return true; }
        bool RowsFromObjectValues() const override { return false; }
        int GetPointCount() const override;
        void FillRows(std::vector<BoxRowStatistics>& rows, const CThermo& thermo) const override;
        void GetExtent(double& length, bool& pixelUnit, CString& unitText) const override;
        // The object's rectangle in order and clipped to the image (pixel area).
        QRect GetBoxRect() const;
        // The rows of a pixel area of the thermogram: per column, or per row when vertical.
        static void FillRectRows(std::vector<BoxRowStatistics>& rows, const CThermo& thermo, const QRect& box,
                                 bool vertical);
    };

    class CBoxSetObjectInfoProf : public CBoxSetObjectInfo
    {
    public:
        using CBoxSetObjectInfo::CBoxSetObjectInfo;
        CString GetName() const override;
        bool HasScanDirection() const override { return false; }
        bool IsVerticalScan() const override { return false; }
        bool HasRangePerPoint() const override { return false; }
        bool RowsFromObjectValues() const override { return true; }
        int GetPointCount() const override;
        void FillRows(std::vector<BoxRowStatistics>& rows, const CThermo& thermo) const override;
        void GetExtent(double& length, bool& pixelUnit, CString& unitText) const override;
    };

    // True for full rectangle areas (no pixel hidden by a mask) and line objects.
    static bool IsBoxLineObject(const AnaObject* object);
    // The info for such an object; std::invalid_argument for any other.
    static CRefcountPtr<CBoxSetObjectInfo> CreateBoxSetObjectInfo(AnaObject* object);

    // std::invalid_argument when the object is no box-line object.
    TrendDataCollectorBoxEnvelope(ThermoDoc& document, AnaObject* object);
    // Stops (joins) a running pass before the records are cleared.
    ~TrendDataCollectorBoxEnvelope() override;

    CRefcountPtr<IRefCounterBase> CreateFrameData() override;

    AnaObject* GetSourceObject() const { return m_source; }
    CString GetName() const { return m_info->GetName(); }
    bool HasScanDirection() const { return m_info->HasScanDirection(); }
    bool IsVerticalScan() const { return m_info->IsVerticalScan(); }

    // Starts the "Plotting" pass unless it has run since the last change code 1. A clone of the
    // object that cannot be made throws CCustomException.
    void CollectAllFrames();
    bool IsPlotting() const { return m_run.IsRunning(); }
    // Waits for the running pass and stores all its rows.
    void FinishPlotting() { m_run.Finish(); }
    void SetWaitBoxFactory(TrendPlottingRun::WaitBoxFactory factory)
    {
        m_run.SetWaitBoxFactory(std::move(factory));
    }
    void SetPictureReader(TrendPlottingPass::PictureReader reader)
    {
        m_run.SetPictureReader(std::move(reader));
    }
    // Called when a pass has ended and its aggregate is ready.
    void SetPlottingEnded(std::function<void()> ended) { m_plottingEnded = std::move(ended); }

    // These readers run the pass first; a failed clone is logged there, and they see no points.
    int GetPointCount();
    void GetExtent(double& length, bool& pixelUnit, CString& unitText);
    // The frame's record, measured now when it is new and no pass is running; null outside the
    // sequence.
    BoxSetFrameData* GetFrameBoxData(int frame);
    // False for a missing or cancelled record and a point it has no row for.
    bool GetFrameRow(const BoxSetFrameData* record, int point, BoxRowStatistics& row) const;
    // The aggregate row with the mean of the frames' means; false without aggregated frames.
    bool GetAggregateRow(int point, BoxRowStatistics& row);
    void ComputeAggregate();
    void ComputeOverall();
    void GetOverall(double& minimum, double& maximum, double& average);
    int GetAggregatedFrames() const { return m_aggregatedFrames; }
    // The details lines of the diagram window: the scan direction (rectangles), the length, the
    // object's caption.
    bool GetDetailsLine(int line, CString& first, CString& second);

    // Frames inserted (their indices in the sequence's changed list) or removed; acted on only
    // for an aggregate curve of value kind 0, so once per message per collector.
    void OnFramesChanged(int valueKind, bool currentFrameCurve, bool inserted);
    // Code 1 on an aggregate curve: the next read runs a new pass; codes 1 and 2 renew the overall
    // statistics. Returns 1 for them, other codes unchanged.
    int OnSourceChange(bool currentFrameCurve, int code);

private:
    BoxSetFrameData* GetRecord(int frame, bool create, bool* created = nullptr);
    // CollectAllFrames for the readers: a failure goes to the event log (once), not to the caller.
    bool EnsureCollected();
    void StopPass();
    void EndPass(int cancelledFrom);
    void StoreRows(const TrendPlottingPass::Result& result);
    void MeasureNow(int frame, BoxSetFrameData& record);
    // The document's filters copied for a measurement away from the document.
    void CopyDocumentFilters(AnaFilterList& filters);
    // Measures the object's clone of `info` on the picture into packed rows (minimum, maximum,
    // third per point).
    static void MeasurePicture(const CBoxSetObjectInfo& info, AnaFilterList& filters, ThermoPicture& picture,
                               std::vector<double>& packed);

    CRefcountPtr<CBoxSetObjectInfo> m_info;
    AnaObject* m_source; // not owned
    std::unique_ptr<AnaObject> m_clone;
    std::vector<BoxRowStatistics> m_aggregate; // per point, the merge of all frames
    bool m_collected = false;
    bool m_statisticsReady = false;
    double m_overallMinimum = 0.0;
    double m_overallMaximum = 0.0;
    double m_overallAverage = 0.0;
    int m_aggregatedFrames = 0;
    std::function<void()> m_plottingEnded;
    bool m_failureTold = false;

    // What the running pass measures with: its own clone, its info over it and the filters.
    std::unique_ptr<AnaObject> m_passClone;
    CRefcountPtr<CBoxSetObjectInfo> m_passInfo;
    AnaFilterList m_passFilters;
    TrendPlottingRun m_run; // last: its pass is stopped (joined) first
};

} // namespace tessaro
