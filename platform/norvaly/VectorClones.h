#pragma once
// Vector clones of the hot pixel loops: each kernel is compiled once per instruction-set level
// (AVX-512, AVX2 and the baseline of the build) and every call runs the widest level the processor
// offers, chosen at run time. The kernel's body is one always-inlined function, so each clone is
// the same source compiled for its level.
//
// Every clone gives the same bits: the kernels do element-wise arithmetic in source order, the
// files that hold them are compiled without floating-point contraction (no fused multiply-add,
// which AVX-512 would otherwise bring) and without fast-math, and flush-to-zero stays off.
//
// A VectorLevelCap lowers the level for every call while it lives, so a test can run each clone
// the machine has on the same input.
//
// Usage in a .cpp file:
//   CALVETRO_VECTOR_BODY void AddRowsBody(const double* a, double* b, int n) { ... }
//   CALVETRO_VECTOR_CLONES(void, AddRows, (const double* a, double* b, int n), (a, b, n))
// defines `void AddRows(const double* a, double* b, int n)` (internal linkage).
// A kernel whose vector width or unrolling depends on the level's register file (AVX-512 has 32
// registers of 16 floats, AVX2 16 of 8, the baseline 16 of 4; VectorLanes.h gives each level's
// vectors) takes the level as a template argument:
//   template <tessaro::VectorLevel Level> CALVETRO_VECTOR_BODY void SumBody(...) { ... }
//   CALVETRO_VECTOR_LEVEL_CLONES(void, Sum, (...), (...))
// Only the width of a step and the unrolling may differ with the level, never the operations of
// a lane: the bits stay the same.

namespace tessaro {

enum class VectorLevel
{
    Baseline = 0,
    Avx2 = 1,
    Avx512 = 2,
};

// The widest level both the build and this processor offer.
VectorLevel HighestVectorLevel();
// The level kernel calls take now: the highest, or lower under a VectorLevelCap.
VectorLevel ActiveVectorLevel();
// A readable name of a level ("baseline", "AVX2", "AVX-512").
const char* VectorLevelName(VectorLevel level);

// Lowers the level of every kernel call (on every thread) while it lives; caps nest.
// For tests and benchmarks: production code never caps.
class VectorLevelCap
{
public:
    explicit VectorLevelCap(VectorLevel level);
    ~VectorLevelCap();
    VectorLevelCap(const VectorLevelCap&) = delete;
    VectorLevelCap& operator=(const VectorLevelCap&) = delete;

private:
    int m_previous;
};

} // namespace tessaro

// No contraction into fused multiply-adds in the files that hold kernels: the AVX-512 clone would
// otherwise round differently from the others.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

// The vector helpers of the kernels pass 32- and 64-byte vectors by value; inlined, as the bodies
// are, no call passes them between code of two levels.
#define CALVETRO_VECTOR_BODY static inline __attribute__((always_inline))

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CALVETRO_VECTOR_TARGET_AVX2 __attribute__((target("avx2")))
#define CALVETRO_VECTOR_TARGET_AVX512 __attribute__((target("avx2,avx512f,avx512vl,avx512dq,avx512bw")))
// The three clones, each calling `Avx512Call`, `Avx2Call` or `BaselineCall` with Args, and the
// function that picks one at run time.
#define CALVETRO_VECTOR_CLONES_CALLING(Return, Name, Params, Args, Avx512Call, Avx2Call, BaselineCall)       \
    CALVETRO_VECTOR_TARGET_AVX512 static Return Name##Avx512 Params                                          \
    {                                                                                                        \
        return Avx512Call Args;                                                                              \
    }                                                                                                        \
    CALVETRO_VECTOR_TARGET_AVX2 static Return Name##Avx2 Params                                              \
    {                                                                                                        \
        return Avx2Call Args;                                                                                \
    }                                                                                                        \
    static Return Name##Baseline Params                                                                      \
    {                                                                                                        \
        return BaselineCall Args;                                                                            \
    }                                                                                                        \
    [[maybe_unused]] static Return Name Params                                                               \
    {                                                                                                        \
        switch (::tessaro::ActiveVectorLevel()) {                                                            \
        case ::tessaro::VectorLevel::Avx512:                                                                 \
            return Name##Avx512 Args;                                                                        \
        case ::tessaro::VectorLevel::Avx2:                                                                   \
            return Name##Avx2 Args;                                                                          \
        default:                                                                                             \
            return Name##Baseline Args;                                                                      \
        }                                                                                                    \
    }
#define CALVETRO_VECTOR_CLONES(Return, Name, Params, Args)                                                   \
    CALVETRO_VECTOR_CLONES_CALLING(Return, Name, Params, Args, Name##Body, Name##Body, Name##Body)
#define CALVETRO_VECTOR_LEVEL_CLONES(Return, Name, Params, Args)                                             \
    CALVETRO_VECTOR_CLONES_CALLING(Return, Name, Params, Args, Name##Body<tessaro::VectorLevel::Avx512>,     \
                                   Name##Body<tessaro::VectorLevel::Avx2>,                                   \
                                   Name##Body<tessaro::VectorLevel::Baseline>)
#else
#define CALVETRO_VECTOR_CLONES(Return, Name, Params, Args)                                                   \
    [[maybe_unused]] static Return Name Params                                                               \
    {                                                                                                        \
        return Name##Body Args;                                                                              \
    }
#define CALVETRO_VECTOR_LEVEL_CLONES(Return, Name, Params, Args)                                             \
    [[maybe_unused]] static Return Name Params                                                               \
    {                                                                                                        \
        return Name##Body<tessaro::VectorLevel::Baseline> Args;                                              \
    }
#endif
