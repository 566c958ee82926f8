/*
 * Keeps a document's automatic hot and cold spots in step with its picture and search settings.
 * Bus messages either run Update directly or leave a request that the next idle tick serves.
 * Update finds the extreme pixels, turns them into point objects numbered by rank and lets Replace
 * merge them into the collection, hot spots first and then cold. A search is split in two:
 * TakeSearch gathers what it needs from the document, and Search::Run then works from that and a
 * picture alone. Settings read from a collection wait in m_read until the reading ends.
 */
#include "docobjects/AnalysisExtrema.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/ExtremaSeekArea.h"
#include "analysis/ExtremaSeeker.h"
#include "app/AppMessage.h"
#include "app/AppMessageTypes.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "document/UndoManager.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterList.h"
#include "filters/CompositeCorrectParameterScope.h"
#include "filters/PixelMask.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/IPersistentStatic.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeThermo.h"

#include <algorithm>
#include <map>
#include <optional>

namespace tessaro {

namespace {

// Polarity is carried by the index alone: hot spots fill the range from AnaHotSpotIndexBase up to
// just below AnaColdSpotIndexBase, cold spots start at the latter. More hot spots than fit between
// the two bases would be taken for cold ones.
bool IsHotSpot(const AnaObject* object)
{
    return IsAutomaticSpot(object) && object->GetIndex() < AnaColdSpotIndexBase;
}

bool IsColdSpot(const AnaObject* object)
{
    return IsAutomaticSpot(object) && object->GetIndex() >= AnaColdSpotIndexBase;
}

std::unique_ptr<AnaObject> CreateSpot(AnaObjectOwner* owner, int index, const QPoint& pixel)
{
    return std::make_unique<AnaPointObj>(owner, index, pixel);
}

// An object that is not an AnaPointObj is left where it is.
void MoveSpot(AnaObject& spot, const QPoint& pixel)
{
    if (auto* point = dynamic_cast<AnaPointObj*>(&spot))
        point->SetPosition(pixel.x(), pixel.y());
}

// The search areas copied from the document: the outline of the area object of each index.
class CopiedSeekArea final : public ExtremaSeekArea
{
public:
    explicit CopiedSeekArea(const std::map<int, QRegion>& areas) : m_areas(areas) {}
    // Null means that no region was copied for this index. The pointer refers into the map, which
    // this class holds by reference, so the Search owning the map must outlive both.
    const QRegion* GetRegion(int areaIndex) override
    {
        const auto it = m_areas.find(areaIndex);
        return it == m_areas.end() ? nullptr : &it->second;
    }

private:
    const std::map<int, QRegion>& m_areas;
};

// Bus messages stay off for this object while it changes the collection itself.
class MuteScope
{
public:
    // The former value is saved instead of assuming 1, so nested scopes work: the inner one saves
    // 0 and restores 0, and messages come back only when the outer scope ends.
    explicit MuteScope(AppMessageSubscriber& subscriber)
        : m_subscriber(subscriber), m_saved(subscriber.IsEnabled())
    {
        subscriber.SetEnabled(0);
    }
    ~MuteScope() { m_subscriber.SetEnabled(m_saved); }
    MuteScope(const MuteScope&) = delete;
    MuteScope& operator=(const MuteScope&) = delete;

private:
    AppMessageSubscriber& m_subscriber;
    std::int32_t m_saved;
};

ThermoView* ViewOf(ThermoDoc& document)
{
    return GetDocumentThermoView(document);
}

// Settings from a file brought into a range the search can serve.
void Sanitize(ExtremaParameters& parameters)
{
    parameters.spots_number = std::clamp(parameters.spots_number, 0, AnalysisExtrema::MaxSpotsNumber);
    parameters.min_distance = std::max(parameters.min_distance, 0);
    // Every negative index is treated alike by TakeSearch, which copies no region for it, so -7
    // from a file becomes -1.
    parameters.seek_area = std::max(parameters.seek_area, -1);
}

// The persistence factory of the record: a collection being read hands its document as context,
// and the record of that document's search loads the block.
class ExtremaRecordFactory final : public IPersistentFactory
{
public:
    ExtremaRecordFactory() { m_registered = IPersistentFactory::Registry(*this); }
    ~ExtremaRecordFactory() override
    {
        if (m_registered)
            IPersistentFactory::Unregister(*this);
    }
    CString GetKey() const override { return CString(AnalysisExtrema::PersistKey); }
    // A per-document settings block: the family of the static records.
    std::type_index GetFamily() const override { return std::type_index(typeid(IPersistentStatic)); }
    // Nothing is allocated here: the pointer handed out is the record inside the document's own
    // search, and its deleter ends in the empty Destroy below. Without a document in the context,
    // or without a search on it, the result is null.
    PersistentPtr<> CreateObject(const PersistentContext& context) override
    {
        ThermoDoc* document = context.Get<ThermoDoc>();
        AnalysisExtrema* extrema = document ? document->GetExtension<AnalysisExtrema>() : nullptr;
        return extrema ? PersistentPtr<>(&extrema->GetRecord(), PersistentDeleter(this)) : PersistentPtr<>();
    }
    void Destroy(IPersistent*) override {} // the record belongs to its search

private:
    bool m_registered = false;
};

const ExtremaRecordFactory s_recordFactory;

} // namespace

// Covers both polarities, because the cold indices lie above the hot ones; spots with lower
// indices are ordinary ones.
bool IsAutomaticSpot(const AnaObject* object)
{
    return IsSpotObject(object) && object->GetIndex() >= AnaHotSpotIndexBase;
}

// Finds the smallest index from 0 up that no object accepted by the predicate uses; a null
// predicate accepts all objects. Indices 0, 1 and 5 give 2: with three objects only 0 to 3 are
// tracked, and 5 is ignored.
int FindFreeObjectIndex(const std::vector<AnaObject*>& objects, bool (*predicate)(const AnaObject*))
{
    if (objects.empty())
        return 0;
    const std::size_t n = objects.size();
    // One slot more than there are objects, so at least one stays free and the loop below finds
    // it.
    std::vector<bool> used(n + 1, false);
    for (const AnaObject* object : objects)
        if (object && (!predicate || predicate(object)) && object->GetIndex() >= 0 &&
            std::size_t(object->GetIndex()) <= n)
            used[std::size_t(object->GetIndex())] = true;
    for (std::size_t i = 0; i <= n; ++i)
        if (!used[i])
            return int(i);
    return int(n);
}

AnalysisExtrema::AnalysisExtrema(ThermoDoc& document)
    : AppMessageSubscriber(AppMessageList::First), m_document(document)
{}

AnalysisExtrema::~AnalysisExtrema() = default;

// Searches at once instead of waiting for the idle tick, and thereby also clears a pending
// request.
void AnalysisExtrema::SetState(const ExtremaState& state)
{
    m_state = state;
    Update(ObjectChangeAspect::UndoRestored);
}

void AnalysisExtrema::RequestUpdate(int level)
{
    // Requests made between two idle ticks merge into one update at the highest level: 0, 3 and 1
    // leave 3. The value -1 means that nothing is pending.
    m_pendingLevel = std::max(m_pendingLevel, level);
}

void AnalysisExtrema::FindExtrema(CThermo& thermo, std::vector<QPoint>& hot, std::vector<QPoint>& cold)
{
    TakeSearch(thermo.GetImageRect()).Run(thermo, hot, cold);
}

// Gathers the settings, the correction parameters, the range mask and the outlines of the search
// areas, so that Run does not have to ask the document. The mask is shared with its owner, not
// copied.
AnalysisExtrema::Search AnalysisExtrema::TakeSearch(const QRect& imageRect)
{
    Search search;
    search.m_state = m_state;
    if (m_state.IsEmpty())
        return search;
    if (const AnaFilter* filter = m_document.GetFilters().GetEmissivityFilter())
        if (const CCorrectParameterSet* set = filter->GetCorrectParameterSet())
            search.m_parameters = *set;
    if (AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(m_document))
        search.m_range = owner->GetRangeOfInterest();
    // The common area is listed even when images have their own settings. Repeated and negative
    // indices drop out in the loop: 2, 2, -1 and 5 lead to regions for 2 and 5.
    std::vector<int> indices{m_state.parameters.seek_area};
    if (m_state.individual_images)
        for (const ExtremaParameters& parameters : m_state.per_image_parameters)
            indices.push_back(parameters.seek_area);
    for (const int index : indices) {
        if (index < 0 || search.m_areas.count(index))
            continue;
        auto* area =
            dynamic_cast<AnaHistObj*>(m_document.GetAnalysisObjects().FindByIndex(index, IsAreaObject));
        // An index whose area object is gone gets no entry, and GetRegion later answers null for
        // it.
        if (!area)
            continue;
        // The outline is brought up to date for the given image rectangle before it is copied;
        // otherwise it could still fit an earlier picture.
        area->UpdateGeometry(imageRect);
        search.m_areas.emplace(index, area->GetRegion(true));
    }
    return search;
}

void AnalysisExtrema::Search::Run(CThermo& thermo, std::vector<QPoint>& hot, std::vector<QPoint>& cold) const
{
    if (m_state.IsEmpty())
        return;
    // Declared outside the condition so that the correction stays in force until Run returns.
    std::optional<CompositeCorrectParameterScope> correction;
    if (m_parameters)
        correction.emplace(thermo, *m_parameters);
    double lower = 0.0;
    double upper = -1.0;
    // Done after the correction is set up, so the bounds and the search work on the picture under
    // the same parameters.
    GetRangeBounds(m_range.get(), thermo, lower, upper);
    CopiedSeekArea area(m_areas);
    ExtremaSeeker(lower, upper, m_state, area).Run(thermo, hot, cold);
}

// The position in the list becomes the index: the third point gets base + 2. Replace relies on
// this to match new spots with those already shown. The spots are not in the collection yet and
// belong to the caller.
std::vector<std::unique_ptr<AnaObject>> AnalysisExtrema::MakeSpots(const std::vector<QPoint>& points,
                                                                   int base)
{
    std::vector<std::unique_ptr<AnaObject>> spots;
    AnaObjectOwner* owner = GetDocumentObjectOwner(m_document);
    CThermo* thermo = m_document.GetThermo();
    for (std::size_t k = 0; k < points.size(); ++k) {
        std::unique_ptr<AnaObject> spot = CreateSpot(owner, base + int(k), points[k]);
        spot->Invalidate();
        if (thermo)
            spot->Calculate(*thermo);
        spots.push_back(std::move(spot));
    }
    return spots;
}

void AnalysisExtrema::Update(int level)
{
    // Cleared first, so a request made while the update runs is kept for the next idle tick.
    m_pendingLevel = -1;
    CThermo* thermo = m_document.GetThermo();
    // The messages sent by Replace would otherwise come back to OnAppMessage, where the removal of
    // an outdated spot would count as a deletion and lower spots_number.
    const MuteScope mute(*this);
    std::vector<QPoint> hot;
    std::vector<QPoint> cold;
    // Without a picture both lists stay empty, and Replace then takes away all automatic spots.
    if (thermo)
        FindExtrema(*thermo, hot, cold);
    Replace(MakeSpots(hot, AnaHotSpotIndexBase), true, level);
    Replace(MakeSpots(cold, AnaColdSpotIndexBase), false, level);
}

// Merges by index instead of rebuilding, so a spot that stays keeps its object and its label. If
// ranks 0, 1 and 2 are shown and the new list has 0 and 1, rank 2 goes and the others move where
// their pixel differs.
void AnalysisExtrema::Replace(std::vector<std::unique_ptr<AnaObject>> spots, bool hot, int level)
{
    AnalysisObjects& collection = m_document.GetAnalysisObjects();
    ThermoView* view = ViewOf(m_document);
    auto inNewList = [&spots](int index) {
        return std::any_of(spots.begin(), spots.end(),
                           [index](const auto& s) { return s->GetIndex() == index; });
    };
    // Spots of this polarity that the new list no longer holds go, with their labels.
    std::vector<AnaObject*> existing;
    collection.Query(existing, hot ? IsHotSpot : IsColdSpot);
    std::vector<AnaObject*> removed;
    for (AnaObject* spot : existing) {
        if (inNewList(spot->GetIndex()))
            continue;
        removed.push_back(spot);
        if (AnaObject* label = collection.FindLabel(spot))
            removed.push_back(label);
    }
    if (!removed.empty()) {
        if (view)
            view->RefreshObjects(removed, false);
        ObjectsUpdateArea area;
        // Must precede RemoveRange, which deletes the objects the area is taken from.
        CollectObjectsUpdateArea(area, removed);
        collection.RemoveRange(removed, true);
        m_document.UpdateObjects(area, {});
    }
    // Spots of an index already shown move there; the others are added.
    std::vector<std::unique_ptr<AnaObject>> added;
    for (std::unique_ptr<AnaObject>& spot : spots) {
        AnaObject* present = collection.FindByIndex(spot->GetIndex(), hot ? IsHotSpot : IsColdSpot);
        if (!present) {
            // Leaves a null pointer behind in `spots`, so inNewList, which dereferences the
            // entries, must not be called from here on.
            added.push_back(std::move(spot));
            continue;
        }
        const QPoint pixel = spot->GetRect().topLeft();
        // An unmoved spot causes no redraw and no message.
        if (present->GetRect().topLeft() == pixel)
            continue;
        ObjectsUpdateArea area;
        // Taken before the move, so the place the spot leaves is updated along with the new one.
        CollectObjectUpdateArea(area, present);
        if (view)
            view->RefreshObject(present, false);
        MoveSpot(*present, pixel);
        m_document.UpdateObject(area, present);
        if (view)
            view->RefreshObject(present, false);
        // The label is an object of its own and needs its own message to follow the spot.
        if (AnaObject* label = collection.FindLabel(present))
            m_document.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::General, label);
        m_document.Send<AppMsg::ObjectChanged>(level, present);
    }
    if (added.empty())
        return;
    // AddRange takes the owning pointers, so plain ones are kept for the update, the redraw and
    // the messages.
    std::vector<AnaObject*> raw;
    for (const auto& spot : added)
        raw.push_back(spot.get());
    ObjectsUpdateArea area;
    CollectObjectsUpdateArea(area, raw);
    collection.AddRange(std::move(added));
    m_document.UpdateObjects(area, raw);
    if (view)
        view->RefreshObjects(raw, false);
    // The parameter is 1 while more additions follow and 0 on the last: three spots send 1, 1, 0.
    for (std::size_t i = 0; i < raw.size(); ++i)
        m_document.Send<AppMsg::ObjectAdded>(i + 1 < raw.size() ? 1 : 0, raw[i]);
}

