#pragma once
// ProbedThermoDoc: the probed image over one probed data (ThermoDocProbedData) and one image. It
// hands out probes by name, by type and object name, or by type and index: the spot, line and area
// probes of the data's analysis-object clones, and the delta, group, metadata and condition-state
// probes.
//
// Measuring never changes what other readers of the image see: objects are evaluated on a private
// picture of the image (its own value arrays over the image's pixels), whose values are computed
// from the image where a step reads them: a spot, line or area reads its own pixels, and the
// filters of its evaluation (when every one keeps to the object's reach) at most twice the run's
// border around them, so only those bounds are computed (a live frame measured for its conditions
// computes its objects' neighbourhoods, not the whole frame); a step that may read anywhere (other
// filters, value-dependent masks, the hot/cold-spot search, other object kinds) has the whole
// picture computed first. An area whose run starts with the emissivity filter (which computes
// its pixels from the data before anything reads them) has its own pixels computed by that filter
// alone, not by the picture first. Where an evaluation's filters wrote (the rectangle it reports, the
// whole picture for a search under correction parameters) the picture's values count as not
// computed, so a later step reads them computed from the image again; after an evaluation that
// failed part way the picture is made again. So two probed documents may measure one image at
// once, an object's filters never reach the objects measured after it, and an evaluation that
// throws leaves the image as it was.
//
// Flags: bit 0: the filters' outside access refuses probe-value requests (a filter evaluated
// inside a probe cannot start another probe read); bit 1: objects are evaluated through their own
// filter list only; bit 2: no caching of object probes, and the spot probes count only the
// user-placed spots.
//
// Made for one image and thrown away after its measurements: the hot and cold spots are sought
// once, each object's probe is cached (unless bit 2) so that its filters run once per instance.
// Used by one thread at a time.
#include "analysis/ExtremaSeekArea.h"
#include "filters/ThermoDocProbedData.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ProbedThermoImage.h"

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <memory>
#include <vector>

namespace tessaro {

class AnaObject;
class ThermoProbeConditionState;
class ThermoProbeDelta;
class ThermoProbeGroup;
class ThermoProbeMetadata;
class ThermoProbeObject;
class ThermoProbeObjectArea;
class ThermoProbeObjectLine;
class ThermoProbeObjectSpot;

class ProbedThermoDoc final : public ProbedThermoImage
{
public:
    static constexpr int FlagRefuseProbeReads = 1;
    static constexpr int FlagOwnFiltersOnly = 2;
    static constexpr int FlagNoCache = 4;

    // Without a buffer (and with an image) a new empty one is made.
    ProbedThermoDoc(ThermoDocProbedData* data, CThermo* image, ThermoDocProbeTempBuffer* buffer, int flags);
    ~ProbedThermoDoc() override;

    CThermo* GetThermo() override { return m_image.Get(); }
    ThermoProbe* FindProbeOfType(int type, const CString& objectName) override;
    ThermoProbe* GetProbe(int type, int index) override;
    ThermoProbe* FindProbe(const CString& name) override;
    bool GetProbeMeasurements(const CString& name, std::vector<int>& codes) override;
    bool GetProbeDefaultMeasurement(const CString& name, int* code) override;
    int GetProbeCount(int type) override;
    const ThermoProbeNameConverter& GetNameConverter() override;

    // The probe bound to one analysis object of the probed data (a cached copy unless bit 2);
    // null for an object that no object probe measures.
    ThermoProbe* GetObjectProbe(AnaObject* object);
    // The member probe a name addresses, without binding object probes; null when none.
    ThermoProbe* ParseProbe(const CString& name);
    // The probed data's measurable objects (none without data).
    const std::vector<AnaObject*>& GetObjects();

