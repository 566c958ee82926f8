#pragma once
// AnaFilter: the abstract filter, a reference-counted processing step that changes the per-pixel
// values of a frame before anything is measured or shown. AnaFilter::ClassInfo describes one
// filter class (id, list priority, persistent key, creation); each class has one static
// descriptor, registered under its key (FilterClassRegistry.h).
//
// Arrays of a run: `working` and `result` each hold W x H pixel values (PixelValue.h), row-major, stride W. A
// filter reads the working array and writes its output both into the working array (for the filters after it)
// and into the result array (what the image or the object finally takes). In an image run over the image's
// own arrays a filter with a single-output step (HasSingleOutputImageStep) writes its output once, into the
// result array, and the list then exchanges the two arrays (AnaFilterList.h). Threads: filters run on the
// user-interface thread and on the live worker thread, never one filter list on two threads at once; the
// event source is thread-safe (its own mutex).
#include "platform/dravune/EventSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/PixelValue.h"

#include "filters/AnaFilterEventSink.h"

class QRect;
class QWidget;

namespace tessaro {

class AnaFilterObject;
class CCorrectParameterSet;
class CThermo;
class FilterApplyContext;
class FilterOutsideAccess;
class IIStream;
class IOStream;
struct FilterMeasurementId;

// The menu entry a filter class describes: a keyed text with its English default, and either a
// command id or, with FlagPopup, the id of a popup submenu of the filter menu resource.
struct FilterMenuItem
{
    static constexpr int FlagPopup = 16;
    CString textKey;
    CString text;
    int commandOrPopup = 0;
    int flags = 0;
};

class AnaFilter : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    class ClassInfo
    {
    public:
        virtual ~ClassInfo() = default;
        // Class id (0 emissivity ... 10 subtraction).
        virtual int GetId() const = 0;
        // Position key in a list: a list keeps priorities non-increasing.
        virtual int GetPriority() const = 0;
        // Persistent key of the class.
        virtual void GetKey(CString& key) const = 0;
        CString GetKey() const;
        // The class's menu entry; false for a class without one.
        virtual bool GetMenuItem(FilterMenuItem& item) const { return false; }
        // When `commandId` is one of the class's commands, the filter it stands for; else null.
        virtual CRefcountPtr<AnaFilter> CreateFromCommand(QWidget* parent, const QRect* placement,
                                                          FilterOutsideAccess* access, int commandId) const;
        virtual bool IsApplicableToObject(const AnaFilterObject* object) const { return true; }
        virtual bool IsApplicableToKind(int kind) const { return false; }
        // A new filter for an image; the default is Create without the image.
        virtual CRefcountPtr<AnaFilter> CreateForImage(QWidget* parent, const QRect* placement,
                                                       CThermo* image, FilterOutsideAccess* access) const;
        // With a parent window the class's dialog is shown and null answers a cancel; without one
        // a filter with the class's default parameters.
        virtual CRefcountPtr<AnaFilter> Create(QWidget* parent, const QRect* placement,
                                               FilterOutsideAccess* access) const = 0;

    protected:
        ClassInfo() = default;
        ClassInfo(const ClassInfo&) = delete;
        ClassInfo& operator=(const ClassInfo&) = delete;
    };

    const ClassInfo& GetClassInfo() const { return *m_classInfo; }
    int GetClassId() const { return m_classInfo->GetId(); }
    CString GetClassKey() const { return m_classInfo->GetKey(); }

