#include "diagrams/TrendDataCollectorMultiObject.h"

#include "analysis/AnaObject.h"
#include "app/AppMessage.h"
#include "app/AppMessageTypes.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterOutsideAccessImage.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/RunLater.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/CTableFile.h"

#include <QApplication>
#include <QObject>

#include <algorithm>

namespace tessaro {

TrendDataCollectorMultiObject::TrendDataCollectorMultiObject(ThermoDoc& document,
                                                             const std::vector<AnaObject*>& objects)
    : TrendDataCollectorMultiObject(document, TrendDataObjectSet(objects))
{}

TrendDataCollectorMultiObject::TrendDataCollectorMultiObject(ThermoDoc& document,
                                                             const CPeTrendSelectedObjects& selection)
    : TrendDataCollectorMultiObject(document, TrendDataObjectSet(document, selection))
{}

TrendDataCollectorMultiObject::TrendDataCollectorMultiObject(ThermoDoc& document, TrendDataObjectSet set)
    : TrendDataCollector(document), m_set(std::move(set)),
      m_waitBoxFactory([] { return std::make_unique<ProgressDialogWaitBox>(QApplication::activeWindow()); }),
      m_reader([](FramePictureSnapshot& snapshot, int frame) {
          return snapshot.CreatePicture(frame, NorvalyLoadContext{});
      }),
      m_passFilters(GetOwner().GetFilterWorkspace()), m_receiver(std::make_unique<QObject>())
{}

TrendDataCollectorMultiObject::~TrendDataCollectorMultiObject()
{
    *m_alive = false;
    StopPass();
    // A pass retired under its own delivery may still post to the receiver: it is joined first.
    m_retiredPass.reset();
}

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
    if (m_pass) {
        StopPass();
        m_collected = false;
    }
    m_set.RemoveObject(object);
    m_statisticsReady = false;
}

CRefcountPtr<IRefCounterBase> TrendDataCollectorMultiObject::CreateFrameData()
{
    return CRefcountPtr<IRefCounterBase>(new data_object);
}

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

void TrendDataCollectorMultiObject::CopyDocumentFilters(AnaFilterList& filters)
{
    filters.CloneFrom(GetDocument().GetFilters(), GetDocument().GetThermo());
}

std::optional<AnalysisExtrema::Search> TrendDataCollectorMultiObject::TakeExtremaSearch()
{
    AnalysisExtrema* extrema = GetDocument().GetExtension<AnalysisExtrema>();
    const CThermo* thermo = GetDocument().GetThermo();
    if (!extrema || !thermo || !m_set.HasExtremumSpot())
        return std::nullopt;
    return extrema->TakeSearch(thermo->GetImageRect());
}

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
    // Away from the document no other object's measurement is read.
    FilterOutsideAccessImage access(thermo);
    picture.UpdateFilters(measured, filters, access, true, 1);
    if (search && !extremumSpots.empty()) {
        std::vector<QPoint> hot;
        std::vector<QPoint> cold;
        search->Run(*thermo, hot, cold);
        m_set.PlaceExtremumSpots(hot, cold);
        // As the document updates an automatic spot it moves: a recompute of its rectangle.
        QRect rect;
        for (const AnaObject* spot : extremumSpots)
            rect |= GetAnaObjectBoundingRect(*spot);
        picture.UpdateFiltersInRect(rect, extremumSpots, filters, access);
    }
    values.resize(m_set.GetValueCount(), 0.0);
    for (int position = 0; position < m_set.GetCount(); ++position)
        if (const TrendDataObject* adapter = m_set.GetAdapter(position); adapter && adapter->GetClone())
            adapter->ReadValues(values.data() + m_set.GetValueOffset(position));
}

