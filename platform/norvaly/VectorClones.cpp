/*
 * Detects once which vector level the processor offers and combines it with a process-wide cap.
 * ActiveVectorLevel takes the lower of the two on each call, so a cap can lower the level but
 * never raise it above the hardware.
 */
#include "platform/norvaly/VectorClones.h"

#include <algorithm>
#include <atomic>

namespace tessaro {

namespace {

VectorLevel DetectLevel()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
        return VectorLevel::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return VectorLevel::Avx2;
#endif
    return VectorLevel::Baseline;
}

// The cap of the live VectorLevelCap objects; the highest level while there is none.
std::atomic<int> g_cap{int(VectorLevel::Avx512)};

} // namespace

VectorLevel HighestVectorLevel()
{
    static const VectorLevel level = DetectLevel();
    return level;
}

VectorLevel ActiveVectorLevel()
{
    return VectorLevel(std::min(int(HighestVectorLevel()), g_cap.load(std::memory_order_relaxed)));
}

const char* VectorLevelName(VectorLevel level)
{
    switch (level) {
    case VectorLevel::Avx512:
        return "AVX-512";
    case VectorLevel::Avx2:
        return "AVX2";
    default:
        return "baseline";
    }
}

VectorLevelCap::VectorLevelCap(VectorLevel level) : m_previous(g_cap.load())
{
    // Nested caps keep the lower level; each destructor puts back the value its constructor read,
    // so caps must end in reverse order of creation.
    g_cap.store(std::min(m_previous, int(level)));
}

VectorLevelCap::~VectorLevelCap()
{
    g_cap.store(m_previous);
}

} // namespace tessaro
