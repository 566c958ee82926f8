#pragma once
// AnaFilterList: the ordered filters of one image or of one analysis object. Insertions without
// an explicit index keep the class priorities non-increasing along the list (equal priorities in
// the order added); SetFilters and Load keep the order they are given. The list listens to its
// filters, forwards their changes to its own listeners and tells them of its own structural
// changes. A filter may be held by several lists at once.
//
// Stored form (the value of the key "filters" of collections and object records): one block
// holding, per filter in list order, the class key followed by the filter's own block, then
// "use_parent" (bool; true when absent).
// Threads: one list is used by one thread at a time; its event source is thread-safe.
#include "filters/AnaFilter.h"
#include "filters/AnaFilterEventSink.h"
#include "filters/AnaFilterMetadata.h"
#include "filters/FilterWorkspace.h"
#include "platform/dravune/EventSource.h"

#include <QRect>

#include <map>
#include <memory>
#include <vector>

namespace tessaro {

class AnaFilterObject;
class CThermo;
class FilterApplyContext;
class FilterOutsideAccess;
class IIStream;
class IOStream;

class AnaFilterList : public AnaFilterEventSink
{
public:
    // Class ids the list itself looks for.
    static constexpr int EmissivityClassId = 0;
    static constexpr int MainTempOffsetClassId = 4;

    // An empty list with use_parent true, bound to the workspace (not owned; it must outlive the
    // list). Without one the list keeps a workspace of its own.
    explicit AnaFilterList(FilterWorkspace* workspace = nullptr);
    // An empty list bound to the other list's workspace; no filter is copied.
    AnaFilterList(const AnaFilterList& other);
    // Shares the other list's filter instances and takes its use_parent (SetFilters).
    AnaFilterList& operator=(const AnaFilterList& other);
    ~AnaFilterList();

    // An independent copy of the other list's filters (deep: no filter instance is shared), for
    // a list used on another thread, through an in-memory stream. Never throws. True when every
    // filter was copied. On failure the reason goes to the event log and false is returned: a
    // failed save still loads what was written, a failed load installs nothing (the list keeps
    // what it held); either way the caller must not measure as if the copy were complete.
    bool CloneFrom(const AnaFilterList& other, CThermo* image);

    // Null filter: -1. An index below the count inserts there; any other index (-1 by
    // convention) inserts before the first filter of lower priority, else at the end.
    int Insert(AnaFilter* filter, int index);
    // Inserts at the position the filter's priority gives (Insert with index -1): before the
    // first filter of lower priority, after those of equal priority, so the list stays in
    // non-increasing priority order and equal priorities stay in the order added. (Add never
    // simply appends: an emissivity filter added after others still runs first.) Returns the
    // position, -1 for a null filter.
    int Add(AnaFilter* filter) { return Insert(filter, -1); }
    bool RemoveAt(int index);
    // Removes the first occurrence of the instance; its former index or -1.
    int Remove(AnaFilter* filter);
    void RemoveAll();
    int IndexOf(const AnaFilter* filter) const;
    AnaFilter* GetAt(int index) const;
    int GetCount() const { return int(m_filters.size()); }
    const std::vector<AnaFilterPtr>& GetFilters() const { return m_filters; }
    AnaFilter* FindByClassId(int classId) const;
    // The correction-parameter (emissivity) filter, class id 0, or null.
    AnaFilter* GetEmissivityFilter() const { return FindByClassId(EmissivityClassId); }
    void SetFilters(const std::vector<AnaFilterPtr>& filters, bool useParent);
    // Adds a subtraction filter (class 10) with default parameters when the list holds none;
    // true when the list holds one afterwards.
    bool EnsureSubtractionFilter();

    bool GetUseParent() const { return m_useParent; }
    void SetUseParent(bool useParent) { m_useParent = useParent; }
    FilterWorkspace& GetWorkspace() const { return *m_workspace; }

    int GetTotalBorder() const;
    // Whether every filter of the list keeps its object runs to the object's reach
    // (AnaFilter::KeepsToObjectReach).
    bool KeepsToObjectReach() const;
    // Whether, as the image's list, it gives an object the same pixels when its filters run for the
    // object alone (over the object's reach) as when they run over the whole image first and the
    // object takes the image's values: the first filter is the emissivity filter (which computes
    // the pixels from the data) without a per-pixel source (whose walk takes the pixels in an
    // order of its own), every filter keeps to the object's reach and either computes a pixel
    // from that pixel alone (no border) or reads neighbours the same way in both runs
    // (AnaFilter::ObjectRunMatchesImageRun), and none reads a measurement.
    bool ObjectRunsMatchImageRun() const;
    bool HasNonRadiometricFilter() const;
    bool DependsOnMeasurement(int mode, const FilterMeasurementId* id) const;