// Turns the automatic spots into ordinary ones by giving them low free indices. The objects
// themselves are kept, so they are taken out without deletion, renumbered, linked to their labels
// again and put back.
void AnalysisExtrema::ConvertSpots()
{
    const MuteScope mute(*this);
    AnalysisObjects& collection = m_document.GetAnalysisObjects();
    ThermoView* view = ViewOf(m_document);
    std::vector<AnaObject*> automatic;
    collection.Query(automatic, IsAutomaticSpot);
    // Looked up before the removal, while the links can still be found. An entry is null for a
    // spot without a label, and the list is matched to `taken` by position.
    std::vector<AnaObject*> labels;
    for (AnaObject* spot : automatic)
        labels.push_back(collection.FindLabel(spot));
    std::vector<std::unique_ptr<AnaObject>> taken = collection.RemoveRange(automatic, false);
    std::vector<AnaObject*> converted;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        std::unique_ptr<AnaObject>& spot = taken[i];
        if (!spot)
            continue;
        AnaObject* raw = spot.get();
        if (view)
            view->RefreshObject(raw, false);
        // Each spot is back in the collection before the next index is sought, so no two get the
        // same one: beside ordinary spots 0 and 2, two converted spots become 1 and 3.
        raw->SetIndex(FindFreeObjectIndex(collection.GetObjects(), IsSpotObject));
        if (i < labels.size() && labels[i])
            collection.LinkLabel(raw, labels[i]);
        collection.Add(std::move(spot));
        if (view)
            view->RefreshObject(raw, false);
        converted.push_back(raw);
    }
    if (!converted.empty()) {
        m_document.UpdateObjects(ObjectsUpdateArea(), converted);
        for (std::size_t i = 0; i < converted.size(); ++i)
            m_document.Send<AppMsg::ObjectAdded>(i + 1 < converted.size() ? 1 : 0, converted[i]);
    }
    // With the seek settings left on, the next update would place new automatic spots over the
    // converted ones.
    m_state.ClearSeek();
    m_document.Send(AppMsg::AutoSpotsConverted, 0, nullptr);
}

