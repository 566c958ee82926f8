#pragma once
// AnaFilterConvolution (class id 5, "filter_convolution") replaces every value by the weighted sum
// of its 5 x 5 neighbourhood divided by the kernel's divisor. The kernel is laid on the image
// without mirroring (weight [0][0] meets the pixel two columns left and two rows up); at the
// frame's edges the nearest edge pixel is repeated. Sums run over the rows, then the columns of the
// kernel, from 0.0f, in float arithmetic: each weight as a float times the value, added to the sum,
// and the sum divided by the divisor as a float, every step rounded to a float (within 0.001 K of
// the exact sum for smoothing kernels on temperatures); no value is treated specially. Kernels
// that do not keep the level (edge detectors) make the output non-radiometric.
//
// A filter made without the dialog holds the identity kernel until a "kernel" is loaded. A kernel
// whose divisor is 0 (or not a finite number), which only a stored filter can bring, is applied as
// the identity: the values pass unchanged.
// Stored keys: "name" (string), "kernel" (the 112 bytes of convolution_kernel; any other length
// fails the stream's check).
// Threads: runs on the user-interface and the live worker thread; kernel and name change only on
// the user-interface thread.
#include "filters/AnaFilter.h"
#include "platform/dravune/ConvolutionKernel.h"

#include <optional>

namespace tessaro {

// What the kernel editor (entered for "AnaFilterConvolution" in the filter editors) edits: the
// kernel to start on (none: the most recently used one); on OK it holds the chosen kernel and its
// display name.
struct ConvolutionKernelChoice
{
    std::optional<convolution_kernel> start;
    convolution_kernel kernel;
    CString name;
};

class AnaFilterConvolution final : public AnaFilter
{
public:
    static const ClassInfo& GetClassInfo();

    explicit AnaFilterConvolution(const ClassInfo& classInfo);

    const convolution_kernel& GetKernel() const { return m_kernel; }
    const CString& GetKernelName() const { return m_name; }
    // Takes a kernel and its display name (the listeners are not told).
    void SetKernel(const convolution_kernel& kernel, const CString& name);

    // The kernel editor that Edit and a creation with a parent window run (the kernel dialog
    // enters it in the filter editors); without one Edit changes nothing and such a creation makes
    // no filter. True on OK with the chosen kernel and name.
    static bool RunDialog(QWidget* parent, const convolution_kernel* given, convolution_kernel& kernel,
                          CString& name);

    int GetBorder() const override { return 2; }
    bool IsNonRadiometric() const override;
    bool KeepsToObjectReach() const override { return true; }
    bool HasSingleOutputImageStep() const override { return true; }
    bool ObjectRunMatchesImageRun() const override { return true; }
    using AnaFilter::GetName;
    void GetName(CString& name) const override;
    bool Edit(AnaFilterObject* object, QWidget* parent, const QRect* placement,
              FilterOutsideAccess* access) override;

protected:
    ~AnaFilterConvolution() override = default;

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
    // The kernel the filter applies: its own, or the identity for a divisor of 0.
    convolution_kernel AppliedKernel() const;

    convolution_kernel m_kernel = convolution_kernel::Identity();
    CString m_name;
};

// The value of the pixel (x, y) under the kernel, summed in kernel order with clamped edges, in
// float arithmetic as the whole-frame pass computes it.
PixelValue ConvolvePixel(const convolution_kernel& kernel, const PixelValue* source, int width, int height,
                         int x, int y);

} // namespace tessaro
