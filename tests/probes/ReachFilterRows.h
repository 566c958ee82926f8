/*
 * Builds a table of named filter factories, so that a test can loop over the filters and create
 * each one against an image of its own choosing. Building the table creates no filter: each row
 * holds a callable, and the filter comes into being when the test calls it. The rows get their
 * filter in one of three ways: through the class info's image-based creation, through a menu-style
 * command number, or by direct construction with explicit parameters.
 */
#pragma once
// One filter of every class that says its object runs keep to the object's reach, each made as a
// test needs it (parameters that change the values): the emissivity filter with a correction of
// its own, the neighbourhood filters, the memory exchange, a temperature offset and a subtraction
// of the image stored at `reference`.
#include "corrections/AnaFilterSubtraction.h"
#include "filters/AnaFilterConvolution.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterMemory.h"
#include "filters/AnaFilterTempOffset.h"
#include "filters/FilterClassRegistry.h"
#include "filters/FilterClassTable.h"
#include "platform/norvaly/CCorrectParameterSet.h"

#include <functional>
#include <vector>

namespace tessaro::test {

// The name is a plain pointer that the row doesn't own; the table below passes string literals, so
// copied rows stay valid. The image passed to make is used by the emissivity row alone; the other
// rows ignore it.
struct ReachFilterRow
{
    const char* name;
    std::function<CRefcountPtr<AnaFilter>(CThermo& image)> make;
};

// The class id selects the registry entry and the command selects the variant within that class,
// so the two must belong together, as FilterClassMedian does with MedianSize5.
inline CRefcountPtr<AnaFilter> FilterFromCommand(int classId, int command)
{
    return GetFilterClassInfo(classId).CreateFromCommand(nullptr, nullptr, nullptr, command);
}

inline std::vector<ReachFilterRow> ReachFilterRows(const CString& reference)
{
    std::vector<ReachFilterRow> rows;
    rows.push_back({"emissivity", [](CThermo& image) {
                        CRefcountPtr<AnaFilter> filter = AnaFilterEmissivity::GetClassInfo().CreateForImage(
                            nullptr, nullptr, &image, nullptr);
                        // The set starts from the image, and only emissivity and ambient are then
                        // replaced. The same image has to go to AssignParameters.
                        CCorrectParameterSet set(image);
                        set.SetEmissivity(0.5);
                        set.SetAmbient(40.0);
                        // A cast to a reference throws std::bad_cast if the created filter is of
                        // another class, so a mismatch can't pass unnoticed.
                        dynamic_cast<AnaFilterEmissivity&>(*filter).AssignParameters(image, set);
                        return filter;
                    }});
    rows.push_back({"average 5", [](CThermo&) {
                        return FilterFromCommand(FilterClassAverage, FilterCommand::AverageRate5);
                    }});
    rows.push_back({"median 5", [](CThermo&) {
                        return FilterFromCommand(FilterClassMedian, FilterCommand::MedianSize5);
                    }});
    rows.push_back({"convolution", [](CThermo&) {
                        // Kept under its concrete type because SetKernel is called on it before it
                        // is handed out as a plain AnaFilter.
                        CRefcountPtr<AnaFilterConvolution> filter(
                            new AnaFilterConvolution(AnaFilterConvolution::GetClassInfo()));
                        convolution_kernel kernel;
                        for (auto& row : kernel.weights)
                            for (auto& weight : row)
                                weight = 1;
                        // The heavier corner makes the kernel asymmetric, so mirrored or
                        // transposed weights would give other values. In a five by five kernel, 24
                        // ones and this 5 add up to the divisor 29, which leaves a uniform area
                        // unchanged.
                        kernel.weights[0][4] = 5;
                        kernel.divisor = 29.0;
                        filter->SetKernel(kernel, "skewed");
                        return CRefcountPtr<AnaFilter>(filter.Get());
                    }});
    rows.push_back({"dilation", [](CThermo&) {
                        return FilterFromCommand(FilterClassDilation, FilterCommand::Dilation);
                    }});
    rows.push_back(
        {"erosion", [](CThermo&) { return FilterFromCommand(FilterClassErosion, FilterCommand::Erosion); }});
    rows.push_back({"memory exchange", [](CThermo&) {
                        return CRefcountPtr<AnaFilter>(
                            new AnaFilterMemory(AnaFilterMemory::GetClassInfo(), int(MemoryAction::Swap)));
                    }});
    rows.push_back({"offset", [](CThermo&) {
                        TempOffsetParams params;
                        params.offset = t_value(2.5, PixelValueTemperature, true);
                        return CRefcountPtr<AnaFilter>(new AnaFilterTempOffsetConst(
                            GetFilterClassInfo(FilterClassTempOffsetConst), params));
                    }});
    // The path is captured by value because make runs after this function has returned, when the
    // caller's string may be gone.
    rows.push_back({"subtraction", [reference](CThermo&) {
                        CompositeSubtractParams params;
                        params.common.source = SubtractParams::SourceFile;
                        params.common.image_path = reference;
                        return CRefcountPtr<AnaFilter>(
                            new AnaFilterSubtraction(AnaFilterSubtraction::GetClassInfo(), params));
                    }});
    return rows;
}

} // namespace tessaro::test
