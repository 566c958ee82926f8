#include "probes/ProbedThermoDoc.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/ExtremaSeeker.h"
#include "filters/AnaFilterList.h"
#include "filters/CompositeCorrectParameterScope.h"
#include "filters/FilterObjectRuns.h"
#include "filters/PixelMask.h"
#include "platform/norvaly/ThermoArrayStorageScope.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedByThermoDocNameConverter.h"
#include "probes/ThermoProbeConditionState.h"
#include "probes/ThermoProbeDelta.h"
#include "probes/ThermoProbeGroup.h"
#include "probes/ThermoProbeMetadata.h"
#include "probes/ThermoProbeObject.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

namespace tessaro {

namespace {

CRefcountPtr<ProbedThermoImage> MakeProbedThermoDoc(ThermoDocProbedData& data, CThermo& image,
                                                    ThermoDocProbeTempBuffer& buffer, int flags)
{
    return CreateProbedThermoDoc(&data, &image, &buffer, flags);
}

// The filters' outside access and the automation make their probed images here.
const bool factoryInstalled = [] {
    SetProbedThermoDocFactory(MakeProbedThermoDoc);
    return true;
}();

// Whether the region holds every pixel of the rectangle: its rectangles do not overlap, so the
// parts of them within the rectangle add up to its area exactly then. No region arithmetic.
bool Covers(const QRegion& region, const QRect& rect)
{
    if (!region.boundingRect().contains(rect))
        return false;
    qint64 covered = 0;
    for (const QRect& part : region) {
        const QRect inside = part.intersected(rect);
        if (!inside.isEmpty())
            covered += qint64(inside.width()) * inside.height();
    }
    return covered == qint64(rect.width()) * rect.height();
}

const ProbedByThermoDocNameConverter& Converter()
{
    static const ProbedByThermoDocNameConverter converter;
    return converter;
}

} // namespace

ProbedThermoDoc::ProbedThermoDoc(ThermoDocProbedData* data, CThermo* image, ThermoDocProbeTempBuffer* buffer,
                                 int flags)
    : m_data(data), m_buffer(buffer), m_image(image), m_flags(flags)
{
    if (m_image && !m_buffer)
        m_buffer = new ThermoDocProbeTempBuffer;
    m_access = std::make_unique<FilterOutsideAccessProbedData>(data, image, m_buffer.Get(),
                                                               (flags & FlagRefuseProbeReads) != 0);
    m_spot = std::make_unique<ThermoProbeObjectSpot>(image);
    m_line = std::make_unique<ThermoProbeObjectLine>(image);
    m_area = std::make_unique<ThermoProbeObjectArea>(image);
    m_delta = std::make_unique<ThermoProbeDelta>(image);
    m_group = std::make_unique<ThermoProbeGroup>(image);
    m_metadata = std::make_unique<ThermoProbeMetadata>(image);
    m_condition =
        std::make_unique<ThermoProbeConditionState>(data ? data->GetAutomationState() : nullptr, image);
}

ProbedThermoDoc::~ProbedThermoDoc() = default;

const std::vector<AnaObject*>& ProbedThermoDoc::GetObjects()
{
    static const std::vector<AnaObject*> none;
    return m_data ? m_data->GetAnalysisObjects() : none;
}

bool ProbedThermoDoc::PassesType(const AnaObject* object, int type) const
{
    switch (type) {
    case ThermoProbeTypePoint:
        return IsSpotObject(object) &&
               ((m_flags & FlagNoCache) == 0 || object->GetIndex() < AnaHotSpotIndexBase);
    case ThermoProbeTypeArea:
        return IsAreaObject(object);
    case ThermoProbeTypeLine:
        return IsLineObject(object);
    default:
        return false;
    }
}

CThermo& ProbedThermoDoc::PreparePicture()
{
    if (m_picture && m_pictureFailed)
        m_picture = nullptr; // an evaluation stopped part way: made again from the image
    if (!m_picture) {
        m_picture = m_image->Clone(false, false);
        {
            // Storage only: no entry is read before ComputePicture has written it.
            const ThermoArrayStorageScope storageOnly(true, ThermoArrayStorageScope::Entries::Unset);
            m_picture->AllocTemps(true, true);
        }
        m_computed = QRegion();
    } else if (m_pictureChanged) {
        // What the filters wrote is computed from the image again where a later step reads it.
        m_computed -= m_changedRect;
    }
    m_pictureChanged = false;
    m_pictureFailed = false;
    m_changedRect = QRect();
    return *m_picture;
}

void ProbedThermoDoc::ComputePicture(const QRect& rect, const QRegion& skip)
{
    PixelValue* working = m_picture->GetWorkingArray();
    if (!working)
        return;
    const QRect wanted = rect.intersected(m_picture->GetImageRect());
    // The usual area: the step writes all of it before it reads it.
    if (wanted.isEmpty() || Covers(skip, wanted))
        return;
    QRegion missing = QRegion(wanted).subtracted(m_computed);
    if (!skip.isEmpty())
        missing -= skip;
    if (missing.isEmpty())
        return;
    // Both arrays get the image's values, as AllocTemps gives a copy of the image without pixel
    // information: computed from the image itself, whatever filters did to the picture's state.
    for (const QRect& part : missing)
        m_image->CalculateInto(working, m_picture->GetWidth(), part, false, m_picture->GetResultArray());
    m_computed += missing;
}

QRect ProbedThermoDoc::ReadReach(AnaObject& object, const CThermo& picture, bool runsFilters)
{
    const QRect whole = picture.GetImageRect();
    // The kinds whose calculation reads exactly their own pixels (a spot its position, a line its
    // pixel list, an area its row spans); a kind derived from them may read others.
    const std::type_info& kind = typeid(object);
    const bool ownPixels =
        kind == typeid(AnaPointObj) || kind == typeid(AnaProfObj) || kind == typeid(AnaHistObj);
    if (!ownPixels || object.TestAttribute(AnaFilterObject::AttributeValueDependentMask))
        return whole;
    int border = 0;
    if (runsFilters) {
        const AnaFilterList& own = *object.GetFilters();
        const AnaFilterList& filters = m_data->GetFilters();
        if (!own.KeepsToObjectReach() || !filters.KeepsToObjectReach())
            return whole;
        // A filter that keeps to the reach computes values within the object's pixels widened by
        // the run's border, each from a neighbourhood no wider than its own border: it reads
        // within twice the run's border around the object's pixels.
        border = 2 * (filters.GetTotalBorder() + own.GetTotalBorder());
    }
    // The geometry the evaluation will take (it brings it up to date the same way).
    object.UpdateGeometry(whole);
    return ObjectReach(object, border, picture.GetWidth(), picture.GetHeight());
}

QRegion ProbedThermoDoc::WrittenFirst(AnaObject& object, const CThermo& picture)
{
    auto* area = dynamic_cast<AnaHistObj*>(&object);
    const AnaFilterList* own = object.GetFilters();
    if (!area || !own ||
        !ObjectRunStartsFromData(*own, object, m_data->GetFilters(), (m_flags & FlagOwnFiltersOnly) != 0))
        return QRegion();
    // The geometry the evaluation will take; the pixels it copies to the result array and
    // calculates from.
    const QRect frame = picture.GetImageRect();
    area->UpdateGeometry(frame);
    // An area within the frame (the usual one) is its own region, shared without region arithmetic.
    const QRegion& region = area->GetRegion(false);
    return frame.contains(region.boundingRect()) ? region : region.intersected(frame);
}

bool ProbedThermoDoc::MayChangePicture(AnaObject& object)
{
    // Only filters write the picture: without any, in the object's list or the image's, an
    // evaluation reads it only.
    const AnaFilterList* own = object.GetFilters();
    return own && (own->GetCount() > 0 || m_data->GetFilters().GetCount() > 0);
}

ThermoProbe* ProbedThermoDoc::GetObjectProbe(AnaObject* object)
{
    if (!object)
        return nullptr;
    for (const CacheEntry& entry : m_cache)
        if (entry.object == object)
            return entry.probe.get();
    if (!m_image || !m_data)
        return nullptr;
    ThermoProbeObject* probe = nullptr;
    if (IsSpotObject(object) && dynamic_cast<AnaPointObj*>(object)) {
        PrepareExtremaSpot(object);
        probe = m_spot.get();
    } else if (dynamic_cast<AnaProfObj*>(object)) {
        probe = m_line.get();
    } else if (dynamic_cast<AnaHistObj*>(object)) {
        probe = m_area.get();
    }
    if (!probe)
        return nullptr;
    CThermo& picture = PreparePicture();
    const bool runsFilters = MayChangePicture(*object);
    ComputePicture(ReadReach(*object, picture, runsFilters),
                   runsFilters ? WrittenFirst(*object, picture) : QRegion());
    ++m_evaluations;
    // Counted as failed until the evaluation returns: one that throws may have left filtered
    // values anywhere, and the picture's state as the failing filter left it.
    m_pictureFailed = true;
    QRect written;
    m_pictureChanged = probe->Bind(object, m_data->GetFilters(), (m_flags & FlagOwnFiltersOnly) != 0,
                                   *m_access, picture, &written);
    m_pictureFailed = false;
    m_changedRect = written;
    if (m_flags & FlagNoCache)
        return probe;
    // A copy of the bound probe keeps the object's results: the shared probe binds the next object.
    m_cache.push_back({object, probe->Clone()});
    return m_cache.back().probe.get();
}

void ProbedThermoDoc::PrepareExtremaSpot(AnaObject* spot)
{
    auto* point = dynamic_cast<AnaPointObj*>(spot);
    if (!point || spot->GetIndex() < AnaHotSpotIndexBase || !m_image)
        return;
    if (!m_extremaSought) {
        m_extremaSought = true;
        const ExtremaState* state = m_data->GetExtrema();
        if (state && !state->IsEmpty()) {
            CThermo& picture = PreparePicture();
            ComputePicture(picture.GetImageRect()); // the search reads every pixel
            // As the document searches: with its correction parameters, within its range of
            // interest. The parameters recompute the picture's arrays, so the next evaluation
            // has them computed from the image again.
            std::optional<CompositeCorrectParameterScope> correction;
            if (const CCorrectParameterSet* set = m_data->GetCorrectParameterSet()) {
                m_pictureChanged = true;
                m_changedRect = picture.GetImageRect();
                correction.emplace(picture, *set);
            }
            double lower = 0.0;
            double upper = -1.0;
            GetRangeBounds(m_data->GetImageRangeOI().get(), picture, lower, upper);
            ProbedExtremaSeekArea area(*m_data, picture.GetImageRect());
            ExtremaSeeker(lower, upper, *state, area).Run(picture, m_hotSpots, m_coldSpots);
        }
    }
    const bool hot = spot->GetIndex() < AnaColdSpotIndexBase;
    const std::vector<QPoint>& found = hot ? m_hotSpots : m_coldSpots;
    const long long position =
        (long long)spot->GetIndex() - (hot ? AnaHotSpotIndexBase : AnaColdSpotIndexBase);
    if (position >= 0 && position < (long long)found.size())
        point->SetPosition(found[std::size_t(position)].x(), found[std::size_t(position)].y());
}

ThermoProbe* ProbedThermoDoc::FindProbeOfType(int type, const CString& objectName)
{
    if (!m_image)
        return nullptr;
    switch (type) {
    case ThermoProbeTypePoint:
        return FindProbe(JoinProbeName(objectName, m_spot->GetInternalTypeName()));
    case ThermoProbeTypeArea:
        return FindProbe(JoinProbeName(objectName, m_area->GetInternalTypeName()));
    case ThermoProbeTypeLine:
        return FindProbe(JoinProbeName(objectName, m_line->GetInternalTypeName()));
    case ThermoProbeTypeDelta:
        return FindProbe(JoinProbeName(objectName, m_delta->GetInternalTypeName()));
    case ThermoProbeTypeMetadata:
        return FindProbe(JoinProbeName(objectName, m_metadata->GetInternalTypeName()));
    case ThermoProbeTypeConditionState:
        return FindProbe(JoinProbeName(objectName, m_condition->GetInternalTypeName()));
    case ThermoProbeTypeGroup:
        // The name is a whole group name; its qualifier follows the first blank or tab.
        if (!m_group->Parse(objectName))
            return nullptr;
        m_group->Bind(m_group->GetFamily(), *this);
        return m_group.get();
    default:
        return nullptr;
    }
}

ThermoProbe* ProbedThermoDoc::GetProbe(int type, int index)
{
    if (!m_image || !m_data || index < 0)
        return nullptr;
    switch (type) {
    case ThermoProbeTypePoint:
    case ThermoProbeTypeArea:
    case ThermoProbeTypeLine: {
        int n = 0;
        for (AnaObject* object : m_data->GetAnalysisObjects())
            if (PassesType(object, type) && n++ == index)
                return GetObjectProbe(object);
        return nullptr;
    }
    case ThermoProbeTypeDelta:
        m_delta->BindByIndex(index, *this);
        return m_delta.get();
    case ThermoProbeTypeGroup:
        m_group->BindByIndex(index, *this);
        return m_group.get();
    case ThermoProbeTypeMetadata:
        m_metadata->BindByIndex(index);
        return m_metadata.get();
    case ThermoProbeTypeConditionState:
        m_condition->BindByIndex(index);
        return m_condition.get();
    default:
        return nullptr;
    }
}

ThermoProbe* ProbedThermoDoc::FindProbe(const CString& name)
{
    int type = 0;
    CString rest;
    if (!m_data || !Converter().ParseKind(name, type, rest))
        return nullptr;
    switch (type) {
    case ThermoProbeTypePoint:
    case ThermoProbeTypeArea:
    case ThermoProbeTypeLine: {
        if (rest.IsEmpty())
            return nullptr;
        const std::vector<AnaObject*>& objects = m_data->GetAnalysisObjects();
        const std::vector<CString>& labels = GetLabels();
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (PassesType(objects[i], type) && objects[i]->TestAttribute(AnaObject::AttrValidated) &&
                labels[i] == rest)
                return GetObjectProbe(objects[i]);
        return nullptr;
    }
    case ThermoProbeTypeDelta:
        m_delta->BindByName(rest, *this);
        return m_delta.get();
    case ThermoProbeTypeGroup:
        if (m_group->Parse(name))
            m_group->Bind(m_group->GetFamily(), *this);
        return m_group.get();
    case ThermoProbeTypeMetadata:
        m_metadata->BindByName(rest);
        return m_metadata.get();
    case ThermoProbeTypeConditionState:
        m_condition->BindByName(rest);
        return m_condition.get();
    default:
        return nullptr;
    }
}

const std::vector<CString>& ProbedThermoDoc::GetLabels()
{
    // A snapshot labels its objects once for all the frames measured with it.
    if (const std::vector<CString>* labels = m_data->GetObjectLabels())
        return *labels;
    const std::vector<AnaObject*>& objects = m_data->GetAnalysisObjects();
    if (m_labels.size() != objects.size()) {
        m_labels.clear();
        m_labels.reserve(objects.size());
        for (const AnaObject* object : objects)
            m_labels.push_back(object->GetLabelText(false));
    }
    return m_labels;
}

ThermoProbe* ProbedThermoDoc::ParseProbe(const CString& name)
{
    int type = 0;
    if (!GetNameConverter().ParseKind(name, type))
        return nullptr;
    switch (type) {
    case ThermoProbeTypePoint:
        return m_spot.get();
    case ThermoProbeTypeArea:
        return m_area.get();
    case ThermoProbeTypeLine:
        return m_line.get();
    case ThermoProbeTypeDelta:
        return m_delta->ParseOnly(name) ? m_delta.get() : nullptr;
    case ThermoProbeTypeGroup:
        if (!m_group->Parse(name))
            return nullptr;
        m_group->Bind(m_group->GetFamily(), *this);
        return m_group.get();
    case ThermoProbeTypeMetadata:
        return m_metadata.get();
    case ThermoProbeTypeConditionState:
        return m_condition.get();
    default:
        return nullptr;
    }
}

bool ProbedThermoDoc::GetProbeMeasurements(const CString& name, std::vector<int>& codes)
{
    const ThermoProbe* probe = ParseProbe(name);
    if (!probe)
        return false;
    for (int code = 0; code <= ThermoProbeMeasurementLast; ++code)
        if (probe->IsMeasurementSupported(code))
            codes.push_back(code);
    return true;
}

bool ProbedThermoDoc::GetProbeDefaultMeasurement(const CString& name, int* code)
{
    const ThermoProbe* probe = ParseProbe(name);
    if (!probe)
        return false;
    if (code)
        *code = probe->GetDefaultMeasurement();
    return true;
}

int ProbedThermoDoc::GetProbeCount(int type)
{
    if (!m_data && type != ThermoProbeTypeMetadata)
        return 0;
    switch (type) {
    case ThermoProbeTypePoint:
    case ThermoProbeTypeArea:
    case ThermoProbeTypeLine:
        return int(std::count_if(m_data->GetAnalysisObjects().begin(), m_data->GetAnalysisObjects().end(),
                                 [&](const AnaObject* object) { return PassesType(object, type); }));
    case ThermoProbeTypeDelta:
        return ThermoProbeDelta::CountConnections(*this);
    case ThermoProbeTypeGroup:
        return int(ThermoProbeGroup::PresentFamilies(GetObjects()).size());
    case ThermoProbeTypeMetadata:
        return m_metadata->GetSubImageCount();
    case ThermoProbeTypeConditionState:
        return m_condition->GetListedCount();
    default:
        return 0;
    }
}

const ThermoProbeNameConverter& ProbedThermoDoc::GetNameConverter()
{
    return Converter();
}

CRefcountPtr<ProbedThermoImage> CreateProbedThermoDoc(ThermoDocProbedData* data, CThermo* image,
                                                      ThermoDocProbeTempBuffer* buffer, int flags)
{
    return new ProbedThermoDoc(data, image, buffer, flags);
}

const QRegion* ProbedExtremaSeekArea::GetRegion(int areaIndex)
{
    if (areaIndex < 0)
        return nullptr;
    for (AnaObject* object : m_data.GetAnalysisObjects())
        if (IsAreaObject(object) && object->GetIndex() == areaIndex)
            if (auto* area = dynamic_cast<AnaHistObj*>(object)) {
                area->UpdateGeometry(m_imageRect);
                return &area->GetRegion(true);
            }
    return nullptr;
}

} // namespace tessaro
