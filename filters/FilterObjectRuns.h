#pragma once
// The object variants that the neighbourhood filters (averaging, convolution, median, memory,
// dilation, erosion) share. Each computes new values for the pixels an object run needs, from the
// working array as it was before the filter started, into work buffer 1, then copies them back
// into the working array and hands the object's own pixels to the result array:
// - spot: the square of half size B (the run's total border) around the spot's pixel;
// - area: the object's rectangle widened by B, row by row (rows in parallel);
// - line: the squares of half size B around every pixel of the line's list. A pixel lying in
//   several squares is computed once per run; the line's scratch is kept in the workspace.
// Squares and rectangles are clipped to the frame. Arrays are W x H pixel values, row-major.
#include "filters/AnaFilterObject.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterWorkspace.h"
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

// The reach of an object run: the bounds of every pixel the object's variants take as the
// object's own (both corners of its rectangle, its rectangle, its row spans when it is an area,
// its pixel list when it is a line) widened by `border` on every side, clipped to the frame. The
// runs above and the emissivity, offset and subtraction filters write the working array only
// within it, and the result array only at the object's pixels.
QRect ObjectReach(const AnaFilterObject& object, int border, int width, int height);

// Copies the rows of `buffer` (row-major with the rectangle's width) into `target` at `rect`.
void CopyBufferToRect(const PixelValue* buffer, const QRect& rect, PixelValue* target, int width);

inline bool InsideFrame(const QPoint& pixel, int width, int height)
{
    return pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < width && pixel.y() < height;
}

// The marks of one line run: sized to the frame on construction (storage kept in the workspace,
// so only a change of frame size allocates), Mark records a pixel's frame index in the
// workspace's list of computed pixels the first time it is seen, and the destructor clears the
// marks it set, also when a value throws.
class LineRunMarks
{
public:
    LineRunMarks(FilterWorkspace& workspace, std::size_t pixelCount);
    ~LineRunMarks();
    LineRunMarks(const LineRunMarks&) = delete;
    LineRunMarks& operator=(const LineRunMarks&) = delete;

    // True when `index` was not marked yet in this run (it is now).
    bool Mark(std::size_t index)
    {
        unsigned char& mark = m_workspace.lineMarks[index];
        if (mark)
            return false;
        m_workspace.lineIndices.push_back(index); // first, so that a set mark is always listed
        mark = 1;
        return true;
    }

private:
    FilterWorkspace& m_workspace;
};

// Spot: value(x, y) for every pixel of the square, row by row, each row from left to right.
template <class Value>
void RunSpotNeighbourhood(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                          int height, FilterApplyContext& context, Value&& value)
{
    const QPoint spot = object.GetSpotPixel();
    const QRect rect = ClippedSquare(spot, context.GetBorder(), width, height);
    if (!rect.isEmpty()) {
        PixelValue* buffer = context.GetWorkBuffer(std::size_t(rect.width()) * std::size_t(rect.height()));
        PixelValue* out = buffer;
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
void RunAreaRows(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                 FilterApplyContext& context, Row&& row)
{
    const QRect rect = ClippedObjectRect(object, context.GetBorder(), width, height);
    if (!rect.isEmpty()) {
        const int rectWidth = rect.width();
        PixelValue* buffer = context.GetWorkBuffer(std::size_t(rectWidth) * std::size_t(rect.height()));
        ParallelForRows(rect.top(), rect.bottom() + 1, [&](int y) {
            row(y, rect.left(), rect.right() + 1,
                buffer + std::size_t(y - rect.top()) * std::size_t(rectWidth));
        });
        ParallelForRows(rect.top(), rect.bottom() + 1, [&](int y) {
            std::memcpy(working + std::size_t(y) * std::size_t(width) + std::size_t(rect.left()),
                        buffer + std::size_t(y - rect.top()) * std::size_t(rectWidth),
                        std::size_t(rectWidth) * sizeof(PixelValue));
        });
    }
    object.CopyPixels(working, result, width, height);
}

// Line: value(x, y) once for every pixel in the squares around the line's pixels, in list order.
// The line's pixels, the pixels computed and their new values live in the workspace, and a pixel's
// mark there says it has been computed in this run; the marks are all clear again when the run
// ends, so a steady-state run allocates nothing.
template <class Value>
void RunLineNeighbourhood(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                          int height, FilterApplyContext& context, Value&& value)
{
    FilterWorkspace& workspace = context.GetWorkspace();
    std::vector<QPoint>& pixels = workspace.linePixels;
    object.GetPixelList(pixels);
    if (width <= 0 || height <= 0)
        return;
    LineRunMarks marks(workspace, std::size_t(width) * std::size_t(height));
    std::vector<PixelValue>& values = workspace.lineValues;
    values.clear();
    for (const QPoint& pixel : pixels) {
        const QRect rect = ClippedSquare(pixel, context.GetBorder(), width, height);
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
                if (marks.Mark(index))
                    values.push_back(value(x, y));
            }
    }
    const std::vector<std::size_t>& computed = workspace.lineIndices;
    for (std::size_t i = 0; i < computed.size(); ++i)
        working[computed[i]] = values[i];
    for (const QPoint& pixel : pixels)
        if (InsideFrame(pixel, width, height)) {
            const std::size_t index = std::size_t(pixel.y()) * std::size_t(width) + std::size_t(pixel.x());
            result[index] = working[index];
        }
}

// Copies a whole W x H array into another when they are distinct arrays (rows in parallel).
void CopyFrame(const PixelValue* from, PixelValue* to, int width, int height);

} // namespace tessaro