void TrendDataCollectorMultiObject::CollectAllFrames()
{
    if (m_collected)
        return;
    m_collected = true;
    StopPass();
    m_set.CreateClones(&GetOwner());
    CopyDocumentFilters(m_passFilters);
    m_passSearch = TakeExtremaSearch();
    m_passFrameCount = GetDocument().GetImageSequence().GetCount();
    m_passFrames.clear();
    m_cancelledFrom = -1;
    for (int frame = 0; frame < m_passFrameCount; ++frame) {
        data_object* record = dynamic_cast<data_object*>(GetSampledFrameData(frame).Get());
        if (!record)
            continue;
        record->cancelled = false;
        m_passFrames.push_back(frame);
    }
    if (m_passFrames.empty())
        return;
    if (m_waitBoxFactory)
        m_waitBox = m_waitBoxFactory();
    if (m_waitBox)
        m_waitBox->BeginWait(TranslateText("S0078", "Plotting"));
    QObject* receiver = m_receiver.get();
    auto deliver = [this, receiver] {
        if (RunLater* later = RunLater::Instance())
            later->Post([this] { DeliverResults(); }, receiver);
    };
    auto measure = [this](ThermoPicture& picture, std::vector<double>& values) {
        MeasurePicture(picture, m_passFilters, m_passSearch ? &*m_passSearch : nullptr, values);
    };
    m_pass = std::make_unique<TrendPlottingPass>(FramePictureSnapshot::Take(GetDocument()), m_passFrames,
                                                 m_reader, measure, deliver);
}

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
    if (m_namedUnreadable.insert(name).second) {
        CString text;
        text.Format("The frame %s cannot be read; the trend has no values there.", name.GetString());
        SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
    }
}

void TrendDataCollectorMultiObject::DeliverResults()
{
    if (!m_pass || m_delivering)
        return;
    // The wait box may run queued calls while it updates: those find m_delivering set, and this
    // loop takes what they would have taken.
    m_delivering = true;
    TrendPlottingPass* const pass = m_pass.get();
    m_deliveringPass = pass;
    bool done = false;
    bool stopped = false;
    for (;;) {
        // Done is read first: every result queued before the end is then among those taken.
        done = pass->IsDone();
        const std::vector<TrendPlottingPass::Result> results = pass->TakeResults();
        for (const TrendPlottingPass::Result& result : results) {
            if (m_cancelledFrom >= 0)
                break;
            StoreResult(result);
            const int percent = int(result.frame * 100.0 / std::max(1, m_passFrameCount));
            const std::shared_ptr<bool> alive = m_alive;
            const std::shared_ptr<ImageOpeningWaitBox> waitBox = m_waitBox;
            const bool goOn = !waitBox || waitBox->UpdateWait(percent);
            if (!*alive)
                return; // the box's events destroyed this collector (its window closed)
            // The events the wait box ran may have stopped this pass (values changed, the
            // collector restarted): its remaining results are void.
            if (m_pass.get() != pass) {
                stopped = true;
                break;
            }
            if (!goOn) {
                m_cancelledFrom = result.frame + 1;
                pass->Cancel();
            }
        }
        if (stopped || done || results.empty())
            break;
    }
    m_delivering = false;
    m_deliveringPass = nullptr;
    if (stopped) {
        m_retiredPass.reset();
        m_retiredWaitBox.reset();
        // A pass started meanwhile found this delivery running: its results wait to be taken.
        if (m_pass)
            DeliverResults();
        return;
    }
    if (done)
        EndPass();
}

void TrendDataCollectorMultiObject::EndPass()
{
    m_pass.reset();
    if (m_cancelledFrom >= 0) {
        for (const int frame : m_passFrames)
            if (frame >= m_cancelledFrom)
                if (data_object* record = GetRecord(frame, false))
                    record->cancelled = true;
    }
    if (m_waitBox)
        m_waitBox->UpdateWait(100);
    m_waitBox.reset();
    m_passFilters.RemoveAll();
    m_passSearch.reset();
    if (m_plottingEnded)
        m_plottingEnded();
}

void TrendDataCollectorMultiObject::FinishPlotting()
{
    const std::shared_ptr<bool> alive = m_alive;
    while (m_pass && !m_delivering) {
        m_pass->WaitForResults();
        DeliverResults();
        if (!*alive)
            return;
    }
}

