#include "filters/AnaFilterMemory.h"

#include "app/SharedHelpers.h"
#include "filters/AnaFilterEditors.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterObjectRuns.h"
#include "filters/VectorClones.h"
#include "platform/dravune/CTranslatorCSV.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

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

// The pixel step of one pixel: the value passed on.
double PixelStep(int action, double v, double& m)
{
    switch (action) {
    case int(MemoryAction::Load):
        m = v;
        return v;
    case int(MemoryAction::Plus):
        m = m + v;
        return v;
    case int(MemoryAction::Minus):
        m = m - v;
        return v;
    case int(MemoryAction::Swap): {
        const double kept = m;
        m = v;
        return kept;
    }
    case int(MemoryAction::Reset):
        m = 0.0;
        return v;
    default:
        return v;
    }
}

// One application over `count` pixels: v the incoming values, m the memory, out what is passed on.
CALVETRO_VECTOR_BODY void MemoryLoadBody(const PixelValue* __restrict v, double* __restrict m,
                                         PixelValue* __restrict out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m[i] = v[i];
        out[i] = v[i];
    }
}
CALVETRO_VECTOR_CLONES(void, MemoryLoad,
                       (const PixelValue* __restrict v, double* __restrict m, PixelValue* __restrict out,
                        std::size_t count),
                       (v, m, out, count))

CALVETRO_VECTOR_BODY void MemoryPlusBody(const PixelValue* __restrict v, double* __restrict m,
                                         PixelValue* __restrict out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m[i] = m[i] + v[i];
        out[i] = v[i];
    }
}
CALVETRO_VECTOR_CLONES(void, MemoryPlus,
                       (const PixelValue* __restrict v, double* __restrict m, PixelValue* __restrict out,
                        std::size_t count),
                       (v, m, out, count))

CALVETRO_VECTOR_BODY void MemoryMinusBody(const PixelValue* __restrict v, double* __restrict m,
                                          PixelValue* __restrict out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m[i] = m[i] - v[i];
        out[i] = v[i];
    }
}
CALVETRO_VECTOR_CLONES(void, MemoryMinus,
                       (const PixelValue* __restrict v, double* __restrict m, PixelValue* __restrict out,
                        std::size_t count),
                       (v, m, out, count))

CALVETRO_VECTOR_BODY void MemoryResetBody(const PixelValue* __restrict v, double* __restrict m,
                                          PixelValue* __restrict out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m[i] = 0.0;
        out[i] = v[i];
    }
}
CALVETRO_VECTOR_CLONES(void, MemoryReset,
                       (const PixelValue* __restrict v, double* __restrict m, PixelValue* __restrict out,
                        std::size_t count),
                       (v, m, out, count))

// The exchange may pass its output on into the incoming array itself (`out` == `v`): each pixel
// reads its own incoming value before writing.
void MemorySwap(const PixelValue* v, double* m, PixelValue* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const double kept = m[i];
        m[i] = v[i];
        out[i] = static_cast<PixelValue>(kept);
    }
}

void ApplyAction(int action, const PixelValue* v, double* m, PixelValue* out, std::size_t count)
{
    if (out == v) {
        // Output into the incoming array itself: one pixel after the other.
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<PixelValue>(PixelStep(action, v[i], m[i]));
        return;
    }
    switch (action) {
    case int(MemoryAction::Load):
        MemoryLoad(v, m, out, count);
        break;
    case int(MemoryAction::Plus):
        MemoryPlus(v, m, out, count);
        break;
    case int(MemoryAction::Minus):
        MemoryMinus(v, m, out, count);
        break;
    case int(MemoryAction::Swap):
        MemorySwap(v, m, out, count);
        break;
    case int(MemoryAction::Reset):
        MemoryReset(v, m, out, count);
        break;
    default:
        std::copy_n(v, count, out);
        break;
    }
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

double* GetFilterMemory(FilterApplyContext& context, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    FilterWorkspace& workspace = context.GetWorkspace();
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (workspace.memoryWidth != width || workspace.memoryHeight != height) {
        workspace.workBuffer2.assign(count, 0.0);
        workspace.memoryWidth = width;
        workspace.memoryHeight = height;
    }
    return context.GetWorkBuffer2(count);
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
    double* memory = GetFilterMemory(context, width, height);
    if (!memory)
        return;
    const int action = m_action;
    const std::size_t rowLength = std::size_t(width);
    ParallelForRows(0, height, [&](int y) {
        const std::size_t offset = std::size_t(y) * rowLength;
        ApplyAction(action, working + offset, memory + offset, result + offset, rowLength);
        // Only the exchange passes on other values than it received: the working array takes them
        // too, so both arrays hold the output (the other actions leave it as it is).
        if (action == int(MemoryAction::Swap) && result != working)
            std::copy_n(result + offset, rowLength, working + offset);
    });
}

void AnaFilterMemory::ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                                  int height, FilterApplyContext& context)
{
    double* memory = GetFilterMemory(context, width, height);
    if (!memory)
        return;
    const int action = m_action;
    RunSpotNeighbourhood(object, working, result, width, height, context, [&](int x, int y) {
        const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
        return PixelStep(action, working[index], memory[index]);
    });
}

void AnaFilterMemory::ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                                  int height, FilterApplyContext& context)
{
    double* memory = GetFilterMemory(context, width, height);
    if (!memory)
        return;
    const int action = m_action;
    RunAreaRows(object, working, result, width, height, context,
                [&](int y, int left, int right, PixelValue* out) {
                    const std::size_t offset = std::size_t(y) * std::size_t(width) + std::size_t(left);
                    ApplyAction(action, working + offset, memory + offset, out, std::size_t(right - left));
                });
}

void AnaFilterMemory::ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                                  int height, FilterApplyContext& context)
{
    double* memory = GetFilterMemory(context, width, height);
    if (!memory)
        return;
    const int action = m_action;
    RunLineNeighbourhood(object, working, result, width, height, context, [&](int x, int y) {
        const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
        return PixelStep(action, working[index], memory[index]);
    });
}

} // namespace tessaro
