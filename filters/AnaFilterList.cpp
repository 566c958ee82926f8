#include "filters/AnaFilterList.h"

#include "app/SystemLog.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterObject.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterClassRegistry.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterObjectRuns.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>

namespace tessaro {

static const char* const kUseParentKey = "use_parent";

AnaFilterList::AnaFilterList(FilterWorkspace* workspace)
    : m_ownWorkspace(workspace ? nullptr : std::make_unique<FilterWorkspace>()),
      m_workspace(workspace ? workspace : m_ownWorkspace.get())
{}

AnaFilterList::AnaFilterList(const AnaFilterList& other)
    : m_ownWorkspace(other.m_ownWorkspace ? std::make_unique<FilterWorkspace>() : nullptr),
      m_workspace(other.m_ownWorkspace ? m_ownWorkspace.get() : other.m_workspace)
{}

AnaFilterList& AnaFilterList::operator=(const AnaFilterList& other)
{
    if (this != &other) {
        const std::vector<AnaFilterPtr> filters = other.m_filters;
        SetFilters(filters, other.m_useParent);
    }
    return *this;
}

AnaFilterList::~AnaFilterList()
{
    for (const AnaFilterPtr& filter : m_filters)
        filter->RemoveSink(*this);
}

bool AnaFilterList::CloneFrom(const AnaFilterList& other, CThermo* image)
{
    CStreamMemory stream;
    CString failure;
    try {
        stream.WriteKey("filters");
        other.Save(stream);
    } catch (const CException& error) {
        failure = error.GetErrorMessage();
        // What was written is still loaded; unbalanced blocks are closed first.
        try {
            IOStream& out = stream;
            while (out.GetDepth() > 0)
                out.EndBlock();
        } catch (const CException& closing) {
            ReportCloneFailure(closing.GetErrorMessage());
            return false;
        }
    }
    try {
        stream.Rewind();
        CString key;
        if (stream.ReadKey(key))
            Load(stream, image);
    } catch (const CException& error) {
        // A failed load installs nothing.
        ReportCloneFailure(error.GetErrorMessage());
        return false;
    }
    if (!failure.IsEmpty()) {
        ReportCloneFailure(failure);
        return false;
    }
    if (GetCount() != other.GetCount()) {
        ReportCloneFailure("Not every filter of the list could be made again.");
        return false;
    }
    return true;
}

void AnaFilterList::ReportCloneFailure(const CString& reason)
{
    SystemLog::Instance().Error("The filters could not be copied for a measurement: " + reason,
                                CDateTime::GetUTCSystemTime());
}

int AnaFilterList::Insert(AnaFilter* filter, int index)
{
    if (!filter)
        return -1;
    int position = GetCount();
    if (index >= 0 && index < GetCount()) {
        position = index;
    } else {
        const int priority = filter->GetClassInfo().GetPriority();
        const auto lower =
            std::find_if(m_filters.begin(), m_filters.end(), [priority](const AnaFilterPtr& f) {
                return f->GetClassInfo().GetPriority() < priority;
            });
        position = int(lower - m_filters.begin());
    }
    m_filters.insert(m_filters.begin() + position, AnaFilterPtr(filter));
    filter->AddSink(*this);
    NotifyListChanged();
    return position;
}

bool AnaFilterList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    const AnaFilterPtr removed = m_filters[std::size_t(index)];
    removed->RemoveSink(*this);
    m_filters.erase(m_filters.begin() + index);
    NotifyListChanged();
    return true;
}

int AnaFilterList::Remove(AnaFilter* filter)
{
    const int index = IndexOf(filter);
    if (index >= 0)
        RemoveAt(index);
    return index;
}

void AnaFilterList::RemoveAll()
{
    // The filters (the emissivity filter among them) stay alive until the listeners have heard.
    const std::vector<AnaFilterPtr> removed = std::move(m_filters);
    m_filters.clear();
    for (const AnaFilterPtr& filter : removed)
        filter->RemoveSink(*this);
    NotifyListChanged();
}

int AnaFilterList::IndexOf(const AnaFilter* filter) const
{
    if (!filter)
        return -1;
    for (std::size_t i = 0; i < m_filters.size(); ++i) {
        if (m_filters[i].Get() == filter)
            return int(i);
    }
    return -1;
}

