#pragma once
// The plotters that draw a data source's points into the plotting field: CPlotterLine (a
// polyline, optionally smooth and coloured by value), CPlotterTrapezium (the area under a curve,
// filled by value colours) and CPlotterRange (a band between two values per position, with its
// edges). Long curves are reduced per pixel column before drawing (ChartDecimate.h), so drawing
// cost follows the field's width, not the number of points.
#include "platform/dravune/CDiagramAxis.h"
#include "platform/dravune/DiagramInterfaces.h"

#include <QPen>
#include <QPointF>
#include <QRectF>

#include <span>

class QPainter;

namespace tessaro {

class IDiagramColorer;

// What a plotter draws into.
struct DiagramPlotContext
{
    const IAxis& xAxis;
    const IAxis& yAxis;
    QRectF field;
    const IDiagramColorer& colorer;
};

class CPlotter
{
public:
    virtual ~CPlotter() = default;
    CPlotter(const CPlotter&) = delete;
    CPlotter& operator=(const CPlotter&) = delete;

    // Smooth: curves with fewer points than pixel columns are drawn as smooth splines through the
    // points (never overshooting between two points), and every curve is antialiased.
    void SetDrawSmooth(bool smooth) { m_smooth = smooth; }
    bool GetDrawSmooth() const { return m_smooth; }
    void SetColor(ColorRef colour) { m_colour = colour; }
    ColorRef GetColor() const { return m_colour; }
    // Pen width in pixels at 96 dpi.
    void SetWidth(double width) { m_width = width; }
    double GetWidth() const { return m_width; }
    void SetDashStyle(Qt::PenStyle style) { m_dash = style; }
    Qt::PenStyle GetDashStyle() const { return m_dash; }
    // Colours the curve by its values instead of the plotter colour (not owned; null: plain).
    // Orientation 0 colours by x (the position is the coloured quantity), 1 by y.
    void SetGradientColor(IValueToColor* colour, int orientation)
    {
        m_gradient = colour;
        m_gradientOrientation = orientation;
    }
    IValueToColor* GetGradientColor() const { return m_gradient; }
    int GetGradientOrientation() const { return m_gradientOrientation; }
    // The option flag given at construction (its meaning is the kind's).
    bool GetOption() const { return m_option; }

    // Draws the points (in x order as the source gave them) clipped to the field.
    virtual void Plot(QPainter& painter, const DiagramPlotContext& context,
                      std::span<const ChartPoint> points) const = 0;
    // Distance in pixels from pixel to what Plot draws (inside a filled area: 0).
    virtual double DistanceTo(const QPointF& pixel, const DiagramPlotContext& context,
                              std::span<const ChartPoint> points) const;
    // A small sample of the curve's look for the legend.
    virtual void PlotLegendSample(QPainter& painter, const QRectF& rect,
                                  const IDiagramColorer& colorer) const;

protected:
    CPlotter(bool option, double width, ColorRef colour) : m_option(option), m_width(width), m_colour(colour)
    {}
    // The pen of the curve at the context's resolution in the given colour.
    QPen MakePen(const DiagramPlotContext& context, ColorRef colour) const;

private:
    bool m_option;
    bool m_smooth = false;
    double m_width;
    ColorRef m_colour;
    Qt::PenStyle m_dash = Qt::SolidLine;
    IValueToColor* m_gradient = nullptr;
    int m_gradientOrientation = 1;
};

// A polyline through the points. The option flag draws the line dashed (reference lines).
class CPlotterLine : public CPlotter
{
public:
    CPlotterLine(bool option, double width, ColorRef colour);
    void Plot(QPainter& painter, const DiagramPlotContext& context,
              std::span<const ChartPoint> points) const override;
};

// The area between the curve and the bottom of the field, filled with the value colours of the
// gradient (or a light tint of the plotter colour), with the curve drawn on top in the plotter
// colour. The option flag leaves the curve line out.
class CPlotterTrapezium : public CPlotter
{
public:
    explicit CPlotterTrapezium(bool option);
    void Plot(QPainter& painter, const DiagramPlotContext& context,
              std::span<const ChartPoint> points) const override;
    double DistanceTo(const QPointF& pixel, const DiagramPlotContext& context,
                      std::span<const ChartPoint> points) const override;
};

// The band between y (lower) and y2 (upper) of every point, filled with the fill colour at low
// opacity, with its lower edge in the lower colour and its upper edge in the upper colour.
class CPlotterRange : public CPlotter
{
public:
    CPlotterRange(double width, ColorRef fill, ColorRef lower, ColorRef upper);
    void Plot(QPainter& painter, const DiagramPlotContext& context,
              std::span<const ChartPoint> points) const override;
    double DistanceTo(const QPointF& pixel, const DiagramPlotContext& context,
                      std::span<const ChartPoint> points) const override;
    void PlotLegendSample(QPainter& painter, const QRectF& rect,
                          const IDiagramColorer& colorer) const override;

    ColorRef GetLowerColor() const { return m_lower; }
    ColorRef GetUpperColor() const { return m_upper; }

private:
    ColorRef m_lower;
    ColorRef m_upper;
};

} // namespace tessaro
