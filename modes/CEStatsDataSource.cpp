/*
 * Measures analysis objects on the frames of a sequence and hands the results out as cell texts.
 * Each object gets a slot in the sequence, and a frame's record in that slot counts as not
 * measured while its value list is empty. GetValues fills the gaps of one frame at once, for the
 * objects known to m_caches, while ComputeMissing sends every frame with a gap through the
 * background pass. Both measure clones, so the document's own objects are left alone. Invalidate
 * empties records, and the next read measures them again.
 */
#include "modes/CEStatsDataSource.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectOwner.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "filters/FilterOutsideAccessImage.h"
#include "platform/dravune/CDecimalByLocale.h"

#include <algorithm>

namespace tessaro {

CEStatsDataSource::CEStatsDataSource(ThermoDoc& document)
    : m_document(document), m_documentAlive(&document), m_owner(document, true),
      m_passFilters(m_owner.GetFilterWorkspace())
{}

CEStatsDataSource::~CEStatsDataSource()
{
    // Stopped before the slots are cleared, so that no result is stored into them afterwards. The
    // slots belong to the document's sequence, which is touched only while the document still
    // exists.
    m_run.Stop();
    if (m_documentAlive)
        for (const auto& [object, cache] : m_caches)
            m_document.GetImageSequence().ClearDataSlot(cache.slot);
}

void CEStatsDataSource::SetCurrentFrame(int frame)
{
    // Further cells of the same frame keep the picture, and also the note that making it failed.
    if (frame == m_currentFrame)
        return;
    m_currentFrame = frame;
    m_picture = nullptr;
    m_pictureTried = false;
}

CEStatsDataSource::ObjectCache* CEStatsDataSource::FindCache(const AnaObject* object, bool create)
{
    const auto found = m_caches.find(object);
    if (found != m_caches.end())
        return &found->second;
    if (!create || !object)
        return nullptr;
    // A map entry stays where it is when others are added, so the returned pointer holds until the
    // object is erased in RemoveObject.
    ObjectCache& cache = m_caches[object];
    cache.slot = m_document.GetImageSequence().AllocateDataSlot();
    return &cache;
}

CEStatsDataSource::data_object* CEStatsDataSource::GetRecord(const ObjectCache& cache, int frame,
                                                             bool create) const
{
    ImageSequence& sequence = m_document.GetImageSequence();
    CRefcountPtr<IRefCounterBase> record = sequence.GetFrameData(frame, cache.slot);
    // A record is made only for a frame that has an image, so the result can be null even with
    // `create`.
    if (!record && create && sequence.GetImage(frame)) {
        record = CRefcountPtr<IRefCounterBase>(new data_object);
        sequence.SetFrameData(frame, cache.slot, record);
    }
    // The frame keeps the record alive.
    return dynamic_cast<data_object*>(record.Get());
}

bool CEStatsDataSource::HasValues(AnaObject* object, int frame) const
{
    const auto found = m_caches.find(object);
    // Asks without creating, so a mere check leaves no empty records on the frames.
    const data_object* record = found == m_caches.end() ? nullptr : GetRecord(found->second, frame, false);
    return record && !record->values.empty();
}

void CEStatsDataSource::MeasurePicture(ThermoPicture& picture, AnaFilterList& filters,
                                       const std::vector<AnaObject*>& clones,
                                       std::vector<std::vector<AnaObjectValue>>& values)
{
    CThermo* thermo = picture.GetThermo();
    // One list per clone even without thermal data, so callers can index by clone; lists left
    // empty read as not measured.
    values.assign(clones.size(), {});
    if (!thermo)
        return;
    // The document's recompute of a selected frame: image filters, then the objects. Away from
    // the document no other object's measurement is read.
    FilterOutsideAccessImage access(thermo);
    picture.UpdateFilters(clones, filters, access, true, 1);
    for (std::size_t i = 0; i < clones.size(); ++i)
        GetAnaObjectValues(*clones[i], values[i]);
}

// Null means there is no object or no image for the frame. If the picture or the measurement
// fails, the record comes back with empty values, so callers must still look for the value they
// want.
CEStatsDataSource::data_object* CEStatsDataSource::GetValues(AnaObject* object, int frame)
{
    SetCurrentFrame(frame);
    ObjectCache* cache = FindCache(object, true);
    if (!cache)
        return nullptr;
    data_object* record = GetRecord(*cache, frame, true);
    if (!record || !record->values.empty())
        return record;
    // Every object of the window missing this frame is measured on the one picture.
    if (!m_picture && !m_pictureTried) {
        // Set before the attempt, so a failure counts too and the other cells of this frame do not
        // load the picture again.
        m_pictureTried = true;
        try {
            m_picture = m_document.CreateFramePicture(frame, NorvalyLoadContext{});
        } catch (const std::exception&) {
            m_picture = nullptr;
        }
    }
    if (!m_picture)
        return record;
    std::vector<AnaObject*> clones;
    std::vector<data_object*> records;
    // Takes in every object asked for so far. With columns for A, B and C, the first row read adds
    // and measures them one after another; on the next row the cell of A measures all three, and B
    // and C find their values ready.
    for (auto& [source, objectCache] : m_caches) {
        data_object* missing = GetRecord(objectCache, frame, true);
        if (!missing || !missing->values.empty())
            continue;
        // The clone is reused from frame to frame, so a changed object is measured in its old
        // state until Invalidate drops the clone.
        if (!objectCache.clone)
            objectCache.clone = source->Clone(&m_owner);
        if (!objectCache.clone)
            continue;
        clones.push_back(objectCache.clone.get());
        records.push_back(missing);
    }
    AnaFilterList filters(m_owner.GetFilterWorkspace());
    filters.CloneFrom(m_document.GetFilters(), m_document.GetThermo());
    std::vector<std::vector<AnaObjectValue>> values;
    try {
        MeasurePicture(*m_picture, filters, clones, values);
    } catch (const std::exception&) {
        return record;
    }
    // Reached only when the whole measurement succeeded. Texts are stored by value position, so
    // they must go whenever the values are replaced.
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i]->values = std::move(values[i]);
        records[i]->texts.clear();
    }
    return record;
}

