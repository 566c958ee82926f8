/*
 * Measures a set of objects on the frames of an image sequence and answers reads of single values,
 * statistics and a table. The first read goes through CollectAllFrames, which clones the objects,
 * copies the document's filters and starts a background pass. Each result lands in StoreResult as
 * one flat list of values in that frame's record, and EndPass marks what a cancel left out. A
 * frame that still has no values after the pass is measured on demand by MeasureNow. Statistics
 * are built from the records once the pass has ended and are renewed when an object goes or the
 * source changes.
 */
#include "diagrams/TrendDataCollectorMultiObject.h"

#include "analysis/AnaObject.h"
#include "app/AppMessage.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterOutsideAccessImage.h"
#include "platform/dravune/CDateTime.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/CTableFile.h"

#include <algorithm>

namespace tessaro {

// This constructor and the next only build the object set; both end in the third one, which sets
// up the members.
TrendDataCollectorMultiObject::TrendDataCollectorMultiObject(ThermoDoc& document,
                                                             const std::vector<AnaObject*>& objects)
    : TrendDataCollectorMultiObject(document, TrendDataObjectSet(objects))
{}

TrendDataCollectorMultiObject::TrendDataCollectorMultiObject(ThermoDoc& document,
                                                             const CPeTrendSelectedObjects& selection)
    : TrendDataCollectorMultiObject(document, TrendDataObjectSet(document, selection))
{}

TrendDataCollectorMultiObject::TrendDataCollectorMultiObject(ThermoDoc& document, TrendDataObjectSet set)
    : TrendDataCollector(document), m_set(std::move(set)), m_passFilters(GetOwner().GetFilterWorkspace())
{}

TrendDataCollectorMultiObject::~TrendDataCollectorMultiObject()
{
    // The pass calls back into this collector and uses its clones, filters and search, so it has
    // to end before those members are destroyed.
    StopPass();
}

// Drops an object from the set before it is removed. A message about an object that is not in the
// set returns early and leaves a running pass alone.
void TrendDataCollectorMultiObject::OnAppMessage(const AppMessage& message)
{
    if (message.type != AppMsg::ObjectRemoving)
        return;
    const AnaObject* object = message.DataOf<AppMsg::ObjectRemoving>();
    bool held = false;
    for (int position = 0; position < m_set.GetCount(); ++position)
        held = held || (object && m_set.GetSourceObject(position) == object);
    if (!held)
        return;
    // The pass measures the adapters' clones: it stops before one goes; frames it had not
    // reached yet are measured by a new pass at the next read.
    if (m_run.IsRunning()) {
        StopPass();
        m_collected = false;
    }
    m_set.RemoveObject(object);
    // The values of the remaining objects stay in the frame records, so only the statistics have
    // to be computed again.
    m_statisticsReady = false;
}

CRefcountPtr<IRefCounterBase> TrendDataCollectorMultiObject::CreateFrameData()
{
    return CRefcountPtr<IRefCounterBase>(new data_object);
}

// With create false the result is null for a frame without a record. The pointer returned does not
// own the record.
TrendDataCollectorMultiObject::data_object* TrendDataCollectorMultiObject::GetRecord(int frame, bool create)
{
    CRefcountPtr<IRefCounterBase> record;
    if (create) {
        bool created = false;
        record = GetOrCreateFrameData(frame, created);
    } else {
        record = GetCachedFrameData(frame);
    }
    // The frame keeps the record alive.
    return dynamic_cast<data_object*>(record.Get());
}

// The measurement works on a copy, so it does not touch the filter list of the document while the
// pass runs.
void TrendDataCollectorMultiObject::CopyDocumentFilters(AnaFilterList& filters)
{
    filters.CloneFrom(GetDocument().GetFilters(), GetDocument().GetThermo());
}

// Takes what the extrema search needs from the document ahead of the measurement. It returns
// nothing when the set holds no automatic spot, which lets MeasurePicture use the path that reads
// the objects' pixels only.
std::optional<AnalysisExtrema::Search> TrendDataCollectorMultiObject::TakeExtremaSearch()
{
    AnalysisExtrema* extrema = GetDocument().GetExtension<AnalysisExtrema>();
    const CThermo* thermo = GetDocument().GetThermo();
    if (!extrema || !thermo || !m_set.HasExtremumSpot())
        return std::nullopt;
    return extrema->TakeSearch(thermo->GetImageRect());
}

// Measures the clones, not the source objects, and writes their values into one list, each
// position at its own offset. It reads nothing from the document itself: filters and search come
// in as arguments, so both the pass and MeasureNow can use it.
void TrendDataCollectorMultiObject::MeasurePicture(ThermoPicture& picture, AnaFilterList& filters,
                                                   const AnalysisExtrema::Search* search,
                                                   std::vector<double>& values)
{
    CThermo* thermo = picture.GetThermo();
    // The document's recompute of a selected frame: image filters, then the measured objects;
    // automatic spots are placed afterwards by the extrema search on the recomputed image.
    std::vector<AnaObject*> measured;
    std::vector<AnaObject*> extremumSpots;
    for (int position = 0; position < m_set.GetCount(); ++position) {
        TrendDataObject* adapter = m_set.GetAdapter(position);
        if (!adapter || !adapter->GetClone())
            continue;
        bool hot = false;
        int rank = 0;
        (adapter->IsExtremumSpot(hot, rank) ? extremumSpots : measured).push_back(adapter->GetClone());
    }
    // Away from the document no other object's measurement is read. Without a search over the
    // image nothing but the objects' pixels is read: where the filters allow, they run over the
    // objects' reach only.
    FilterOutsideAccessImage access(thermo);
    // Both are needed: a search without spots to place would cost a pass over the image for
    // nothing.
    const bool searching = search && !extremumSpots.empty();
    if (searching)
        picture.UpdateFilters(measured, filters, access, true, 1);
    else
        picture.UpdateObjectValues(measured, filters, access, 1);
    if (searching) {
        std::vector<QPoint> hot;
        std::vector<QPoint> cold;
        search->Run(*thermo, hot, cold);
        // The spots must be placed before the rectangle is formed, because the union below has to
        // cover their new positions on this frame.
        m_set.PlaceExtremumSpots(hot, cold);
        // As the document updates an automatic spot it moves: a recompute of its rectangle.
        QRect rect;
        for (const AnaObject* spot : extremumSpots)
            rect |= GetAnaObjectBoundingRect(*spot);
        picture.UpdateFiltersInRect(rect, extremumSpots, filters, access);
    }
    // Sized for all positions, so a position without a clone keeps its slots and the offsets of
    // the others still fit. In an empty list those slots are 0.0.
    values.resize(m_set.GetValueCount(), 0.0);
    for (int position = 0; position < m_set.GetCount(); ++position)
        if (const TrendDataObject* adapter = m_set.GetAdapter(position); adapter && adapter->GetClone())
            adapter->ReadValues(values.data() + m_set.GetValueOffset(position));
}

// Starts the pass once and returns without waiting for it. Further calls do nothing until
// m_collected is reset.
void TrendDataCollectorMultiObject::CollectAllFrames()
{
    if (m_collected)
        return;
    // Set before the pass starts, so a read made from one of its callbacks does not start a second
    // one.
    m_collected = true;
    // An earlier pass may still be using the clones, filters and search that are replaced below.
    StopPass();
    m_set.CreateClones(&GetOwner());
    CopyDocumentFilters(m_passFilters);
    m_passSearch = TakeExtremaSearch();
    const int count = GetDocument().GetImageSequence().GetCount();
    std::vector<int> frames;
    for (int frame = 0; frame < count; ++frame) {
        data_object* record = dynamic_cast<data_object*>(GetSampledFrameData(frame).Get());
        if (!record)
            continue;
        // Clears the mark of an earlier cancelled pass; otherwise GetFrameValues would keep
        // refusing the frame after it has been measured.
        record->cancelled = false;
        frames.push_back(frame);
    }
    // The lambda points into m_passFilters and m_passSearch, so neither may be changed or reset
    // while the pass runs.
    auto measure = [this](ThermoPicture& picture, std::vector<double>& values) {
        MeasurePicture(picture, m_passFilters, m_passSearch ? &*m_passSearch : nullptr, values);
    };
    m_run.Start(
        GetDocument(), frames, count, measure,
        [this](const TrendPlottingPass::Result& result) { StoreResult(result); },
        [this](int cancelledFrom) { EndPass(cancelledFrom); });
    if (!m_run.IsRunning())
        StopPass(); // no frame to measure
}

// Stores a result from the pass or from MeasureNow in the frame's record.
void TrendDataCollectorMultiObject::StoreResult(const TrendPlottingPass::Result& result)
{
    ImageSequence& sequence = GetDocument().GetImageSequence();
    // A frame that moved or left the sequence meanwhile gets nothing.
    if (sequence.GetImage(result.frame) != result.image)
        return;
    data_object* record = GetRecord(result.frame, true);
    if (!record)
        return;
    record->unreadable = !result.readable;
    record->values = result.values;
    if (result.readable)
        return;
    const CString name = sequence.GetImageName(result.frame);
    // The insert succeeds only for a name not seen before, so measuring the same frame again does
    // not repeat the warning.
    if (m_namedUnreadable.insert(name).second) {
        CString text;
        text.Format("The frame %s cannot be read; the trend has no values there.", name.GetString());
        SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
    }
}

void TrendDataCollectorMultiObject::EndPass(int cancelledFrom)
{
    // A negative value means the pass was not cancelled. Otherwise it is the first frame left out:
    // with frames 0, 3, 6 and 9 and a value of 6, frames 6 and 9 are marked.
    if (cancelledFrom >= 0) {
        for (const int frame : m_run.GetFrames())
            if (frame >= cancelledFrom)
                if (data_object* record = GetRecord(frame, false))
                    record->cancelled = true;
    }
    // Released before the callback: if that starts a new pass, clearing afterwards would empty the
    // filters and search the new pass has just been given.
    m_passFilters.RemoveAll();
    m_passSearch.reset();
    if (m_plottingEnded)
        m_plottingEnded();
}

// Stops the run first and only then releases what it measures with. m_collected is left as it is,
// so a caller that wants a new pass resets it.
void TrendDataCollectorMultiObject::StopPass()
{
    m_run.Stop();
    m_passFilters.RemoveAll();
    m_passSearch.reset();
}

// Measures one frame in the calling thread, with its own filters and search but with the clones
// the pass also uses. It may therefore run only while no pass is running, which GetFrameValues
// checks.
void TrendDataCollectorMultiObject::MeasureNow(int frame)
{
    FramePictureSnapshot snapshot = FramePictureSnapshot::Take(GetDocument());
    TrendPlottingPass::Result result;
    result.frame = frame;
    result.image = snapshot.GetFrame(frame);
    try {
        if (CRefcountPtr<ThermoPicture> picture = m_run.GetPictureReader()(snapshot, frame)) {
            AnaFilterList filters(GetOwner().GetFilterWorkspace());
            CopyDocumentFilters(filters);
            const std::optional<AnalysisExtrema::Search> search = TakeExtremaSearch();
            MeasurePicture(*picture, filters, search ? &*search : nullptr, result.values);
            // Set last, so a measurement that throws halfway is not stored as readable.
            result.readable = true;
        }
    } catch (const std::exception&) {
        // Drops values that were only partly filled in.
        result.values.clear();
    }
    StoreResult(result);
}

// Returns the frame's values, or null when the frame is cancelled, unreadable or not measured yet.
// The pointer leads into the record, so it should be used at once and not kept.
const std::vector<double>* TrendDataCollectorMultiObject::GetFrameValues(int frame)
{
    CollectAllFrames();
    data_object* record = GetRecord(frame, true);
    if (!record || record->cancelled || record->unreadable)
        return nullptr;
    if (record->values.empty()) {
        // Frames the pass has not reached yet have no values so far; a frame that came later is
        // measured now.
        if (m_run.IsRunning())
            return nullptr;
        MeasureNow(frame);
        // StoreResult has written into this same record. The values are still empty if it rejected
        // the result.
        if (record->unreadable || record->values.empty())
            return nullptr;
    }
    return &record->values;
}

// Returns false for an object that has been removed and for a frame without values; value is then
// left unchanged.
bool TrendDataCollectorMultiObject::GetValue(int frame, int position, int valueIndex, double& value)
{
    if (!m_set.GetSourceObject(position))
        return false;
    const std::vector<double>* values = GetFrameValues(frame);
    if (!values)
        return false;
    value = m_set.GetFrameValue(position, valueIndex, *values);
    return true;
}

// Builds minimum, maximum, sum and count per object and value. While the pass runs it returns
// without setting the ready flag, so a later call tries again and no partial figures are kept.
void TrendDataCollectorMultiObject::ComputeStatistics()
{
    CollectAllFrames();
    if (m_statisticsReady || m_run.IsRunning())
        return;
    m_statisticsReady = true;
    m_statistics.assign(std::size_t(m_set.GetCount()), {});
    for (int position = 0; position < m_set.GetCount(); ++position)
        m_statistics[std::size_t(position)].resize(std::size_t(m_set.GetValueCount(position)));
    int step = 1;
    int start = 0;
    GetSampling(step, start);
    const int count = GetDocument().GetImageSequence().GetCount();
    // Visits only the sampled frames: with start 1, step 4 and 10 frames these are 1, 5 and 9.
    for (int frame = start; frame < count; frame += step) {
        const data_object* record = GetRecord(frame, true);
        // A cancel leaves out all later frames of the pass, so the statistics end at the first
        // cancelled one.
        if (record && record->cancelled)
            break;
        const std::vector<double>* values = GetFrameValues(frame);
        if (!values)
            continue; // an unreadable frame has no values to count
        for (int position = 0; position < m_set.GetCount(); ++position) {
            if (!m_set.GetSourceObject(position))
                continue;
            for (int j = 0; j < m_set.GetValueCount(position); ++j) {
                const double v = m_set.GetFrameValue(position, j, *values);
                TrendValueStatistics& s = m_statistics[std::size_t(position)][std::size_t(j)];
                s.minimum = std::min(s.minimum, v);
                s.maximum = std::max(s.maximum, v);
                s.sum += v;
                ++s.count;
            }
        }
    }
}

// The three results are 0.0 whenever it returns false, which includes the time the pass is still
// running. The average is taken over the frames that had values: 2, 4 and 9 give 15 / 3 = 5.
bool TrendDataCollectorMultiObject::GetStatistics(int position, int valueIndex, double& minimum,
                                                  double& maximum, double& average)
{
    ComputeStatistics();
    minimum = maximum = average = 0.0;
    if (!m_statisticsReady || !m_set.GetSourceObject(position) || position >= int(m_statistics.size()))
        return false;
    const std::vector<TrendValueStatistics>& values = m_statistics[std::size_t(position)];
    if (valueIndex < 0 || valueIndex >= int(values.size()) || values[std::size_t(valueIndex)].count == 0)
        return false;
    const TrendValueStatistics& s = values[std::size_t(valueIndex)];
    minimum = s.minimum;
    maximum = s.maximum;
    average = s.sum / double(s.count);
    return true;
}

// Combines the statistics of several objects and values. The average is the mean of their
// averages, each counting the same however many frames it covers: 10, 20 and 60 give 30. Entries
// without statistics are left out of the divisor too.
bool TrendDataCollectorMultiObject::GetSelectionStatistics(const std::map<int, std::vector<int>>& selection,
                                                           double& minimum, double& maximum, double& average)
{
    // The limits start at opposite ends, so the first entry found replaces both.
    double low = std::numeric_limits<double>::max();
    double high = -std::numeric_limits<double>::max();
    double sum = 0.0;
    int successes = 0;
    for (const auto& [position, valueIndices] : selection) {
        for (const int j : valueIndices) {
            double a = 0.0, b = 0.0, c = 0.0;
            if (!GetStatistics(position, j, a, b, c))
                continue;
            low = std::min(low, a);
            high = std::max(high, b);
            sum += c;
            ++successes;
        }
    }
    if (successes == 0) {
        minimum = maximum = average = 0.0;
        return false;
    }
    minimum = low;
    maximum = high;
    average = sum / successes;
    return true;
}

void TrendDataCollectorMultiObject::WriteTable(CTableFile& table)
{
    CollectAllFrames();
    // Waits for the pass, since frames not reached yet would otherwise give rows with empty cells.
    FinishPlotting();
    std::vector<CString> row{TranslateText("S0142", "Frame"), TranslateText("S0079", "Time"),
                             TranslateText("ID026", "ms")};
    // The heading skips removed objects just as the rows below do; both loops must stay alike or
    // the columns shift.
    for (int position = 0; position < m_set.GetCount(); ++position) {
        const AnaObject* source = m_set.GetSourceObject(position);
        if (!source)
            continue;
        for (int j = 0; j < m_set.GetValueCount(position); ++j)
            row.push_back(m_set.GetValueName(position, j, 1) + " " + ValueUnit(source->GetThermo()));
    }
    table.AddRow(std::move(row));
    const ImageSequence& sequence = GetDocument().GetImageSequence();
    const CThermo* thermo = GetDocument().GetThermo(false);
    // Goes through the frames one by one without the sampling step; GetFrameValues measures a
    // frame that has no values yet.
    for (int frame = 0; frame < sequence.GetCount(); ++frame) {
        const data_object* record = GetRecord(frame, true);
        // The table ends before the first cancelled frame.
        if (!record || record->cancelled)
            break;
        const CDateTime time = sequence.GetSpreadImageTime(frame).GetUTCAsLocal();
        // Frames count from 0 inside and from 1 in the table. The assignment also refills the row
        // that was moved into the table before.
        row = {FormatString("%d", frame + 1), time.GetTimeString(true), time.GetMSecString()};
        const std::vector<double>* values = GetFrameValues(frame);
        for (int position = 0; position < m_set.GetCount(); ++position) {
            if (!m_set.GetSourceObject(position))
                continue;
            // An unreadable frame keeps its row with number and time, and gets an empty cell per
            // value so the columns still line up.
            for (int j = 0; j < m_set.GetValueCount(position); ++j)
                row.push_back(values ? T2S(thermo, m_set.GetFrameValue(position, j, *values), -1)
                                     : CString());
        }
        table.AddRow(std::move(row));
    }
}

// Code 1 discards the pass, so the next read measures again. Code 2 keeps the measured values and
// renews only the statistics. Both return 1; other codes are handed back unchanged.
int TrendDataCollectorMultiObject::OnSourceChange(int code)
{
    switch (code) {
    case 1:
        StopPass();
        m_collected = false;
        m_statisticsReady = false;
        return 1;
    case 2:
        m_statisticsReady = false;
        return 1;
    default:
        return code;
    }
}

} // namespace tessaro
