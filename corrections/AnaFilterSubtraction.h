#pragma once
// AnaFilterSubtraction (class id 10, "filter_subtraction"): subtracts a reference thermogram (the
// subtrahend) from the image pixel by pixel, so that the image shows differences against a
// reference scene. The subtrahend is an image file named in the parameters, either one for the
// whole image or one per part of a composite image. The files are registered with the reference
// cache of the document current at that moment (SubtrahendCache); each reference is given back
// to the cache it was taken from.
//
// While at least one file of its parameters is registered the filter is non-radiometric: the
// filtered image holds differences, not absolute temperatures.
// Stored form: "params" { "common" {"source", "image_path"}, "individual" {...} ... }; the older
// keys "frame" and "template" (and "apply_filters", ignored) are read too.
// Parameter changes run on the user-interface thread; the pixel operations may run on the live
// worker thread too (the cache guards itself).
#include "filters/AnaFilter.h"
#include "platform/framework/CString.h"

#include <QPoint>
#include <QRect>

#include <cstddef>

#include <memory>
#include <vector>

namespace tessaro {

class SubtrahendCache;

// One subtrahend source: source 2 subtracts the file image_path, any other value is no source.
struct SubtractParams
{
    static constexpr int SourceNone = -1;
    static constexpr int SourceFile = 2;
    int source = SourceNone;
    CString image_path;

    bool IsFile() const { return source == SourceFile && !image_path.IsEmpty(); }
    void Save(IOStream& out) const;
    // Reads the pending block; defaults first, unknown keys skipped.
    void Load(IIStream& in);
    friend bool operator==(const SubtractParams&, const SubtractParams&) = default;
};

// The filter's parameters: `common` for the whole image; when its source is none, `individual`
// holds one source per part of a composite image (by part index).
struct CompositeSubtractParams
{
    SubtractParams common;
    std::vector<SubtractParams> individual;

    void Reset() { *this = CompositeSubtractParams(); }
    // The index of the first individual entry with a source, or -1.
    int FirstIndividualInUse() const;
    void Save(IOStream& out) const;
    void Load(IIStream& in);
    friend bool operator==(const CompositeSubtractParams&, const CompositeSubtractParams&) = default;
};

class AnaFilterSubtraction final : public AnaFilter
{
public:
    static const ClassInfo& GetClassInfo();
    // A filter with default parameters, without any dialog.
    static CRefcountPtr<AnaFilter> CreateDefault();

    explicit AnaFilterSubtraction(const ClassInfo& classInfo);
    // Copies the parameters and registers their files (a failure only leaves the filter
    // radiometric; nothing is reported).
    AnaFilterSubtraction(const ClassInfo& classInfo, const CompositeSubtractParams& params);

    const CompositeSubtractParams& GetParams() const { return m_params; }
    // Replaces the parameters: the current files are released, the new ones registered; when
    // that fails the current ones are registered again, `message` says why and false is returned.
    bool SetParams(const CompositeSubtractParams& params, CString* message);
    // Registers (add) or releases the files of `params` at the current document's cache.
    bool RegisterSources(const CompositeSubtractParams& params, bool add, CString* message);

    bool KeepsToObjectReach() const override { return true; }
    using AnaFilter::GetName;
    void GetName(CString& name) const override;
    bool IsNonRadiometric() const override { return m_nonRadiometric; }
    bool Edit(AnaFilterObject* object, QWidget* parent, const QRect* placement,
              FilterOutsideAccess* access) override;

    bool HasSingleOutputImageStep() const override { return true; }

    // The subtrahend of the image (index -1) or of one part, or null.
    CRefcountPtr<CThermo> FindSubtrahend(CThermo& image, int index, const SubtractParams& entry) const;

protected:
    ~AnaFilterSubtraction() override;

    void BeginLoad() override;
    void EndLoad() override;
    void SaveParameters(IOStream& out) const override;
    bool LoadParameter(IIStream& in, const CString& key) override;

    void ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                      FilterApplyContext& context) override;
    // The image step of a run: reads the working array only and writes every output pixel (the
    // difference over the subtrahends, the input elsewhere), and nothing without a subtrahend.
    ImageStep ApplyImageStep(PixelValue* working, PixelValue* output, bool writeBack, int width, int height,
                             FilterApplyContext& context) override;
    void ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;
    void ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;
    void ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;

private:
    // One target: a rectangle of the image and its subtrahend, aligned on its top-left corner.
    struct Overlap
    {
        QRect rect;
        // The image pixel that subtrahend pixel (0, 0) goes with.
        QPoint origin;
        CRefcountPtr<CThermo> subtrahend;
        const PixelValue* values = nullptr;
        int stride = 0;
        PixelValue At(int x, int y) const
        {
            return values[std::size_t(y - origin.y()) * std::size_t(stride) + std::size_t(x - origin.x())];
        }
    };
    // The targets of a run on `image` (width x height).
    std::vector<Overlap> Targets(CThermo& image, int width, int height) const;

    CompositeSubtractParams m_params;
    bool m_nonRadiometric = false;
    // The cache the current references were taken from.
    std::weak_ptr<SubtrahendCache> m_cache;
};

} // namespace tessaro
