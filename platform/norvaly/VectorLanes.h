#pragma once
// The pixel vectors of the vector clones (VectorClones.h): four, eight and sixteen pixel values
// (GCC vector extension) and their bits, with the widths each level steps with. A kernel takes
// its level's own register width: a vector wider than the registers is split by the compiler,
// which then keeps the vectors of a step (sums, extremes, masks) on the stack, and may take its
// comparisons apart lane by lane.
//
// The helpers pass vectors by value and are always inlined into the kernels: a call from a clone
// of one level to code of another would pass the vector in a different place than it is read
// from.
#include "platform/norvaly/PixelValue.h"
#include "platform/norvaly/VectorClones.h"

#include <cstdint>
#include <cstring>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace tessaro {

static_assert(sizeof(PixelValue) == 4, "the kernels read and write 32-bit pixel values");

typedef PixelValue PixelVector4 __attribute__((vector_size(16)));
typedef PixelValue PixelVector8 __attribute__((vector_size(32)));
typedef PixelValue PixelVector16 __attribute__((vector_size(64)));
typedef std::uint32_t BitsVector4 __attribute__((vector_size(16)));
typedef std::uint32_t BitsVector8 __attribute__((vector_size(32)));
typedef std::uint32_t BitsVector16 __attribute__((vector_size(64)));

// The vectors a level steps with: its register width (Wide), then half of it for what is left of
// a row (Narrow; the baseline's four lanes are its narrowest), each with the vector of its bits.
template <VectorLevel Level>
struct LevelVectors;
template <>
struct LevelVectors<VectorLevel::Avx512>
{
    using Wide = PixelVector16;
    using WideBits = BitsVector16;
    using Narrow = PixelVector8;
    using NarrowBits = BitsVector8;
};
template <>
struct LevelVectors<VectorLevel::Avx2>
{
    using Wide = PixelVector8;
    using WideBits = BitsVector8;
    using Narrow = PixelVector4;
    using NarrowBits = BitsVector4;
};
template <>
struct LevelVectors<VectorLevel::Baseline>
{
    using Wide = PixelVector4;
    using WideBits = BitsVector4;
    using Narrow = PixelVector4;
    using NarrowBits = BitsVector4;
};

// The pixel values of a vector type.
template <class Vector>
constexpr int kLanes = int(sizeof(Vector) / sizeof(PixelValue));

template <class Vector>
__attribute__((always_inline)) inline Vector LoadVector(const PixelValue* p)
{
    Vector v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class Vector>
__attribute__((always_inline)) inline void StoreVector(PixelValue* p, Vector v)
{
    std::memcpy(p, &v, sizeof v);
}

// A vector of one value in every lane, bit for bit (a -0 stays -0), of the level's width. Made
// from the value's bits with an integer addition of zero, which the compiler turns into one
// broadcast; an initialiser of equal floats became one masked broadcast a lane, and adding the
// float to a zero vector would turn -0 into +0.
template <VectorLevel Level>
__attribute__((always_inline)) inline typename LevelVectors<Level>::Wide SplatVector(PixelValue value)
{
    using Bits = typename LevelVectors<Level>::WideBits;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const Bits lanes = Bits{} + bits;
    typename LevelVectors<Level>::Wide v;
    std::memcpy(&v, &lanes, sizeof v);
    return v;
}

} // namespace tessaro

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
