#pragma once
// Norvaly3dHeightField: what the 3D image view draws of a thermogram - its displayed values
// (CThermo::D, the unit the palette scale ranges over) sampled on a regular grid of pixels, as
// heights. Every `step`-th pixel of every `step`-th row is taken, so that neither side has more
// than the asked number of points. Pixels without a value are drawn at the lowest value, so the
// surface stays closed.
//
// MakePaletteStops gives the colour gradient over a height axis that colours each height as the
// palette scale colours the same value in the image: the palette's levels spread over the scale's
// range, its first colour below it and its last colour above it.
#include <QGradientStops>

#include <vector>

namespace tessaro {

class CThermo;
class NorvalyPalette;

class Norvaly3dHeightField
{
public:
    // An empty field (no thermogram, or one with no pixels or no values).
    Norvaly3dHeightField() = default;
    // Samples the thermogram; `maxSide` (at least 2) bounds the points per side.
    static Norvaly3dHeightField FromThermo(const CThermo& thermogram, int maxSide);

    bool IsEmpty() const { return m_columns == 0 || m_rows == 0; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    // The pixel distance between neighbouring points.
    int GetStep() const { return m_step; }
    // The height at a grid point (column, row): the value of pixel (column * step, row * step).
    float At(int column, int row) const
    {
        return m_heights[static_cast<std::size_t>(row * m_columns + column)];
    }
    // The lowest and highest values among the sampled pixels.
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }

private:
    int m_columns = 0;
    int m_rows = 0;
    int m_step = 1;
    std::vector<float> m_heights;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
};

// Gradient stops (positions 0 to 1 over axisMin .. axisMax) that colour a height as `palette`
// colours it under the scale range scaleMin .. scaleMax. Axis limits must be ascending; a scale
// range that is empty or reversed is taken as the axis range.
QGradientStops MakePaletteStops(const NorvalyPalette& palette, double scaleMin, double scaleMax,
                                double axisMin, double axisMax);

} // namespace tessaro
