/*
 * Measures one rectangle or profile line on every frame of a sequence and keeps, per frame, a
 * minimum, a maximum and a third value for each point along the object. The first reader starts a
 * pass over all frames through EnsureCollected; StoreRows files each result in its frame's record,
 * and EndPass merges the records into an aggregate per point, from which the overall figures are
 * computed on demand. Inserted frames are measured singly and merged in. Measuring uses private
 * clones and filter copies, which must outlive a running pass, so StopPass comes before they are
 * replaced or destroyed.
 */
#include "diagrams/TrendDataCollectorBoxEnvelope.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnaRectObj.h"
#include "app/CApplicationMode.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "diagrams/CPeDiagramSource.h"
#include "diagrams/CPeDiagramSourceProf.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "filters/FilterOutsideAccessImage.h"
#include "platform/dravune/CCoordinateSystem.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NoValue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tessaro {

namespace {

// Both the no-value marker and NaN count as missing.
bool HasValue(double v)
{
    return !IsNoValue(v) && !std::isnan(v);
}

// Null when the object, its owner or the owner's system is missing; lengths then count one unit
// per pixel.
const CCoordinateSystem* CoordinateSystemOf(const AnaObject* object)
{
    return object && object->GetOwner() ? object->GetOwner()->GetCoordinateSystem() : nullptr;
}

} // namespace

// The third value is summed, not averaged: merging 20 and 24 leaves 44, and GetAggregateRow
// divides by the number of frames. A row without a value changes nothing.
void BoxRowStatistics::Merge(const BoxRowStatistics& other)
{
    if (!HasValue(other.minimum) || !HasValue(other.maximum))
        return;
    minimum = std::min(minimum, other.minimum);
    maximum = std::max(maximum, other.maximum);
    third += other.third;
}

// ---- Rectangle areas ------------------------------------------------------------------------------

CString TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoHist::GetName() const
{
    return TranslateText("S0183", "Box Line Trend");
}

// An object that is not a rectangle object counts as scanned horizontally.
bool TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoHist::IsVerticalScan() const
{
    const auto* rectangle = dynamic_cast<const AnaRectObj*>(m_object);
    return rectangle && rectangle->GetVerticalScan();
}

QRect TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoHist::GetBoxRect() const
{
    if (!m_object)
        return QRect();
    QRect box = GetAnaObjectBoundingRect(*m_object);
    // Clipped to the image, because pixels outside it cannot be measured and must not add points.
    if (const CThermo* thermo = m_object->GetThermo())
        box = box.intersected(thermo->GetImageRect());
    return box;
}

// A horizontal scan has one point per column, a vertical one per row: a box 40 wide and 10 high
// has 40 or 10 points.
int TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoHist::GetPointCount() const
{
    if (!m_object)
        return 0;
    const QRect box = GetBoxRect();
    return std::max(0, IsVerticalScan() ? box.height() : box.width());
}

void TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoHist::FillRectRows(std::vector<BoxRowStatistics>& rows,
                                                                        const CThermo& thermo,
                                                                        const QRect& area, bool vertical)
{
    rows.clear();
    // Clipped against the picture being measured, which need not be the one the object belongs to.
    // An area wholly outside it leaves the rows empty.
    const QRect box = area.intersected(thermo.GetImageRect());
    const int count = vertical ? box.height() : box.width();
    const int across = vertical ? box.width() : box.height();
    if (box.isEmpty() || count <= 0)
        return;
    const PixelValue* values = thermo.GetResultArray();
    // The array holds the image row by row: at width 640 the pixel x = 5, y = 2 has index 2 * 640
    // + 5 = 1285. Without an array each value is asked from the thermogram.
    const std::size_t stride = std::size_t(thermo.GetWidth());
    const auto valueAt = [&](int x, int y) {
        return values ? FromPixel(values[std::size_t(y) * stride + std::size_t(x)]) : thermo.D(x, y);
    };
    // Each point's minimum, maximum and sum (in `third` until the end) over its pixels in their
    // order across; the pixels are visited in the array's own order, row by row.
    rows.assign(std::size_t(count), BoxRowStatistics{});
    // Counted per point, since pixels without a value must not enter the divisor: 20, no value and
    // 23 average to 43 / 2 = 21.5.
    std::vector<int> valued(std::size_t(count), 0);
    const auto add = [&](int point, double v) {
        // Pixels without a value count nowhere.
        if (!HasValue(v))
            return;
        BoxRowStatistics& row = rows[std::size_t(point)];
        row.minimum = std::min(row.minimum, v);
        row.maximum = std::max(row.maximum, v);
        row.third += v;
        ++valued[std::size_t(point)];
    };
    if (vertical) {
        for (int point = 0; point < count; ++point)
            for (int k = 0; k < across; ++k)
                add(point, valueAt(box.left() + k, box.top() + point));
    } else {
        for (int k = 0; k < across; ++k)
            for (int point = 0; point < count; ++point)
                add(point, valueAt(box.left() + point, box.top() + k));
    }
    for (int point = 0; point < count; ++point) {
        BoxRowStatistics& row = rows[std::size_t(point)];
        // Marks a point without any valued pixel as missing in all three fields; it avoids a
        // division by zero and keeps the starting extremes from passing as measurements.
        if (valued[std::size_t(point)] == 0)
            row = {NoValue, NoValue, NoValue};
        else
            row.third /= valued[std::size_t(point)];
    }
}

void TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoHist::FillRows(std::vector<BoxRowStatistics>& rows,
                                                                    const CThermo& thermo) const
{
    rows.clear();
    if (!m_object)
        return;
    FillRectRows(rows, thermo, GetAnaObjectBoundingRect(*m_object), IsVerticalScan());
}

void TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoHist::GetExtent(double& length, bool& pixelUnit,
                                                                     CString& unitText) const
{
    length = 0.0;
    pixelUnit = true;
    unitText = CString();
    if (!m_object)
        return;
    // The call also sets whether the unit is pixels, through the pointer.
    unitText = GetDiagramLengthUnit(m_object, &pixelUnit);
    const CCoordinateSystem* system = CoordinateSystemOf(m_object);
    const QRect box = GetBoxRect();
    const bool vertical = IsVerticalScan();
    const double perPixel = !system    ? 1.0
                            : vertical ? system->GetYUnitsPerPixel()
                                       : system->GetXUnitsPerPixel();
    // Pixels along the scan times the scale of that axis: 40 columns at 0.5 units each give a
    // length of 20.
    length = (vertical ? box.height() : box.width()) * perPixel;
}

// ---- Line objects ---------------------------------------------------------------------------------

CString TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoProf::GetName() const
{
    return TranslateText("TA000027", "Profile Trend Envelope");
}

int TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoProf::GetPointCount() const
{
    const auto* profile = dynamic_cast<const AnaProfObj*>(m_object);
    if (!profile)
        return 0;
    // A copy not measured yet has its pixels, one value each once measured.
    return int(profile->GetValues().empty() ? profile->GetPixels().size() : profile->GetValues().size());
}

// A line has a single value per point, so all three fields are equal. The thermogram is not read:
// the profile's values must already belong to the picture, which MeasurePicture sees to before it
// calls this.
void TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoProf::FillRows(std::vector<BoxRowStatistics>& rows,
                                                                    const CThermo&) const
{
    rows.clear();
    const auto* profile = dynamic_cast<const AnaProfObj*>(m_object);
    if (!profile)
        return;
    rows.reserve(profile->GetValues().size());
    for (const double v : profile->GetValues())
        rows.push_back(HasValue(v) ? BoxRowStatistics{v, v, v} : BoxRowStatistics{NoValue, NoValue, NoValue});
}

void TrendDataCollectorBoxEnvelope::CBoxSetObjectInfoProf::GetExtent(double& length, bool& pixelUnit,
                                                                     CString& unitText) const
{
    length = 0.0;
    pixelUnit = true;
    unitText = CString();
    const auto* line = dynamic_cast<const AnaBaseLineObj*>(m_object);
    if (!line)
        return;
    unitText = GetDiagramLengthUnit(m_object, &pixelUnit);
    // The length comes from the line's geometry, not from its number of points.
    length = GetLineWorldLength(*line);
}

// ---- The collector --------------------------------------------------------------------------------

bool TrendDataCollectorBoxEnvelope::IsBoxLineObject(const AnaObject* object)
{
    // Accepts the same two kinds as CreateBoxSetObjectInfo, so asking here first avoids the
    // exception there; null gives false.
    return object && (IsFullRectArea(object) || dynamic_cast<const AnaProfObj*>(object));
}