AnaFilter* AnaFilterList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_filters[std::size_t(index)].Get();
}

AnaFilter* AnaFilterList::FindByClassId(int classId) const
{
    for (const AnaFilterPtr& filter : m_filters) {
        if (filter->GetClassId() == classId)
            return filter.Get();
    }
    return nullptr;
}

void AnaFilterList::SetFilters(const std::vector<AnaFilterPtr>& filters, bool useParent)
{
    // Listening to the new filters first keeps a filter that is in both lists registered.
    std::vector<AnaFilterPtr> previous = std::move(m_filters);
    m_filters.clear();
    for (const AnaFilterPtr& filter : previous) {
        if (std::none_of(filters.begin(), filters.end(), [&](const AnaFilterPtr& f) { return f == filter; }))
            filter->RemoveSink(*this);
    }
    for (const AnaFilterPtr& filter : filters) {
        if (!filter)
            continue;
        m_filters.push_back(filter);
        filter->AddSink(*this);
    }
    m_useParent = useParent;
    NotifyListChanged();
}

int AnaFilterList::GetTotalBorder() const
{
    int border = 0;
    for (const AnaFilterPtr& filter : m_filters)
        border += filter->GetBorder();
    return border;
}

bool AnaFilterList::HasNonRadiometricFilter() const
{
    return std::any_of(m_filters.begin(), m_filters.end(),
                       [](const AnaFilterPtr& filter) { return filter->IsNonRadiometric(); });
}

bool AnaFilterList::DependsOnMeasurement(int mode, const FilterMeasurementId* id) const
{
    return std::any_of(m_filters.begin(), m_filters.end(),
                       [&](const AnaFilterPtr& filter) { return filter->DependsOnMeasurement(mode, id); });
}

void AnaFilterList::Save(IOStream& out) const
{
    out.BeginBlock();
    for (const AnaFilterPtr& filter : m_filters) {
        out.WriteKey(filter->GetClassKey());
        filter->Save(out);
    }
    out.WriteBool(kUseParentKey, m_useParent);
    out.EndBlock();
}

void AnaFilterList::Load(IIStream& in, CThermo* image)
{
    std::vector<AnaFilterPtr> loaded;
    bool useParent = true;
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == kUseParentKey) {
            useParent = in.ReadBool();
            continue;
        }
        const AnaFilter::ClassInfo* classInfo = FindFilterClass(key);
        AnaFilterPtr filter =
            classInfo ? classInfo->CreateForImage(nullptr, nullptr, image, nullptr) : nullptr;
        if (!filter) {
            // A class this program does not know, or one it knows but cannot make filters of.
            if (classInfo)
                ReportUnavailableClass(key);
            in.SkipValue();
            continue;
        }
        filter->Load(in);
        loaded.push_back(filter);
    }
    SetFilters(loaded, useParent);
}

void AnaFilterList::ReportUnavailableClass(const CString& key)
{
    static std::mutex mutex;
    static std::set<CString> reported; // guarded by mutex
    {
        const std::scoped_lock lock(mutex);
        if (!reported.insert(key).second)
            return;
    }
    CString text;
    text.Format("Stored filters of the class \"%s\" cannot be made by this program and are left out.",
                key.GetString());
    SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
}

AnaFilterMetadata* AnaFilterList::GetMetadata(int key) const
{
    const auto found = m_metadata.find(key);
    return found == m_metadata.end() ? nullptr : found->second.Get();
}

void AnaFilterList::SetMetadata(int key, AnaFilterMetadata* record)
{
    m_metadata[key] = record;
}

void AnaFilterList::ResetMetadata()
{
    for (auto& entry : m_metadata) {
        if (entry.second)
            entry.second->Reset();
    }
}

void AnaFilterList::OnFilterChanged(AnaFilter& filter)
{
    m_events.NotifySinks(&AnaFilterEventSink::OnFilterChanged, filter);
}

void AnaFilterList::NotifyListChanged()
{
    m_events.NotifySinks(&AnaFilterEventSink::OnFilterListChanged, *this);
}

