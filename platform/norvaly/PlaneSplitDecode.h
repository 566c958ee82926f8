#pragma once
// Decoding of the plane-split pixel coding of image records: the residuals of the plane
// prediction (left + up - up-left, 16-bit wrap-around), folded to small unsigned numbers
// (0, -1, 1, -2 ... stored as 0, 1, 2, 3 ...) and stored as a plane of low bytes and a plane of
// high bytes. Every form below gives the same counts, bit for bit, for every input.
#include <cstdint>

namespace tessaro {

// The ways the decode can run: pixel by pixel, eight pixels a step (SSE2), sixteen (AVX2) or
// thirty-two (AVX-512 with its 16-bit lanes).
enum class PlaneSplitDecoder
{
    Scalar,
    Sse2,
    Avx2,
    Avx512,
};

// The counts of the width x height image from its two planes (`low` and `high`, width x height
// bytes each) into `raw`, which must not overlap the planes. Because the prediction is
// left + up - up-left, each row is the row above plus the running sum of its residuals; the sum
// runs eight, sixteen or thirty-two pixels at a time in vector registers, with the widest form the processor
// runs.
void PlaneSplitDecode(const std::uint8_t* low, const std::uint8_t* high, std::uint16_t* raw, int width,
                      int height);

// The same, one pixel at a time in the order of the prediction: the fallback, and the reference
// the vector forms are tested against.
void PlaneSplitDecodeScalar(const std::uint8_t* low, const std::uint8_t* high, std::uint16_t* raw, int width,
                            int height);

// True when this build and processor run the form.
bool PlaneSplitDecoderRuns(PlaneSplitDecoder decoder);
// The decode with the given form (which must run here): for tests that compare the forms.
void PlaneSplitDecodeWith(PlaneSplitDecoder decoder, const std::uint8_t* low, const std::uint8_t* high,
                          std::uint16_t* raw, int width, int height);

} // namespace tessaro
