#pragma once
// AnaFilterTempOffset: the temperature-offset filter (class id 3, "filter_tempoffset"), which adds
// an offset to the pixel values of the image or of an analysis object's pixels; and
// AnaFilterTempOffsetConst (class id 4, "filter_tempoffset_const"), the image's main offset, the
// only one whose script may be a "reference" script (read by the correction-parameter filter
// through ComputeReferenceCorrection).
//
// The offset is either a constant (a t_value, normally a temperature difference) or a script
// (TempOffsetScript.h) evaluated on every run. Every run leaves its offset and, for a reference
// script, the measured and reference values in the run list's metadata (keys 0 and 1), from which
// FormatTemperatureOffsetText builds the text the image information shows.
//
// Stored keys (inside the filter's block): "delta" (the offset in kelvin), "offset" (the whole
// typed value; only when it is not a temperature difference), "script", "use_script".
//
// Threads: runs on the user-interface and the live worker thread; the parameters and the
// calculator are guarded by m_mutex, a run takes its own counted reference to the calculator.
#include "filters/AnaFilter.h"
#include "filters/AnaFilterMetadata.h"
#include "filters/FilterOutsideAccess.h"
#include "filters/TempOffsetScript.h"
#include "platform/norvaly/t_value.h"

#include <atomic>
#include <mutex>

namespace tessaro {

class AnaFilterList;

// The parameters of one offset filter, copied whole between filter and dialog.
struct TempOffsetParams
{
    int use_script = 0;
    t_value offset{0.0, PixelValueTemperature, false};
    CString script;
    friend bool operator==(const TempOffsetParams&, const TempOffsetParams&) = default;
};

// The result of one evaluation.
struct TempOffsetResult
{
    double reference = 0.0;
    double measured = 0.0;
    int has_reference = 0;
    double offset = 0.0;
};

// Metadata key 0: the sum of the offsets the list's offset filters added in this run.
class FilterTempOffsetMetadata final : public AnaFilterMetadata
{
public:
    static constexpr int Key = 0;
    void Reset() override { offset = 0.0; }
    double offset = 0.0;
};

// Metadata key 1: the measured and reference values of the reference script of this run.
class FilterIntensityOffsetMetadata final : public AnaFilterMetadata
{
public:
    static constexpr int Key = 1;
    void Reset() override
    {
        valid = 0;
        measured = 0.0;
        reference = 0.0;
    }
    int valid = 0;
    double measured = 0.0;
    double reference = 0.0;
};

class AnaFilterTempOffset : public AnaFilter
{
public:
    // Offsets of at most this magnitude leave the pixels alone.
    static constexpr double kNegligibleOffset = 0.00001;

    AnaFilterTempOffset(const ClassInfo& classInfo, const TempOffsetParams& params);

    // Copies the parameters; the calculator is the parsed script when use_script is set. Tells
    // no listener.
    void SetParameters(const TempOffsetParams& params);
    TempOffsetParams GetParameters() const;
    TempOffsetCalculatorPtr GetCalculator() const;
    void ComputeOffset(TempOffsetResult& result, const CThermo* image, FilterOutsideAccess& access) const;

    // Runs the offset dialog of the class over `params` (read-only: OK acts as cancel); true and
    // the new parameters on OK.
    static bool ShowDialog(const ClassInfo& classInfo, QWidget* parent, const QRect* placement, bool readOnly,
                           FilterOutsideAccess* access, TempOffsetParams& params);
    // True when a dialog result creates no filter: an empty script, or a constant of exactly 0.
    static bool IsEmptyResult(const TempOffsetParams& params);

    bool KeepsToObjectReach() const override { return true; }
    bool HasSingleOutputImageStep() const override { return true; }
    // A constant offset of zero (a script's offset is known only when it runs).
    bool ChangesNoValue() const override;
    using AnaFilter::GetName;
    void GetName(CString& name) const override;
    bool Edit(AnaFilterObject* object, QWidget* parent, const QRect* placement,
              FilterOutsideAccess* access) override;
    bool DependsOnMeasurement(int mode, const FilterMeasurementId* id) const override;
    bool HasReferenceScript() const override;
    bool GetReferenceTemperatures(FilterOutsideAccess& access, FilterMeasurementId& id,
                                  double temperatures[2]) const override;

protected:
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
    // The offset of this run, with the metadata recorded.
    double BeginRun(FilterApplyContext& context) const;

    mutable std::mutex m_mutex; // guards m_params and m_calculator
    TempOffsetParams m_params;
    TempOffsetCalculatorPtr m_calculator;
    // A reference too far from its measurement is reported once per parameter set.
    mutable std::atomic<bool> m_limitReported{false};
};

class AnaFilterTempOffsetConst final : public AnaFilterTempOffset
{
public:
    using AnaFilterTempOffset::AnaFilterTempOffset;

    // The main offset's creation through its dialog (read-only while automation mode runs); null
    // on cancel or an empty result. The integer argument is not used.
    static CRefcountPtr<AnaFilter> CreateWithDialog(QWidget* parent, const QRect* placement, int,
                                                    FilterOutsideAccess* access);
};

// The text of the parameters: the script's begin word, or the constant with its unit.
CString GetTempOffsetDisplayText(const TempOffsetParams& params);
void RecordOffsetMetadata(AnaFilterList* list, const TempOffsetResult& result);
double GetTempOffsetFromMetadata(const AnaFilterList& list);
bool GetReferencePairFromMetadata(const AnaFilterList& list, double& measured, double& reference);
bool FindMainOffsetReference(const AnaFilterList& list, FilterOutsideAccess& access, FilterMeasurementId& id,
                             double& measured, double& reference);
// True when the target is shown dimmed: an analysis object's attribute 11, or without an object
// whether automation mode runs.
bool IsFilterTargetDimmed(const AnaFilterObject* object);

} // namespace tessaro