void TrendDataCollectorMultiObject::StopPass()
{
    if (m_pass && m_pass.get() == m_deliveringPass) {
        // Called from inside the delivery of this pass's results: the pass ends now (it no
        // longer measures with the filters below), while its object and the wait box in use
        // stay until the delivery returns.
        m_pass->Cancel();
        while (!m_pass->IsDone()) {
            m_pass->WaitForResults();
            m_pass->TakeResults();
        }
        m_retiredPass = std::move(m_pass);
        m_retiredWaitBox = std::move(m_waitBox);
    }
    m_pass.reset(); // cancels and joins
    m_waitBox.reset();
    m_passFilters.RemoveAll();
    m_passSearch.reset();
}

void TrendDataCollectorMultiObject::MeasureNow(int frame)
{
    FramePictureSnapshot snapshot = FramePictureSnapshot::Take(GetDocument());
    TrendPlottingPass::Result result;
    result.frame = frame;
    result.image = snapshot.GetFrame(frame);
    try {
        if (CRefcountPtr<ThermoPicture> picture = m_reader(snapshot, frame)) {
            AnaFilterList filters(GetOwner().GetFilterWorkspace());
            CopyDocumentFilters(filters);
            const std::optional<AnalysisExtrema::Search> search = TakeExtremaSearch();
            MeasurePicture(*picture, filters, search ? &*search : nullptr, result.values);
            result.readable = true;
        }
    } catch (const std::exception&) {
        result.values.clear();
    }
    StoreResult(result);
}

const std::vector<double>* TrendDataCollectorMultiObject::GetFrameValues(int frame)
{
    CollectAllFrames();
    data_object* record = GetRecord(frame, true);
    if (!record || record->cancelled || record->unreadable)
        return nullptr;
    if (record->values.empty()) {
        // Frames the pass has not reached yet have no values so far; a frame that came later is
        // measured now.
        if (m_pass)
            return nullptr;
        MeasureNow(frame);
        if (record->unreadable || record->values.empty())
            return nullptr;
    }
    return &record->values;
}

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

void TrendDataCollectorMultiObject::ComputeStatistics()
{
    CollectAllFrames();
    if (m_statisticsReady || m_pass)
        return;
    m_statisticsReady = true;
    m_statistics.assign(std::size_t(m_set.GetCount()), {});
    for (int position = 0; position < m_set.GetCount(); ++position)
        m_statistics[std::size_t(position)].resize(std::size_t(m_set.GetValueCount(position)));
    int step = 1;
    int start = 0;
    GetSampling(step, start);
    const int count = GetDocument().GetImageSequence().GetCount();
    for (int frame = start; frame < count; frame += step) {
        const data_object* record = GetRecord(frame, true);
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

bool TrendDataCollectorMultiObject::GetSelectionStatistics(const std::map<int, std::vector<int>>& selection,
                                                           double& minimum, double& maximum, double& average)
{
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
    FinishPlotting();
    std::vector<CString> row{TranslateText("S0142", "Frame"), TranslateText("S0079", "Time"),
                             TranslateText("ID026", "ms")};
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
    for (int frame = 0; frame < sequence.GetCount(); ++frame) {
        const data_object* record = GetRecord(frame, true);
        if (!record || record->cancelled)
            break;
        const CDateTime time = sequence.GetSpreadImageTime(frame).GetUTCAsLocal();
        row = {FormatString("%d", frame + 1), time.GetTimeString(false), time.GetMSecString()};
        const std::vector<double>* values = GetFrameValues(frame);
        for (int position = 0; position < m_set.GetCount(); ++position) {
            if (!m_set.GetSourceObject(position))
                continue;
            for (int j = 0; j < m_set.GetValueCount(position); ++j)
                row.push_back(values ? T2S(thermo, m_set.GetFrameValue(position, j, *values), -1)
                                     : CString());
        }
        table.AddRow(std::move(row));
    }
}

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