CString CEStatsDataSource::GetValueText(AnaObject* object, int frame, const CString& id, int& position,
                                        bool display)
{
    data_object* record = GetValues(object, frame);
    if (!record)
        return CString();
    const std::vector<AnaObjectValue>& values = record->values;
    // The hint is tested before any search. A column starts at -1, so its first read searches; if
    // the id is found at 2, the next frame tries 2 first. The range test comes first because the
    // list may be shorter on another frame, or empty.
    if (position < 0 || position >= int(values.size()) || values[std::size_t(position)].id != id) {
        const auto found = std::find_if(values.begin(), values.end(),
                                        [&](const AnaObjectValue& value) { return value.id == id; });
        if (found == values.end())
            return CString();
        position = int(found - values.begin());
    }
    const CReferenceTemperature* reference =
        object->GetOwner() ? object->GetOwner()->GetReferenceTemperature() : nullptr;
    // Written-out text bypasses record->texts, which holds only text with the locale's decimal
    // sign.
    if (!display) {
        const CDecimalByLocale decimal(false);
        return FormatAnaObjectValue(object->GetThermo(), values[std::size_t(position)], reference, false);
    }
    record->texts.resize(values.size());
    CString& text = record->texts[std::size_t(position)];
    if (text.IsEmpty()) {
        // Formatted once; later paints reuse the text.
        const CDecimalByLocale decimal(true);
        text = FormatAnaObjectValue(object->GetThermo(), values[std::size_t(position)], reference, false);
    }
    return text;
}

void CEStatsDataSource::Invalidate(const AnaObject* object)
{
    const int frames = m_document.GetImageSequence().GetCount();
    for (auto& [source, cache] : m_caches) {
        if (object && source != object)
            continue;
        // The next measurement clones the object afresh and so picks up its current state.
        cache.clone.reset();
        for (int frame = 0; frame < frames; ++frame)
            if (data_object* record = GetRecord(cache, frame, false)) {
                record->values.clear();
                record->texts.clear();
            }
    }
    m_picture = nullptr;
    m_pictureTried = false;
}