    void Save(IOStream& out) const;
    // Reads the block that is the pending value. Throws CFormatException on malformed input;
    // then the list is left as it was.
    void Load(IIStream& in, CThermo* image);

    AnaFilterMetadata* GetMetadata(int key) const;
    void SetMetadata(int key, AnaFilterMetadata* record);
    void ResetMetadata();

    void AddSink(AnaFilterEventSink& sink) const { m_events.AddSink(sink); }
    void RemoveSink(AnaFilterEventSink& sink) const { m_events.RemoveSink(sink); }

    // Forwards a filter's change to the list's listeners.
    void OnFilterChanged(AnaFilter& filter) override;

    // Run steps over this list; each answers whether at least one filter ran. Without an object and
    // on the image's own working array (an image run) a filter with a single-output step writes its
    // output into the result array and the two arrays are exchanged (CThermo::SwapWorkingAndResult),
    // the last filter of the run writes both, and a filter that changes nothing writes nothing; when
    // the run ends (also by an exception) both arrays hold its values. Pointers to either array taken
    // before such a run are not to be used after it.
    bool ApplyAll(AnaFilterObject* object, PixelValue* working, CThermo& image, FilterApplyContext& context);
    bool ApplyAllButEmissivity(AnaFilterObject* object, PixelValue* working, CThermo& image,
                               FilterApplyContext& context);
    static bool ApplyOne(AnaFilter* filter, AnaFilterObject* object, PixelValue* working, CThermo& image,
                         FilterApplyContext& context);

private:
    bool ApplyFilters(AnaFilterObject* object, PixelValue* working, CThermo& image,
                      FilterApplyContext& context, bool withEmissivity);
    void NotifyListChanged();
    static void ReportCloneFailure(const CString& reason);
    // Writes once per key and program run that stored filters of a registered class whose
    // filters this program cannot make are left out.
    static void ReportUnavailableClass(const CString& key);

    EventSourceT<AnaFilterEventSink> m_events{true};
    std::unique_ptr<FilterWorkspace> m_ownWorkspace;
    FilterWorkspace* m_workspace;
    std::vector<AnaFilterPtr> m_filters;
    bool m_useParent = true;
    std::map<int, CRefcountPtr<AnaFilterMetadata>> m_metadata;
};

// True when the list holds a main temperature offset (class 4) whose script refers to a reference.
bool HasReferenceMainOffset(const AnaFilterList& list);
// The text of the temperature offsets of the list's last run for the thermogram (defined with the
// offset filters): the reference pair "measured->reference" of a reference script and the signed
// sum of the offsets added; the zero offset when the run left neither.
void FormatTemperatureOffsetText(CString& text, const AnaFilterList& list, const CThermo* thermo);

// The image run: every filter of the list, in order, over the image's working array (the arrays
// are allocated first when missing). Both arrays hold the run's values afterwards, each possibly in
// the other's former storage (ApplyAll).
void ApplyImageFilters(AnaFilterList& list, CThermo& image, FilterOutsideAccess& access);
// Evaluates one object through its own list and the image's list in the workspace's object pixel
// buffer and gives its pixels to the image's result array; calculates the object when asked. An
// object that takes the image's filtered values reads them from the image's working array after
// the image run; with `imageRun` false the image has had none, and the image's filters run for
// the object instead (the same values where imageList.ObjectRunsMatchImageRun()).
void EvaluateObjectThroughFilters(AnaFilterList& objectList, AnaFilterObject& object,
                                  AnaFilterList& imageList, CThermo& image, FilterOutsideAccess& access,
                                  bool calculate, bool imageRun = true);
// The same on the image's own working array (the caller passes a private picture). Answers whether
// any filter ran, that is whether the image's arrays may now differ from what they were. With
// `written`, also where they may differ: the object's reach (ObjectReach with the run's border,
// before and after its mask was rebuilt) when every filter of both lists keeps to it, else the
// whole image; an empty rectangle when no filter ran. When the run throws, `written` is not to be
// trusted: the caller takes the whole image as changed.
bool EvaluateObjectThroughFiltersInPlace(AnaFilterList& objectList, AnaFilterObject& object,
                                         AnaFilterList& imageList, bool ownOnly, CThermo& image,
                                         FilterOutsideAccess& access, QRect* written = nullptr);
// Whether EvaluateObjectThroughFiltersInPlace, with the same lists and `ownOnly`, starts the
// object's run with an emissivity filter without a per-pixel source. That first step reads neither
// array and writes both at every one of the object's own pixels (the working array over its whole
// reach), computing them from the image's data, so what the arrays held at those pixels before the
// run is never read. False for an object whose mask is made from the values, and for one of a
// family that filters leave alone.
bool ObjectRunStartsFromData(const AnaFilterList& objectList, const AnaFilterObject& object,
                             const AnaFilterList& imageList, bool ownOnly);

} // namespace tessaro
