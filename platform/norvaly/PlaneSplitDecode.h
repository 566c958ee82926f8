#pragma once
// Decoding of the plane-split pixel coding of image records: the residuals of the plane
// prediction (left + up - up-left, 16-bit wrap-around), folded to small unsigned numbers
// (0, -1, 1, -2 ... stored as 0, 1, 2, 3 ...) and stored as a plane of low bytes and a plane of
// high bytes. Both functions give the same counts, bit for bit, for every input.
#include <cstdint>

namespace tessaro {

// The counts of the width x height image from its two planes (`low` and `high`, width x height
// bytes each) into `raw`, which must not overlap the planes. Because the prediction is
// left + up - up-left, each row is the row above plus the running sum of its residuals; the sum
// runs eight pixels at a time in vector registers where the machine has them.
void PlaneSplitDecode(const std::uint8_t* low, const std::uint8_t* high, std::uint16_t* raw, int width,
                      int height);

// The same, one pixel at a time in the order of the prediction: the fallback, and the reference
// the vector form is tested against.
void PlaneSplitDecodeScalar(const std::uint8_t* low, const std::uint8_t* high, std::uint16_t* raw, int width,
                            int height);

} // namespace tessaro
