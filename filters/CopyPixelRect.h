#pragma once
// Copies a rectangle of pixel values between two row-major buffers, adding an offset to each value.
#include "platform/norvaly/PixelValue.h"

#include <QRect>

#include <cstddef>

namespace tessaro {

// `rect` is in pixels of both buffers; strides are in elements. The first argument is unused.
void CopyPixelRectWithOffset(const void* unused, std::size_t sourceStride, std::size_t targetStride,
                             const QRect& rect, PixelValue* target, const PixelValue* source, double offset);

} // namespace tessaro
