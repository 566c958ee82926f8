#pragma once
// TrendDataCollectorMultiObject: the collector of the point, mixed and area trends. It measures
// every object of its set on every sampled frame in one "Plotting" pass, keeps the values in the
// frames' data slots, derives minimum, maximum and average per object value and writes the
// values as a table.
//
// The pass runs on a thread of its own (TrendPlottingPass) over a snapshot of the frames, with
// private clones of the objects and a copy of the document's filters and extrema search, so the
// program keeps painting and taking live frames meanwhile. Values reach the frames' slots in
// batches on the user-interface thread, where a wait box ("Plotting", with Cancel) shows the
// progress. Values equal what the document's objects show when that frame is selected. A frame
// that cannot be read has no values (named once in the event log): readers get no value for it,
// statistics leave it out and the table leaves its cells empty. Cancelling marks every later
// frame of the pass as cancelled: readers get no value there, statistics and the table end there.
// User-interface thread only (the pass's thread touches only the clones and its copies).
#include "diagrams/TrendDataCollector.h"
#include "diagrams/TrendDataObjectSet.h"
#include "diagrams/TrendPlottingRun.h"
#include "docobjects/AnalysisExtrema.h"
#include "filters/AnaFilterList.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QObject;

namespace tessaro {

class CPeTrendSelectedObjects;
class CTableFile;
class ImageOpeningWaitBox;

struct TrendValueStatistics
{
    double minimum = std::numeric_limits<double>::max();
    double maximum = -std::numeric_limits<double>::max();
    double sum = 0.0;
    unsigned count = 0;
};

class TrendDataCollectorMultiObject : public TrendDataCollector
{
public:
    // The per-frame record.
    class data_object : public IRefCounterT<CRefCountMultiThreadModel>
    {
    public:
        std::vector<double> values; // one per value of the set, in offset order
        bool cancelled = false;     // the pass was cancelled before this frame
        bool unreadable = false;    // the frame could not be read: no values
    };
    using WaitBoxFactory = TrendPlottingRun::WaitBoxFactory;

    TrendDataCollectorMultiObject(ThermoDoc& document, const std::vector<AnaObject*>& objects);
    // Over the document's objects the selection names.
    TrendDataCollectorMultiObject(ThermoDoc& document, const CPeTrendSelectedObjects& selection);
    // Cancels and joins a running pass before the records are cleared.
    ~TrendDataCollectorMultiObject() override;

    // An object being removed leaves a null entry in the set.
    void OnAppMessage(const AppMessage& message) override;
    CRefcountPtr<IRefCounterBase> CreateFrameData() override;

    // Starts the "Plotting" pass unless it has run since the last change code 1.
    void CollectAllFrames();
    bool IsPlotting() const { return m_run.IsRunning(); }
    // Waits for the running pass and stores all its values.
    void FinishPlotting() { m_run.Finish(); }

    // Where the wait box comes from (a ProgressDialogWaitBox over the active window unless set).
    void SetWaitBoxFactory(WaitBoxFactory factory) { m_run.SetWaitBoxFactory(std::move(factory)); }
    // How the pass reads a frame's picture (the snapshot's CreatePicture unless set).
    void SetPictureReader(TrendPlottingPass::PictureReader reader)
    {
        m_run.SetPictureReader(std::move(reader));
    }
    // Called when a pass has ended and all its values are stored.
    void SetPlottingEnded(std::function<void()> ended) { m_plottingEnded = std::move(ended); }

    // The frame's values; null for a cancelled or unreadable frame, and while the pass has not
    // reached the frame yet.
    const std::vector<double>* GetFrameValues(int frame);
    bool GetValue(int frame, int position, int valueIndex, double& value);
    // Statistics once the pass has ended; until then none are ready.
    void ComputeStatistics();
    bool GetStatistics(int position, int valueIndex, double& minimum, double& maximum, double& average);
    // Over the listed values of the listed positions: the smallest minimum, the largest maximum
    // and the mean of the averages.
    bool GetSelectionStatistics(const std::map<int, std::vector<int>>& selection, double& minimum,
                                double& maximum, double& average);
    void GetObjectGroups(std::vector<CString>& groupNames, std::vector<CString>& labelLists) const
    {
        m_set.GetObjectGroups(groupNames, labelLists);
    }
    CString GetValueName(int position, int valueIndex) const
    {
        return m_set.GetValueName(position, valueIndex, 0);
    }
    TrendPlotStyle GetPlotStyle(int position, int valueIndex) const
    {
        return m_set.GetPlotStyle(position, valueIndex);
    }
    // The header row and one row per frame (after the pass has ended), to the first cancelled one.
    void WriteTable(CTableFile& table);
    // Code 1 (values changed) restarts the pass at the next read and returns 1; code 2 (appearance)
    // asks for new statistics and returns 1; other codes are returned unchanged.
    int OnSourceChange(int code);

    const TrendDataObjectSet& GetSet() const { return m_set; }

private:
    TrendDataCollectorMultiObject(ThermoDoc& document, TrendDataObjectSet set);
    data_object* GetRecord(int frame, bool create);
    // Stops a running pass; its undelivered frames keep what they held.
    void StopPass();
    void EndPass(int cancelledFrom);
    void StoreResult(const TrendPlottingPass::Result& result);
    // Measures the set's clones on the picture (any thread, one at a time).
    void MeasurePicture(ThermoPicture& picture, AnaFilterList& filters, const AnalysisExtrema::Search* search,
                        std::vector<double>& values);
    void CopyDocumentFilters(AnaFilterList& filters);
    std::optional<AnalysisExtrema::Search> TakeExtremaSearch();
    void MeasureNow(int frame);

    TrendDataObjectSet m_set;
    bool m_collected = false;
    bool m_statisticsReady = false;
    std::vector<std::vector<TrendValueStatistics>> m_statistics;

    std::function<void()> m_plottingEnded;
    // Frames named in the event log as unreadable.
    std::set<CString> m_namedUnreadable;

    // What the running pass measures with (the pass's thread reads these while it runs).
    AnaFilterList m_passFilters;
    std::optional<AnalysisExtrema::Search> m_passSearch;
    TrendPlottingRun m_run; // last: its pass is stopped (joined) first
};

} // namespace tessaro