namespace {

// Brings the image's result array level with its working array (which holds the newest values of
// an image run) when a filter step left it behind; at the latest when the run ends, also when a
// filter throws, so both arrays always hold the run's values afterwards.
class ImageRunArrays
{
public:
    explicit ImageRunArrays(CThermo& image) : m_image(image) {}
    ~ImageRunArrays() { Level(); }
    ImageRunArrays(const ImageRunArrays&) = delete;
    ImageRunArrays& operator=(const ImageRunArrays&) = delete;

    void Level()
    {
        if (m_level)
            return;
        CopyFrame(m_image.GetWorkingArray(), m_image.GetResultArray(), m_image.GetWidth(),
                  m_image.GetHeight());
        m_level = true;
    }

    void Took(AnaFilter::ImageStep step)
    {
        switch (step) {
        case AnaFilter::ImageStep::Unchanged:
            break;
        case AnaFilter::ImageStep::OutputOnly:
            // The output becomes the working array; the former one, now the result array, is stale.
            m_image.SwapWorkingAndResult();
            m_level = false;
            break;
        case AnaFilter::ImageStep::Both:
            m_level = true;
            break;
        }
    }

private:
    CThermo& m_image;
    bool m_level = true;
};

} // namespace

bool AnaFilterList::ApplyFilters(AnaFilterObject* object, PixelValue* working, CThermo& image,
                                 FilterApplyContext& context, bool withEmissivity)
{
    const auto runs = [withEmissivity](const AnaFilterPtr& filter) {
        return withEmissivity || filter->GetClassId() != EmissivityClassId;
    };
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // A run over the image's own arrays passes each output on by exchanging them; any other run
    // (an object's, or one on a buffer of the caller's) writes both arrays at every step.
    const bool exchange = !object && working && working == image.GetWorkingArray() &&
                          image.GetResultArray() && image.GetResultArray() != working;
    std::optional<ImageRunArrays> arrays;
    if (exchange)
        arrays.emplace(image);
    bool ran = false;
    // By index, each filter held while it runs: a listener may edit the list during a run, and
    // steady-state runs must not allocate.
    for (std::size_t i = 0; i < m_filters.size(); ++i) {
        const AnaFilterPtr filter = m_filters[i];
        if (!runs(filter))
            continue;
        ran = true;
        if (!exchange) {
            filter->Apply(object, working, image.GetResultArray(), width, height, context);
            continue;
        }
        // The last filter of the run that changes values writes both arrays at once (while each row
        // is still in the cache) instead of leaving a copy for the end.
        const bool last = std::none_of(
            m_filters.begin() + std::ptrdiff_t(i) + 1, m_filters.end(),
            [&runs](const AnaFilterPtr& later) { return runs(later) && !later->ChangesNoValue(); });
        if (!filter->HasSingleOutputImageStep())
            arrays->Level();
        arrays->Took(filter->ApplyImage(image.GetWorkingArray(), image.GetResultArray(), last, width, height,
                                        context));
    }
    return ran;
}

bool AnaFilterList::ApplyAll(AnaFilterObject* object, PixelValue* working, CThermo& image,
                             FilterApplyContext& context)
{
    return ApplyFilters(object, working, image, context, true);
}

bool AnaFilterList::ApplyAllButEmissivity(AnaFilterObject* object, PixelValue* working, CThermo& image,
                                          FilterApplyContext& context)
{
    return ApplyFilters(object, working, image, context, false);
}

bool AnaFilterList::ApplyOne(AnaFilter* filter, AnaFilterObject* object, PixelValue* working, CThermo& image,
                             FilterApplyContext& context)
{
    if (!filter)
        return false;
    const AnaFilterPtr keep(filter);
    filter->Apply(object, working, image.GetResultArray(), image.GetWidth(), image.GetHeight(), context);
    return true;
}

bool AnaFilterList::EnsureSubtractionFilter()
{
    if (FindByClassId(FilterClassSubtraction))
        return true;
    const AnaFilterPtr filter = GetFilterClassInfo(FilterClassSubtraction).Create(nullptr, nullptr, nullptr);
    return filter && Add(filter.Get()) >= 0;
}

bool HasReferenceMainOffset(const AnaFilterList& list)
{
    const AnaFilter* offset = list.FindByClassId(AnaFilterList::MainTempOffsetClassId);
    return offset && offset->HasReferenceScript();
}

