#pragma once
// Row kernels of the neighbourhood filters: each output value combines the values at the same
// position of several input rows ("taps", e.g. source rows shifted by a kernel cell's offset).
// Every output lane performs exactly the operations of the scalar definition in the same order,
// so vector and scalar results are bit-identical (no fused multiply-add, no reassociation).
#include "platform/norvaly/PixelValue.h"

#include <cstddef>

namespace tessaro {

// Copies `count` values from `from` to `to` (distinct arrays); true when every one is a finite
// number (neither infinite nor NaN). One pass: a copy that a kernel needs anyway tells it whether
// the values are finite, without a scan of its own.
bool CopyCheckingFinite(const PixelValue* from, PixelValue* to, std::size_t count);

// Copies `count` values from `from` to `to` (distinct arrays); true when no value is NaN or a
// negative zero: then values that compare equal are identical.
bool CopyCheckingPlain(const PixelValue* from, PixelValue* to, std::size_t count);

// out[i] = (((0.0f + w[0] x taps[0][i]) + w[1] x taps[1][i]) + ...) / divisor, every operation in
// float arithmetic (each product and sum rounded to a float), as a plain scalar loop computes it.
// `out` must not overlap any tap's values.
void WeightedTapSum(const PixelValue* const* taps, const PixelValue* weights, int tapCount,
                    PixelValue divisor, PixelValue* out, int count);

// out[i] = taps[0][i], then for every further tap the tap's value when it is strictly above
// (sign +1) or below (sign -1) the value so far.
void ExtremumOfTaps(const PixelValue* const* taps, int tapCount, int sign, PixelValue* out, int count);

} // namespace tessaro
