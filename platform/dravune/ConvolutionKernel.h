#pragma once
// convolution_kernel: a 5 x 5 kernel of integer weights with a divisor. Its stored form is 112
// bytes, little-endian: the divisor as an IEEE 754 double, the 25 weights as signed 32-bit
// integers row by row (weight [r][c] at offset 8 + 4 x (5r + c)), then 4 bytes of padding that
// readers ignore (written as zeros). Row 2, column 2 is the centre; a 3 x 3 kernel is a 5 x 5
// kernel whose outer ring is zero.
#include <QByteArray>

#include <cstdint>

namespace tessaro {

struct convolution_kernel
{
    static constexpr int Size = 5;
    static constexpr int StoredSize = 112;

    double divisor = 1.0;
    std::int32_t weights[Size][Size] = {};

    // Centre weight 1, every other 0, divisor 1.
    static convolution_kernel Identity();

    // The sum of the 25 weights (as an integer, converted to double).
    double WeightSum() const;

    QByteArray ToBytes() const;
    // False (and `kernel` unchanged) unless `bytes` holds exactly StoredSize bytes.
    static bool FromBytes(const QByteArray& bytes, convolution_kernel& kernel);

    // Equal when the divisor and all 25 weights are equal.
    friend bool operator==(const convolution_kernel& a, const convolution_kernel& b);
};

// The preset kernels. 3 x 3 kernels sit in the centre of the 5 x 5 layout. Edge detectors sum to
// 0 and have divisor 1; smoothing kernels divide by their weight sum, so they keep the level.
extern const convolution_kernel ckPrewittV;
extern const convolution_kernel ckPrewittH;
extern const convolution_kernel ckSobelV;
extern const convolution_kernel ckSobelH;
extern const convolution_kernel ckLaplacian3x3;
extern const convolution_kernel ckLaplacian5x5;
extern const convolution_kernel ckSharpen;
extern const convolution_kernel ckDetailEnhance;
extern const convolution_kernel ckFocusEnhance;
extern const convolution_kernel ckGaussian3x3;
extern const convolution_kernel ckGaussian5x5;
extern const convolution_kernel ckSmooth3x3;
extern const convolution_kernel ckSmooth5x5;

} // namespace tessaro
