#include "filters/AnaFilterMemory.h"

#include "app/SharedHelpers.h"
#include "filters/AnaFilterEditors.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterObjectRuns.h"
#include "platform/dravune/CTranslatorCSV.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/VectorClones.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>

namespace tessaro {

namespace {

constexpr const char* kActionKey = "action";

CRefcountPtr<AnaFilter> CreateMemory(const AnaFilter::ClassInfo& info, QWidget* parent, const QRect*,
                                     FilterOutsideAccess*, int)
{
    int action = int(MemoryAction::Reset);
    if (parent && !EditAnaFilterValue("AnaFilterMemory", action, AnaFilterEditContext{parent}))
        return nullptr;
    return new AnaFilterMemory(info, action);
}

const FilterFactoryRegistrar kMemoryFactory(FilterClassMemory, {CreateMemory, nullptr});

// The memory's two forms (FilterWorkspace): the sums, W x H doubles, and, while every value it
// holds is a pixel value, the frame, one float a pixel. A load, exchange or reset stores pixel values
// only, so the frame holds exactly the doubles the sums would: the float form moves half the bytes
// and gives the same results. Adding and subtracting need the doubles (a sum over many frames
// keeps digits a float would round away), so they turn the memory into sums.
enum class MemoryForm
{
    Frame,
    Sums,
};

bool NeedsSums(int action)
{
    return action == int(MemoryAction::Plus) || action == int(MemoryAction::Minus);
}

// Row kernels of the sums: widened incoming values stored, added or subtracted; the frame form
// widened into the sums with the values added or subtracted; the sums rounded to pixel values.
CALVETRO_VECTOR_BODY void WidenToSumsBody(const PixelValue* __restrict v, double* __restrict sums,
                                          std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        sums[i] = v[i];
}
CALVETRO_VECTOR_CLONES(void, WidenToSums,
                       (const PixelValue* __restrict v, double* __restrict sums, std::size_t count),
                       (v, sums, count))

CALVETRO_VECTOR_BODY void NarrowSumsBody(const double* __restrict sums, PixelValue* __restrict out,
                                         std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<PixelValue>(sums[i]);
}
CALVETRO_VECTOR_CLONES(void, NarrowSums,
                       (const double* __restrict sums, PixelValue* __restrict out, std::size_t count),
                       (sums, out, count))

CALVETRO_VECTOR_BODY void AddToSumsBody(const PixelValue* __restrict v, double* __restrict sums,
                                        std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        sums[i] = sums[i] + v[i];
}
CALVETRO_VECTOR_CLONES(void, AddToSums,
                       (const PixelValue* __restrict v, double* __restrict sums, std::size_t count),
                       (v, sums, count))

CALVETRO_VECTOR_BODY void SubtractFromSumsBody(const PixelValue* __restrict v, double* __restrict sums,
                                               std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        sums[i] = sums[i] - v[i];
}
CALVETRO_VECTOR_CLONES(void, SubtractFromSums,
                       (const PixelValue* __restrict v, double* __restrict sums, std::size_t count),
                       (v, sums, count))

CALVETRO_VECTOR_BODY void AddToFrameAsSumsBody(const PixelValue* __restrict v,
                                               const PixelValue* __restrict frame, double* __restrict sums,
                                               std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        sums[i] = double(frame[i]) + v[i];
}
CALVETRO_VECTOR_CLONES(void, AddToFrameAsSums,
                       (const PixelValue* __restrict v, const PixelValue* __restrict frame,
                        double* __restrict sums, std::size_t count),
                       (v, frame, sums, count))

CALVETRO_VECTOR_BODY void SubtractFromFrameAsSumsBody(const PixelValue* __restrict v,
                                                      const PixelValue* __restrict frame,
                                                      double* __restrict sums, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        sums[i] = double(frame[i]) - v[i];
}
CALVETRO_VECTOR_CLONES(void, SubtractFromFrameAsSums,
                       (const PixelValue* __restrict v, const PixelValue* __restrict frame,
                        double* __restrict sums, std::size_t count),
                       (v, frame, sums, count))

// The memory of one application, in the form it has now (`from`); the application leaves it in
// the form `to`. Both arrays are W x H, addressed like the frame.
struct MemoryArrays
{
    PixelValue* frame;
    double* sums;
    MemoryForm from;
    MemoryForm to;
};

// One application over `count` pixels from `offset` on: v the incoming values (of those pixels),
// out what is passed on (may be v itself: each pixel's incoming value is read before its output
// is written; null: nothing is passed on).
void ApplyAction(int action, const MemoryArrays& memory, std::size_t offset, const PixelValue* v,
                 PixelValue* out, std::size_t count)
{
    // The frame form's array may hold no storage while the memory is in sums (and the other way
    // round): only an array that exists is offset.
    PixelValue* frame = memory.frame ? memory.frame + offset : nullptr;
    double* sums = memory.sums ? memory.sums + offset : nullptr;
    const bool fromFrame = memory.from == MemoryForm::Frame;
    const bool toFrame = memory.to == MemoryForm::Frame;
    switch (action) {
    case int(MemoryAction::Load):
        if (toFrame)
            std::copy_n(v, count, frame);
        else
            WidenToSums(v, sums, count);
        break;
    case int(MemoryAction::Plus):
        if (fromFrame)
            AddToFrameAsSums(v, frame, sums, count);
        else
            AddToSums(v, sums, count);
        break;
    case int(MemoryAction::Minus):
        if (fromFrame)
            SubtractFromFrameAsSums(v, frame, sums, count);
        else
            SubtractFromSums(v, sums, count);
        break;
    case int(MemoryAction::Swap): {
        // In chunks through a small buffer: the memory as it was is read before the values are
        // stored, and `out` may be `v` itself.
        constexpr std::size_t chunk = 256;
        PixelValue kept[chunk];
        for (std::size_t done = 0; done < count; done += chunk) {
            const std::size_t n = std::min(chunk, count - done);
            if (fromFrame)
                std::copy_n(frame + done, n, kept);
            else
                NarrowSums(sums + done, kept, n);
            if (toFrame)
                std::copy_n(v + done, n, frame + done);
            else
                WidenToSums(v + done, sums + done, n);
            if (out)
                std::copy_n(kept, n, out + done);
        }
        return;
    }
    case int(MemoryAction::Reset):
        if (toFrame)
            std::fill_n(frame, count, 0.0f);
        else
            std::fill_n(sums, count, 0.0);
        break;
    default:
        break;
    }
    if (out && out != v)
        std::copy_n(v, count, out);
}

// The memory of the workspace for frames of width x height, ready for an application of `action`
// that covers the whole frame (`whole`) or part of it: zeros in the frame form when new or when
// the frame size changed; turned into sums first when a part is added or subtracted. Null arrays
// for an empty frame. The caller sets the form to `to` once the application is done (SetForm).
MemoryArrays PrepareMemory(FilterApplyContext& context, int width, int height, int action, bool whole)
{
    if (width <= 0 || height <= 0)
        return {nullptr, nullptr, MemoryForm::Frame, MemoryForm::Frame};
    FilterWorkspace& workspace = context.GetWorkspace();
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (workspace.memoryWidth != width || workspace.memoryHeight != height) {
        workspace.memoryFrame.assign(count, 0.0f);
        workspace.memoryAsFrame = true;
        workspace.memoryWidth = width;
        workspace.memoryHeight = height;
    }
    if (workspace.memoryAsFrame)
        workspace.memoryFrame.resize(count, 0.0f);
    MemoryArrays memory{workspace.memoryFrame.data(), context.GetWorkBuffer2(count),
                        workspace.memoryAsFrame ? MemoryForm::Frame : MemoryForm::Sums, MemoryForm::Sums};
    if (memory.from == MemoryForm::Frame && NeedsSums(action) && !whole) {
        // A part is added or subtracted: every pixel's memory becomes a sum.
        ParallelForRows(0, height, [&](int y) {
            const std::size_t offset = std::size_t(y) * std::size_t(width);
            WidenToSums(memory.frame + offset, memory.sums + offset, std::size_t(width));
        });
        memory.from = MemoryForm::Sums;
        workspace.memoryAsFrame = false;
    }
    if (whole && !NeedsSums(action) && action >= 0 && action <= int(MemoryAction::Reset)) {
        // The whole memory becomes pixel values.
        workspace.memoryFrame.resize(count, 0.0f);
        memory.frame = workspace.memoryFrame.data();
        memory.to = MemoryForm::Frame;
    } else if (!NeedsSums(action)) {
        memory.to = memory.from;
    }
    return memory;
}

void SetForm(FilterApplyContext& context, const MemoryArrays& memory)
{
    context.GetWorkspace().memoryAsFrame = memory.to == MemoryForm::Frame;
}

// The pixel step of the object runs: the pixel at `index` of the memory, the value passed on.
double PixelStep(int action, const MemoryArrays& memory, std::size_t index, PixelValue v)
{
    PixelValue out = v;
    ApplyAction(action, memory, index, &v, &out, 1);
    return out;
}

const char* ActionText(int action)
{
    switch (action) {
    case int(MemoryAction::Plus):
        return "+";
    case int(MemoryAction::Minus):
        return "-";
    case int(MemoryAction::Swap):
        return "<->";
    default:
        return "";
    }
}

} // namespace

std::vector<double> FilterMemoryValues(const FilterWorkspace& workspace)
{
    const std::size_t count = std::size_t(workspace.memoryWidth) * std::size_t(workspace.memoryHeight);
    if (workspace.memoryAsFrame)
        return std::vector<double>(workspace.memoryFrame.begin(),
                                   workspace.memoryFrame.begin() + std::ptrdiff_t(count));
    return std::vector<double>(workspace.workBuffer2.begin(),
                               workspace.workBuffer2.begin() + std::ptrdiff_t(count));
}

const AnaFilter::ClassInfo& AnaFilterMemory::GetClassInfo()
{
    return GetFilterClassInfo(FilterClassMemory);
}

AnaFilterMemory::AnaFilterMemory(const ClassInfo& classInfo, int action)
    : AnaFilter(classInfo), m_action(action)
{}

void AnaFilterMemory::GetName(CString& name) const
{
    name = CTranslatorCSV::Instance().TranslateComposite("**(S0159_Memory):") + " ";
    switch (m_action) {
    case int(MemoryAction::Load):
        name += TranslateText("D0211", "Load");
        break;
    case int(MemoryAction::Reset):
        name += TranslateText("D0215", "Reset");
        break;
    default:
        name += ActionText(m_action);
        break;
    }
}

bool AnaFilterMemory::Edit(AnaFilterObject*, QWidget* parent, const QRect*, FilterOutsideAccess*)
{
    if (!EditAnaFilterValue("AnaFilterMemory", m_action, AnaFilterEditContext{parent}))
        return false;
    NotifyChanged();
    return true;
}

void AnaFilterMemory::SaveParameters(IOStream& out) const
{
    out.WriteInt(kActionKey, m_action);
}

bool AnaFilterMemory::LoadParameter(IIStream& in, const CString& key)
{
    if (key != kActionKey)
        return false;
    m_action = in.ReadInt();
    return true;
}

void AnaFilterMemory::ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                                   FilterApplyContext& context)
{
    const int action = m_action;
    const MemoryArrays memory = PrepareMemory(context, width, height, action, true);
    if (!memory.sums)
        return;
    const std::size_t rowLength = std::size_t(width);
    ParallelForRows(0, height, [&](int y) {
        const std::size_t offset = std::size_t(y) * rowLength;
        ApplyAction(action, memory, offset, working + offset, result + offset, rowLength);
        // Only the exchange passes on other values than it received: the working array takes them
        // too, so both arrays hold the output (the other actions leave it as it is).
        if (action == int(MemoryAction::Swap) && result != working)
            std::copy_n(result + offset, rowLength, working + offset);
    });
    SetForm(context, memory);
}

