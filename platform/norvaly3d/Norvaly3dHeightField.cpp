/*
 * Samples a thermogram into a gap-free grid of heights and builds the colour gradient for the axis
 * they stand on. FromThermo uses one step for both image directions and tracks the range while it
 * reads; points without a value are filled afterwards, because the minimum is known only after the
 * full pass. MakePaletteStops shares no state with the field: it works from the limits passed in
 * and returns stops in ascending position.
 */
#include "platform/norvaly3d/Norvaly3dHeightField.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyPalette.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaro {

Norvaly3dHeightField Norvaly3dHeightField::FromThermo(const CThermo& thermogram, int maxSide)
{
    Norvaly3dHeightField field;
    const int width = thermogram.GetWidth();
    const int height = thermogram.GetHeight();
    if (width <= 0 || height <= 0)
        return field;
    maxSide = std::max(maxSide, 2);
    const int longest = std::max(width, height);
    // Rounds up so that the longer side stays within maxSide: 640 pixels with a limit of 200 give
    // 839 / 200 = 4, hence 160 columns, while a step of 3 would give 214.
    field.m_step = std::max(1, (longest + maxSide - 1) / maxSide);
    field.m_columns = (width + field.m_step - 1) / field.m_step;
    field.m_rows = (height + field.m_step - 1) / field.m_step;
    field.m_heights.assign(static_cast<std::size_t>(field.m_columns) * field.m_rows, 0.0f);
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    std::vector<bool> known(field.m_heights.size(), false);
    for (int row = 0; row < field.m_rows; ++row) {
        for (int column = 0; column < field.m_columns; ++column) {
            const double value = thermogram.D(column * field.m_step, row * field.m_step);
            if (IsNoValue(value) || !std::isfinite(value))
                continue;
            const std::size_t index = static_cast<std::size_t>(row * field.m_columns + column);
            field.m_heights[index] = static_cast<float>(value);
            known[index] = true;
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
    }
    // With no usable value the limits are still plus and minus infinity, so this test holds; a
    // uniform image has equal limits and passes.
    if (minimum > maximum)
        return Norvaly3dHeightField(); // no pixel has a value
    for (std::size_t i = 0; i < known.size(); ++i)
        if (!known[i])
            field.m_heights[i] = static_cast<float>(minimum);
    field.m_minimum = minimum;
    field.m_maximum = maximum;
    return field;
}

QGradientStops MakePaletteStops(const NorvalyPalette& palette, double scaleMin, double scaleMax,
                                double axisMin, double axisMax)
{
    // Equal limits, as a uniform image has, get a width of one unit, which keeps the divisions by
    // the axis length below from dividing by zero.
    if (!(axisMax > axisMin))
        axisMax = axisMin + 1.0;
    if (!(scaleMax > scaleMin) || !std::isfinite(scaleMin) || !std::isfinite(scaleMax)) {
        scaleMin = axisMin;
        scaleMax = axisMax;
    }
    const QColor first = QColor::fromRgb(palette.GetColor(0));
    const QColor last = QColor::fromRgb(palette.GetColor(NorvalyPalette::LevelCount - 1));
    // Each level covers an equal share of the scale range; its colour stands at the share's
    // middle. Below the axis only the highest such colour counts (it is the colour at the axis
    // start), above it only the lowest.
    QColor bottom = first;
    QColor top = last;
    bool topTaken = false;
    QGradientStops middle;
    constexpr int kStops = 64;
    for (int i = 0; i < kStops; ++i) {
        const double share = (i + 0.5) / kStops;
        const int level =
            std::min(NorvalyPalette::LevelCount - 1, static_cast<int>(share * NorvalyPalette::LevelCount));
        const QColor colour = QColor::fromRgb(palette.GetColor(level));
        const double at = (scaleMin + share * (scaleMax - scaleMin) - axisMin) / (axisMax - axisMin);
        if (at <= 0.0) {
            bottom = colour;
        } else if (at >= 1.0) {
            if (!topTaken)
                top = colour;
            topTaken = true;
        } else {
            middle.append({at, colour});
        }
    }
    // Below and above the scale range the gradient holds the palette's first and last colour.
    const double scaleStart = (scaleMin - axisMin) / (axisMax - axisMin);
    const double scaleEnd = (scaleMax - axisMin) / (axisMax - axisMin);
    QGradientStops stops;
    stops.append({0.0, bottom});
    // A scale of 20 to 30 on an axis of 0 to 40 starts at 0.5 and ends at 0.75, so the first
    // colour is held from 0 to 0.5 and the last from 0.75 to 1. A scale that starts below the axis
    // gives a negative start and needs no such stop.
    if (scaleStart > 0.0 && scaleStart < 1.0 && (middle.isEmpty() || middle.front().first > scaleStart))
        stops.append({scaleStart, first});
    stops.append(middle);
    if (scaleEnd > 0.0 && scaleEnd < 1.0 && (middle.isEmpty() || middle.back().first < scaleEnd))
        stops.append({scaleEnd, last});
    stops.append({1.0, top});
    return stops;
}

} // namespace tessaro