// The runs work on the image's working and result arrays; an image without them gets them first.
static bool PrepareArrays(CThermo& image)
{
    if (!image.HasWorkingArray() || !image.HasResultArray())
        image.AllocTemps(true, true);
    return image.HasWorkingArray() && image.HasResultArray();
}

void ApplyImageFilters(AnaFilterList& list, CThermo& image, FilterOutsideAccess& access)
{
    if (!PrepareArrays(image))
        return;
    list.ResetMetadata();
    FilterApplyContext context(list, nullptr, image, 0, list.GetWorkspace(), access);
    list.ApplyAll(nullptr, image.GetWorkingArray(), image, context);
}

void EvaluateObjectThroughFilters(AnaFilterList& objectList, AnaFilterObject& object,
                                  AnaFilterList& imageList, CThermo& image, FilterOutsideAccess& access,
                                  bool calculate, bool imageRun)
{
    if (!PrepareArrays(image))
        return;
    const QRect imageRect = image.GetImageRect();
    object.UpdateGeometry(imageRect);
    if (object.TestAttribute(AnaFilterObject::AttributeValueDependentMask))
        object.UpdateMask(image);

    const int width = image.GetWidth();
    const int height = image.GetHeight();
    FilterWorkspace& workspace = objectList.GetWorkspace();
    workspace.objectPixelBuffer.resize(std::size_t(image.PixelCount()), 0.0);
    PixelValue* buffer = workspace.objectPixelBuffer.data();

    objectList.ResetMetadata();
    FilterApplyContext context(objectList, &imageList, image,
                               imageList.GetTotalBorder() + objectList.GetTotalBorder(), workspace, access);

    if (AnaFilter* emissivity = objectList.GetEmissivityFilter()) {
        AnaFilterList::ApplyOne(emissivity, &object, buffer, image, context);
        if (objectList.GetUseParent()) {
            ApplyParentScope parent(context);
            imageList.ApplyAllButEmissivity(&object, buffer, image, context);
        }
    } else if (imageRun && objectList.GetUseParent() && !HasReferenceMainOffset(objectList)) {
        // The image's filtered values over the object's neighbourhood.
        QRect area = object.GetRect().adjusted(-context.GetBorder(), -context.GetBorder(),
                                               context.GetBorder(), context.GetBorder());
        if (image.Bound(area)) {
            const PixelValue* source = image.GetWorkingArray();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                const std::size_t offset = std::size_t(y) * std::size_t(width) + std::size_t(area.left());
                std::memcpy(buffer + offset, source + offset, std::size_t(area.width()) * sizeof(PixelValue));
            }
        }
    } else {
        // The image's emissivity filter computes the object's pixels from the data when it runs
        // first. Without one (a list with no correction, or one the object does not take) the
        // pixels start as the data's values, as the image run's arrays do: the buffer holds
        // whatever an earlier object left there.
        const AnaFilter* first =
            objectList.GetUseParent() ? imageList.GetAt(0) : imageList.GetEmissivityFilter();
        if (!first || first->GetClassId() != AnaFilterList::EmissivityClassId)
            image.CalculateInto(buffer, width, ObjectReach(object, context.GetBorder(), width, height), true);
        ApplyParentScope parent(context);
        if (objectList.GetUseParent())
            imageList.ApplyAll(&object, buffer, image, context);
        else
            AnaFilterList::ApplyOne(imageList.GetEmissivityFilter(), &object, buffer, image, context);
    }

    if (!objectList.ApplyAllButEmissivity(&object, buffer, image, context))
        object.CopyPixels(buffer, image.GetResultArray(), width, height);
    if (calculate)
        object.Calculate(image);
}

bool AnaFilterList::KeepsToObjectReach() const
{
    return std::all_of(m_filters.begin(), m_filters.end(),
                       [](const AnaFilterPtr& filter) { return filter->KeepsToObjectReach(); });
}