    // How many object evaluations this instance ran (each object's filters run once per instance
    // when caching).
    int GetEvaluationCount() const { return m_evaluations; }

private:
    // Whether an object counts among the probes of a type.
    bool PassesType(const AnaObject* object, int type) const;
    // The private picture, set back to the image's values when something may have changed them.
    // A new picture has its arrays' storage only: ComputePicture fills them where they are read.
    CThermo& PreparePicture();
    // Computes the picture's values over `rect` where they are not computed yet, except within
    // `skip`, whose entries the next step writes before it reads them; those stay counted as not
    // computed.
    void ComputePicture(const QRect& rect, const QRegion& skip = QRegion());
    // The pixels the object's evaluation writes in both arrays before it reads them: an area's own
    // pixels when its run starts by computing them from the data (ObjectRunStartsFromData); else
    // none. So the frame's pixels of such an area are computed once, by its filter.
    QRegion WrittenFirst(AnaObject& object, const CThermo& picture);
    // Where evaluating the object reads the picture: for a spot, a line or an area without a
    // value-dependent mask whose filters all keep to its reach, its pixels' bounds (widened by
    // twice the run's border when filters run); else the whole picture.
    QRect ReadReach(AnaObject& object, const CThermo& picture, bool runsFilters);
    // Whether evaluating the object may run filters on the picture.
    bool MayChangePicture(AnaObject& object);
    void PrepareExtremaSpot(AnaObject* spot);
    // The label of each of the probed data's objects (as GetObjects orders them): the data's own
    // when it keeps them (a snapshot, for all the frames measured with it), else made once for this
    // instance. A measurement finds its probe by label, and a frame's measurements look up the same
    // few objects many times.
    const std::vector<CString>& GetLabels();

    CRefcountPtr<ThermoDocProbedData> m_data;
    CRefcountPtr<ThermoDocProbeTempBuffer> m_buffer;
    CThermoPtr m_image;
    int m_flags;
    std::unique_ptr<FilterOutsideAccessProbedData> m_access;
    std::unique_ptr<ThermoProbeObjectSpot> m_spot;
    std::unique_ptr<ThermoProbeObjectLine> m_line;
    std::unique_ptr<ThermoProbeObjectArea> m_area;
    std::unique_ptr<ThermoProbeDelta> m_delta;
    std::unique_ptr<ThermoProbeGroup> m_group;
    std::unique_ptr<ThermoProbeMetadata> m_metadata;
    std::unique_ptr<ThermoProbeConditionState> m_condition;
    bool m_extremaSought = false;
    std::vector<QPoint> m_hotSpots;
    std::vector<QPoint> m_coldSpots;
    struct CacheEntry
    {
        const AnaObject* object;
        std::unique_ptr<ThermoProbe> probe;
    };
    std::vector<CacheEntry> m_cache;
    std::vector<CString> m_labels;
    CThermoPtr m_picture; // private: its own arrays over the image's pixels
    // Where the picture's arrays hold the image's values; elsewhere their entries are unset.
    QRegion m_computed;
    // Whether an evaluation's filters changed the picture's arrays since it was prepared, and
    // where (the whole picture unless every filter that ran kept to its object's reach); whether
    // an evaluation stopped part way.
    bool m_pictureChanged = false;
    bool m_pictureFailed = false;
    QRect m_changedRect;
    int m_evaluations = 0;
};

// The maker of probed images that the filters' outside access and automation use.
CRefcountPtr<ProbedThermoImage> CreateProbedThermoDoc(ThermoDocProbedData* data, CThermo* image,
                                                      ThermoDocProbeTempBuffer* buffer, int flags);

// ExtremaSeekArea over a probed data: the whole outline region of its area of an index.
class ProbedExtremaSeekArea final : public ExtremaSeekArea
{
public:
    ProbedExtremaSeekArea(ThermoDocProbedData& data, const QRect& imageRect)
        : m_data(data), m_imageRect(imageRect)
    {}
    const QRegion* GetRegion(int areaIndex) override;

private:
    ThermoDocProbedData& m_data;
    QRect m_imageRect;
};

} // namespace tessaro
