/*
 * Builds, compares and stores 5 x 5 integer kernels and defines the preset ones. Storing and
 * loading use the same fixed byte offsets and convert to and from little-endian, so the bytes do
 * not depend on the machine's byte order. The presets are namespace-scope constants filled through
 * a helper call, so a static initialiser in another source file must not count on them being
 * ready.
 */
#include "platform/dravune/ConvolutionKernel.h"

#include <QtEndian>

#include <cstring>

namespace tessaro {

convolution_kernel convolution_kernel::Identity()
{
    convolution_kernel kernel;
    kernel.weights[2][2] = 1;
    return kernel;
}

double convolution_kernel::WeightSum() const
{
    // The sum of 25 weights near the 32-bit limit needs more than 32 bits; in 64 bits it stays
    // below 2^36, which a double holds exactly.
    std::int64_t sum = 0;
    for (const auto& row : weights)
        for (std::int32_t weight : row)
            sum += weight;
    return double(sum);
}

QByteArray convolution_kernel::ToBytes() const
{
    // The zero fill also sets the padding, bytes 108 to 111, which the loops below do not reach.
    QByteArray bytes(StoredSize, '\0');
    char* data = bytes.data();
    std::uint64_t divisorBits = 0;
    std::memcpy(&divisorBits, &divisor, sizeof divisorBits);
    qToLittleEndian(divisorBits, data);
    // Weight [2][2], for example, lands at 8 + 4 x (5 x 2 + 2) = 56.
    for (int r = 0; r < Size; ++r)
        for (int c = 0; c < Size; ++c)
            qToLittleEndian(weights[r][c], data + 8 + 4 * (Size * r + c));
    return bytes;
}

bool convolution_kernel::FromBytes(const QByteArray& bytes, convolution_kernel& kernel)
{
    // Checked before the first read, because the loops go up to byte 107 without looking at the
    // size again.
    if (bytes.size() != StoredSize)
        return false;
    const char* data = bytes.constData();
    const std::uint64_t divisorBits = qFromLittleEndian<std::uint64_t>(data);
    std::memcpy(&kernel.divisor, &divisorBits, sizeof divisorBits);
    for (int r = 0; r < Size; ++r)
        for (int c = 0; c < Size; ++c)
            kernel.weights[r][c] = qFromLittleEndian<std::int32_t>(data + 8 + 4 * (Size * r + c));
    return true;
}

bool operator==(const convolution_kernel& a, const convolution_kernel& b)
{
    // The comparison is exact: 0.0 equals -0.0, and a NaN divisor makes a kernel unequal even to
    // itself.
    if (a.divisor != b.divisor)
        return false;
    for (int r = 0; r < convolution_kernel::Size; ++r)
        for (int c = 0; c < convolution_kernel::Size; ++c)
            if (a.weights[r][c] != b.weights[r][c])
                return false;
    return true;
}

namespace {

convolution_kernel MakeKernel(double divisor, const std::int32_t (&weights)[5][5])
{
    convolution_kernel kernel;
    kernel.divisor = divisor;
    // The copy takes its length from the member, so the 5 x 5 of the parameter must stay equal to
    // Size.
    std::memcpy(kernel.weights, weights, sizeof kernel.weights);
    return kernel;
}

} // namespace

const convolution_kernel ckPrewittV =
    MakeKernel(1.0, {{0, 0, 0, 0, 0}, {0, -1, 0, 1, 0}, {0, -1, 0, 1, 0}, {0, -1, 0, 1, 0}, {0, 0, 0, 0, 0}});
const convolution_kernel ckPrewittH =
    MakeKernel(1.0, {{0, 0, 0, 0, 0}, {0, -1, -1, -1, 0}, {0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}});
const convolution_kernel ckSobelV =
    MakeKernel(1.0, {{0, 0, 0, 0, 0}, {0, -1, 0, 1, 0}, {0, -2, 0, 2, 0}, {0, -1, 0, 1, 0}, {0, 0, 0, 0, 0}});
const convolution_kernel ckSobelH =
    MakeKernel(1.0, {{0, 0, 0, 0, 0}, {0, -1, -2, -1, 0}, {0, 0, 0, 0, 0}, {0, 1, 2, 1, 0}, {0, 0, 0, 0, 0}});
const convolution_kernel ckLaplacian3x3 = MakeKernel(
    1.0, {{0, 0, 0, 0, 0}, {0, 0, -1, 0, 0}, {0, -1, 4, -1, 0}, {0, 0, -1, 0, 0}, {0, 0, 0, 0, 0}});
const convolution_kernel ckLaplacian5x5 = MakeKernel(1.0, {{-1, -1, -1, -1, -1},
                                                           {-1, -1, -1, -1, -1},
                                                           {-1, -1, 24, -1, -1},
                                                           {-1, -1, -1, -1, -1},
                                                           {-1, -1, -1, -1, -1}});
// Identity plus ckLaplacian3x3: the centre is 1 + 4 = 5. The weights sum to 1, so a flat area of
// 100 gives 500 - 400 = 100.
const convolution_kernel ckSharpen = MakeKernel(
    1.0, {{0, 0, 0, 0, 0}, {0, 0, -1, 0, 0}, {0, -1, 5, -1, 0}, {0, 0, -1, 0, 0}, {0, 0, 0, 0, 0}});
const convolution_kernel ckDetailEnhance = MakeKernel(
    1.0, {{0, 0, 0, 0, 0}, {0, -1, -1, -1, 0}, {0, -1, 9, -1, 0}, {0, -1, -1, -1, 0}, {0, 0, 0, 0, 0}});
// The outer ring gives -16, the inner ring 16 and the centre 8; the sum 8 matches the divisor, so
// flat areas keep their level.
const convolution_kernel ckFocusEnhance = MakeKernel(
    8.0,
    {{-1, -1, -1, -1, -1}, {-1, 2, 2, 2, -1}, {-1, 2, 8, 2, -1}, {-1, 2, 2, 2, -1}, {-1, -1, -1, -1, -1}});
const convolution_kernel ckGaussian3x3 =
    MakeKernel(16.0, {{0, 0, 0, 0, 0}, {0, 1, 2, 1, 0}, {0, 2, 4, 2, 0}, {0, 1, 2, 1, 0}, {0, 0, 0, 0, 0}});
// The row 1 4 6 4 1 multiplied by itself as a column; its sum is 16, hence the divisor 16 x 16 =
// 256.
const convolution_kernel ckGaussian5x5 = MakeKernel(
    256.0, {{1, 4, 6, 4, 1}, {4, 16, 24, 16, 4}, {6, 24, 36, 24, 6}, {4, 16, 24, 16, 4}, {1, 4, 6, 4, 1}});
const convolution_kernel ckSmooth3x3 =
    MakeKernel(9.0, {{0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}});
const convolution_kernel ckSmooth5x5 =
    MakeKernel(25.0, {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}});

} // namespace tessaro