AnaFilter::ImageStep AnaFilterMemory::ApplyImageStep(PixelValue* working, PixelValue* output, bool writeBack,
                                                     int width, int height, FilterApplyContext& context)
{
    const int action = m_action;
    const MemoryArrays memory = PrepareMemory(context, width, height, action, true);
    if (!memory.sums)
        return ImageStep::Unchanged;
    const bool exchange = action == int(MemoryAction::Swap);
    const std::size_t rowLength = std::size_t(width);
    // Whole rows follow each other in the arrays: a block of rows is one run of values, so each
    // action is one loop (one copy for a load) over the block instead of one per row. A block is a
    // few rows only, also where one thread runs them all: measured, copies of a few rows each were
    // faster than one copy of the whole frame.
    constexpr int BlockRows = 32;
    tbb::parallel_for(tbb::blocked_range<int>(0, height, BlockRows),
                      [&](const tbb::blocked_range<int>& rows) {
                          const std::size_t offset = std::size_t(rows.begin()) * rowLength;
                          const std::size_t count = std::size_t(rows.size()) * rowLength;
                          ApplyAction(action, memory, offset, working + offset,
                                      exchange ? output + offset : nullptr, count);
                          if (exchange && writeBack)
                              std::copy_n(output + offset, count, working + offset);
                      });
    SetForm(context, memory);
    if (!exchange)
        return ImageStep::Unchanged;
    return writeBack ? ImageStep::Both : ImageStep::OutputOnly;
}