// A rectangle is read from the image's pixels, a profile from its own values. Null or any other
// object throws, and so does the collector's constructor.
CRefcountPtr<TrendDataCollectorBoxEnvelope::CBoxSetObjectInfo>
TrendDataCollectorBoxEnvelope::CreateBoxSetObjectInfo(AnaObject* object)
{
    if (object && IsFullRectArea(object))
        return CRefcountPtr<CBoxSetObjectInfo>(new CBoxSetObjectInfoHist(object));
    if (dynamic_cast<AnaProfObj*>(object))
        return CRefcountPtr<CBoxSetObjectInfo>(new CBoxSetObjectInfoProf(object));
    throw std::invalid_argument("a box-line trend measures a full rectangle area or a profile line");
}

// Nothing is measured yet. Until the first collection the information object refers to the source
// itself, afterwards to a clone.
TrendDataCollectorBoxEnvelope::TrendDataCollectorBoxEnvelope(ThermoDoc& document, AnaObject* object)
    : TrendDataCollector(document), m_info(CreateBoxSetObjectInfo(object)), m_source(object),
      m_passFilters(GetOwner().GetFilterWorkspace())
{}

TrendDataCollectorBoxEnvelope::~TrendDataCollectorBoxEnvelope()
{
    // The pass holds plain pointers to this object's members, so it has to end before they are
    // destroyed.
    StopPass();
}

CRefcountPtr<IRefCounterBase> TrendDataCollectorBoxEnvelope::CreateFrameData()
{
    return CRefcountPtr<IRefCounterBase>(new BoxSetFrameData);
}

// Without `create` this only looks and never adds a record. Null also when the position has no
// image or its slot holds a record of another type.
BoxSetFrameData* TrendDataCollectorBoxEnvelope::GetRecord(int frame, bool create, bool* created)
{
    bool made = false;
    const CRefcountPtr<IRefCounterBase> record =
        create ? GetOrCreateFrameData(frame, made) : GetCachedFrameData(frame);
    if (created)
        *created = made;
    // The frame keeps the record alive.
    return dynamic_cast<BoxSetFrameData*>(record.Get());
}

void TrendDataCollectorBoxEnvelope::CopyDocumentFilters(AnaFilterList& filters)
{
    filters.CloneFrom(GetDocument().GetFilters(), GetDocument().GetThermo());
}

void TrendDataCollectorBoxEnvelope::MeasurePicture(const CBoxSetObjectInfo& info, AnaFilterList& filters,
                                                   ThermoPicture& picture, std::vector<double>& packed)
{
    CThermo* thermo = picture.GetThermo();
    AnaObject* object = info.GetObject();
    // Leaves `packed` as the caller passed it.
    if (!thermo || !object)
        return;
    // The document's recompute of a selected frame: the image filters, then the object's pixels
    // through its own filters, then (a profile's) its values from the recomputed image. A
    // rectangle's rows are read from those pixels, so its own statistics (a histogram of the
    // whole area) are not computed. Nothing else of the picture is read: where the filters allow,
    // they run over the object's reach only. Away from the document no other object's measurement
    // is read.
    FilterOutsideAccessImage access(thermo);
    picture.UpdateObjectValues({object}, filters, access, info.RowsFromObjectValues() ? 1 : 0);
    std::vector<BoxRowStatistics> rows;
    info.FillRows(rows, *thermo);
    // Three numbers per point in a flat array, the form in which a pass delivers its results:
    // point 2 occupies the places 6, 7 and 8. UnpackRows reverses this.
    packed.resize(rows.size() * 3);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        packed[3 * j] = rows[j].minimum;
        packed[3 * j + 1] = rows[j].maximum;
        packed[3 * j + 2] = rows[j].third;
    }
}

namespace {
void UnpackRows(const std::vector<double>& packed, std::vector<BoxRowStatistics>& rows)
{
    rows.resize(packed.size() / 3);
    for (std::size_t j = 0; j < rows.size(); ++j)
        rows[j] = {packed[3 * j], packed[3 * j + 1], packed[3 * j + 2]};
    // One such vector stays with each frame, so spare capacity would add up over a long sequence.
    rows.shrink_to_fit();
}
} // namespace

