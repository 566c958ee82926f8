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
    std::int64_t sum = 0;
    for (const auto& row : weights)
        for (std::int32_t weight : row)
            sum += weight;
    return double(sum);
}

QByteArray convolution_kernel::ToBytes() const
{
    QByteArray bytes(StoredSize, '\0');
    char* data = bytes.data();
    std::uint64_t divisorBits = 0;
    std::memcpy(&divisorBits, &divisor, sizeof divisorBits);
    qToLittleEndian(divisorBits, data);
    for (int r = 0; r < Size; ++r)
        for (int c = 0; c < Size; ++c)
            qToLittleEndian(weights[r][c], data + 8 + 4 * (Size * r + c));
    return bytes;
}

bool convolution_kernel::FromBytes(const QByteArray& bytes, convolution_kernel& kernel)
{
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
    if (a.divisor != b.divisor)
        return false;
    for (int r = 0; r < convolution_kernel::Size; ++r)
        for (int c = 0; c < convolution_kernel::Size; ++c)
            if (a.weights[r][c] != b.weights[r][c])
                return false;
    return true;
}

} // namespace tessaro