void CEStatsDataSource::RemoveObject(const AnaObject* object)
{
    const auto found = m_caches.find(object);
    if (found == m_caches.end())
        return;
    // The pass holds plain pointers to its objects, so it must end before this one is forgotten.
    m_run.Stop();
    m_document.GetImageSequence().ClearDataSlot(found->second.slot);
    m_caches.erase(found);
}

bool CEStatsDataSource::ComputeMissing(const std::vector<AnaObject*>& objects)
{
    // An earlier pass still uses the lists rebuilt below, so it has to end first.
    m_run.Stop();
    m_passObjects.clear();
    m_passClones.clear();
    std::vector<AnaObject*> clones;
    for (AnaObject* object : objects) {
        if (!FindCache(object, true))
            continue;
        // Separate from the clone in the cache, which GetValues may measure on the user-interface
        // thread while the pass is running.
        std::unique_ptr<AnaObject> clone = object->Clone(&m_owner);
        if (!clone)
            continue;
        // m_passObjects, the clones and each list of results share one index; an object without a
        // clone is left out of all of them.
        m_passObjects.push_back(object);
        clones.push_back(clone.get());
        m_passClones.push_back(std::move(clone));
    }
    const int count = m_document.GetImageSequence().GetCount();
    std::vector<int> frames;
    for (int frame = 0; frame < count; ++frame) {
        bool missing = false;
        // One gap is enough to list the frame, and it is then measured for all the pass's objects.
        // A frame that could not be measured stays empty and is listed again by the next call.
        for (AnaObject* object : m_passObjects)
            missing = missing || !HasValues(object, frame);
        if (missing)
            frames.push_back(frame);
    }
    if (frames.empty())
        return true;
    m_passFilters.CloneFrom(m_document.GetFilters(), m_document.GetThermo());
    {
        const std::scoped_lock lock(m_passMutex);
        m_passValues.clear();
    }
    // Runs on the pass's thread. The captured pointers are owned by m_passClones, which must stay
    // unchanged until the pass ends.
    auto measure = [this, clones](ThermoPicture& picture, std::vector<double>&) {
        std::vector<std::vector<AnaObjectValue>> values;
        MeasurePicture(picture, m_passFilters, clones, values);
        const std::scoped_lock lock(m_passMutex);
        m_passValues.push_back(std::move(values));
    };
    m_passCancelled = false;
    // The pass measures the frames in order and queues each result after its values: every
    // readable result takes the oldest values waiting.
    auto store = [this](const TrendPlottingPass::Result& result) {
        // An unreadable frame queued nothing. If frames 3, 4 and 5 are measured and 4 is
        // unreadable, the queue holds the values of 3 and 5; taking an entry for 4 would give it
        // those of 5.
        if (!result.readable)
            return;
        std::vector<std::vector<AnaObjectValue>> values;
        {
            const std::scoped_lock lock(m_passMutex);
            if (m_passValues.empty())
                return;
            values = std::move(m_passValues.front());
            m_passValues.pop_front();
        }
        // Checked after the values have left the queue, so that it stays in step. They are dropped
        // if another image now stands at this frame number.
        if (m_document.GetImageSequence().GetImage(result.frame) != result.image)
            return;
        for (std::size_t i = 0; i < m_passObjects.size() && i < values.size(); ++i) {
            const ObjectCache* cache = FindCache(m_passObjects[i], false);
            data_object* record = cache ? GetRecord(*cache, result.frame, true) : nullptr;
            // Values that GetValues stored in the meantime are kept.
            if (record && record->values.empty()) {
                record->values = std::move(values[i]);
                record->texts.clear();
            }
        }
    };
    bool ended = false;
    m_run.Start(m_document, frames, count, measure, store,
                [this](int cancelledFrom) { m_passCancelled = cancelledFrom >= 0; });
    m_run.Finish();
    // A pass still running here was started from inside another one's delivery: it has not
    // measured everything.
    ended = !m_run.IsRunning();
    // While a pass is still running its clones and filters are in use, so they are released only
    // after its end.
    if (ended) {
        m_passFilters.RemoveAll();
        m_passClones.clear();
        m_passObjects.clear();
    }
    return ended && !m_passCancelled;
}

} // namespace tessaro