void TrendDataCollectorBoxEnvelope::CollectAllFrames()
{
    if (m_collected)
        return;
    // Set before the work, so that a reader called back while the pass starts does not begin
    // another one.
    m_collected = true;
    StopPass();
    std::unique_ptr<AnaObject> clone = m_source ? m_source->Clone(&GetOwner()) : nullptr;
    // The pass gets a copy of its own; readers can ask the first one for its point count and
    // extent while the pass changes the values of the second.
    std::unique_ptr<AnaObject> passClone = clone ? clone->Clone(&GetOwner()) : nullptr;
    if (!clone || !passClone) {
        // Taken back so that a later read tries again.
        m_collected = false;
        throw CCustomException("The object cannot be copied for measuring the sequence.");
    }
    // The copies sample the pixels of the image they measure.
    if (const CThermo* thermo = GetDocument().GetThermo()) {
        clone->UpdateGeometry(thermo->GetImageRect());
        passClone->UpdateGeometry(thermo->GetImageRect());
    }
    // Redirected before the old clone is destroyed by the assignment below, so the information
    // object never points to a deleted one.
    m_info->SetObject(clone.get());
    m_clone = std::move(clone);
    m_passClone = std::move(passClone);
    m_passInfo = CreateBoxSetObjectInfo(m_passClone.get());
    CopyDocumentFilters(m_passFilters);
    const int count = GetDocument().GetImageSequence().GetCount();
    std::vector<int> frames;
    // Records are made up front, so a reader finds one, perhaps without rows, while the pass runs.
    // Rows of an earlier pass stay until new ones replace them; only the cancelled mark is
    // cleared.
    for (int frame = 0; frame < count; ++frame) {
        BoxSetFrameData* record = GetRecord(frame, true);
        if (!record)
            continue;
        record->cancelled = false;
        frames.push_back(frame);
    }
    // Plain pointers into members: they must stay unchanged until the run has ended or been
    // stopped.
    const CBoxSetObjectInfo* info = m_passInfo.Get();
    AnaFilterList* filters = &m_passFilters;
    auto measure = [info, filters](ThermoPicture& picture, std::vector<double>& packed) {
        MeasurePicture(*info, *filters, picture, packed);
    };
    m_run.Start(
        GetDocument(), frames, count, measure,
        [this](const TrendPlottingPass::Result& result) { StoreRows(result); },
        [this](int cancelledFrom) { EndPass(cancelledFrom); });
    if (!m_run.IsRunning()) {
        // No frame to measure: the aggregate is empty now.
        m_passFilters.RemoveAll();
        ComputeAggregate();
    }
}

// Callers may go on after false: they find no aggregate or rows, or those already there. A failure
// leaves the collection open, so the next read tries once more.
bool TrendDataCollectorBoxEnvelope::EnsureCollected()
{
    try {
        CollectAllFrames();
        return true;
    } catch (const CException& error) {
        // Readers run while the window paints: the failure is told once, the trend stays empty.
        if (!m_failureTold) {
            m_failureTold = true;
            SystemLog::Instance().Error(error.GetErrorMessage(), CDateTime::GetUTCSystemTime());
        }
        return false;
    }
}

// Takes one frame's result of the running pass. The image is compared by identity, because the
// same position may hold another image by now.
void TrendDataCollectorBoxEnvelope::StoreRows(const TrendPlottingPass::Result& result)
{
    // A frame that moved or left the sequence meanwhile gets nothing.
    if (GetDocument().GetImageSequence().GetImage(result.frame) != result.image)
        return;
    BoxSetFrameData* record = GetRecord(result.frame, true);
    if (!record)
        return;
    // A frame whose picture cannot be made keeps its previous rows.
    record->unreadable = !result.readable && record->rows.empty();
    if (result.readable)
        UnpackRows(result.values, record->rows);
}

void TrendDataCollectorBoxEnvelope::EndPass(int cancelledFrom)
{
    // A negative number means no frame was cancelled. When a pass over frames 0 to 9 is cancelled
    // from 6, frames 6 to 9 are marked and 0 to 5 keep counting.
    if (cancelledFrom >= 0) {
        for (const int frame : m_run.GetFrames())
            if (frame >= cancelledFrom)
                if (BoxSetFrameData* record = GetRecord(frame, false))
                    record->cancelled = true;
    }
    m_passFilters.RemoveAll();
    // Has to follow the marking, because cancelled records are left out of the aggregate. The
    // callback comes last, when the aggregate is rebuilt and the old overall figures are invalid.
    ComputeAggregate();
    m_statisticsReady = false;
    if (m_plottingEnded)
        m_plottingEnded();
}