// Lowers the wanted number to what is left, so that the next update does not bring the deleted
// spot back. With spots_number 5 and four hot spots remaining it becomes 4. One number serves both
// polarities, so a cold spot can go as well.
void AnalysisExtrema::OnSpotRemoved(const AnaObject* spot)
{
    if (!IsAutomaticSpot(spot) || m_document.GetCollection().IsLoading())
        return;
    // Comes before the early returns, so the update is requested even if the settings stay as they
    // are.
    RequestUpdate(0);
    const ExtremaState before = m_state;
    CThermo* thermo = m_document.GetThermo();
    if (!thermo)
        return;
    const QPoint position = spot->GetRect().topLeft();
    ExtremaParameters* set = &m_state.parameters;
    QRect rect = thermo->GetImageRect();
    if (m_state.individual_images) {
        const CompositeThermo composite(*thermo);
        int image = -1;
        for (int i = 0; i < composite.GetImageCount(); ++i)
            if (composite.Images()[std::size_t(i)].GetThermoImageRect().contains(position)) {
                image = i;
                break;
            }
        // A spot outside the images, or in one without settings of its own, changes no number.
        if (image < 0 || std::size_t(image) >= m_state.per_image_parameters.size())
            return;
        set = &m_state.per_image_parameters[std::size_t(image)];
        rect = composite.Images()[std::size_t(image)].GetThermoImageRect();
    }
    // Counts just the spots inside `rect`, because with individual settings the number applies to
    // a single image.
    auto countIn = [this, &rect](bool (*predicate)(const AnaObject*)) {
        std::vector<AnaObject*> spots;
        m_document.GetAnalysisObjects().Query(spots, predicate);
        return int(std::count_if(spots.begin(), spots.end(), [&rect](const AnaObject* s) {
            return rect.contains(s->GetRect().topLeft());
        }));
    };
    if (set->seek_hot)
        set->spots_number = std::min(set->spots_number, countIn(IsHotSpot));
    if (set->seek_cold)
        set->spots_number = std::min(set->spots_number, countIn(IsColdSpot));
    // An undo record is made only if the number really went down, and it holds the settings from
    // before.
    if (!(m_state == before))
        m_document.GetUndoManager().AddExtremaChange(before);
}

