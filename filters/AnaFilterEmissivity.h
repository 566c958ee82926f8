#pragma once
// AnaFilterEmissivity: the correction-parameter ("emissivity") filter, class id 0. It computes the
// temperatures of the pixels a run asks for from the image's own data with its own correction
// parameters (emissivity, ambient temperature, atmosphere), optionally with a per-pixel source of
// emissivity and background temperature (IDynamicEA: a map or the adaptive source). Having the
// highest priority it runs first in every list and so resets the pixels before the other
// filters change them. The image's list normally holds one; an analysis object may hold its own,
// which then replaces the image's for that object.
//
// Stored keys (inside the filter's block): the parameter set's "emissivity", "ambient",
// "correction_mode", "transmission", "distance", "rel_humidity", "atmosphere_temp", then the
// source's keys when one is set ("emap"/"bmap", or the adaptive model's record).
//
// A source whose size differs from the image it is run on (a map of another image) is not used:
// that run computes with the parameter set alone and the mismatch is written to the event log
// once per source.
// Threads: runs on the user-interface and the live worker thread each use their own image; the
// ranges describe the last walk and are written without a lock.
#include "filters/AnaFilter.h"
#include "filters/IDynamicEA.h"
#include "platform/norvaly/CCorrectParameterSet.h"

#include <atomic>
#include <vector>

namespace tessaro {

class AnaFilterList;
class CDynamicEAByMap;
struct FilterRowSpan;

class AnaFilterEmissivity final : public AnaFilter
{
public:
    // The class's descriptor (class id 0, "filter_emissivity_cont", priority 1000).
    static const ClassInfo& GetClassInfo();

    // The parameter set is the image's current one (a default set without an image).
    AnaFilterEmissivity(const ClassInfo& classInfo, const CThermo* image);

    bool KeepsToObjectReach() const override { return true; }
    // The step computes every pixel from the data unless a per-pixel source walks the image.
    bool HasSingleOutputImageStep() const override { return !HasDynamicEA(); }
    const CCorrectParameterSet* GetCorrectParameterSet() const override { return &m_parameters; }
    const CCorrectParameterSet& GetParameters() const { return m_parameters; }
    // Rebuilds the set from `parameters` for the image (the extra parameters included) and tells
    // the listeners.
    void RecreateParameters(const CThermo& image, const CCorrectParameterSet& parameters);
    // Takes every value of `parameters` (limited to what the image allows) and tells the listeners.
    void AssignParameters(const CThermo& image, const CCorrectParameterSet& parameters);

    // Replaces the per-pixel source (null removes it); listeners are not told.
    void SetDynamicEA(IDynamicEA* source);
    bool GetDynamicEA(IDynamicEAPtr& source) const;
    // Drops the chosen parts of the source; a source left empty is removed.
    void ResetDynamicEA(bool emissivity, bool background);
    bool HasDynamicEA() const { return bool(m_dynamic); }
    // True unless a source holding map data (one that does not cover the border) is set.
    bool IsWithoutMap() const;

    // The range of the per-pixel values of the last walk, or the set's value for both ends.
    void GetEmissivityRange(double& min, double& max, const CThermo& image) const;
    void GetAmbientRange(double& min, double& max, const CThermo& image) const;
    void GetMeanEmissivityAmbient(double& emissivity, double& ambient, const CThermo& image) const;

    void GetName(CString& name) const override;

protected:
    ~AnaFilterEmissivity() override = default;

    void BeginLoad() override;
    void SaveParameters(IOStream& out) const override;
    bool LoadParameter(IIStream& in, const CString& key) override;

    ImageStep ApplyImageStep(PixelValue* working, PixelValue* output, bool writeBack, int width, int height,
                             FilterApplyContext& context) override;
    void ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;
    void ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;
    void ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;

private:
    struct Walk;

    // The source to use on the image, or null (none, or one that does not fit: logged once).
    IDynamicEA* UsableSource(const CThermo& image);
    void WalkImage(IDynamicEA& source, PixelValue* working, PixelValue* result, int width, int height,
                   CThermo& image);
    void WalkPixels(IDynamicEA& source, const std::vector<QPoint>& own,
                    const std::vector<FilterRowSpan>* spans, const QRect& ownRect, PixelValue* working,
                    PixelValue* result, int width, int height, FilterApplyContext& context);

    CCorrectParameterSet m_parameters;
    IDynamicEAPtr m_dynamic;
    double m_emissivityMin = 1.0;
    double m_emissivityMax = 1.0;
    double m_ambientMin = 0.0;
    double m_ambientMax = 0.0;
    // The source whose mismatch with an image was logged (not owned; compared only).
    std::atomic<const IDynamicEA*> m_mismatchLogged{nullptr};
};

// The effective emissivity filter of an object: its own list's when it has one, else the image
// list's (null when neither has one).
AnaFilter* FindEffectiveEmissivityFilter(AnaFilterObject* object, const AnaFilterList& imageList);
// The object's own emissivity filter when there is an object with one, else `fallback`.
AnaFilter* GetObjectEmissivityFilterOr(AnaFilterObject* object, AnaFilter* fallback);
// The range texts of a filter for an image: empty without a filter; the mean when the range is
// narrower than 0.01, else "min|max".
CString FormatEmissivityRange(const AnaFilter* filter, const CThermo& image);
CString FormatAmbientRange(const AnaFilter* filter, const CThermo& image);
// The filter's source when it is a map.
bool GetEmissivityMap(const AnaFilter* filter, CRefcountPtr<CDynamicEAByMap>& map);
// The reference correction of a run (raw-value offset): from the main temperature offset of the
// own list, else of the parent list, whose script names a reference measurement: the wanted
// minus the measured temperature as image values. 0 in every other case and when a step fails.
double ComputeReferenceCorrection(const AnaFilterList& ownList, const AnaFilterList* parentList,
                                  FilterOutsideAccess& access);

} // namespace tessaro