void TrendDataCollectorBoxEnvelope::StopPass()
{
    // The run ends first, since its measuring function uses the filters removed next.
    m_run.Stop();
    m_passFilters.RemoveAll();
}

// Measures a single frame at once, outside a pass, with the first clone and a filter list of its
// own. Before a collection has made the clone it leaves the record as it is.
void TrendDataCollectorBoxEnvelope::MeasureNow(int frame, BoxSetFrameData& record)
{
    if (!m_clone)
        return;
    FramePictureSnapshot snapshot = FramePictureSnapshot::Take(GetDocument());
    std::vector<double> packed;
    bool readable = false;
    try {
        if (CRefcountPtr<ThermoPicture> picture = m_run.GetPictureReader()(snapshot, frame)) {
            AnaFilterList filters(GetOwner().GetFilterWorkspace());
            CopyDocumentFilters(filters);
            MeasurePicture(*m_info, filters, *picture, packed);
            readable = true;
        }
    } catch (const std::exception&) {
        // A picture that fails to load or measure must not break the reader; the record keeps its
        // earlier rows or is marked unreadable.
        readable = false;
    }
    record.unreadable = !readable && record.rows.empty();
    if (readable)
        UnpackRows(packed, record.rows);
}

int TrendDataCollectorBoxEnvelope::GetPointCount()
{
    // The result can be ignored: after a failure the information object still answers for the
    // object it holds.
    EnsureCollected();
    return m_info->GetPointCount();
}

void TrendDataCollectorBoxEnvelope::GetExtent(double& length, bool& pixelUnit, CString& unitText)
{
    EnsureCollected();
    m_info->GetExtent(length, pixelUnit, unitText);
}

// Only a record made by this very call is measured here; an existing one is returned as it stands,
// even without rows.
BoxSetFrameData* TrendDataCollectorBoxEnvelope::GetFrameBoxData(int frame)
{
    EnsureCollected();
    bool created = false;
    BoxSetFrameData* record = GetRecord(frame, true, &created);
    // A frame the running pass has not reached yet has no rows so far.
    if (record && created && !m_run.IsRunning())
        MeasureNow(frame, *record);
    return record;
}

bool TrendDataCollectorBoxEnvelope::GetFrameRow(const BoxSetFrameData* record, int point,
                                                BoxRowStatistics& row) const
{
    if (!record || record->cancelled || point < 0 || point >= int(record->rows.size()))
        return false;
    row = record->rows[std::size_t(point)];
    // Testing the minimum is enough, because a point without a value has the marker in all three
    // fields. The row is filled in even then, so callers must go by the result.
    return HasValue(row.minimum);
}

// Rebuilds the aggregate from the stored rows without measuring or creating records. Frames that
// are cancelled or have no rows are neither merged nor counted.
void TrendDataCollectorBoxEnvelope::ComputeAggregate()
{
    const int count = m_info->GetPointCount();
    m_aggregate.assign(std::size_t(std::max(count, 0)), BoxRowStatistics{});
    m_aggregatedFrames = 0;
    const int frames = GetDocument().GetImageSequence().GetCount();
    for (int frame = 0; frame < frames; ++frame) {
        const BoxSetFrameData* record = GetRecord(frame, false);
        if (!record || record->cancelled || record->rows.empty())
            continue;
        // A record may have more or fewer points than the object now has; only the common part is
        // merged.
        const std::size_t n = std::min(m_aggregate.size(), record->rows.size());
        for (std::size_t j = 0; j < n; ++j)
            m_aggregate[j].Merge(record->rows[j]);
        ++m_aggregatedFrames;
    }
}

bool TrendDataCollectorBoxEnvelope::GetAggregateRow(int point, BoxRowStatistics& row)
{
    EnsureCollected();
    // Gives nothing while a pass runs, since the records are then only partly renewed.
    if (m_aggregatedFrames == 0 || m_run.IsRunning() || point < 0 || point >= int(m_aggregate.size()))
        return false;
    row = m_aggregate[std::size_t(point)];
    // Divides the copy; the stored sum must stay whole for frames merged later. A sum of 44 over
    // two frames gives 22.
    row.third /= m_aggregatedFrames;
    // A point that never got a value still has its starting extremes, the minimum above the
    // maximum.
    return row.minimum <= row.maximum;
}