// The first switch takes messages that do not come from the document itself: those of its
// collection, checked by sender, and the idle tick. What passes it must have been sent by this
// document.
void AnalysisExtrema::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::CollectionSaving:
        if (message.sender == &m_document.GetCollection() && !m_state.IsEmpty())
            if (IOStream* out = m_document.GetCollection().GetCurrentOutput())
                m_record.Save(*out);
        return;
    case AppMsg::CollectionReadEnd:
        if (message.sender == &m_document.GetCollection()) {
            // The settings read are adopted only if the message carries 0; either way m_read is
            // emptied, so they cannot leak into a later reading.
            if (m_read && message.param == 0)
                m_state = *m_read;
            m_read.reset();
            RequestUpdate(0);
        }
        return;
    case AppMsg::IdleTick:
        if (m_pendingLevel != -1)
            Update(m_pendingLevel);
        return;
    default:
        break;
    }
    if (message.sender != &m_document)
        return;
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
        // A new picture is searched at once, while changes to objects wait for the idle tick.
        Update(0);
        break;
    case AppMsg::ObjectAdded:
    case AppMsg::ObjectChanged:
    case AppMsg::ObjectRemoved: {
        const AnaObject* object =
            message.DataOf<AppMsg::ObjectAdded, AppMsg::ObjectChanged, AppMsg::ObjectRemoved>();
        // A message without an object may concern any of them, so it asks for an update too.
        // Otherwise only an area object that the settings search in matters.
        if (!object || (IsAreaObject(object) && m_state.UsesArea(object->GetIndex())))
            RequestUpdate(ObjectChangeAspect::UndoRestored);
        if (message.type == AppMsg::ObjectRemoved && object)
            OnSpotRemoved(object);
        break;
    }
    case AppMsg::ConvertAutoSpots:
        ConvertSpots();
        m_document.SetModifiedFlag(true);
        break;
    default:
        break;
    }
}