bool AnaFilterList::ObjectRunsMatchImageRun() const
{
    // The object's pixels are computed from the data by the emissivity filter, first.
    const auto* emissivity = dynamic_cast<const AnaFilterEmissivity*>(GetAt(0));
    // A filter that reads neighbours does so only where its class says its object runs match.
    const bool neighboursMatch =
        std::all_of(m_filters.begin(), m_filters.end(), [](const AnaFilterPtr& filter) {
            return filter->GetBorder() == 0 || filter->ObjectRunMatchesImageRun();
        });
    return emissivity && !emissivity->HasDynamicEA() && KeepsToObjectReach() && neighboursMatch &&
           !DependsOnMeasurement(1, nullptr) && !HasReferenceMainOffset(*this);
}

bool EvaluateObjectThroughFiltersInPlace(AnaFilterList& objectList, AnaFilterObject& object,
                                         AnaFilterList& imageList, bool ownOnly, CThermo& image,
                                         FilterOutsideAccess& access, QRect* written)
{
    if (written)
        *written = QRect();
    if (!PrepareArrays(image))
        return false;
    const bool takeParent = !ownOnly && objectList.GetUseParent();
    AnaFilter* emissivity = objectList.GetEmissivityFilter();
    const bool valueDependent = object.TestAttribute(AnaFilterObject::AttributeValueDependentMask);
    PixelValue* working = image.GetWorkingArray();

    object.UpdateGeometry(image.GetImageRect());
    objectList.ResetMetadata();
    FilterApplyContext context(objectList, &imageList, image,
                               imageList.GetTotalBorder() + objectList.GetTotalBorder(),
                               objectList.GetWorkspace(), access);
    // The reach before the runs: the image's filters run on the pixels the object had then.
    const bool bounded = written && imageList.KeepsToObjectReach() && objectList.KeepsToObjectReach();
    const QRect reachBefore =
        bounded ? ObjectReach(object, context.GetBorder(), image.GetWidth(), image.GetHeight()) : QRect();

    bool ran = false;
    if (valueDependent || !emissivity) {
        {
            ApplyParentScope parent(context);
            ran = imageList.ApplyAll(&object, working, image, context);
        }
        if (valueDependent)
            object.UpdateMask(image);
    }
    if (emissivity) {
        if (takeParent) {
            ran = AnaFilterList::ApplyOne(emissivity, &object, working, image, context) || ran;
            {
                ApplyParentScope parent(context);
                ran = imageList.ApplyAllButEmissivity(&object, working, image, context) || ran;
            }
            ran = objectList.ApplyAllButEmissivity(&object, working, image, context) || ran;
        } else {
            ran = objectList.ApplyAll(&object, working, image, context) || ran;
        }
    } else {
        if (!takeParent) {
            // Recomputes the object's pixels from the image, discarding what the image's filters did.
            ApplyParentScope parent(context);
            ran =
                AnaFilterList::ApplyOne(imageList.GetEmissivityFilter(), &object, working, image, context) ||
                ran;
        }
        ran = objectList.ApplyAllButEmissivity(&object, working, image, context) || ran;
    }
    if (written && ran)
        *written = bounded ? reachBefore.united(ObjectReach(object, context.GetBorder(), image.GetWidth(),
                                                            image.GetHeight()))
                           : image.GetImageRect();
    object.Calculate(image);
    return ran;
}

bool ObjectRunStartsFromData(const AnaFilterList& objectList, const AnaFilterObject& object,
                             const AnaFilterList& imageList, bool ownOnly)
{
    if (object.TestAttribute(AnaFilterObject::AttributeValueDependentMask))
        return false;
    const int family = object.GetAnaObjectFamily();
    if (family != AnaFilterObject::FamilySpot && family != AnaFilterObject::FamilyArea &&
        family != AnaFilterObject::FamilyLine)
        return false;
    // The first filter the in-place evaluation runs: with an emissivity filter of its own, that
    // one when the object takes the image's filters, else the first of its own list; without one,
    // the first of the image's list.
    const AnaFilter* first = nullptr;
    if (const AnaFilter* own = objectList.GetEmissivityFilter())
        first = !ownOnly && objectList.GetUseParent() ? own : objectList.GetAt(0);
    else
        first = imageList.GetAt(0);
    const auto* emissivity = dynamic_cast<const AnaFilterEmissivity*>(first);
    return emissivity && !emissivity->HasDynamicEA();
}

} // namespace tessaro