void TrendDataCollectorBoxEnvelope::ComputeOverall()
{
    if (m_statisticsReady)
        return;
    EnsureCollected();
    // Until the pass has ended there is nothing to tell.
    if (m_run.IsRunning()) {
        // The ready flag stays unset, so the figures are computed at the first request after the
        // pass.
        m_overallMinimum = m_overallMaximum = m_overallAverage = 0.0;
        return;
    }
    m_statisticsReady = true;
    const int count = GetPointCount();
    if (count == 0 || m_aggregatedFrames == 0) {
        m_overallMinimum = m_overallMaximum = m_overallAverage = 0.0;
        return;
    }
    double minimum = std::numeric_limits<double>::max();
    double maximum = -std::numeric_limits<double>::max();
    double sum = 0.0;
    int valued = 0;
    for (int point = 0; point < count; ++point) {
        BoxRowStatistics row;
        // A point without any value over the sequence counts nowhere.
        if (!GetAggregateRow(point, row))
            continue;
        minimum = std::min(minimum, row.minimum);
        maximum = std::max(maximum, row.maximum);
        // Each point with a value weighs the same: point averages 20, 22 and 27 give 23.
        sum += row.third;
        ++valued;
    }
    // Without a valued point the starting extremes would show; zero takes their place.
    m_overallMinimum = valued ? minimum : 0.0;
    m_overallMaximum = valued ? maximum : 0.0;
    m_overallAverage = valued ? sum / valued : 0.0;
}

void TrendDataCollectorBoxEnvelope::GetOverall(double& minimum, double& maximum, double& average)
{
    ComputeOverall();
    minimum = m_overallMinimum;
    maximum = m_overallMaximum;
    average = m_overallAverage;
}

bool TrendDataCollectorBoxEnvelope::GetDetailsLine(int line, CString& first, CString& second)
{
    const int scanLines = m_info->HasScanDirection() ? 1 : 0;
    if (line < 0 || line > 1 + scanLines)
        return false;
    if (line < scanLines) {
        first = TranslateText("S0134", "Scan") + ":";
        second = m_info->IsVerticalScan() ? TranslateText("S0132", "vertical")
                                          : TranslateText("S0133", "horizontal");
        return true;
    }
    if (line == scanLines) {
        double length = 0.0;
        bool pixels = true;
        CString unit;
        GetExtent(length, pixels, unit);
        first = TranslateText("S0128", "Len") + ":";
        second = FormatString("%g %s", length, unit.GetString());
        return true;
    }
    first = GetAnaObjectCaption(m_source, true);
    second = CString();
    return true;
}

void TrendDataCollectorBoxEnvelope::OnFramesChanged(int valueKind, bool currentFrameCurve, bool inserted)
{
    if (valueKind != 0 || currentFrameCurve)
        return;
    m_statisticsReady = false;
    // Records of a running pass refer to frame positions that just moved: a new pass measures.
    if (m_run.IsRunning() || !m_collected) {
        // Only dropped here; the next reader starts the new pass through EnsureCollected.
        StopPass();
        m_collected = false;
        return;
    }
    if (!inserted) {
        // An extreme cannot be taken out of a merged minimum or maximum, so after a removal the
        // aggregate is rebuilt from the remaining records.
        if (CPeDiagramSourceImpl::GetCurrentApplicationMode() != CApplicationMode::Realtime)
            ComputeAggregate();
        return;
    }
    // For an insertion only the changed frames are measured and merged, which spares a new pass
    // over the whole sequence.
    for (const int index : GetDocument().GetImageSequence().GetChangedIndices()) {
        BoxSetFrameData* record = GetRecord(index, true);
        if (!record)
            continue;
        MeasureNow(index, *record);
        // An unreadable new frame must not raise the count the averages are divided by.
        if (record->rows.empty())
            continue;
        const std::size_t n = std::min(m_aggregate.size(), record->rows.size());
        for (std::size_t j = 0; j < n; ++j)
            m_aggregate[j].Merge(record->rows[j]);
        ++m_aggregatedFrames;
    }
}

// Code 1 discards the collection, unless it concerns the current frame's curve, and the next
// reader measures again. Code 2 keeps the rows and renews only the overall figures. Other codes
// are handed back unchanged.
int TrendDataCollectorBoxEnvelope::OnSourceChange(bool currentFrameCurve, int code)
{
    switch (code) {
    case 1:
        if (!currentFrameCurve) {
            StopPass();
            m_collected = false;
        }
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
