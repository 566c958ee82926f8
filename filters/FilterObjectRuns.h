#pragma once
// The object variants that the neighbourhood filters (averaging, convolution, median, memory,
// dilation, erosion) share. Each computes new values for the pixels an object run needs, from the
// working array as it was before the filter started, into work buffer 1, then copies them back
// into the working array and hands the object's own pixels to the result array:
// - spot: the square of half size B (the run's total border) around the spot's pixel;
// - area: the object's rectangle widened by B, row by row (rows in parallel);
// - line: the squares of half size B around every pixel of the line's list. A pixel lying in
//   several squares is computed once per run.
// Squares and rectangles are clipped to the frame. Arrays are W x H doubles, row-major.
#include "filters/AnaFilterObject.h"
#include "filters/FilterApplyContext.h"
#include "platform/norvaly/ParallelRows.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace tessaro {

// The square of half size `border` around `pixel`, clipped to the frame (possibly empty).
inline QRect ClippedSquare(const QPoint& pixel, int border, int width, int height)
{
    const int b = std::max(0, border);
    return QRect(QPoint(pixel.x() - b, pixel.y() - b), QPoint(pixel.x() + b, pixel.y() + b))
        .intersected(QRect(0, 0, width, height));
}

// The object's rectangle widened by `border` on every side, clipped to the frame.
inline QRect ClippedObjectRect(const AnaFilterObject& object, int border, int width, int height)
{
    const int b = std::max(0, border);
    return object.GetRect().normalized().adjusted(-b, -b, b, b).intersected(QRect(0, 0, width, height));
}

// Copies the rows of `buffer` (row-major with the rectangle's width) into `target` at `rect`.
void CopyBufferToRect(const double* buffer, const QRect& rect, double* target, int width);

inline bool InsideFrame(const QPoint& pixel, int width, int height)
{
    return pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < width && pixel.y() < height;
}

// Spot: value(x, y) for every pixel of the square, row by row, each row from left to right.
template <class Value>
void RunSpotNeighbourhood(AnaFilterObject& object, double* working, double* result, int width, int height,
                          FilterApplyContext& context, Value&& value)
{
    const QPoint spot = object.GetSpotPixel();
    const QRect rect = ClippedSquare(spot, context.GetBorder(), width, height);
    if (!rect.isEmpty()) {
        double* buffer = context.GetWorkBuffer(std::size_t(rect.width()) * std::size_t(rect.height()));
        double* out = buffer;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                *out++ = value(x, y);
        CopyBufferToRect(buffer, rect, working, width);
    }
    if (InsideFrame(spot, width, height)) {
        const std::size_t index = std::size_t(spot.y()) * std::size_t(width) + std::size_t(spot.x());
        result[index] = working[index];
    }
}

// Area: row(y, left, right, out) writes the values of columns left .. right - 1 of row y to out;
// rows run in parallel, each writing only its own row of the buffer.
template <class Row>
void RunAreaRows(AnaFilterObject& object, double* working, double* result, int width, int height,
                 FilterApplyContext& context, Row&& row)
{
    const QRect rect = ClippedObjectRect(object, context.GetBorder(), width, height);
    if (!rect.isEmpty()) {
        const int rectWidth = rect.width();
        double* buffer = context.GetWorkBuffer(std::size_t(rectWidth) * std::size_t(rect.height()));
        ParallelForRows(rect.top(), rect.bottom() + 1, [&](int y) {
            row(y, rect.left(), rect.right() + 1,
                buffer + std::size_t(y - rect.top()) * std::size_t(rectWidth));
        });
        ParallelForRows(rect.top(), rect.bottom() + 1, [&](int y) {
            std::memcpy(working + std::size_t(y) * std::size_t(width) + std::size_t(rect.left()),
                        buffer + std::size_t(y - rect.top()) * std::size_t(rectWidth),
                        std::size_t(rectWidth) * sizeof(double));
        });
    }
    object.CopyPixels(working, result, width, height);
}

// Line: value(x, y) once for every pixel in the squares around the line's pixels, in list order.
template <class Value>
void RunLineNeighbourhood(AnaFilterObject& object, double* working, double* result, int width, int height,
                          FilterApplyContext& context, Value&& value)
{
    std::vector<QPoint> pixels;
    object.GetPixelList(pixels);
    if (width <= 0 || height <= 0)
        return;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    double* buffer = context.GetWorkBuffer(count);
    std::vector<unsigned char> computed(count, 0);
    std::vector<std::size_t> order;
    for (const QPoint& pixel : pixels) {
        const QRect rect = ClippedSquare(pixel, context.GetBorder(), width, height);
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
                if (computed[index])
                    continue;
                computed[index] = 1;
                order.push_back(index);
                buffer[index] = value(x, y);
            }
    }
    for (std::size_t index : order)
        working[index] = buffer[index];
    for (const QPoint& pixel : pixels)
        if (InsideFrame(pixel, width, height)) {
            const std::size_t index = std::size_t(pixel.y()) * std::size_t(width) + std::size_t(pixel.x());
            result[index] = working[index];
        }
}

// Copies the whole result array into the working array when they are distinct arrays (rows in
// parallel).
void CopyResultToWorking(const double* result, double* working, int width, int height);

} // namespace tessaro
