#pragma once
// The median of one pixel's values, in frame order. One or two values give the first; four give
// the remaining value that comes first in frame order once the first occurrence of the smallest
// and then the first occurrence of the largest at another position are set aside (one of the two
// middle values); any other count gives the exact median, the lower middle value for an even
// count. `values` is scratch: it may be reordered.
#include <algorithm>
#include <cstdint>

namespace tessaro {

template <typename T>
T SqMedianSelect(T* values, int count)
{
    if (count <= 2)
        return values[0];
    if (count == 3) {
        const T a = values[0];
        const T b = values[1];
        const T c = values[2];
        return std::max(std::min(a, b), std::min(std::max(a, b), c));
    }
    if (count == 4) {
        int smallest = 0;
        for (int i = 1; i < 4; ++i)
            if (values[i] < values[smallest])
                smallest = i;
        int largest = smallest == 0 ? 1 : 0;
        for (int i = 0; i < 4; ++i)
            if (i != smallest && values[i] > values[largest])
                largest = i;
        for (int i = 0; i < 4; ++i)
            if (i != smallest && i != largest)
                return values[i];
    }
    T* middle = values + (count - 1) / 2;
    std::nth_element(values, middle, values + count);
    return *middle;
}

} // namespace tessaro