    // Half size of the neighbourhood the filter reads around a pixel.
    virtual int GetBorder() const { return 0; }
    // True when the filter's output is no longer a temperature of the radiometric image.
    virtual bool IsNonRadiometric() const { return false; }
    // True when a run for an object (spot, area, line) writes the working array only within the
    // object's reach (ObjectReach: its pixels' bounds widened by the run's border) and the result
    // array only at the object's pixels. A filter that answers false may write anywhere; then
    // whoever restores the arrays after an object run must restore all of them.
    virtual bool KeepsToObjectReach() const { return false; }
    // True when the filter reads neighbours (a border) and its run for an object gives the object's
    // pixels, bit for bit, the values its run over the whole image gives them, provided the pixels
    // within the border around them hold the image run's values. A filter whose neighbourhood
    // computation differs between the two runs (in order or in what it keeps from frame to frame)
    // answers false.
    virtual bool ObjectRunMatchesImageRun() const { return false; }
    // True when the filter's image step (ApplyImage) reads only the working array, not the result array, and
    // writes its output at every pixel of `output` when it writes at all. Then a run may hand it a result
    // array that holds anything. A filter that answers false may read the result array or write only part of
    // it: both arrays must hold its input.
    virtual bool HasSingleOutputImageStep() const { return false; }
    // True when the filter's image step, with its present parameters, leaves every value as it is
    // and so writes nothing: the filter before it in a run may then write both arrays at once. A
    // hint only (the step's answer is what counts); a filter that cannot tell before it runs
    // answers false.
    virtual bool ChangesNoValue() const { return false; }
    // The display text.
    virtual void GetName(CString& name) const = 0;
    CString GetName() const;
    // Edits the parameters in the class's modal dialog; true when they changed.
    virtual bool Edit(AnaFilterObject* object, QWidget* parent, const QRect* placement,
                      FilterOutsideAccess* access)
    {
        return false;
    }
    // Mode 0: the filter uses this measurement; mode 1: it uses any measurement (id ignored).
    virtual bool DependsOnMeasurement(int mode, const FilterMeasurementId* id) const { return false; }
    // The correction parameters the filter computes temperatures with (the emissivity filter's
    // own set); null for every other filter.
    virtual const CCorrectParameterSet* GetCorrectParameterSet() const { return nullptr; }
    // True for a main temperature offset whose script refers to a reference measurement; such a
    // filter makes an object evaluate the image's filters itself.
    virtual bool HasReferenceScript() const { return false; }
    // For such a filter: the reference measurement and its measured and wanted temperatures
    // (°C, in that order); false when the script gives none now.
    virtual bool GetReferenceTemperatures(FilterOutsideAccess& access, FilterMeasurementId& id,
                                          double temperatures[2]) const
    {
        return false;
    }

    // Writes the filter's block: BeginBlock, SaveParameters, EndBlock (the key is the caller's).
    void Save(IOStream& out) const;
    // Reads the filter's block (the pending value); unknown keys are skipped. Fires
    // OnFilterChanged after the last key. Throws CFormatException on malformed input.
    void Load(IIStream& in);

    // One run step: without an object ApplyToImage; with one the operation of its family
    // (spot, area, line); an object of any other family is left alone.
    void Apply(AnaFilterObject* object, PixelValue* working, PixelValue* result, int width, int height,
               FilterApplyContext& context);

    // What one image step left in the arrays it was given.
    enum class ImageStep
    {
        Unchanged,  // the run leaves every value as it is: nothing was written
        OutputOnly, // `output` holds the filter's output, `working` still its input
        Both,       // both arrays hold the output
    };
    // One image step: reads `working` and writes the output into `output` (a distinct array), and with
    // `writeBack` also into `working` (each row once nothing reads it any more). A filter whose run changes
    // no value writes nothing. A filter without a single-output step writes both arrays, whatever
    // `writeBack` says, and needs both to hold its input.
    ImageStep ApplyImage(PixelValue* working, PixelValue* output, bool writeBack, int width, int height,
                         FilterApplyContext& context)
    {
        return ApplyImageStep(working, output, writeBack, width, height, context);
    }

    void AddSink(AnaFilterEventSink& sink) const { m_events.AddSink(sink); }
    void RemoveSink(AnaFilterEventSink& sink) const { m_events.RemoveSink(sink); }
    // Tells the listeners that the parameters changed.
    void NotifyChanged();

protected:
    explicit AnaFilter(const ClassInfo& classInfo);
    ~AnaFilter() override;

    // Called by Load before the first key is read.
    virtual void BeginLoad() {}
    // Called by Load after the last key was read and the listeners were told.
    virtual void EndLoad() {}
    virtual void SaveParameters(IOStream& out) const {}
    // Reads one known key's value; false for a key the filter does not know.
    virtual bool LoadParameter(IIStream& in, const CString& key) { return false; }

    // The image run of Apply: writes the output into both arrays. A filter overrides at least one of
    // this and ApplyImageStep: each one's default runs the other (ApplyToImage the step with write-back,
    // ApplyImageStep ApplyToImage, answering Both).
    virtual void ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                              FilterApplyContext& context);
    virtual ImageStep ApplyImageStep(PixelValue* working, PixelValue* output, bool writeBack, int width,
                                     int height, FilterApplyContext& context);
    virtual void ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                             int height, FilterApplyContext& context) = 0;
    virtual void ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                             int height, FilterApplyContext& context) = 0;
    virtual void ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                             int height, FilterApplyContext& context) = 0;

private:
    EventSourceT<AnaFilterEventSink> m_events{true};
    const ClassInfo* m_classInfo; // static descriptor, outlives every filter
};

using AnaFilterPtr = CRefcountPtr<AnaFilter>;

// Writes an error entry to the event log: the filter's name, a colon and a line feed, the message.
void ReportFilterError(const AnaFilter& filter, const CString& message);

} // namespace tessaro