// ---- The collection record ----------------------------------------------------------------------------

void AnalysisExtrema::Record::SaveImpl(IOStream& out) const
{
    const ExtremaState& state = m_owner.m_state;
    state.parameters.Save(out);
    out.WriteInt("individual_images", state.individual_images ? 1 : 0);
    // The blocks carry no image number; their order alone ties them to the images, and LoadImpl
    // appends them in the same order.
    for (const ExtremaParameters& parameters : state.per_image_parameters) {
        out.BeginBlock(CString("extrema_parameters"));
        parameters.Save(out);
        out.EndBlock();
    }
}

void AnalysisExtrema::Record::BeforeLoadImpl(IIStream&)
{
    // Starts from fresh settings for each record and must run before LoadImpl, which dereferences
    // m_read. The settings in use stay untouched meanwhile.
    m_owner.m_read.emplace();
}

bool AnalysisExtrema::Record::LoadImpl(IIStream& in, const CString& key)
{
    ExtremaState& state = *m_owner.m_read;
    if (key == "individual_images") {
        state.individual_images = in.ReadInt() != 0;
        return true;
    }
    if (key == "extrema_parameters") {
        // Keys missing from the block keep these defaults.
        ExtremaParameters parameters = ExtremaParameters::FileDefaults();
        in.EnterBlock();
        CString inner;
        // An unknown key has its value skipped, so the rest of the block can still be read.
        while (in.ReadKey(inner))
            if (!parameters.LoadKey(in))
                in.SkipValue();
        Sanitize(parameters);
        state.per_image_parameters.push_back(parameters);
        return true;
    }
    // Keys outside the blocks belong to the common settings. They arrive one at a time, so the
    // ranges are enforced after each; a key not recognised here is reported back with false.
    if (state.parameters.LoadKey(in)) {
        Sanitize(state.parameters);
        return true;
    }
    return false;
}

void AnalysisExtrema::Record::AfterLoadImpl(IIStream&)
{
    // Applied with the collection that holds it (CollectionReadEnd).
}

namespace {
// Every document built from now on gets its search.
const bool registered = ThermoDocExtensions::Register(
    AnalysisExtrema::ExtensionId, [](ThermoDoc& document) -> std::unique_ptr<ThermoDocExtension> {
        return std::make_unique<AnalysisExtrema>(document);
    });
} // namespace

} // namespace tessaro