void AnaFilterMemory::ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                                  int height, FilterApplyContext& context)
{
    const int action = m_action;
    const MemoryArrays memory = PrepareMemory(context, width, height, action, false);
    if (!memory.sums)
        return;
    RunSpotNeighbourhood(object, working, result, width, height, context, [&](int x, int y) {
        const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
        return PixelStep(action, memory, index, working[index]);
    });
    SetForm(context, memory);
}

void AnaFilterMemory::ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                                  int height, FilterApplyContext& context)
{
    const int action = m_action;
    const MemoryArrays memory = PrepareMemory(context, width, height, action, false);
    if (!memory.sums)
        return;
    RunAreaRows(object, working, result, width, height, context,
                [&](int y, int left, int right, PixelValue* out) {
                    const std::size_t offset = std::size_t(y) * std::size_t(width) + std::size_t(left);
                    ApplyAction(action, memory, offset, working + offset, out, std::size_t(right - left));
                });
    SetForm(context, memory);
}

void AnaFilterMemory::ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                                  int height, FilterApplyContext& context)
{
    const int action = m_action;
    const MemoryArrays memory = PrepareMemory(context, width, height, action, false);
    if (!memory.sums)
        return;
    RunLineNeighbourhood(object, working, result, width, height, context, [&](int x, int y) {
        const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
        return PixelStep(action, memory, index, working[index]);
    });
    SetForm(context, memory);
}

} // namespace tessaro
